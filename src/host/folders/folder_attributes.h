// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The DOS attributes of an entry of a host directory: made from the
// host's file type, mode and name, unless the file system keeps DOS
// attributes of its own (a vfat mount, a user.DOSATTRIB attribute).
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace host {

// From the type and mode stat gives (following links) and the host name: a
// directory, an archived regular file or a system entry (FIFO, socket,
// device); read-only without the owner's write bit; hidden for a name that
// begins with a dot. A dangling link (lstat's mode) is a plain file. The
// name is NUL-ended: only its first byte is read, so a large folder's
// names are not measured for it.
uint8_t AttributesFromMode(const char* host_name, mode_t mode);

// For an entry that cannot be examined (stat fails): what its name and
// the listing's type (a d_type) give: a directory, a system entry for a
// FIFO, socket or device, else a plain file; hidden for a leading dot.
uint8_t AttributesFromListing(const char* host_name, uint8_t listed_type);

// Attributes the file system keeps win, except that the directory bit
// always follows the host's type and the volume-label bit, which no host
// file can be, is dropped.
uint8_t MergeStoredAttributes(uint32_t stored, bool directory);

}  // namespace host
