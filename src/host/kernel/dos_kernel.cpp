// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/kernel/dos_kernel.h"

#include <algorithm>
#include <cstring>

#include "host/kernel/search_mask.h"

namespace host {
namespace {

constexpr pc::DiskFree kNoSuchDrive = {0, 0, 0, 0xFFFF};
constexpr size_t kLongestCurrentDirectory = pc::kCurrentDirectoryCapacity - 1;

size_t DosPathLength(const DirPath& path) {
  size_t length = 0;
  for (const PathStep& step : path) length += step.dos_name.size() + (length ? 1 : 0);
  return length;
}

std::string DosPathText(const DirPath& path) {
  std::string text;
  for (const PathStep& step : path) {
    if (!text.empty()) text += '\\';
    text += step.dos_name;
  }
  return text;
}

// A null name is taken as an empty one rather than followed.
std::string_view Text(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

bool IsRefusal(const Status& status) {
  return status.fault == pc::CriticalCode::kSharingViolation;
}

// The entry of a listing with this host name (host listings are in byte
// order of host names after "." and ".."); -1 if none.
long FindHostName(const Listing& listing, const std::string& host_name) {
  const DirEntry* first = listing.entries.begin();
  while (first != listing.entries.end() && listing.HostName(*first).empty()) ++first;
  const DirEntry* found = std::lower_bound(first, listing.entries.end(), std::string_view(host_name),
                                           [&](const DirEntry& entry, std::string_view name) {
                                             return listing.HostName(entry).view() < name;
                                           });
  if (found == listing.entries.end() || listing.HostName(*found).view() != host_name) return -1;
  return found - listing.entries.begin();
}

}  // namespace

DosKernel::DosKernel(DriveVolumes volumes, const std::string& working_directory) {
  StartPlace start = ChooseStartPlace(volumes, working_directory);
  for (int drive = 0; drive < kDriveCount; ++drive) {
    drives_[drive].volume = std::move(volumes[drive]);
  }
  EnterStartDirectory(start);
}

DosKernel::DosKernel(DriveTable table, const std::string& working_directory)
    : DosKernel(std::move(table.volumes), working_directory) {
  problems_ = std::move(table.problems);
  paths_ = std::move(table.paths);
}

std::vector<std::string> DosKernel::DriveProblemLines() const {
  if (!problems_) return {};
  return problems_->lines();
}

void DosKernel::ReadRootAhead(uint8_t drive, AheadVolume ahead) {
  if (DriveAt(drive) == nullptr) return;
  drives_[drive].volume = ahead(std::move(drives_[drive].volume));
}

void DosKernel::EnterStartDirectory(const StartPlace& start) {
  current_ = start.drive;
  Drive* drive = DriveAt(start.drive);
  if (drive == nullptr) return;
  DirPath path;
  for (const std::string& host_name : start.host_components) {
    PathStep step;
    step.host_name = host_name;
    path.push_back(std::move(step));
  }
  drive->current = std::move(path);
  drive->current_named = drive->current.empty();
}

void DosKernel::NameCurrentDirectory(uint8_t drive_number) {
  Drive& drive = drives_[drive_number];
  if (drive.current_named) return;
  drive.current_named = true;
  // Faults here are not reported, as they are no answer to what was
  // asked; a directory that cannot be listed still gets a name of its own.
  DirPath named;
  for (PathStep& step : drive.current) {
    if (!drive.volume->DosNameOf(named, step.host_name, step.dos_name).ok()) {
      ListingCache::Slot* slot = nullptr;
      long index = -1;
      if (Listed(drive_number, named, slot).ok()) index = FindHostName(slot->listing, step.host_name);
      if (index >= 0) {
        step.dos_name = slot->listing.entries[static_cast<size_t>(index)].name().view();
      } else {
        step.dos_name = AssignShortNames({step.host_name}).front();
      }
    }
    named.push_back(std::move(step));
    if (DosPathLength(named) > kLongestCurrentDirectory) {
      named.pop_back();
      break;
    }
  }
  drive.current = std::move(named);
}

DosKernel::Drive* DosKernel::DriveAt(uint8_t drive) {
  if (drive >= kDriveCount || !drives_[drive].volume) return nullptr;
  return &drives_[drive];
}

DosKernel::Drive* DosKernel::DriveOf(const DosPath& path, uint8_t& drive) {
  if (path.bad_drive) return nullptr;
  drive = path.drive.value_or(current_);
  return DriveAt(drive);
}

Status DosKernel::NoSuchDriveStatus(const DosPath& path) const {
  if (path.bad_drive || (path.drive && *path.drive != current_)) return Status::Error(pc::kPathNotFound);
  return Status::Fault(pc::CriticalCode::kUnknownUnit);
}

uint16_t DosKernel::NoSuchDrive(const DosPath& path) { return Fail(NoSuchDriveStatus(path), current_); }

uint16_t DosKernel::Fail(const Status& status, uint8_t drive) {
  if (status.fault) {
    // Told before the handler, which ends the program.
    if (problems_ && drive < kDriveCount) {
      problems_->TellFault(static_cast<char>('A' + drive), paths_[drive], *status.fault);
    }
    if (handler_ != nullptr) {
      handler_->OnCriticalError(pc::CriticalError{*status.fault, false, drive});
    }
    return ErrorForFault(*status.fault);
  }
  return status.error;
}

Status DosKernel::Listed(uint8_t drive, const DirPath& directory, ListingCache::Slot*& slot) {
  Volume& volume = *drives_[drive].volume;
  std::string key = volume.DirectoryKey(directory);
  slot = cache_.Lookup(drive, key);
  if (slot != nullptr) return {};
  Listing listing;
  Status status = volume.ReadDirectory(directory, listing);
  if (!status.ok()) return status;
  slot = &cache_.Insert(drive, key, std::move(listing));
  ++listings_made_;
  return {};
}

Status DosKernel::Walk(uint8_t drive, const DosPath& path, DirPath& directory) {
  if (!path.absolute) NameCurrentDirectory(drive);
  directory = path.absolute ? DirPath() : drives_[drive].current;
  for (const std::string& component : path.components) {
    if (component == ".") continue;
    if (component == "..") {
      if (directory.empty()) return Status::Error(pc::kPathNotFound);
      directory.pop_back();
      continue;
    }
    Fcb fcb = ToFcb(component);
    if (HasWildcard(fcb)) return Status::Error(pc::kPathNotFound);
    ListingCache::Slot* slot = nullptr;
    Status status = Listed(drive, directory, slot);
    if (!status.ok()) return status;
    long index = slot->listing.Find(fcb);
    if (index < 0) return Status::Error(pc::kPathNotFound);
    const DirEntry& entry = slot->listing.entries[static_cast<size_t>(index)];
    ShortName entry_name = entry.name();
    if (!(entry.attributes & kDirectory) || entry_name == "." || entry_name == "..") {
      return Status::Error(pc::kPathNotFound);
    }
    directory.push_back(PathStep{std::string(entry_name.view()),
                                 std::string(slot->listing.HostName(entry).view()), entry.place});
  }
  return {};
}

Status DosKernel::Locate(const char* name, Located& located) {
  EntryPath split = SplitEntryPath(Text(name));
  if (DriveOf(split.directory, located.drive) == nullptr) {
    located.drive = current_;
    return NoSuchDriveStatus(split.directory);
  }
  Status status = Walk(located.drive, split.directory, located.directory);
  if (!status.ok()) return status;
  Fcb fcb = ToFcb(split.name);
  if (split.name.empty() || HasWildcard(fcb)) return Status::Error(pc::kFileNotFound);
  status = Listed(located.drive, located.directory, located.slot);
  if (!status.ok()) return status;
  located.index = located.slot->listing.Find(fcb);
  if (located.index < 0) return Status::Error(pc::kFileNotFound);
  return {};
}

void DosKernel::SelectDisk(uint8_t drive) {
  if (DriveAt(drive) == nullptr || drive == current_) return;
  current_ = drive;
  ForgetSearchHere();
}

void DosKernel::ForgetSearchHere() {
  search_here_ = 0;
  last_found_ = LastFound{};
}

// The census asks the attributes of the entry the search has just
// returned, by its bare name: that entry answers, unless an earlier one of
// the directory holds the same name (DOS's query finds the first).
bool DosKernel::AnswerFromLastFound(const char* name, uint16_t& attributes) {
  if (last_found_.listing == 0 || name == nullptr || name[0] == '\0') return false;
  bool held = last_found_.listings_made == listings_made_ || cache_.BySerial(last_found_.listing) != nullptr;
  if (!held) return false;
  // The census asks with the very name the search gave. Where every entry
  // has a name of its own, made together with its FCB form (a host
  // folder's), the same text is that entry and the first of its name.
  if (last_found_.names_unique && std::strcmp(name, last_found_.name) == 0) {
    attributes = last_found_.attributes;
    return true;
  }
  return AnswerFromListing(name, attributes);
}

// The same where a name may be held twice: the entry found answers if the
// name is its own and it is the first of that name.
bool DosKernel::AnswerFromListing(const char* name, uint16_t& attributes) {
  ListingCache::Slot* slot = cache_.BySerial(last_found_.listing);
  if (slot == nullptr || last_found_.index >= slot->listing.entries.size()) return false;
  const DirEntry& entry = slot->listing.entries[last_found_.index];
  std::string_view text = name;
  // A bare name: no drive and no directory (asked once per entry, so a
  // loop rather than a search for each of three characters).
  auto names_a_place = [](char c) { return c == ':' || c == '\\' || c == '/'; };
  if (std::any_of(text.begin(), text.end(), names_a_place)) return false;
  Fcb fcb = ToFcb(text);
  if (fcb != entry.fcb || HasWildcard(fcb) || !slot->listing.IsFirstOfItsName(last_found_.index)) {
    return false;
  }
  attributes = entry.attributes;
  return true;
}

pc::DiskFree DosKernel::GetDiskFree(uint8_t drive_code) {
  uint8_t drive = drive_code == 0 ? current_ : static_cast<uint8_t>(drive_code - 1);
  Drive* target = DriveAt(drive);
  if (target == nullptr) return kNoSuchDrive;
  pc::DiskFree free;
  Status status = target->volume->DiskFree(free);
  if (!status.ok()) {
    Fail(status, drive);
    return kNoSuchDrive;
  }
  return free;
}

uint16_t DosKernel::GetAttributes(const char* name, uint16_t& attributes) {
  if (AnswerFromLastFound(name, attributes)) return 0;
  Located located;
  Status status = Locate(name, located);
  if (!status.ok()) return Fail(status, located.drive);
  attributes = located.slot->listing.entries[static_cast<size_t>(located.index)].attributes;
  return 0;
}

// Every drive answers as DOS answers on a write-protected disk: the file is
// looked for as any search looks (a missing one is not found), and then the
// change is refused. The program only reads; nothing here changes a file.
uint16_t DosKernel::SetAttributes(const char* name, uint16_t) {
  Located located;
  Status status = Locate(name, located);
  if (!status.ok()) return Fail(status, located.drive);
  return pc::kAccessDenied;
}

uint16_t DosKernel::GetCurrentDirectory(uint8_t drive_code, char* buffer, int capacity) {
  uint8_t drive = drive_code == 0 ? current_ : static_cast<uint8_t>(drive_code - 1);
  Drive* target = DriveAt(drive);
  if (target == nullptr) return kInvalidDrive;
  NameCurrentDirectory(drive);
  std::string text = DosPathText(target->current);
  if (capacity <= 0) return pc::kPathNotFound;
  if (text.size() + 1 > static_cast<size_t>(capacity)) {
    // Better no directory than a cut one that names another.
    buffer[0] = '\0';
    return pc::kPathNotFound;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = '\0';
  return 0;
}

uint16_t DosKernel::ChangeDirectory(const char* path) {
  DosPath parsed = ParseDosPath(Text(path));
  uint8_t drive = 0;
  Drive* target = DriveOf(parsed, drive);
  if (target == nullptr) return NoSuchDrive(parsed);
  if (!parsed.absolute && parsed.components.empty()) return pc::kPathNotFound;
  DirPath directory;
  Status status = Walk(drive, parsed, directory);
  if (status.ok() && DosPathLength(directory) > kLongestCurrentDirectory) {
    status = Status::Error(pc::kPathNotFound);
  }
  if (status.ok()) status = target->volume->CheckEnter(directory);
  if (IsRefusal(status)) return pc::kAccessDenied;
  if (!status.ok()) return Fail(status, drive);
  target->current = std::move(directory);
  target->current_named = true;
  if (drive == current_) ForgetSearchHere();
  return 0;
}

uint16_t DosKernel::FindFirst(const char* pattern, uint16_t attributes) {
  EntryPath split = SplitEntryPath(Text(pattern));
  uint8_t drive = 0;
  if (DriveOf(split.directory, drive) == nullptr) return NoSuchDrive(split.directory);
  DirPath directory;
  Status status = Walk(drive, split.directory, directory);
  ListingCache::Slot* slot = nullptr;
  if (status.ok()) status = Listed(drive, directory, slot);
  if (!status.ok()) return Fail(status, drive);
  SearchState state;
  state.drive = static_cast<uint8_t>(drive + 1);
  state.listing = slot->serial;
  state.mask = static_cast<uint8_t>(attributes);
  state.pattern = ToFcb(split.name);
  state.every_name = AdmitsEveryName(state.pattern);
  bool here = drive == current_ && !split.directory.absolute && split.directory.components.empty();
  search_here_ = here ? slot->serial : 0;
  if (area_ == nullptr) return pc::kNoMoreFiles;
  // The whole state once; each step after it moves only where it goes on.
  WriteSearchState(state, area_);
  return Continue(state, *slot);
}

uint16_t DosKernel::FindNext() {
  if (area_ == nullptr) return pc::kNoMoreFiles;
  SearchState state = ReadSearchState(area_);
  ListingCache::Slot* slot = state.listing == 0 ? nullptr : cache_.BySerial(state.listing);
  if (slot == nullptr || slot->drive + 1 != state.drive) return pc::kNoMoreFiles;
  return Continue(state, *slot);
}

uint16_t DosKernel::Continue(const SearchState& state, ListingCache::Slot& slot) {
  const auto& entries = slot.listing.entries;
  for (size_t i = state.next; i < entries.size(); ++i) {
    const DirEntry& entry = entries[i];
    if (!MaskAdmits(state.mask, entry.attributes)) continue;
    if (!state.every_name && !FcbMatches(state.pattern, entry.fcb)) continue;
    WriteSearchNext(static_cast<uint32_t>(i + 1), area_);
    WriteFoundEntry(entry, area_);
    KeepFound(slot, static_cast<uint32_t>(i), entry);
    return 0;
  }
  WriteSearchNext(static_cast<uint32_t>(entries.size()), area_);
  last_found_ = LastFound{};
  return pc::kNoMoreFiles;
}

// Only a search in the current directory is asked about next by a bare
// name. The name is copied from the record just written rather than made
// from the FCB form a second time.
void DosKernel::KeepFound(const ListingCache::Slot& slot, uint32_t index, const DirEntry& entry) {
  if (slot.serial != search_here_) {
    last_found_.listing = 0;
    return;
  }
  last_found_.listing = slot.serial;
  last_found_.index = index;
  const uint8_t* found_name = area_ + pc::FindRecord::kNameAt;
  for (int i = 0; i < pc::FindRecord::kNameSize; ++i) last_found_.name[i] = static_cast<char>(found_name[i]);
  last_found_.attributes = entry.attributes;
  last_found_.names_unique = slot.listing.names_unique;
  last_found_.listings_made = listings_made_;
}

}  // namespace host
