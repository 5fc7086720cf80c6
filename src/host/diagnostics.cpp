// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/diagnostics.h"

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
};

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

}  // namespace host
