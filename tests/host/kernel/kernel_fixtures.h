// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Helpers for the kernel's tests: temporary folders, running the tools
// that make and read fixtures, a critical-error handler that ends the
// failing call by throwing, and searches written out as lists.
#pragma once

#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/find_record.h"

namespace kernel_test {

// A folder of its own, removed with everything in it at the end. Made in
// base (TMPDIR or /tmp when empty).
class TempDir {
 public:
  explicit TempDir(const std::string& base = "") {
    std::string root = base;
    if (root.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      root = tmp && *tmp ? tmp : "/tmp";
    }
    std::string pattern = root + "/volquill-kernel-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
  }
  ~TempDir() {
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A folder on a file system that keeps user extended attributes: the
// temporary folder if it does, else one in the build folder.
inline std::unique_ptr<TempDir> TempDirWithUserAttributes() {
  std::vector<std::string> bases = {""};
  bases.push_back(std::filesystem::path(VOLQUILL_BINARY).parent_path().string());
  for (const std::string& base : bases) {
    auto dir = std::make_unique<TempDir>(base);
    if (!dir->ok()) continue;
    std::string probe = *dir / "probe";
    if (FILE* f = std::fopen(probe.c_str(), "w")) std::fclose(f);
    bool takes = setxattr(probe.c_str(), "user.test", "1", 1, 0) == 0;
    std::remove(probe.c_str());
    if (takes) return dir;
  }
  return nullptr;
}

// Runs a shell command; its standard output, or a test failure when it
// does not end with status 0.
inline std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run: " << command;
    return output;
  }
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
  int status = pclose(pipe);
  if (status != 0) ADD_FAILURE() << "command failed (" << status << "): " << command << "\n" << output;
  return output;
}

inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

struct CriticalStop {
  pc::CriticalError error;
};

// As the program's handler, it never returns into the failing service.
class ThrowingHandler final : public pc::CriticalErrorHandler {
 public:
  [[noreturn]] void OnCriticalError(const pc::CriticalError& error) override {
    ++calls;
    throw CriticalStop{error};
  }
  int calls = 0;
};

template <class Body>
std::optional<pc::CriticalError> CriticalErrorOf(Body&& body) {
  try {
    body();
  } catch (const CriticalStop& stop) {
    return stop.error;
  }
  return std::nullopt;
}

struct Found {
  std::string name;
  uint8_t attributes = 0;
  uint32_t size = 0;
  bool operator==(const Found&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Found& found) {
  return out << "{" << found.name << ", 0x" << std::hex << int{found.attributes} << std::dec << ", "
             << found.size << "}";
}

inline Found FoundIn(const uint8_t* area) {
  const pc::FindRecord record(const_cast<uint8_t*>(area));
  Found found;
  found.attributes = record.Attribute();
  found.size = static_cast<uint32_t>(record.SizeHighWord()) << 16 | record.SizeLowWord();
  found.name = reinterpret_cast<const char*>(record.Name());
  return found;
}

// Every entry a search finds, in order; the search must end with 18.
inline std::vector<Found> FindAll(pc::Dos& dos, const std::string& pattern, uint16_t mask) {
  std::vector<Found> all;
  uint16_t result = dos.FindFirst(pattern.c_str(), mask);
  while (result == 0) {
    all.push_back(FoundIn(dos.GetTransferArea()));
    result = dos.FindNext();
  }
  EXPECT_EQ(result, pc::kNoMoreFiles) << pattern;
  return all;
}

inline std::string CurrentDirectory(pc::Dos& dos, uint8_t drive_code = 0) {
  std::vector<char> buffer(pc::kCurrentDirectoryCapacity, 'x');
  uint16_t result = dos.GetCurrentDirectory(drive_code, buffer.data(), static_cast<int>(buffer.size()));
  if (result != 0) return "error " + std::to_string(result);
  return buffer.data();
}

}  // namespace kernel_test
