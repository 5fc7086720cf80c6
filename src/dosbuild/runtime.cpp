// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The few routines that compiled C++ calls by name although no source
 * mentions them: block copies and fills (the compiler turns loops and
 * structure copies into them), and what the C++ ABI asks of a program
 * without a runtime library. The string instructions copy a byte at a
 * time; the program copies little. */
#include <cstddef>
#include <cstdint>

#include "dosbuild/bios/interrupts.h"

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
  uint32_t di = reinterpret_cast<uintptr_t>(to), si = reinterpret_cast<uintptr_t>(from), c = count;
  asm volatile("cld\n\trep movsb" : "+D"(di), "+S"(si), "+c"(c) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, size_t count) {
  uintptr_t t = reinterpret_cast<uintptr_t>(to), f = reinterpret_cast<uintptr_t>(from);
  if (t <= f || t >= f + count) return memcpy(to, from, count);
  // Overlapping with the target above the source: copy from the end down.
  uint32_t di = t + count - 1, si = f + count - 1, c = count;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(di), "+S"(si), "+c"(c) : : "memory");
  return to;
}

void* memset(void* to, int value, size_t count) {
  uint32_t di = reinterpret_cast<uintptr_t>(to), c = count, a = static_cast<uint8_t>(value);
  asm volatile("cld\n\trep stosb" : "+D"(di), "+c"(c) : "a"(a) : "memory");
  return to;
}

int memcmp(const void* left, const void* right, size_t count) {
  const auto* l = static_cast<const uint8_t*>(left);
  const auto* r = static_cast<const uint8_t*>(right);
  for (size_t i = 0; i < count; ++i) {
    if (l[i] != r[i]) return l[i] < r[i] ? -1 : 1;
  }
  return 0;
}

// A call through an abstract class's table: a fault of the program itself.
// It ends at once with status 255 rather than run on.
void __cxa_pure_virtual() {
  dosbuild::Registers r;
  r.ax = 0x4CFF;
  dosbuild::Interrupt<0x21>(r);
  for (;;) {
  }
}

// Static objects with destructors register them here; the program ends
// through DOS without running them.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

}  // extern "C"
