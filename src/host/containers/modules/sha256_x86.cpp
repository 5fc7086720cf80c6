// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The SHA extensions of x86-64 processors (Intel since Goldmont and Ice
// Lake, AMD since Zen), asked of the processor itself (CPUID leaf 7) at
// the first digest: the program runs where they are missing too. The
// instructions keep the eight working words in two registers, ABEF and
// CDGH, and take four message words at a time.
#include <cpuid.h>
#include <immintrin.h>

#include "host/containers/modules/sha256_blocks.h"

namespace host {
namespace {

constexpr unsigned kShaBit = 1u << 29;     // CPUID 7.0, EBX
constexpr unsigned kSse41Bit = 1u << 19;   // CPUID 1, ECX
constexpr unsigned kSsse3Bit = 1u << 9;    // CPUID 1, ECX

bool HasShaInstructions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d) || (c & (kSse41Bit | kSsse3Bit)) != (kSse41Bit | kSsse3Bit)) return false;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b & kShaBit) != 0;
}

__m128i Load(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }

[[gnu::target("sha,sse4.1,ssse3")]] void Compress(uint32_t (&state)[8], const uint8_t* blocks, size_t count) {
  // The message's big-endian words as the lanes' little-endian ones.
  const __m128i big_endian = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i cdab = _mm_shuffle_epi32(Load(&state[0]), 0xB1);
  __m128i efgh = _mm_shuffle_epi32(Load(&state[4]), 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; count > 0; --count, blocks += 64) {
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    __m128i words[4];  // the last sixteen message words, four to a lane group
    for (int group = 0; group < 16; ++group) {
      __m128i& now = words[group % 4];
      if (group < 4) {
        now = _mm_shuffle_epi8(Load(blocks + 16 * group), big_endian);
      } else {
        const __m128i& back1 = words[(group + 3) % 4];
        const __m128i& back2 = words[(group + 2) % 4];
        __m128i sum = _mm_sha256msg1_epu32(now, words[(group + 1) % 4]);
        sum = _mm_add_epi32(sum, _mm_alignr_epi8(back1, back2, 4));
        now = _mm_sha256msg2_epu32(sum, back1);
      }
      __m128i mixed = _mm_add_epi32(now, Load(&kSha256Rounds[4 * group]));
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, mixed);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(mixed, 0x0E));
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }
  __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(dchg, feba, 8));
}

}  // namespace

bool CompressOnProcessor(uint32_t (&state)[8], const uint8_t* blocks, size_t count) {
  static const bool kHas = HasShaInstructions();
  if (!kHas) return false;
  Compress(state, blocks, count);
  return true;
}

}  // namespace host
