// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The program's options, once for both homes: the words, what each asks
 * for, and whether DOS takes it. A drive argument begins with a letter, so
 * a first word that begins with "-" or "/" is read as an option before
 * anything else runs; the first option decides. The terminal build reads
 * its first argument word, the DOS build the first word of its command
 * tail. */
#pragma once

#include <cstdint>

#include "text/text.h"

namespace vq {

enum class OptionRequest : uint8_t { kTale, kHelp, kVersion, kDrives, kUnrecognized };

struct OptionWord {
  TextView word;
  OptionRequest request;  // kTale: "--", the end of the options
  // "--" lets a POSIX shell's argument that begins with "-" be the drive;
  // a DOS command tail has no such argument, so DOS has no use for it.
  bool on_dos;
};

inline constexpr OptionWord kOptionWords[] = {
    {"--help", OptionRequest::kHelp, true},
    {"-h", OptionRequest::kHelp, true},
    {"-?", OptionRequest::kHelp, true},
    {"/?", OptionRequest::kHelp, true},  // as DOS programs take it
    {"--version", OptionRequest::kVersion, true},
    {"-V", OptionRequest::kVersion, true},
    // The list of mapped drives: DOS has its own drives, and says nothing of them.
    {"--drives", OptionRequest::kDrives, false},
    {"--", OptionRequest::kTale, false},
};

// Begins with "-" or "/": no drive, an option of ours or none.
bool LooksLikeAnOption(TextView word);
// What the word asks for in the terminal build (dos false) or on DOS; a
// word that looks like an option and is none is kUnrecognized, any other
// word kTale.
OptionRequest RequestOf(TextView word, bool dos);
// The command tail's first word: from its first non-blank character to the
// next blank (space or tab) or its end; empty for a blank tail.
TextView FirstWord(TextView tail);

}  // namespace vq
