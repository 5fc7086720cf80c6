// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/containers/teledisk_unpack.h"

#include <algorithm>
#include <array>

#include "host/containers/container_format.h"

namespace host {
namespace {

constexpr size_t kHeader = 12;
constexpr unsigned kWindow = 4096;
constexpr unsigned kLongest = 60;
constexpr unsigned kShortest = 3;                              // a match is never shorter
constexpr unsigned kSymbols = 256 + kLongest - kShortest + 1;  // literals, then lengths
constexpr unsigned kNodes = 2 * kSymbols - 1;
constexpr unsigned kRoot = kNodes - 1;
constexpr unsigned kMostFrequent = 0x8000;

// The high six bits of a match's distance: how many of its first bits
// each value of the first byte read spends on them, and what they are.
struct DistanceCode {
  std::array<uint8_t, 256> high{};
  std::array<uint8_t, 256> bits{};
};

constexpr DistanceCode MakeDistanceCode() {
  // Each run: how many high values share one code length, and that length.
  struct Run {
    unsigned values, bits;
  };
  constexpr Run kRuns[] = {{1, 3}, {3, 4}, {8, 5}, {12, 6}, {24, 7}, {16, 8}};
  DistanceCode code;
  unsigned first = 0, value = 0;
  for (const Run& run : kRuns) {
    for (unsigned v = 0; v < run.values; ++v, ++value) {
      for (unsigned n = 0; n < 256u >> run.bits; ++n, ++first) {
        code.high[first] = static_cast<uint8_t>(value);
        code.bits[first] = static_cast<uint8_t>(run.bits);
      }
    }
  }
  return code;
}

constexpr DistanceCode kDistance = MakeDistanceCode();

class Bits {
 public:
  Bits(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool AtEnd() const { return at_ >= size_ * 8; }
  // Past the end the input reads as zeros, as the packer padded it.
  unsigned Bit() {
    unsigned bit = at_ < size_ * 8 ? (bytes_[at_ / 8] >> (7 - at_ % 8)) & 1 : 0;
    ++at_;
    return bit;
  }
  unsigned Take(unsigned count) {
    unsigned value = 0;
    while (count--) value = value << 1 | Bit();
    return value;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};

// The adaptive Huffman tree: every node's frequency in order, a node's
// two children at son and son + 1, leaves as kNodes + symbol.
class Tree {
 public:
  Tree() {
    for (unsigned i = 0; i < kSymbols; ++i) {
      freq_[i] = 1;
      son_[i] = i + kNodes;
      parent_[i + kNodes] = i;
    }
    for (unsigned i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
      freq_[j] = freq_[i] + freq_[i + 1];
      son_[j] = i;
      parent_[i] = parent_[i + 1] = j;
    }
    freq_[kNodes] = 0xFFFF;  // stops the climb in Update
    parent_[kRoot] = 0;
  }

  unsigned Decode(Bits& in) {
    unsigned node = son_[kRoot];
    while (node < kNodes) node = son_[node + in.Bit()];
    unsigned symbol = node - kNodes;
    Update(symbol);
    return symbol;
  }

 private:
  void Update(unsigned symbol) {
    if (freq_[kRoot] == kMostFrequent) Rebuild();
    unsigned c = parent_[symbol + kNodes];
    do {
      unsigned k = ++freq_[c];
      unsigned l = c + 1;
      if (k > freq_[l]) {
        while (k > freq_[l + 1]) ++l;
        freq_[c] = freq_[l];
        freq_[l] = k;
        unsigned i = son_[c];
        parent_[i] = l;
        if (i < kNodes) parent_[i + 1] = l;
        unsigned j = son_[l];
        son_[l] = i;
        parent_[j] = c;
        if (j < kNodes) parent_[j + 1] = c;
        son_[c] = j;
        c = l;
      }
      c = parent_[c];
    } while (c != 0);
  }

  // Halves every frequency and builds the tree again from its leaves.
  void Rebuild() {
    unsigned j = 0;
    for (unsigned i = 0; i < kNodes; ++i) {
      if (son_[i] >= kNodes) {
        freq_[j] = (freq_[i] + 1) / 2;
        son_[j] = son_[i];
        ++j;
      }
    }
    for (unsigned i = 0, n = kSymbols; n < kNodes; i += 2, ++n) {
      unsigned f = freq_[i] + freq_[i + 1];
      unsigned k = n;
      while (f < freq_[k - 1]) --k;
      std::copy_backward(freq_.begin() + k, freq_.begin() + n, freq_.begin() + n + 1);
      std::copy_backward(son_.begin() + k, son_.begin() + n, son_.begin() + n + 1);
      freq_[k] = f;
      son_[k] = i;
    }
    for (unsigned i = 0; i < kNodes; ++i) {
      unsigned k = son_[i];
      parent_[k] = i;
      if (k < kNodes) parent_[k + 1] = i;
    }
  }

  std::array<unsigned, kNodes + 1> freq_{};
  std::array<unsigned, kNodes + kSymbols> parent_{};
  std::array<unsigned, kNodes> son_{};
};

unsigned Distance(Bits& in) {
  unsigned first = in.Take(8);
  unsigned rest = in.Take(kDistance.bits[first] - 2u);
  return (kDistance.high[first] << 6) | (((first << (kDistance.bits[first] - 2u)) | rest) & 0x3F);
}

}  // namespace

bool IsAdvancedTeleDisk(const std::vector<uint8_t>& file) {
  return file.size() >= kHeader && file[0] == 't' && file[1] == 'd' &&
         RecognizeContainer(file.data(), file.size(), nullptr, 0) == ContainerFormat::kTeleDisk;
}

bool UnpackTeleDisk(const std::vector<uint8_t>& file, size_t most, std::vector<uint8_t>& normal) {
  if (file.size() < kHeader) return false;
  normal.assign(file.begin(), file.begin() + kHeader);
  normal[0] = 'T';
  normal[1] = 'D';
  uint16_t crc = TeleDiskHeaderCrc(normal.data());
  normal[10] = static_cast<uint8_t>(crc);
  normal[11] = static_cast<uint8_t>(crc >> 8);
  std::array<uint8_t, kWindow> window;
  window.fill(' ');
  unsigned at = kWindow - kLongest;
  Tree tree;
  Bits in(file.data() + kHeader, file.size() - kHeader);
  auto put = [&](uint8_t byte) {
    normal.push_back(byte);
    window[at] = byte;
    at = (at + 1) % kWindow;
  };
  while (!in.AtEnd()) {
    if (normal.size() + kLongest > most) return false;
    unsigned symbol = tree.Decode(in);
    if (symbol < 256) {
      put(static_cast<uint8_t>(symbol));
      continue;
    }
    unsigned from = (at + kWindow - Distance(in) - 1) % kWindow;
    unsigned length = symbol - 256 + kShortest;
    for (unsigned k = 0; k < length; ++k) put(window[(from + k) % kWindow]);
  }
  return true;
}

}  // namespace host
