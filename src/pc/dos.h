// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The DOS services of INT 21h that the DOS routines and the console take:
 * drives, the disk transfer area, free space, attributes, the current
 * directory, the directory search, and the critical-error interrupt 24h.
 * Results are plain values; the error codes are those of MS-DOS. */
#pragma once

#include <cstdint>

namespace pc {

// DOS error codes the services return.
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kNoMoreFiles = 18;

// Room for the current directory, its NUL included. DOS itself writes at
// most 64 bytes; a host drive can go far deeper.
inline constexpr int kCurrentDirectoryCapacity = 4096;

// The free-space query (function 36h). DOS gives four 16-bit words; these
// are carried wider, as a FAT32 volume or a host file system has far more
// clusters than 65,535. sectors_per_cluster is 0xFFFF for no such drive.
struct DiskFree {
  uint64_t free_clusters = 0;
  uint64_t total_clusters = 0;
  uint64_t bytes_per_sector = 0;
  uint64_t sectors_per_cluster = 0;
};

// The error codes that INT 24h reports in the low byte of DI.
enum class CriticalCode : uint8_t {
  kWriteProtect = 0x00,
  kUnknownUnit = 0x01,
  kNotReady = 0x02,
  kUnknownCommand = 0x03,
  kDataError = 0x04,
  kBadRequestLength = 0x05,
  kSeekError = 0x06,
  kUnknownMedia = 0x07,
  kSectorNotFound = 0x08,
  kOutOfPaper = 0x09,
  kWriteFault = 0x0A,
  kReadFault = 0x0B,
  kGeneralFailure = 0x0C,
  kSharingViolation = 0x0D,
  kLockViolation = 0x0E,
  kInvalidDiskChange = 0x0F,
};

struct CriticalError {
  CriticalCode code = CriticalCode::kGeneralFailure;
  bool character_device = false;
  uint8_t drive = 0;  // 0 = A:
};

// Installed by the program's start-up. It never returns into the failing
// service: the service is abandoned.
class CriticalErrorHandler {
 public:
  [[noreturn]] virtual void OnCriticalError(const CriticalError& error) = 0;

 protected:
  ~CriticalErrorHandler() = default;
};

class Dos {
 public:
  // Function 19h: 0 = A:.
  virtual uint8_t CurrentDrive() = 0;
  // Function 0Eh: 0 = A:. A drive that does not exist changes nothing.
  virtual void SelectDisk(uint8_t drive) = 0;
  // Functions 2Fh and 1Ah. The area is 43 bytes at least.
  virtual uint8_t* GetTransferArea() = 0;
  virtual void SetTransferArea(uint8_t* area) = 0;
  // Function 36h: drive code 0 = current drive, 1 = A:.
  virtual DiskFree GetDiskFree(uint8_t drive_code) = 0;
  // Function 43h, subfunctions 00h and 01h. Names end with a NUL.
  // Returns 0 or the DOS error code.
  virtual uint16_t GetAttributes(const char* name, uint16_t& attributes) = 0;
  virtual uint16_t SetAttributes(const char* name, uint16_t attributes) = 0;
  // Function 47h: drive code 0 = current drive. Writes the path without
  // drive and leading backslash, then a NUL, into buffer (capacity bytes,
  // at least 64). Returns 0 or the DOS error code.
  virtual uint16_t GetCurrentDirectory(uint8_t drive_code, char* buffer,
                                       int capacity) = 0;
  // Function 3Bh. Returns 0, kPathNotFound or kAccessDenied.
  virtual uint16_t ChangeDirectory(const char* path) = 0;
  // Functions 4Eh and 4Fh, in the current transfer area: the search state
  // in its first 21 bytes, then the find record. Returns 0 or the error code.
  virtual uint16_t FindFirst(const char* pattern, uint16_t attributes) = 0;
  virtual uint16_t FindNext() = 0;
  // INT 24h (functions 35h and 25h). nullptr puts back the system's own.
  virtual void SetCriticalErrorHandler(CriticalErrorHandler* handler) = 0;

 protected:
  ~Dos() = default;
};

}  // namespace pc
