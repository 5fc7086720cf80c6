// Placeholder until the emulated kernel lands: one empty drive C:.
#include "host/host_dos.h"

#include <cstring>

namespace host {
namespace {

class PlaceholderDos final : public HostDos {
 public:
  uint8_t CurrentDrive() override { return 2; }
  void SelectDisk(uint8_t) override {}
  uint8_t* GetTransferArea() override { return dta_; }
  void SetTransferArea(uint8_t* area) override { dta_ = area; }
  pc::DiskFree GetDiskFree(uint8_t) override { return {0, 0, 512, 1}; }
  uint16_t GetAttributes(const char*, uint16_t& attributes) override {
    attributes = 0;
    return pc::kFileNotFound;
  }
  uint16_t SetAttributes(const char*, uint16_t) override { return pc::kFileNotFound; }
  uint16_t GetCurrentDirectory(uint8_t, char* buffer, int) override {
    buffer[0] = 0;
    return 0;
  }
  uint16_t ChangeDirectory(const char*) override { return 0; }
  uint16_t FindFirst(const char*, uint16_t) override { return pc::kNoMoreFiles; }
  uint16_t FindNext() override { return pc::kNoMoreFiles; }
  void SetCriticalErrorHandler(pc::CriticalErrorHandler*) override {}

 private:
  uint8_t own_dta_[128] = {};
  uint8_t* dta_ = own_dta_;
};

}  // namespace

std::map<char, std::string> DriveSettingsFromEnvironment(char** environment) {
  std::map<char, std::string> settings;
  static const char kPrefix[] = "VOLQUILL_DRIVE_";
  for (char** entry = environment; entry && *entry; ++entry) {
    const char* text = *entry;
    if (std::strncmp(text, kPrefix, sizeof kPrefix - 1) != 0) continue;
    char letter = text[sizeof kPrefix - 1];
    if (letter >= 'A' && letter <= 'Z' && text[sizeof kPrefix] == '=') {
      settings[letter] = text + sizeof kPrefix + 1;
    }
  }
  return settings;
}

std::unique_ptr<HostDos> MakeHostDos(const std::map<char, std::string>&, const std::string&) {
  return std::make_unique<PlaceholderDos>();
}

}  // namespace host
