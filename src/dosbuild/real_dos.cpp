// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "dosbuild/real_dos.h"

#include "dosbuild/interrupt_handlers.h"

namespace dosbuild {
namespace {

// Function 47h writes up to 64 bytes, the NUL included.
constexpr int kDosDirectorySize = 64;
constexpr uint8_t kCriticalErrorVector = 0x24;
// The INT 24h answers: fail the call (DOS 3 and later), or ignore the
// error (DOS 2, which cannot fail a call).
constexpr uint8_t kFail = 3;
constexpr uint8_t kIgnore = 0;

// Function 7303h fills this structure (DOS 7.1 and later). Its first four
// counts are 32 bits wide and true on a FAT32 volume, where function 36h
// caps them so that old programs see at most 2 GB in 65,535 clusters. The
// counts after them differ only on a compressed volume.
struct ExtendedFreeSpace {
  uint16_t size;
  uint16_t version;
  uint32_t sectors_per_cluster;
  uint32_t bytes_per_sector;
  uint32_t free_clusters;
  uint32_t total_clusters;
  uint32_t uncompressed_counts[4];
  uint8_t reserved[8];
};
static_assert(sizeof(ExtendedFreeSpace) == 44);

// Function 7303h takes the drive as its root's path, such as A:\ for
// drive A:; DOS 7 refuses a path without the letter.
struct RootPath {
  char text[4];
};

RootPath RootOf(uint8_t drive) {
  return RootPath{{static_cast<char>('A' + drive), ':', '\\', 0}};
}

}  // namespace

RealDos::RealDos(CriticalErrorGate& gate) : gate_(gate), segment_(DataSegment()) {}

uint8_t RealDos::CurrentDrive() {
  Registers r;
  r.ax = 0x1900;
  gate_.Call(r);
  return Low(r.ax);
}

void RealDos::SelectDisk(uint8_t drive) {
  Registers r;
  r.ax = 0x0E00;
  r.dx = drive;
  gate_.Call(r);
}

uint8_t* RealDos::GetTransferArea() {
  FarAddress area = GetTransferAreaAddress();
  if (area.segment == segment_) return reinterpret_cast<uint8_t*>(uintptr_t{area.offset});
  foreign_area_ = area;
  return &foreign_area_stand_in_;
}

void RealDos::SetTransferArea(uint8_t* area) {
  if (area == &foreign_area_stand_in_) {
    SetTransferAreaAddress(foreign_area_);
    return;
  }
  SetTransferAreaAddress(FarAddress{segment_, Offset(area)});
}

pc::DiskFree RealDos::GetDiskFree(uint8_t drive_code) {
  pc::DiskFree free;
  if (GetExtendedDiskFree(drive_code, free)) return free;
  return GetClassicDiskFree(drive_code);
}

// A DOS without function 7303h sets AL to 0 and leaves the rest, so AX
// comes back as 7300h; one that knows it sets the carry for a drive it
// cannot answer for (no such drive, a network drive of an old redirector).
bool RealDos::GetExtendedDiskFree(uint8_t drive_code, pc::DiskFree& free) {
  RootPath root = RootOf(drive_code == 0 ? CurrentDrive() : static_cast<uint8_t>(drive_code - 1));
  ExtendedFreeSpace space{};
  Registers r;
  r.ax = 0x7303;
  r.cx = sizeof space;
  r.dx = Offset(root.text);
  r.di = Offset(&space);
  gate_.Call(r);
  if (r.carry || r.ax == 0x7300) return false;
  free.sectors_per_cluster = space.sectors_per_cluster;
  free.bytes_per_sector = space.bytes_per_sector;
  free.free_clusters = space.free_clusters;
  free.total_clusters = space.total_clusters;
  return true;
}

pc::DiskFree RealDos::GetClassicDiskFree(uint8_t drive_code) {
  Registers r;
  r.ax = 0x3600;
  r.dx = drive_code;
  gate_.Call(r);
  pc::DiskFree free;
  free.sectors_per_cluster = r.ax;
  if (r.ax == 0xFFFF) return free;  // no such drive; the rest means nothing
  free.free_clusters = r.bx;
  free.total_clusters = r.dx;
  free.bytes_per_sector = r.cx;
  return free;
}

uint16_t RealDos::GetAttributes(const char* name, uint16_t& attributes) {
  Registers r;
  r.ax = 0x4300;
  r.dx = Offset(name);
  gate_.Call(r);
  attributes = r.carry ? 0 : r.cx;
  return Result(r);
}

uint16_t RealDos::SetAttributes(const char* name, uint16_t attributes) {
  Registers r;
  r.ax = 0x4301;
  r.cx = attributes;
  r.dx = Offset(name);
  gate_.Call(r);
  return Result(r);
}

uint16_t RealDos::GetCurrentDirectory(uint8_t drive_code, char* buffer, int capacity) {
  if (capacity <= 0) return 0;
  char path[kDosDirectorySize] = {};
  Registers r;
  r.ax = 0x4700;
  r.dx = drive_code;
  r.si = Offset(path);
  gate_.Call(r);
  if (r.carry) {
    buffer[0] = 0;
    return r.ax;
  }
  int i = 0;
  for (; i < capacity - 1 && i < kDosDirectorySize && path[i] != 0; ++i) buffer[i] = path[i];
  buffer[i] = 0;
  return 0;
}

uint16_t RealDos::ChangeDirectory(const char* path) {
  Registers r;
  r.ax = 0x3B00;
  r.dx = Offset(path);
  gate_.Call(r);
  return Result(r);
}

uint16_t RealDos::FindFirst(const char* pattern, uint16_t attributes) {
  Registers r;
  r.ax = 0x4E00;
  r.cx = attributes;
  r.dx = Offset(pattern);
  gate_.Call(r);
  return Result(r);
}

uint16_t RealDos::FindNext() {
  Registers r;
  r.ax = 0x4F00;
  gate_.Call(r);
  return Result(r);
}

void RealDos::SetCriticalErrorHandler(pc::CriticalErrorHandler* handler) {
  if (handler != nullptr && !handler_installed_) {
    Registers r;
    r.ax = 0x3000;
    gate_.Call(r);
    critical_error_record.answer = Low(r.ax) >= 3 ? kFail : kIgnore;
    system_handler_ = GetVector(kCriticalErrorVector);
    SetVector(kCriticalErrorVector,
              FarAddress{segment_, Offset(reinterpret_cast<void*>(&critical_error_handler))});
    handler_installed_ = true;
  } else if (handler == nullptr && handler_installed_) {
    SetVector(kCriticalErrorVector, system_handler_);
    handler_installed_ = false;
  }
  gate_.SetHandler(handler);
}

}  // namespace dosbuild
