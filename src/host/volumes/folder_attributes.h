// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The DOS attributes of an entry of a host directory: made from the
// host's file type, mode and name, unless the file system keeps DOS
// attributes of its own (a vfat mount, a user.DOSATTRIB attribute).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

// From the type and mode stat gives (following links) and the host name: a
// directory, an archived regular file or a system entry (FIFO, socket,
// device); read-only without the owner's write bit; hidden for a name that
// begins with a dot. A dangling link (lstat's mode) is a plain file.
uint8_t AttributesFromMode(std::string_view host_name, mode_t mode);

// The value of a user.DOSATTRIB attribute in its text form, "0x" and hex
// digits, with or without one NUL after them. Other forms give nothing.
std::optional<uint32_t> ParseDosAttrib(std::string_view value);

// Attributes the file system keeps win, except that the directory bit
// always follows the host's type.
uint8_t MergeStoredAttributes(uint32_t stored, bool directory);

}  // namespace host
