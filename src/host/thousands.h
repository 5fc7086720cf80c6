// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A number with its thousands separated by commas, for the drive lists that
// --drives prints in every home (page two's figures have their own rule,
// with its widths, in tale/group_digits).
#pragma once

#include <cstdint>
#include <string>

namespace host {

inline std::string WithThousands(uint64_t number) {
  std::string digits = std::to_string(number);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace host
