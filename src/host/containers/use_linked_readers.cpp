// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Compiled into every program that links the readers in (the tests, the
// fuzz targets, the bench programs; Containers.cmake makes it theirs):
// those readers, or their stand-ins, are the ones the host opens
// containers with, as the program's are its modules. Before main, so
// before anything opens a drive.
#include "host/containers/container_readers.h"

namespace {

[[maybe_unused]] const bool kReadersInUse = [] {
  host::UseLibraryReaders(host::LinkedReaders());
  return true;
}();

}  // namespace
