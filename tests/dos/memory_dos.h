// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A small DOS kernel in memory for the tests of the DOS routines and the
// survey: drives A: to Z: with directories and entries of any attribute,
// a current drive and a current directory per drive, a real transfer area,
// and a directory search that keeps its state in the first 21 bytes of the
// transfer area current at the call, as DOS does. Drives that are not ready
// and directories that cannot be read raise critical errors through the
// installed handler. Every service call is logged.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pc/dos.h"
#include "pc/find_record.h"

namespace memdos {

struct Entry {
  Entry(std::string entry_name, uint8_t entry_attribute = 0, uint32_t entry_size = 0,
        uint16_t entry_time = 0, uint16_t entry_date = 0)
      : name(std::move(entry_name)),
        attribute(entry_attribute),
        size(entry_size),
        time(entry_time),
        date(entry_date) {}

  std::string name;  // "COMMAND.COM", "DOS", "."
  uint8_t attribute = 0;
  uint32_t size = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  // What the attribute query answers instead of the entry's attribute.
  std::optional<uint16_t> reported_attributes;
};

struct Drive {
  // The critical error its first access raises: kNotReady for a drive
  // without a medium, kUnknownMedia for an image that is not a file system.
  std::optional<pc::CriticalCode> fault;
  pc::DiskFree free{1000, 2000, 512, 4};
  // Directory path without drive and leading backslash ("" is the root).
  std::map<std::string, std::vector<Entry>> directories{{"", {}}};
  // Directories whose search fails with a read fault.
  std::vector<std::string> unreadable;
  std::string current;
};

inline std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class MemoryDos final : public pc::Dos {
 public:
  // Search-state layout inside the transfer area.
  static constexpr uint8_t kStateMark = 0xA5;

  MemoryDos() = default;
  MemoryDos(const MemoryDos&) = delete;

  Drive& AddDrive(char letter) { return drives_[Index(letter)]; }
  Drive& drive(char letter) { return drives_.at(Index(letter)); }
  bool HasDrive(char letter) const { return drives_.count(Index(letter)) != 0; }
  void SetCurrentDrive(char letter) { current_ = Index(letter); }
  char current_letter() const { return static_cast<char>('A' + current_); }

  // A subdirectory in `parent` (its own entry with the attribute) holding
  // "." and "..", as DOS lists them outside the root.
  void AddDirectory(char letter, const std::string& path, uint8_t attribute = 0x10) {
    Drive& d = drive(letter);
    std::string key = Upper(path);
    std::string parent, name = key;
    auto cut = key.rfind('\\');
    if (cut != std::string::npos) {
      parent = key.substr(0, cut);
      name = key.substr(cut + 1);
    }
    if (!d.directories.count(parent)) AddDirectory(letter, parent);
    d.directories[parent].push_back(Entry{name, attribute});
    d.directories[key] = {Entry{".", 0x10}, Entry{"..", 0x10}};
  }
  void AddEntry(char letter, const std::string& directory, Entry entry) {
    drive(letter).directories.at(Upper(directory)).push_back(std::move(entry));
  }
  void SetCurrentDirectory(char letter, const std::string& path) {
    drive(letter).current = Upper(path);
  }

  uint8_t* default_area() { return default_area_; }
  pc::CriticalErrorHandler* handler() const { return handler_; }
  // Each service as "19", "0E 2", "2F", "1A", "36 1", "43 NAME", "47 0",
  // "3B \", "4E *.* 16", "4F".
  std::vector<std::string> calls;

  // pc::Dos
  uint8_t CurrentDrive() override {
    calls.push_back("19");
    return current_;
  }
  void SelectDisk(uint8_t drive) override {
    calls.push_back("0E " + std::to_string(drive));
    if (drives_.count(drive)) current_ = drive;
  }
  uint8_t* GetTransferArea() override {
    calls.push_back("2F");
    return area_;
  }
  void SetTransferArea(uint8_t* area) override {
    calls.push_back("1A");
    area_ = area;
  }
  pc::DiskFree GetDiskFree(uint8_t drive_code) override {
    calls.push_back("36 " + std::to_string(drive_code));
    uint8_t index = drive_code == 0 ? current_ : static_cast<uint8_t>(drive_code - 1);
    if (!drives_.count(index)) return {0, 0, 0, 0xFFFF};
    Touch(index);
    return drives_[index].free;
  }
  uint16_t GetAttributes(const char* name, uint16_t& attributes) override {
    calls.push_back(std::string("43 ") + name);
    Touch(current_);
    Entry* entry = Find(name);
    if (!entry) return pc::kFileNotFound;
    attributes = entry->reported_attributes.value_or(entry->attribute);
    return 0;
  }
  uint16_t SetAttributes(const char* name, uint16_t attributes) override {
    calls.push_back(std::string("43 set ") + name);
    Touch(current_);
    Entry* entry = Find(name);
    if (!entry) return pc::kFileNotFound;
    entry->attribute = static_cast<uint8_t>(attributes);
    return 0;
  }
  uint16_t GetCurrentDirectory(uint8_t drive_code, char* buffer, int capacity) override {
    calls.push_back("47 " + std::to_string(drive_code));
    uint8_t index = drive_code == 0 ? current_ : static_cast<uint8_t>(drive_code - 1);
    if (!drives_.count(index)) return 15;  // invalid drive
    Touch(index);
    const std::string& path = drives_[index].current;
    if (static_cast<int>(path.size()) + 1 > capacity) return pc::kPathNotFound;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return 0;
  }
  uint16_t ChangeDirectory(const char* path) override {
    calls.push_back(std::string("3B ") + path);
    std::string text = Upper(path);
    uint8_t index = current_;
    if (text.size() >= 2 && text[1] == ':') {
      index = static_cast<uint8_t>(text[0] - 'A');
      text = text.substr(2);
    }
    if (!drives_.count(index)) return pc::kPathNotFound;
    Touch(index);
    Drive& d = drives_[index];
    std::vector<std::string> parts;
    if (text.empty() || text[0] != '\\') parts = Split(d.current);
    for (const std::string& part : Split(text)) {
      if (part == ".") continue;
      if (part == "..") {
        if (parts.empty()) return pc::kPathNotFound;
        parts.pop_back();
      } else {
        parts.push_back(part);
      }
    }
    std::string key = Join(parts);
    if (!d.directories.count(key)) return pc::kPathNotFound;
    d.current = key;
    return 0;
  }
  uint16_t FindFirst(const char* pattern, uint16_t attributes) override {
    calls.push_back(std::string("4E ") + pattern + " " + std::to_string(attributes));
    Touch(current_);
    Drive& d = drives_[current_];
    for (const std::string& bad : d.unreadable) {
      if (bad == d.current) Critical(pc::CriticalCode::kReadFault, current_);
    }
    searches_.push_back(Search{current_, d.current, Upper(pattern), attributes});
    uint16_t id = static_cast<uint16_t>(searches_.size() - 1);
    std::memset(area_, 0, pc::FindRecord::kSearchStateSize);
    area_[0] = kStateMark;
    area_[1] = static_cast<uint8_t>(id);
    area_[2] = static_cast<uint8_t>(id >> 8);
    SetPosition(0);
    uint16_t result = Advance();
    return result == pc::kNoMoreFiles ? pc::kFileNotFound : result;
  }
  uint16_t FindNext() override {
    calls.push_back("4F");
    if (area_[0] != kStateMark) return pc::kNoMoreFiles;
    return Advance();
  }
  void SetCriticalErrorHandler(pc::CriticalErrorHandler* handler) override { handler_ = handler; }

  // DOS's rule: entries with no bits besides read-only and archive are
  // always found; hidden, system and directory entries only when the mask
  // has their bit; the volume label never under these masks.
  static bool Matches(uint8_t attribute, uint16_t mask) {
    if (attribute & pc::kVolumeLabel) return false;
    return (attribute & (pc::kHidden | pc::kSystem | pc::kDirectory) & ~mask) == 0;
  }

 private:
  struct Search {
    uint8_t drive;
    std::string directory;
    std::string pattern;
    uint16_t mask;
  };

  static uint8_t Index(char letter) {
    return static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(letter)) - 'A');
  }
  static std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
      if (c == '\\') {
        if (!part.empty()) parts.push_back(part);
        part.clear();
      } else {
        part += c;
      }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
  }
  static std::string Join(const std::vector<std::string>& parts) {
    std::string key;
    for (const std::string& part : parts) key += (key.empty() ? "" : "\\") + part;
    return key;
  }
  static bool NameMatches(const std::string& pattern, const std::string& name) {
    return pattern == "*.*" || pattern == "*" || pattern == Upper(name);
  }

  // A faulty drive fails its first access, as a floppy drive without a
  // disk does.
  void Touch(uint8_t index) {
    if (drives_.count(index) && drives_[index].fault) Critical(*drives_[index].fault, index);
  }
  [[noreturn]] void Critical(pc::CriticalCode code, uint8_t drive) {
    calls.push_back("24");
    if (!handler_) throw std::runtime_error("critical error without a handler");
    handler_->OnCriticalError(pc::CriticalError{code, false, drive});
    throw std::logic_error("the critical-error handler returned");
  }

  Entry* Find(const char* name) {
    std::string wanted = Upper(name);
    std::vector<Entry>& entries = drives_[current_].directories[drives_[current_].current];
    // The census asks for the entry the search has just found: look there
    // first, so that a directory of many thousand entries stays quick.
    if (last_found_ < entries.size() && entries[last_found_].name == wanted) {
      return &entries[last_found_];
    }
    for (Entry& entry : entries) {
      if (entry.name == wanted) return &entry;
    }
    return nullptr;
  }

  // Search state: mark, search number (2 bytes), next position (4 bytes).
  uint32_t Position() const {
    return static_cast<uint32_t>(area_[3] | area_[4] << 8 | area_[5] << 16 | area_[6] << 24);
  }
  void SetPosition(uint32_t position) {
    for (int i = 0; i < 4; ++i) area_[3 + i] = static_cast<uint8_t>(position >> (8 * i));
  }

  uint16_t Advance() {
    uint16_t id = static_cast<uint16_t>(area_[1] | area_[2] << 8);
    if (id >= searches_.size()) return pc::kNoMoreFiles;
    const Search& search = searches_[id];
    Touch(search.drive);
    const std::vector<Entry>& entries = drives_[search.drive].directories[search.directory];
    for (uint32_t i = Position(); i < entries.size(); ++i) {
      const Entry& entry = entries[i];
      if (!Matches(entry.attribute, search.mask) || !NameMatches(search.pattern, entry.name)) {
        continue;
      }
      SetPosition(i + 1);
      last_found_ = i;
      WriteRecord(entry);
      return 0;
    }
    SetPosition(static_cast<uint32_t>(entries.size()));
    return pc::kNoMoreFiles;
  }

  void WriteRecord(const Entry& entry) {
    pc::FindRecord record(area_);
    record.SetAttribute(entry.attribute);
    record.SetTime(entry.time);
    record.SetDate(entry.date);
    record.SetSize(entry.size);
    record.SetName(entry.name.c_str(), static_cast<int>(entry.name.size()));
  }

  std::map<uint8_t, Drive> drives_;
  uint8_t current_ = 2;
  uint8_t default_area_[128] = {};
  uint8_t* area_ = default_area_;
  std::vector<Search> searches_;
  size_t last_found_ = 0;
  pc::CriticalErrorHandler* handler_ = nullptr;
};

}  // namespace memdos
