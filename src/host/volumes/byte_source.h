// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Where an image volume's bytes come from: a file or block device, a disk
// container's reader, a buffer in memory. An image volume reads only through
// this, so a new container is one more source and the file systems over it
// stay as they are. Read-only: there is no call that writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/volumes/drive_status.h"

namespace host {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Makes the bytes readable unless they are; more calls change nothing. A
  // source that is not there is a drive that is not ready.
  virtual Status Open() = 0;
  // The number of bytes, once open.
  virtual uint64_t size() const = 0;
  // All length bytes at offset, or a fault: a read beyond the end (the
  // image is shorter than its volume says) is unknown media.
  virtual Status Read(uint64_t offset, void* buffer, size_t length) = 0;
  // Whether, once open, Read may be called from several threads at once:
  // a file read at given offsets may, a library reader with state of its
  // own may not.
  virtual bool ReadsInParallel() const { return false; }
};

}  // namespace host
