// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/containers/open_container.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "host/containers/cfi_probe.h"
#include "host/containers/container_readers.h"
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

}  // namespace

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
    case ContainerFormat::kVhd:
    case ContainerFormat::kVhdx:
      return OpenVhd(path);
    case ContainerFormat::kQcow:
      return OpenQcow(path);
    case ContainerFormat::kVmdk:
      return OpenVmdk(path);
    case ContainerFormat::kArchive:
      return OpenArchive(path);
    case ContainerFormat::kImageDisk:
      return OpenImageDisk(path);
    case ContainerFormat::kTeleDisk:
    case ContainerFormat::kCopyQm:
    case ContainerFormat::kCfi:
      return OpenFloppyImage(path);
  }
  return OpenedDisk::Of(std::move(file));
}

}  // namespace host
