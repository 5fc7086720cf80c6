// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/containers/open_container.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "host/containers/cfi_probe.h"
#include "host/containers/container_readers.h"
#include "host/containers/vhd_disk.h"
#include "host/volumes/image_file.h"
#include "host/volumes/iso_volume.h"

namespace host {

namespace {

struct Head {
  std::vector<uint8_t> head;
  std::vector<uint8_t> tail;
};

Status ReadEnds(ImageFile& file, Head& ends) {
  Status status = file.Open();
  if (!status.ok()) return status;
  ends.head.resize(std::min<uint64_t>(kSignatureBytes, file.size()));
  ends.tail.resize(file.size() >= 512 ? 512 : 0);
  status = file.Read(0, ends.head.data(), ends.head.size());
  if (status.ok() && !ends.tail.empty()) {
    status = file.Read(file.size() - ends.tail.size(), ends.tail.data(), ends.tail.size());
  }
  return status;
}

// file is open.
ContainerFormat FormatOf(const Head& ends, ImageFile& file) {
  ContainerFormat format = RecognizeContainer(ends.head.data(), ends.head.size(), ends.tail.data(), ends.tail.size());
  if (format == ContainerFormat::kRaw && LooksLikeCfi(file)) return ContainerFormat::kCfi;
  return format;
}

constexpr char kPartlyOwnBlocks[] =
    "differencing VHD has blocks whose sectors are partly its parent's, which this program does not read";

// Empty until who has the readers hands them over.
constinit LibraryReaders g_library_readers;

OpenedDisk Through(OpenedDisk (*reader)(const std::string&), const char* left_out,
                   const std::string& path) {
  return reader != nullptr ? reader(path) : OpenedDisk::LeftOut(left_out);
}

}  // namespace

void UseLibraryReaders(const LibraryReaders& readers) { g_library_readers = readers; }

ImageKind SniffImage(const std::string& path) {
  ImageKind kind;
  ImageFile file(path);
  Head ends;
  if (!ReadEnds(file, ends).ok()) return kind;
  kind.readable = true;
  kind.format = FormatOf(ends, file);
  kind.iso9660 = kind.format == ContainerFormat::kRaw && LooksLikeIso9660(file);
  return kind;
}

OpenedDisk OpenContainer(const std::string& path) {
  auto file = std::make_unique<ImageFile>(path);
  Head ends;
  Status status = ReadEnds(*file, ends);
  if (!status.ok()) return {nullptr, status, {}};
  switch (FormatOf(ends, *file)) {
    case ContainerFormat::kRaw:
      return OpenedDisk::Of(std::move(file));
    case ContainerFormat::kVhd: {
      OpenedDisk plain;
      if (OpenPlainVhd(file, plain)) return plain;
      if (LibvhdiMisreadsDifferencing(*file)) {
        return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia, std::string(kPartlyOwnBlocks));
      }
      return Through(g_library_readers.vhd, "VHD/VHDX", path);
    }
    case ContainerFormat::kVhdx:
      return Through(g_library_readers.vhd, "VHD/VHDX", path);
    case ContainerFormat::kQcow:
      return Through(g_library_readers.qcow, "qcow/qcow2", path);
    case ContainerFormat::kVmdk:
      return Through(g_library_readers.vmdk, "VMDK", path);
    case ContainerFormat::kArchive:
      return Through(g_library_readers.archive, "zip, gzip, xz and bzip2 archive", path);
    case ContainerFormat::kImageDisk:
      return OpenImageDisk(path);
    case ContainerFormat::kTeleDisk:
    case ContainerFormat::kCopyQm:
    case ContainerFormat::kCfi:
      return Through(g_library_readers.floppy, kFloppyFormats, path);
  }
  return OpenedDisk::Of(std::move(file));
}

}  // namespace host
