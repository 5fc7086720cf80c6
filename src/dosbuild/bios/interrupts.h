// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The one way the DOS build reaches the BIOS and DOS: a software interrupt
 * with the registers in a plain record. The program is a tiny-model .COM
 * file, so DS, ES and SS all hold the program's own segment and every
 * pointer is a 16-bit offset into it; the few services that hand back a
 * far address (the transfer area of function 2Fh) have their own call. */
#pragma once

#include <cstdint>

namespace dosbuild {

struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  uint16_t si = 0;
  uint16_t di = 0;
  bool carry = false;  // DOS's error flag
  bool zero = false;   // INT 16h function 01h: no keystroke waits
};

inline uint8_t High(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
inline uint8_t Low(uint16_t word) { return static_cast<uint8_t>(word); }
inline uint16_t Word(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>(high << 8 | low);
}

// The 16-bit offset of an object in the program's segment.
template <typename T>
inline uint16_t Offset(T* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Runs INT vector. The registers are passed as 32-bit values because a BIOS
// may leave anything in the upper halves; BP is saved around the call since
// some BIOSes lose it in INT 10h, and ES since DOS function 2Fh sets it.
template <uint8_t vector>
inline void Interrupt(Registers& r) {
  uint32_t a = r.ax, b = r.bx, c = r.cx, d = r.dx, s = r.si, di = r.di;
  bool carry, zero;
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%es\n\t"
      "int %[vector]\n\t"
      "popw %%es\n\t"
      "popl %%ebp"
      : "+a"(a), "+b"(b), "+c"(c), "+d"(d), "+S"(s), "+D"(di), "=@ccc"(carry), "=@ccz"(zero)
      : [vector] "i"(vector)
      : "memory", "cc");
  r.ax = static_cast<uint16_t>(a);
  r.bx = static_cast<uint16_t>(b);
  r.cx = static_cast<uint16_t>(c);
  r.dx = static_cast<uint16_t>(d);
  r.si = static_cast<uint16_t>(s);
  r.di = static_cast<uint16_t>(di);
  r.carry = carry;
  r.zero = zero;
}

struct FarAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
  friend bool operator==(FarAddress, FarAddress) = default;
};

inline uint16_t DataSegment() {
  uint16_t segment;
  asm("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// An INT 21h function that answers with a far address in ES:BX.
inline FarAddress CallForFarAddress(uint16_t function) {
  uint32_t a = function, b = 0, segment = 0;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %w[segment]\n\t"
      "popw %%es"
      : "+a"(a), "+b"(b), [segment] "=r"(segment)
      :
      : "memory", "cc");
  return FarAddress{static_cast<uint16_t>(segment), static_cast<uint16_t>(b)};
}

// An INT 21h function that takes a far address in DS:DX.
inline void CallWithFarAddress(uint16_t function, FarAddress address) {
  uint32_t a = function, d = address.offset, segment = address.segment;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w[segment], %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      : "+a"(a), "+d"(d)
      : [segment] "r"(segment)
      : "memory", "cc");
}

// Function 2Fh: the current transfer area.
inline FarAddress GetTransferAreaAddress() { return CallForFarAddress(0x2F00); }

// Function 1Ah: a new transfer area.
inline void SetTransferAreaAddress(FarAddress area) { CallWithFarAddress(0x1A00, area); }

// Copies count bytes from segment:offset into the program's segment.
inline void CopyFromFar(FarAddress from, void* to, uint16_t count) {
  uint32_t s = from.offset, di = Offset(to), c = count, segment = from.segment;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w[segment], %%ds\n\t"
      "cld\n\t"
      "rep movsb\n\t"
      "popw %%ds"
      : "+S"(s), "+D"(di), "+c"(c)
      : [segment] "r"(segment)
      : "memory");
}

// The interrupt vector table, through functions 35h and 25h.
inline FarAddress GetVector(uint8_t number) { return CallForFarAddress(Word(0x35, number)); }

inline void SetVector(uint8_t number, FarAddress handler) {
  CallWithFarAddress(Word(0x25, number), handler);
}

}  // namespace dosbuild
