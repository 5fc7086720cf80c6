// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/volumes/dos_names.h"

#include <algorithm>
#include <bit>
#include <cstring>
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

// What an ASCII byte other than a blank or a dot stands as in an alias:
// its upper case, or "_" where a name cannot hold it. Asked for every
// character of every alias: a table.
constexpr std::array<uint8_t, 128> MakeAliasAscii() {
  std::array<uint8_t, 128> alias{};
  for (int byte = 0; byte < 128; ++byte) {
    uint8_t upper = kUpperCaseMap[static_cast<size_t>(byte)];
    alias[static_cast<size_t>(byte)] = kAsciiNameCharacters[upper] ? upper : '_';
  }
  return alias;
}

constexpr std::array<uint8_t, 128> kAliasAscii = MakeAliasAscii();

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

// What an alias is made of: the first eight characters of the host name's
// DOS form before its last dot and the first three after it. The DOS form
// is the name in code page 437, upper case, blanks and leading dots
// dropped, what DOS cannot hold as "_", and dots before the last as "_".
struct AliasBasis {
  std::array<uint8_t, kBaseLength> base;
  std::array<uint8_t, kExtensionLength> extension;
  size_t base_length = 0;
  size_t extension_length = 0;

  // The base and extension in their FCB places: which aliases share one
  // count.
  Fcb Key() const {
    Fcb key;
    key.fill(kBlank);
    std::copy_n(base.begin(), base_length, key.begin());
    std::copy_n(extension.begin(), extension_length, key.begin() + kBaseLength);
    return key;
  }
};

// The DOS form of part of a host name, as many of its characters as fit
// in out; whether anything came before decides whether a dot is leading
// (dropped) or inner ("_"). How many characters it gave, counting on from
// given.
size_t AliasCharacters(std::string_view part, uint8_t* out, size_t room, size_t given) {
  size_t position = 0;
  while (position < part.size() && given < room) {
    uint8_t first = static_cast<uint8_t>(part[position]);
    if (first < 0x80) {
      ++position;
      if (first == kBlank || (first == kDot && given == 0)) continue;
      out[given++] = first == kDot ? kReplacement : kAliasAscii[first];
      continue;
    }
    int32_t code = DecodeUtf8(part, position);
    int byte = code < 0 ? -1 : UnicodeToCp437(static_cast<char32_t>(code));
    if (byte < 0) {
      out[given++] = kReplacement;
    } else if (byte == kBlank || (byte == kDot && given == 0)) {
      continue;
    } else {
      uint8_t dos = byte == kDot ? kReplacement : DosUpperCase(static_cast<uint8_t>(byte));
      out[given++] = IsNameCharacter(dos) ? dos : kReplacement;
    }
  }
  return given;
}

AliasBasis BasisOf(std::string_view host_name) {
  AliasBasis basis;
  size_t last_dot = host_name.rfind(static_cast<char>(kDot));
  if (last_dot == std::string_view::npos) last_dot = host_name.size();
  basis.base_length = AliasCharacters(host_name.substr(0, last_dot), basis.base.data(), kBaseLength, 0);
  if (last_dot < host_name.size()) {
    std::string_view after = host_name.substr(last_dot + 1);
    if (basis.base_length == 0) {
      // Only blanks and dots before it: the last dot leads too, and what
      // follows it is the base.
      basis.base_length = AliasCharacters(after, basis.base.data(), kBaseLength, 0);
    } else {
      basis.extension_length = AliasCharacters(after, basis.extension.data(), kExtensionLength, 0);
    }
  }
  if (basis.base_length == 0) basis.base[basis.base_length++] = kReplacement;
  return basis;
}

constexpr int kMostDigits = 6;

// The valid names a directory has handed out, by the entry that holds
// each: sized once for the valid names, and nothing hashed twice.
class TakenNames {
 public:
  TakenNames(size_t count, size_t expected, const NameSlots& slots) : slots_(slots), table_(count, expected) {}

  // false when the name was taken already.
  bool Take(const Fcb& fcb, size_t index) { return table_.Add(fcb, index, FcbOf{this}) < 0; }
  bool Has(const Fcb& fcb) const { return table_.Find(fcb, FcbOf{this}) >= 0; }

 private:
  struct FcbOf {
    const TakenNames* names;
    Fcb operator()(size_t index) const { return names->TakenFcb(index); }
  };

  // The name an entry took: a valid name's own FCB form.
  Fcb TakenFcb(size_t index) const;

  const NameSlots& slots_;
  FcbTable table_;
};

// A DOS name in both its forms, each made directly: FCB and text.
struct DosForms {
  Fcb fcb;
  char text[kBaseLength + 1 + kExtensionLength];
  size_t length = 0;

  std::string_view Text() const { return {text, length}; }
};

// The alias with number N: as much of the base as leaves room for "~N".
DosForms AliasWithNumber(const AliasBasis& basis, size_t prefix, uint32_t number) {
  char digits[kMostDigits + 1];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  DosForms alias;
  alias.fcb.fill(kBlank);
  auto put = [&](size_t slot, uint8_t byte) {
    alias.fcb[slot] = byte;
    alias.text[alias.length++] = static_cast<char>(byte);
  };
  size_t slot = 0;
  for (size_t i = 0; i < prefix; ++i) put(slot++, basis.base[i]);
  put(slot++, '~');
  while (count != 0) put(slot++, static_cast<uint8_t>(digits[--count]));
  if (basis.extension_length != 0) {
    alias.text[alias.length++] = static_cast<char>(kDot);
    for (size_t i = 0; i < basis.extension_length; ++i) put(kBaseLength + i, basis.extension[i]);
  }
  return alias;
}

// Hands out the aliases of one directory. Names whose aliases would begin
// alike share one count for each length of number, so that a directory of
// many similar names finds each next free alias at once. An alias is read
// back as one count's: its base up to its last "~" (the digits after it
// hold none), how many digits, its extension; and each count hands out
// each number once. So no alias is another's, and only the valid names
// that hold a "~" in their base can have one's name: taken holds those,
// or is nullptr where the directory has none.
class AliasNumbers {
 public:
  DosForms Next(const AliasBasis& basis, const TakenNames* taken) {
    // Lengths of number that this basis has used up need no second look.
    // Names in byte order come in runs of one basis and one count, so the
    // last of each is kept at hand (a map's values stay where they are).
    Fcb basis_key = basis.Key();
    if (digits_at_ == nullptr || basis_key != last_basis_) {
      digits_at_ = &first_digits_.try_emplace(basis_key, 1).first->second;
      last_basis_ = basis_key;
    }
    int& digits = *digits_at_;
    for (; digits <= kMostDigits; ++digits) {
      uint32_t first = kFirstNumber[digits], end = kFirstNumber[digits + 1];
      size_t prefix = std::min<size_t>(basis.base_length, kBaseLength - 1 - static_cast<size_t>(digits));
      Fcb count_key = CountKey(basis, prefix, digits);
      if (number_at_ == nullptr || count_key != last_count_) {
        number_at_ = &next_.try_emplace(count_key, first).first->second;
        last_count_ = count_key;
      }
      uint32_t& number = *number_at_;
      while (number < end) {
        DosForms alias = AliasWithNumber(basis, prefix, number++);
        if (taken == nullptr || !taken->Has(alias.fcb)) return alias;
      }
    }
    // A million names alike: the last resort still names the entry.
    std::string last = std::string(1, static_cast<char>(basis.base[0])) + "~" + std::to_string(overflow_++);
    DosForms alias;
    alias.fcb = ToFcb(last);
    alias.length = std::min(last.size(), sizeof alias.text);
    std::copy_n(last.begin(), alias.length, alias.text);
    return alias;
  }

 private:
  static constexpr uint32_t kFirstNumber[kMostDigits + 2] = {0, 1, 10, 100, 1000, 10000, 100000, 1000000};

  // The count of aliases of so many digits after this much of the base:
  // the prefix, "~" and the number of digits in the base's place, then the
  // extension. The digit's place tells the prefix's length.
  static Fcb CountKey(const AliasBasis& basis, size_t prefix, int digits) {
    Fcb key;
    key.fill(kBlank);
    std::copy_n(basis.base.begin(), prefix, key.begin());
    key[prefix] = '~';
    key[prefix + 1] = static_cast<uint8_t>('0' + digits);
    std::copy_n(basis.extension.begin(), basis.extension_length, key.begin() + kBaseLength);
    return key;
  }

  std::unordered_map<Fcb, uint32_t, FcbHash> next_;
  std::unordered_map<Fcb, int, FcbHash> first_digits_;
  Fcb last_basis_{};
  int* digits_at_ = nullptr;
  Fcb last_count_{};
  uint32_t* number_at_ = nullptr;
  uint32_t overflow_ = 1000000;
};

// A byte of a valid short name in upper case, or 0 where a short name
// cannot hold it (a dot is placed apart).
constexpr std::array<uint8_t, 256> MakeShortNameUpper() {
  std::array<uint8_t, 256> upper{};
  for (int byte = 0; byte < 128; ++byte) {
    if (kAsciiNameCharacters[static_cast<size_t>(byte)]) {
      upper[static_cast<size_t>(byte)] = kUpperCaseMap[static_cast<size_t>(byte)];
    }
  }
  return upper;
}

constexpr std::array<uint8_t, 256> kShortNameUpper = MakeShortNameUpper();

// A host name that is a valid short name, in upper case and in FCB form:
// asked of every name a folder lists, so its parts are measured first and
// its bytes then taken without a branch for each.
bool AsShortName(std::string_view host_name, DosForms& name) {
  size_t size = host_name.size();
  if (size == 0 || size > sizeof name.text) return false;
  const char* text = host_name.data();
  const void* dot = std::memchr(text, kDot, size);
  size_t base = dot != nullptr ? static_cast<size_t>(static_cast<const char*>(dot) - text) : size;
  size_t extension = dot != nullptr ? size - base - 1 : 0;
  if (base == 0 || base > kBaseLength || extension > kExtensionLength || (dot != nullptr && extension == 0)) {
    return false;
  }
  name.fcb.fill(kBlank);
  uint8_t missing = 0;
  for (size_t i = 0; i < base; ++i) {
    uint8_t upper = kShortNameUpper[static_cast<uint8_t>(text[i])];
    missing |= upper == 0;
    name.fcb[i] = upper;
    name.text[i] = static_cast<char>(upper);
  }
  name.length = base;
  if (dot != nullptr) {
    name.text[name.length++] = static_cast<char>(kDot);
    for (size_t i = 0; i < extension; ++i) {
      uint8_t upper = kShortNameUpper[static_cast<uint8_t>(text[base + 1 + i])];
      missing |= upper == 0;
      name.fcb[kBaseLength + i] = upper;
      name.text[name.length++] = static_cast<char>(upper);
    }
  }
  return missing == 0;
}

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

bool IsValidShortName(std::string_view host_name) {
  DosForms name;
  return AsShortName(host_name, name);
}

Fcb ToFcb(std::string_view name) {
  Fcb fcb;
  fcb.fill(kBlank);
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), fcb.begin());
    return fcb;
  }
  // Asked of every name a census finds: one walk over the bytes.
  const char* at = name.data();
  const char* end = at + name.size();
  auto fill_part = [&](size_t slot, size_t stop) {
    for (; at != end && *at != '.'; ++at) {
      uint8_t c = static_cast<uint8_t>(*at);
      if (c == '*') {
        while (slot < stop) fcb[slot++] = kWildcard;
      } else if (slot < stop) {
        fcb[slot++] = kUpperCaseMap[c];
      }
    }
  };
  fill_part(0, kBaseLength);
  if (at != end) {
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

Fcb TakenNames::TakenFcb(size_t index) const {
  DosForms name;
  if (slots_.KnownDosName(index, name.fcb)) return name.fcb;
  AsShortName(slots_.HostName(index), name);
  return name.fcb;
}

bool IsOwnDosName(std::string_view host_name, Fcb& fcb) {
  DosForms name;
  if (!AsShortName(host_name, name) || name.Text() != host_name) return false;
  fcb = name.fcb;
  return true;
}

void AssignShortNames(NameSlots& slots) {
  size_t count = slots.Count();
  // Which names are valid, first, so that the table of taken names is
  // sized for them alone. A bit for each name that needs an alias: a list
  // of them would stay behind in the heap after the listing's larger
  // blocks come and go.
  std::vector<bool> need_alias(count);
  size_t valid = 0;
  for (size_t i = 0; i < count; ++i) {
    Fcb known;
    DosForms name;
    bool is_valid = slots.KnownDosName(i, known) || AsShortName(slots.HostName(i), name);
    need_alias[i] = !is_valid;
    valid += is_valid;
  }
  TakenNames taken(count, valid, slots);
  // Valid names first, so that no alias takes the name of a real entry.
  bool tilde_taken = false;
  for (size_t i = 0; i < count; ++i) {
    if (need_alias[i]) continue;
    DosForms name;
    bool known = slots.KnownDosName(i, name.fcb);
    if (!known) AsShortName(slots.HostName(i), name);
    if (!taken.Take(name.fcb, i)) {
      need_alias[i] = true;
      continue;
    }
    tilde_taken = tilde_taken || std::find(name.fcb.begin(), name.fcb.begin() + kBaseLength, '~') !=
                                     name.fcb.begin() + kBaseLength;
    if (!known) slots.SetDosName(i, name.Text(), name.fcb);
  }
  AliasNumbers numbers;
  for (size_t i = 0; i < count; ++i) {
    if (!need_alias[i]) continue;
    DosForms alias = numbers.Next(BasisOf(slots.HostName(i)), tilde_taken ? &taken : nullptr);
    slots.SetDosName(i, alias.Text(), alias.fcb);
  }
}

}  // namespace host
