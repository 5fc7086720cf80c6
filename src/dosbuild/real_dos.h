// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* pc::Dos over the DOS services of INT 21h: drives (0Eh, 19h), the disk
 * transfer area (1Ah, 2Fh), free space (7303h where DOS has it, else 36h),
 * attributes (43h), the current directory (47h, 3Bh), the directory search
 * (4Eh, 4Fh) and the critical-error vector (35h, 25h). */
#pragma once

#include <cstdint>

#include "dosbuild/critical_error_gate.h"
#include "dosbuild/bios/interrupts.h"
#include "pc/dos.h"

namespace dosbuild {

class RealDos final : public pc::Dos {
 public:
  explicit RealDos(CriticalErrorGate& gate);

  uint8_t CurrentDrive() override;
  void SelectDisk(uint8_t drive) override;
  uint8_t* GetTransferArea() override;
  void SetTransferArea(uint8_t* area) override;
  pc::DiskFree GetDiskFree(uint8_t drive_code) override;
  uint16_t GetAttributes(const char* name, uint16_t& attributes) override;
  uint16_t SetAttributes(const char* name, uint16_t attributes) override;
  uint16_t GetCurrentDirectory(uint8_t drive_code, char* buffer, int capacity) override;
  uint16_t ChangeDirectory(const char* path) override;
  uint16_t FindFirst(const char* pattern, uint16_t attributes) override;
  uint16_t FindNext() override;
  void SetCriticalErrorHandler(pc::CriticalErrorHandler* handler) override;

 private:
  // Function 7303h; false where DOS does not answer it.
  bool GetExtendedDiskFree(uint8_t drive_code, pc::DiskFree& free);
  // Function 36h, in 16-bit counts.
  pc::DiskFree GetClassicDiskFree(uint8_t drive_code);
  // 0 when the call succeeded, else DOS's error code.
  uint16_t Result(const Registers& r) const { return r.carry ? r.ax : 0; }

  CriticalErrorGate& gate_;
  uint16_t segment_;
  // A transfer area outside the program's segment has no pointer of its
  // own: GetTransferArea hands out this stand-in, and SetTransferArea
  // given the stand-in puts that far address back.
  FarAddress foreign_area_{};
  uint8_t foreign_area_stand_in_ = 0;
  bool handler_installed_ = false;
  FarAddress system_handler_{};
};

}  // namespace dosbuild
