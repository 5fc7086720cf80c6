// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Windows speaks UTF-16 in its wide calls and the rest of the program UTF-8:
// the two conversions, each way, in one place. Unpaired surrogates and
// invalid UTF-8 become U+FFFD, as Windows' own conversion makes them.
#pragma once

#include <string>
#include <string_view>

namespace windows {

std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace windows
