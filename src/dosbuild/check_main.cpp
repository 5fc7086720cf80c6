// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* VQCHECK.COM: checks of the DOS build's own machinery that the program's
 * screens cannot show, run as the real 16-bit code under DOS. Each check
 * writes a line "ok NAME" or "FAIL NAME" to C:\CHECK.TXT, then "end".
 *
 * The critical-error handler is entered with INT 24h directly, with the
 * registers DOS would give it, as an emulator may never raise the
 * interrupt itself. */
#include <cstddef>
#include <cstdint>

#include "dosbuild/critical_error_gate.h"
#include "dosbuild/interrupt_handlers.h"
#include "dosbuild/bios/interrupts.h"
#include "dosbuild/real_dos.h"

extern "C" {
void* memmove(void* to, const void* from, size_t count);
void* memset(void* to, int value, size_t count);
int memcmp(const void* left, const void* right, size_t count);
}

namespace {

using dosbuild::FarAddress;
using dosbuild::Registers;

// The file's text, written at the end in one piece.
struct Report {
  char text[1024] = {};
  int length = 0;

  void Add(const char* line) {
    while (*line != 0 && length < static_cast<int>(sizeof text) - 2) text[length++] = *line++;
    text[length++] = '\r';
    text[length++] = '\n';
  }
};

struct Context {
  dosbuild::CriticalErrorGate gate;
  dosbuild::RealDos dos{gate};
};

// Volatile so that the compiler divides at run time, through the support
// routines.
bool CheckDivision(Context&) {
  struct {
    uint64_t dividend, divisor, quotient, remainder;
  } const cases[] = {
      {0xFFFFFFFFFFFFFFFF, 10, 0x1999999999999999, 5},
      {0x123456789ABCDEF0, 0x0FEDCBA9, 0x12492492E, 0x48D1592},
      {0xFFFFFFFFFFFFFFFF, 0x100000001, 0xFFFFFFFF, 0},
      {0x8000000000000000, 0xFFFFFFFF, 0x80000000, 0x80000000},
      {0xF9FF0600000, 0x800, 0x1F3FE0C00, 0},
  };
  for (const auto& c : cases) {
    volatile uint64_t dividend = c.dividend, divisor = c.divisor;
    if (dividend / divisor != c.quotient || dividend % divisor != c.remainder) return false;
  }
  struct {
    int64_t dividend, divisor, quotient, remainder;
  } const signed_cases[] = {
      {-7, 2, -3, -1},
      {7, -2, -3, 1},
      {-0x123456789AB, 1000, -1250999896, -491},
  };
  for (const auto& c : signed_cases) {
    volatile int64_t dividend = c.dividend, divisor = c.divisor;
    if (dividend / divisor != c.quotient || dividend % divisor != c.remainder) return false;
  }
  return true;
}

bool CheckMemoryRoutines(Context&) {
  char up[] = "abcdefgh";
  memmove(up + 2, up, 5);  // the target above the source: copied from the end
  char down[] = "abcdefgh";
  memmove(down, down + 3, 5);
  char filled[4] = {1, 2, 3, 4};
  memset(filled + 1, 0x41, 2);
  return memcmp(up, "ababcdeh", 9) == 0 && memcmp(down, "defghfgh", 9) == 0 &&
         filled[0] == 1 && filled[1] == 0x41 && filled[2] == 0x41 && filled[3] == 4 &&
         memcmp("abc", "abd", 3) < 0 && memcmp("abd", "abc", 3) > 0;
}

class NeverCalled final : public pc::CriticalErrorHandler {
 public:
  [[noreturn]] void OnCriticalError(const pc::CriticalError&) override {
    Registers r;
    r.ax = 0x4CFE;
    dosbuild::Interrupt<0x21>(r);
    __builtin_unreachable();
  }
};

// INT 24h as DOS enters it: AH the error's kind, AL the drive, the error
// code in DI, the device header at BP:SI. Returns the handler's AL.
uint8_t RaiseCriticalError(uint8_t kind, uint8_t drive, uint16_t code, const void* header) {
  uint32_t a = dosbuild::Word(kind, drive), b = dosbuild::DataSegment();
  uint32_t s = dosbuild::Offset(header), di = code;
  asm volatile(
      "pushl %%ebp\n\t"
      "movw %%bx, %%bp\n\t"
      "int $0x24\n\t"
      "popl %%ebp"
      : "+a"(a), "+b"(b), "+S"(s), "+D"(di)
      :
      : "memory", "cc");
  return static_cast<uint8_t>(a);
}

// A device header: the attribute word at offset 4, bit 15 for a character
// device.
struct DeviceHeader {
  uint16_t next_offset = 0xFFFF, next_segment = 0xFFFF;
  uint16_t attributes;
};

// The program's handler in the vector for the length of a check.
class OurHandler {
 public:
  explicit OurHandler(Context& context) : context_(context) {
    context_.dos.SetCriticalErrorHandler(&handler_);
  }
  ~OurHandler() { context_.dos.SetCriticalErrorHandler(nullptr); }

 private:
  Context& context_;
  NeverCalled handler_;
};

bool CheckDiskError(Context& context) {
  OurHandler installed(context);
  critical_error_record.raised = 0;
  DeviceHeader header{.attributes = 0x0000};
  uint8_t answer = RaiseCriticalError(0x01, 2, 0x0702, &header);  // write, C:, not ready
  return answer == 3 && critical_error_record.raised == 1 && critical_error_record.code == 0x02 &&
         critical_error_record.drive == 2 && critical_error_record.character_device == 0;
}

bool CheckCharacterDeviceError(Context& context) {
  OurHandler installed(context);
  critical_error_record.raised = 0;
  DeviceHeader character{.attributes = 0x8000};
  uint8_t answer = RaiseCriticalError(0x80, 0, 0x0009, &character);  // out of paper
  bool character_seen = answer == 3 && critical_error_record.raised == 1 &&
                        critical_error_record.code == 0x09 &&
                        critical_error_record.character_device == 1;
  // Bit 7 of AH with a block device's header: a damaged FAT in memory.
  critical_error_record.raised = 0;
  DeviceHeader block{.attributes = 0x0000};
  RaiseCriticalError(0x80, 0, 0x000C, &block);
  return character_seen && critical_error_record.raised == 1 &&
         critical_error_record.character_device == 0;
}

bool CheckVectorInstalledAndRestored(Context& context) {
  FarAddress system = dosbuild::GetVector(0x24);
  NeverCalled handler;
  context.dos.SetCriticalErrorHandler(&handler);
  FarAddress installed = dosbuild::GetVector(0x24);
  bool ours = installed == FarAddress{dosbuild::DataSegment(),
                                      dosbuild::Offset(reinterpret_cast<void*>(
                                          &critical_error_handler))};
  bool fails = critical_error_record.answer == 3;  // DOS 3 and later
  context.dos.SetCriticalErrorHandler(nullptr);
  return ours && fails && dosbuild::GetVector(0x24) == system;
}

bool CheckTransferAreas(Context& context) {
  uint8_t* start = context.dos.GetTransferArea();
  bool psp_area = dosbuild::Offset(start) == 0x80;
  uint8_t own[64];
  context.dos.SetTransferArea(own);
  bool own_back = context.dos.GetTransferArea() == own;
  // An area named through another segment value has no pointer of its own.
  FarAddress foreign{static_cast<uint16_t>(dosbuild::DataSegment() + 0x0800), 0x0010};
  dosbuild::SetTransferAreaAddress(foreign);
  uint8_t* stand_in = context.dos.GetTransferArea();
  context.dos.SetTransferArea(own);
  context.dos.SetTransferArea(stand_in);
  bool foreign_back = dosbuild::GetTransferAreaAddress() == foreign;
  context.dos.SetTransferArea(start);
  return psp_area && own_back && foreign_back;
}

bool CheckDirectories(Context& context) {
  char path[64];
  bool changed = context.dos.ChangeDirectory("\\CHECKDIR") == 0 &&
                 context.dos.GetCurrentDirectory(0, path, sizeof path) == 0 &&
                 memcmp(path, "CHECKDIR", 9) == 0;
  char short_buffer[4];
  bool cut = context.dos.GetCurrentDirectory(0, short_buffer, sizeof short_buffer) == 0 &&
             memcmp(short_buffer, "CHE", 4) == 0;
  bool refused = context.dos.ChangeDirectory("\\NOSUCH") == pc::kPathNotFound;
  bool back = context.dos.ChangeDirectory("\\") == 0 &&
              context.dos.GetCurrentDirectory(0, path, sizeof path) == 0 && path[0] == 0;
  return changed && cut && refused && back;
}

bool CheckMissingDrive(Context& context) {
  uint8_t current = context.dos.CurrentDrive();
  context.dos.SelectDisk(16);  // Q:, which the check's DOSBox does not have
  pc::DiskFree free = context.dos.GetDiskFree(17);
  uint16_t attributes = 0;
  return context.dos.CurrentDrive() == current && free.sectors_per_cluster == 0xFFFF &&
         context.dos.GetAttributes("Q:\\X", attributes) != 0;
}

struct Check {
  const char* name;
  bool (*run)(Context&);
};

constexpr Check kChecks[] = {
    {"division", CheckDivision},
    {"memory-routines", CheckMemoryRoutines},
    {"disk-error", CheckDiskError},
    {"character-device-error", CheckCharacterDeviceError},
    {"vector", CheckVectorInstalledAndRestored},
    {"transfer-areas", CheckTransferAreas},
    {"directories", CheckDirectories},
    {"missing-drive", CheckMissingDrive},
};

void WriteReport(const Report& report) {
  Registers r;
  r.ax = 0x3C00;
  r.dx = dosbuild::Offset("C:\\CHECK.TXT");
  dosbuild::Interrupt<0x21>(r);
  if (r.carry) return;
  uint16_t handle = r.ax;
  r = Registers{};
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = static_cast<uint16_t>(report.length);
  r.dx = dosbuild::Offset(report.text);
  dosbuild::Interrupt<0x21>(r);
  r = Registers{};
  r.ax = 0x3E00;
  r.bx = handle;
  dosbuild::Interrupt<0x21>(r);
}

}  // namespace

int main() {
  Context context;
  Report report;
  for (const Check& check : kChecks) {
    char line[64] = {};
    const char* verdict = check.run(context) ? "ok " : "FAIL ";
    int at = 0;
    for (const char* p = verdict; *p != 0; ++p) line[at++] = *p;
    for (const char* p = check.name; *p != 0 && at < 62; ++p) line[at++] = *p;
    report.Add(line);
  }
  report.Add("end");
  WriteReport(report);
  Registers r;
  r.ax = 0x4C00;
  dosbuild::Interrupt<0x21>(r);
  return 0;
}
