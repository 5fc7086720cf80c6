// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/diagnostics.h"

#include <errno.h>
#include <unistd.h>

namespace host {
namespace {

constexpr std::string_view kProgram = "volquill: ";
constexpr std::string_view kDetail = "{}";

struct Form {
  Diagnostic which;
  std::string_view text;  // kDetail marks the detail's place
};

constexpr Form kForms[] = {
    {Diagnostic::kUnrecognizedOption,
     "unrecognized option '{}'\nTry 'volquill --help' for more information.\n"},
    {Diagnostic::kWriteError, "write error: {}\n"},
    {Diagnostic::kErrorStop, "{}\n"},
    {Diagnostic::kInsufficientMemory, "Insufficient memory\n"},
    {Diagnostic::kUnprintableError, "Unprintable error\n"},
    {Diagnostic::kDriveProblem, "{}\n"},
};

void WriteWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // standard error is the last word: no one to tell
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

std::string DiagnosticText(Diagnostic which, std::string_view detail) {
  std::string text(kProgram);
  for (const Form& form : kForms) {
    if (form.which != which) continue;
    size_t place = form.text.find(kDetail);
    text += form.text.substr(0, place);
    text += detail;
    text += form.text.substr(place + kDetail.size());
  }
  return text;
}

void WriteDriveProblems(int fd, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += DiagnosticText(Diagnostic::kDriveProblem, line);
  WriteWhole(fd, text);
}

void WriteDiagnostic(int fd, Diagnostic which) {
  for (const Form& form : kForms) {
    if (form.which != which) continue;
    // One write where the two parts fit the buffer, so that another
    // process's output does not land between them.
    char line[128];
    if (kProgram.size() + form.text.size() <= sizeof line) {
      size_t length = 0;
      for (char c : kProgram) line[length++] = c;
      for (char c : form.text) line[length++] = c;
      WriteWhole(fd, {line, length});
    } else {
      WriteWhole(fd, kProgram);
      WriteWhole(fd, form.text);
    }
  }
}

}  // namespace host
