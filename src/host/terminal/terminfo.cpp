// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/terminal/terminfo.h"

namespace host {
namespace {

// The magic numbers: the legacy format and the one with 32-bit numbers.
constexpr int kLegacyMagic = 0432;
constexpr int kWideNumbersMagic = 01036;

// In the offsets and the numbers: the capability is not there.
constexpr int kAbsent = -1;
constexpr int kCancelled = -2;

// Little-endian fields from the front of the bytes; every read is checked
// against what is left, and a read past the end fails for good.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }

  int Short() {
    std::string_view field = Take(2);
    if (field.size() < 2) return 0;
    return static_cast<int16_t>(Byte(field, 0) | Byte(field, 1) << 8);
  }
  int32_t Long() {
    std::string_view field = Take(4);
    if (field.size() < 4) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(Byte(field, 0)) | Byte(field, 1) << 8 |
                                Byte(field, 2) << 16 | static_cast<uint32_t>(Byte(field, 3)) << 24);
  }
  std::string_view Take(size_t count) {
    if (!ok_ || count > bytes_.size() - at_) {
      ok_ = false;
      return {};
    }
    std::string_view field = bytes_.substr(at_, count);
    at_ += count;
    return field;
  }
  // The sections after the names and flags begin on an even byte.
  void Align() {
    if (at_ % 2 != 0) Take(1);
  }

 private:
  static uint32_t Byte(std::string_view field, size_t index) {
    return static_cast<unsigned char>(field[index]);
  }

  std::string_view bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

struct Header {
  bool wide_numbers = false;
  int names_size = 0;
  int flag_count = 0;
  int number_count = 0;
  int string_count = 0;
  int table_size = 0;
};

std::optional<Header> ReadHeader(Cursor& in) {
  Header header;
  int magic = in.Short();
  if (magic != kLegacyMagic && magic != kWideNumbersMagic) return std::nullopt;
  header.wide_numbers = magic == kWideNumbersMagic;
  header.names_size = in.Short();
  header.flag_count = in.Short();
  header.number_count = in.Short();
  header.string_count = in.Short();
  header.table_size = in.Short();
  if (!in.ok() || header.names_size < 1 || header.flag_count < 0 || header.number_count < 0 ||
      header.string_count < 0 || header.table_size < 0) {
    return std::nullopt;
  }
  return header;
}

// The string that offset names in the table: it must end inside it.
bool ReadString(std::string_view table, int offset, std::optional<std::string>& string) {
  if (offset == kAbsent || offset == kCancelled) return true;
  if (offset < 0 || static_cast<size_t>(offset) >= table.size()) return false;
  size_t end = table.find('\0', static_cast<size_t>(offset));
  if (end == std::string_view::npos) return false;
  string.emplace(table.substr(static_cast<size_t>(offset), end - static_cast<size_t>(offset)));
  return true;
}

}  // namespace

bool TerminfoEntry::Has(TerminfoFlag flag) const {
  size_t index = static_cast<size_t>(flag);
  return index < flags.size() && flags[index];
}

std::optional<int32_t> TerminfoEntry::Get(TerminfoNumber number) const {
  size_t index = static_cast<size_t>(number);
  if (index >= numbers.size() || numbers[index] < 0) return std::nullopt;
  return numbers[index];
}

const std::string* TerminfoEntry::Get(TerminfoString string) const {
  size_t index = static_cast<size_t>(string);
  if (index >= strings.size() || !strings[index]) return nullptr;
  return &*strings[index];
}

std::optional<TerminfoEntry> ParseTerminfo(std::string_view bytes) {
  if (bytes.size() > kTerminfoMostBytes) return std::nullopt;
  Cursor in(bytes);
  std::optional<Header> header = ReadHeader(in);
  if (!header) return std::nullopt;

  TerminfoEntry entry;
  std::string_view names = in.Take(static_cast<size_t>(header->names_size));
  entry.names = names.substr(0, names.find('\0'));
  for (char flag : in.Take(static_cast<size_t>(header->flag_count))) entry.flags.push_back(flag == 1);
  in.Align();
  for (int i = 0; i < header->number_count && in.ok(); ++i) {
    entry.numbers.push_back(header->wide_numbers ? in.Long() : in.Short());
  }
  std::vector<int> offsets;
  for (int i = 0; i < header->string_count && in.ok(); ++i) offsets.push_back(in.Short());
  std::string_view table = in.Take(static_cast<size_t>(header->table_size));
  if (!in.ok()) return std::nullopt;

  entry.strings.resize(offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    if (!ReadString(table, offsets[i], entry.strings[i])) return std::nullopt;
  }
  return entry;
}

}  // namespace host
