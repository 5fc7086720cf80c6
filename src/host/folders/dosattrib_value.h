// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The DOS attribute byte that Samba and Wine keep in a file's
// user.DOSATTRIB extended attribute, read from the value's bytes alone:
// the hex text ("0x22"), and after its NUL the binary record that Samba
// writes since 3.5 (versions 1, 3, 4 and 5, with or without the padding
// that aligns its words). Pure, so that the tests and the fuzzer can hand
// it any bytes at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

// The attribute the value gives: the record's where its version is known
// and (from version 3 on) its valid flag says so, else the text's; nothing
// for a value neither part can be read from.
std::optional<uint32_t> ParseDosAttribValue(std::string_view value);

}  // namespace host
