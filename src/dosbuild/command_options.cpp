// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "dosbuild/command_options.h"

#include <cstdint>

#include "tale/option_words.h"
#include "text/text.h"

namespace dosbuild {
namespace {

using vq::OptionRequest;
using vq::TextView;

constexpr uint8_t kAnsweredStatus = 0;
constexpr uint8_t kUnrecognizedStatus = 2;
constexpr int kTailCapacity = 127;

// Short enough for a 25-row screen with the prompt under it.
constexpr TextView kHelpText =
    "Usage: VOLQUILL [drive:]\r\n"
    "       VOLQUILL option\r\n"
    "\r\n"
    "Tells the tale of a drive as a two-page fairy tale on the colour text\r\n"
    "screen: the drive is a kingdom, its root files are the king's subjects,\r\n"
    "subdirectories are villages, bytes are acres. Any key turns a page.\r\n"
    "\r\n"
    "  drive:              the drive to examine, for example A: (its first\r\n"
    "                      letter selects it); without it, the current drive\r\n"
    "  /?, -?, -h, --help  show this help and end\r\n"
    "  -V, --version       show the version and end\r\n"
    "\r\n"
    "Redirected input (VOLQUILL A: < KEYS.TXT) gives one key per byte; its\r\n"
    "end ends the tale, with the drive and directory of the start put back.\r\n"
    "\r\n"
    "Needs an 80386 or later, a math coprocessor, DOS 2.10 or later and a\r\n"
    "colour text screen.\r\n"
    "\r\n"
    "Errorlevel: 0 the tale was told, 1 it stopped on an error (its line names\r\n"
    "it), 2 an unrecognized option.\r\n";

constexpr TextView kVersionText =
    "VOLQUILL " VOLQUILL_VERSION "\r\n"
    "Copyright (C) 2026 The Realm Quill developers\r\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\r\n";

constexpr TextView kUnrecognizedBefore = "VOLQUILL: unrecognized option '";
constexpr TextView kUnrecognizedAfter =
    "'\r\n"
    "Try 'VOLQUILL /?' for more information.\r\n";

const uint8_t* Bytes(TextView text) { return reinterpret_cast<const uint8_t*>(text.data()); }
int Count(TextView text) { return static_cast<int>(text.size()); }

}  // namespace

void AnswerOptions(pc::Process& process, DosProcess& handles) {
  uint8_t tail[kTailCapacity];
  int length = process.CommandTail(tail, kTailCapacity);
  TextView word = vq::FirstWord(TextView(reinterpret_cast<const char*>(tail),
                                         static_cast<unsigned>(length)));
  OptionRequest request = vq::RequestOf(word, true);
  if (request == OptionRequest::kTale) return;
  if (request == OptionRequest::kUnrecognized) {
    handles.WriteStderr(Bytes(kUnrecognizedBefore), Count(kUnrecognizedBefore));
    handles.WriteStderr(Bytes(word), Count(word));
    handles.WriteStderr(Bytes(kUnrecognizedAfter), Count(kUnrecognizedAfter));
    process.Exit(kUnrecognizedStatus);
  }
  TextView answer = request == OptionRequest::kHelp ? kHelpText : kVersionText;
  process.WriteStdout(Bytes(answer), Count(answer));
  process.Exit(kAnsweredStatus);
}

}  // namespace dosbuild
