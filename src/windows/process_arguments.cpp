// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/process_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "windows/system/wide_text.h"

namespace windows {

// Splits the process's command line into UTF-8 words and lays the null-ended argv array over them.
ProcessArguments::ProcessArguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; wide != nullptr && i < count; ++i) words_.push_back(Utf8FromWide(wide[i]));
  if (wide != nullptr) LocalFree(wide);
  if (words_.empty()) words_.push_back("volquill");
  // Pointers are taken only after words_ has stopped growing: a later push_back could move the
  // strings.
  for (std::string& word : words_) pointers_.push_back(word.data());
  pointers_.push_back(nullptr);
}

}  // namespace windows
