// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// libFuzzer target: any bytes as a user.DOSATTRIB value. The parser must
// read none past the value, and a value without a NUL is its text alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "host/folders/dosattrib_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view value(reinterpret_cast<const char*>(data), size);
  std::optional<uint32_t> attribute = host::ParseDosAttribValue(value);
  if (value.find('\0') == std::string_view::npos && attribute && (size < 3 || size > 10)) std::abort();
  return 0;
}
