// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/dos_names.h"

#include <algorithm>
#include <bit>
#include <string_view>
#include <unordered_map>

#include "host/charset/cp437.h"

namespace host {
namespace {

constexpr int kBaseLength = 8;
constexpr int kExtensionLength = 3;
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kDot = '.';
constexpr uint8_t kWildcard = '?';
constexpr uint8_t kReplacement = '_';

// Punctuation DOS accepts in names besides letters and digits.
constexpr std::string_view kNamePunctuation = "!#$%&'()-@^_`{}~";

struct UpperCasePair {
  uint8_t lower;
  uint8_t upper;
};

// The upper halves of code page 437 that change under DOS's case table.
constexpr UpperCasePair kUpperCaseTable[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41},
    {0x86, 0x8F}, {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45},
    {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F},
    {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59},
    {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0xA5},
};

constexpr std::array<uint8_t, 256> MakeUpperCaseMap() {
  std::array<uint8_t, 256> map{};
  for (int byte = 0; byte < 256; ++byte) map[byte] = static_cast<uint8_t>(byte);
  for (int byte = 'a'; byte <= 'z'; ++byte) map[byte] = static_cast<uint8_t>(byte - 'a' + 'A');
  for (const UpperCasePair& pair : kUpperCaseTable) map[pair.lower] = pair.upper;
  return map;
}

constexpr std::array<uint8_t, 256> kUpperCaseMap = MakeUpperCaseMap();

// Asked for every character of every name a folder lists: a table.
constexpr std::array<bool, 256> MakeAsciiNameCharacters() {
  std::array<bool, 256> allowed{};
  for (int byte = 'A'; byte <= 'Z'; ++byte) allowed[byte] = true;
  for (int byte = 'a'; byte <= 'z'; ++byte) allowed[byte] = true;
  for (int byte = '0'; byte <= '9'; ++byte) allowed[byte] = true;
  for (char c : kNamePunctuation) allowed[static_cast<uint8_t>(c)] = true;
  return allowed;
}

constexpr std::array<bool, 256> kAsciiNameCharacters = MakeAsciiNameCharacters();

bool IsAsciiNameCharacter(uint8_t byte) { return kAsciiNameCharacters[byte]; }

// One code point of UTF-8 from text at position; an invalid sequence is
// one byte long and gives -1.
int32_t DecodeUtf8(std::string_view text, size_t& position) {
  auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
  uint8_t lead = byte(position);
  if (lead < 0x80) {
    ++position;
    return lead;
  }
  int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || position + static_cast<size_t>(length) > text.size()) {
    ++position;
    return -1;
  }
  int32_t code = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    uint8_t next = byte(position + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++position;
      return -1;
    }
    code = (code << 6) | (next & 0x3F);
  }
  constexpr int32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++position;
    return -1;
  }
  position += static_cast<size_t>(length);
  return code;
}

// The host name in code page 437: UTF-8 decoded, upper case, blanks and
// leading dots dropped, what DOS cannot hold as "_" (dots stay for now).
std::string AliasCharacters(std::string_view host_name) {
  std::string out;
  size_t position = 0;
  while (position < host_name.size()) {
    int32_t code = DecodeUtf8(host_name, position);
    int byte = code < 0 ? -1 : UnicodeToCp437(static_cast<char32_t>(code));
    if (byte == kBlank) continue;
    if (byte == kDot) {
      if (!out.empty()) out += static_cast<char>(kDot);
      continue;
    }
    uint8_t dos = byte < 0 ? kReplacement : DosUpperCase(static_cast<uint8_t>(byte));
    out += static_cast<char>(IsNameCharacter(dos) ? dos : kReplacement);
  }
  return out;
}

struct AliasBasis {
  std::string base;
  std::string extension;
};

AliasBasis BasisOf(std::string_view host_name) {
  std::string text = AliasCharacters(host_name);
  AliasBasis basis;
  size_t last_dot = text.rfind(static_cast<char>(kDot));
  if (last_dot == std::string::npos) {
    basis.base = text;
  } else {
    basis.base = text.substr(0, last_dot);
    basis.extension = text.substr(last_dot + 1, kExtensionLength);
  }
  // Dots inside the base are not allowed there.
  std::replace(basis.base.begin(), basis.base.end(), static_cast<char>(kDot),
               static_cast<char>(kReplacement));
  if (basis.base.empty()) basis.base = std::string(1, static_cast<char>(kReplacement));
  if (basis.base.size() > kBaseLength) basis.base.resize(kBaseLength);
  return basis;
}

// The alias with number N: as much of the base as leaves room for "~N".
std::string AliasWithNumber(const AliasBasis& basis, size_t prefix, uint32_t number) {
  std::string alias = basis.base.substr(0, prefix);
  alias += '~';
  alias += std::to_string(number);
  if (!basis.extension.empty()) {
    alias += '.';
    alias += basis.extension;
  }
  return alias;
}

constexpr int kMostDigits = 6;

// The names a directory has handed out, by a 64-bit hash of their FCB
// form in an open-addressing table: a directory of a hundred thousand
// names would spend several times its names' size on a set of strings.
// Two names of one hash, one chance in 2^64 for each pair, would only
// give the second an alias.
class TakenNames {
 public:
  explicit TakenNames(size_t expected) : slots_(std::bit_ceil(expected + expected / 2 + 2)) {}

  // false when the name was taken already.
  bool Take(const Fcb& fcb) {
    uint64_t hash = HashOf(fcb);
    if ((count_ + 1) * 3 > slots_.size() * 2) Grow();
    size_t mask = slots_.size() - 1;
    size_t slot = static_cast<size_t>(hash) & mask;
    while (slots_[slot] != kEmpty) {
      if (slots_[slot] == hash) return false;
      slot = (slot + 1) & mask;
    }
    slots_[slot] = hash;
    ++count_;
    return true;
  }

 private:
  static constexpr uint64_t kEmpty = 0;

  // FNV-1a, never 0 (which marks an empty slot).
  static uint64_t HashOf(const Fcb& fcb) {
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t byte : fcb) hash = (hash ^ byte) * 1099511628211ull;
    hash ^= hash >> 29;
    return hash == kEmpty ? 1 : hash;
  }

  void Grow() {
    std::vector<uint64_t> old(slots_.size() * 2);
    old.swap(slots_);
    size_t mask = slots_.size() - 1;
    for (uint64_t hash : old) {
      if (hash == kEmpty) continue;
      size_t slot = static_cast<size_t>(hash) & mask;
      while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
      slots_[slot] = hash;
    }
  }

  std::vector<uint64_t> slots_;
  size_t count_ = 0;
};

// Hands out the aliases of one directory. Names whose aliases would begin
// alike share one count for each length of number, so that a directory of
// many similar names finds each next free alias at once.
class AliasNumbers {
 public:
  struct Alias {
    std::string name;
    Fcb fcb;
  };

  Alias Next(const AliasBasis& basis, TakenNames& taken) {
    // Lengths of number that this basis has used up need no second look.
    int& digits = first_digits_.try_emplace(basis.base + '.' + basis.extension, 1).first->second;
    for (; digits <= kMostDigits; ++digits) {
      uint32_t first = kFirstNumber[digits], end = kFirstNumber[digits + 1];
      size_t prefix = std::min<size_t>(basis.base.size(), kBaseLength - 1 - static_cast<size_t>(digits));
      std::string key = basis.base.substr(0, prefix);
      key += '.';
      key += basis.extension;
      key += static_cast<char>('0' + digits);
      uint32_t& number = next_.try_emplace(std::move(key), first).first->second;
      while (number < end) {
        std::string alias = AliasWithNumber(basis, prefix, number++);
        Fcb fcb = ToFcb(alias);
        if (taken.Take(fcb)) return {std::move(alias), fcb};
      }
    }
    // A million names alike: the last resort still names the entry.
    std::string last = basis.base.substr(0, 1) + "~" + std::to_string(overflow_++);
    return {last, ToFcb(last)};
  }

 private:
  static constexpr uint32_t kFirstNumber[kMostDigits + 2] = {0, 1, 10, 100, 1000, 10000, 100000, 1000000};

  std::unordered_map<std::string, uint32_t> next_;
  std::unordered_map<std::string, int> first_digits_;
  uint32_t overflow_ = 1000000;
};

// The slots of the vector form.
class VectorSlots final : public NameSlots {
 public:
  VectorSlots(const std::vector<std::string_view>& hosts, std::vector<std::string>& names)
      : hosts_(hosts), names_(names) {}
  size_t Count() const override { return hosts_.size(); }
  std::string_view HostName(size_t index) const override { return hosts_[index]; }
  void SetDosName(size_t index, std::string_view dos_name, const Fcb&) override { names_[index] = dos_name; }

 private:
  const std::vector<std::string_view>& hosts_;
  std::vector<std::string>& names_;
};

}  // namespace

uint8_t DosUpperCase(uint8_t byte) { return kUpperCaseMap[byte]; }

bool IsNameCharacter(uint8_t byte) { return byte >= 0x80 || IsAsciiNameCharacter(byte); }

// One pass, as it is asked of every name a folder lists: a base of 1 to 8
// name characters and, after one dot, an extension of 1 to 3.
bool IsValidShortName(std::string_view host_name) {
  int base = 0, extension = 0;
  bool dotted = false;
  for (char c : host_name) {
    if (c == '.' && !dotted) {
      dotted = true;
      continue;
    }
    if (!IsAsciiNameCharacter(static_cast<uint8_t>(c))) return false;
    if (dotted ? ++extension > kExtensionLength : ++base > kBaseLength) return false;
  }
  return base > 0 && (!dotted || extension > 0);
}

Fcb ToFcb(std::string_view name) {
  Fcb fcb;
  fcb.fill(kBlank);
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), fcb.begin());
    return fcb;
  }
  size_t at = 0;
  auto fill_part = [&](size_t first, size_t end) {
    size_t slot = first;
    while (at < name.size() && name[at] != '.') {
      uint8_t c = static_cast<uint8_t>(name[at++]);
      if (c == '*') {
        while (slot < end) fcb[slot++] = kWildcard;
      } else if (slot < end) {
        fcb[slot++] = DosUpperCase(c);
      }
    }
  };
  fill_part(0, kBaseLength);
  if (at < name.size() && name[at] == '.') {
    ++at;
    fill_part(kBaseLength, kBaseLength + kExtensionLength);
  }
  return fcb;
}

bool HasWildcard(const Fcb& fcb) {
  return std::find(fcb.begin(), fcb.end(), kWildcard) != fcb.end();
}

bool FcbMatches(const Fcb& pattern, const Fcb& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != kWildcard && pattern[i] != name[i]) return false;
  }
  return true;
}

std::string FcbToName(const Fcb& fcb) {
  auto trimmed = [&](size_t first, size_t end) {
    while (end > first && fcb[end - 1] == kBlank) --end;
    return std::string(fcb.begin() + static_cast<long>(first), fcb.begin() + static_cast<long>(end));
  };
  std::string name = trimmed(0, kBaseLength);
  std::string extension = trimmed(kBaseLength, kBaseLength + kExtensionLength);
  if (!extension.empty()) name += "." + extension;
  return name;
}

std::vector<std::string> AssignShortNames(const std::vector<std::string_view>& host_names) {
  std::vector<std::string> names(host_names.size());
  VectorSlots slots(host_names, names);
  AssignShortNames(slots);
  return names;
}

void AssignShortNames(NameSlots& slots) {
  size_t count = slots.Count();
  TakenNames taken(count);
  // Valid names first, so that no alias takes the name of a real entry.
  // A bit for each name that needs one: a list of them would stay behind
  // in the heap after the listing's larger blocks come and go.
  std::vector<bool> need_alias(count);
  for (size_t i = 0; i < count; ++i) {
    std::string_view host = slots.HostName(i);
    if (IsValidShortName(host)) {
      char upper[kBaseLength + 1 + kExtensionLength];
      for (size_t at = 0; at < host.size(); ++at) {
        upper[at] = static_cast<char>(DosUpperCase(static_cast<uint8_t>(host[at])));
      }
      std::string_view name(upper, host.size());
      Fcb fcb = ToFcb(name);
      if (taken.Take(fcb)) {
        slots.SetDosName(i, name, fcb);
        continue;
      }
    }
    need_alias[i] = true;
  }
  AliasNumbers numbers;
  for (size_t i = 0; i < count; ++i) {
    if (!need_alias[i]) continue;
    AliasNumbers::Alias alias = numbers.Next(BasisOf(slots.HostName(i)), taken);
    slots.SetDosName(i, alias.name, alias.fcb);
  }
}

}  // namespace host
