// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The emulated DOS kernel: drive letters over volumes, the current drive
// and each drive's current directory (the kernel's own state: the
// process's working directory is never touched), the transfer area, the
// directory search over cached listings, attributes, and the critical
// errors a failing drive raises.
#pragma once

#include <string>

#include "host/kernel/drive_table.h"
#include "host/kernel/dos_path.h"
#include "host/kernel/find_record.h"
#include "host/kernel/host_dos.h"
#include "host/kernel/listing_cache.h"
#include "pc/find_record.h"

namespace host {

class DosKernel final : public HostDos {
 public:
  // Starts on the host-directory drive that holds the working directory,
  // in the directory the working directory is.
  DosKernel(DriveVolumes volumes, const std::string& working_directory);
  // The same over a drive table, whose problems it tells.
  DosKernel(DriveTable table, const std::string& working_directory);

  std::vector<std::string> DriveProblemLines() const override;
  void ReadRootAhead(uint8_t drive, AheadVolume ahead) override;

  uint8_t CurrentDrive() override { return current_; }
  void SelectDisk(uint8_t drive) override;
  uint8_t* GetTransferArea() override { return area_; }
  void SetTransferArea(uint8_t* area) override { area_ = area; }
  pc::DiskFree GetDiskFree(uint8_t drive_code) override;
  uint16_t GetAttributes(const char* name, uint16_t& attributes) override;
  uint16_t SetAttributes(const char* name, uint16_t attributes) override;
  uint16_t GetCurrentDirectory(uint8_t drive_code, char* buffer, int capacity) override;
  uint16_t ChangeDirectory(const char* path) override;
  uint16_t FindFirst(const char* pattern, uint16_t attributes) override;
  uint16_t FindNext() override;
  void SetCriticalErrorHandler(pc::CriticalErrorHandler* handler) override { handler_ = handler; }

 private:
  struct Drive {
    std::unique_ptr<Volume> volume;
    DirPath current;
    // The start directory's steps know their host names only until a DOS
    // name is asked for: finding them costs a listing of each folder above.
    bool current_named = true;
  };
  // The entry the last search in the current directory returned, which
  // the censuses ask the attributes of next: kept with the name it was
  // found under and its attribute, so that the query is answered without
  // a look at the listing where every name of it is unique.
  struct LastFound {
    uint32_t listing = 0;  // 0: none
    uint32_t index = 0;
    char name[ShortName::kCapacity + 1] = {};
    uint8_t attributes = 0;
    bool names_unique = false;
    // listings_made_ when it was found: while no listing has been made
    // since, none has given way, so the entry's listing is still held.
    uint32_t listings_made = 0;
  };
  // An entry found by a path: its drive, directory and place in the
  // directory's cached listing.
  struct Located {
    uint8_t drive = 0;
    DirPath directory;
    ListingCache::Slot* slot = nullptr;
    long index = -1;
  };

  Drive* DriveAt(uint8_t drive);
  // What a path on a drive that does not exist gets: "path not found" for
  // a letter it names, a critical "unknown unit" when the current drive
  // itself is none (an empty setting for it), as for a letter never mapped.
  Status NoSuchDriveStatus(const DosPath& path) const;
  uint16_t NoSuchDrive(const DosPath& path);
  void NameCurrentDirectory(uint8_t drive);
  bool AnswerFromLastFound(const char* name, uint16_t& attributes);
  bool AnswerFromListing(const char* name, uint16_t& attributes);
  void ForgetSearchHere();
  // The drive a path names (or the current one); nullptr if none.
  Drive* DriveOf(const DosPath& path, uint8_t& drive);
  Status Listed(uint8_t drive, const DirPath& directory, ListingCache::Slot*& slot);
  Status Walk(uint8_t drive, const DosPath& path, DirPath& directory);
  // The entry a path names; error 2 when the directory holds none.
  Status Locate(const char* name, Located& located);
  // A fault goes to the critical-error handler, which does not return;
  // without one, and for plain errors, the DOS error code comes back.
  uint16_t Fail(const Status& status, uint8_t drive);
  // Goes on from state.next; writes where it stopped and the entry found.
  uint16_t Continue(const SearchState& state, ListingCache::Slot& slot);
  void KeepFound(const ListingCache::Slot& slot, uint32_t index, const DirEntry& entry);
  void EnterStartDirectory(const StartPlace& start);

  std::array<Drive, kDriveCount> drives_;
  uint8_t current_ = 2;
  ListingCache cache_;
  uint8_t own_area_[128] = {};
  uint8_t* area_ = own_area_;
  pc::CriticalErrorHandler* handler_ = nullptr;
  // The listing of the search under way in the current directory, if it is.
  uint32_t search_here_ = 0;
  LastFound last_found_;
  // Listings put in the cache so far.
  uint32_t listings_made_ = 0;
  std::shared_ptr<DriveProblems> problems_;
  std::array<std::string, kDriveCount> paths_;  // what names each drive, for its problem's line
};

}  // namespace host
