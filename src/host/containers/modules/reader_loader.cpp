// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The program's readers of the library-backed formats: each loads its
// module (host/containers/reader_modules.h) the first time an image of its
// format is opened, and hands the image to it. A module is looked for in
// one folder only, the program's own: in the build tree the modules the
// build made beside it (volquill-readers/), installed the folder the
// install put them in relative to it (volquill/readers/ in the library
// folder), so an installed program finds its own under any prefix and
// never along a search path or where the environment says.
//
// Nothing of a module runs before it is known to be this build's: its file
// is opened as an image is (never blocking on a FIFO), and read whole; its
// size and SHA-256 must be those the build recorded (reader_digests.h).
// The bytes checked are the bytes loaded: they are copied into a memory
// file that dlopen maps, so the file cannot change in between. Each
// refusal names the module's path and why: missing (a program copied away
// from its readers), not this program's, or not loadable.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "host/containers/container_readers.h"
#include "host/containers/modules/reader_digests.h"
#include "host/containers/reader_modules.h"
#include "host/containers/modules/sha256.h"
#include "host/linux/linux_calls.h"
#include "host/volumes/image_open.h"

namespace host {
namespace {

using ReaderEntry = void (*)(const std::string&, OpenedDisk&);

struct Reader {
  const char* module;  // its file's name
  const char* entry;   // the entry's symbol
  const char* format;  // as the user is told
};

constexpr Reader kVhd{"vhd.so", "volquill_open_vhd", "VHD/VHDX"};
constexpr Reader kQcow{"qcow.so", "volquill_open_qcow", "qcow/qcow2"};
constexpr Reader kVmdk{"vmdk.so", "volquill_open_vmdk", "VMDK"};
constexpr Reader kArchive{"archive.so", "volquill_open_archive", "zip, gzip, xz and bzip2 archive"};
constexpr Reader kFloppy{"dsk.so", "volquill_open_dsk", kFloppyFormats};

// No module of this program comes near this; a larger file is not one.
constexpr uint64_t kLargestModule = uint64_t{64} << 20;

// The folder the running program lies in, with its slash; empty if the
// system will not say.
std::string ProgramFolder() {
  std::string program = ProgramFile();
  size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

// The one folder the modules may lie in.
std::string ReadersFolder() {
  std::string folder = ProgramFolder();
  if (folder == std::string(VOLQUILL_BUILD_FOLDER) + "/") return folder + "volquill-readers/";
  return folder + VOLQUILL_READERS_FROM_PROGRAM "/";
}

const ReaderDigest* DigestOf(const char* module) {
  for (const ReaderDigest* row = kReaderDigests; row->module; ++row) {
    if (std::strcmp(row->module, module) == 0) return row;
  }
  return nullptr;
}

OpenedDisk Refused(const Reader& reader, const std::string& path, DriveProblem why) {
  return OpenedDisk::About(std::string("the ") + reader.format + " reader " + path, std::move(why));
}

// The module's bytes, read whole, when they are the build's; else why not.
bool ReadChecked(const std::string& path, const ReaderDigest& digest, std::vector<uint8_t>& bytes,
                 DriveProblem& why) {
  ImageDescriptor file = OpenImageDescriptor(path);
  if (file.fd < 0) {
    if (file.kind) {
      why = {DriveProblemKind::kReaderForeign, {}, {}};
    } else {
      why = file.error == ENOENT ? DriveProblem{DriveProblemKind::kReaderMissing, {}, {}} : OpenProblem(file);
    }
    return false;
  }
  bool whole = file.size == digest.size && file.size <= kLargestModule;
  if (whole) {
    bytes.resize(static_cast<size_t>(file.size));
    size_t done = 0;
    while (whole && done < bytes.size()) {
      ssize_t got = pread(file.fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      whole = got > 0;
      if (whole) done += static_cast<size_t>(got);
    }
  }
  close(file.fd);
  if (!whole || Sha256Hex(Sha256(bytes.data(), bytes.size())) != digest.sha256) {
    why = {DriveProblemKind::kReaderForeign, {}, {}};
    return false;
  }
  return true;
}

// The checked bytes loaded from a memory file of their own; null with
// dlerror's words where they will not load.
void* LoadBytes(const Reader& reader, const std::vector<uint8_t>& bytes, std::string& why) {
  int memory = memfd_create(reader.module, MFD_CLOEXEC);
  if (memory < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(memory, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      why = std::strerror(errno);
      close(memory);
      return nullptr;
    }
    done += static_cast<size_t>(put);
  }
  std::string name = "/proc/self/fd/" + std::to_string(memory);
  void* module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* said = dlerror();
    why = said ? said : "dlopen failed";
  }
  // The mapping keeps the file; its descriptor is no longer needed.
  close(memory);
  return module;
}

OpenedDisk Load(const Reader& reader, const std::string& path) {
  const ReaderDigest* digest = DigestOf(reader.module);
  if (!digest) return OpenedDisk::LeftOut(reader.format);
  std::string candidate = ReadersFolder() + reader.module;
  std::vector<uint8_t> bytes;
  DriveProblem refusal;
  if (!ReadChecked(candidate, *digest, bytes, refusal)) return Refused(reader, candidate, std::move(refusal));
  // Loaded once for the run and never unloaded: the sources it makes live
  // as long as their drives.
  std::string why;
  void* module = LoadBytes(reader, bytes, why);
  if (module == nullptr) return Refused(reader, candidate, {DriveProblemKind::kReaderUnloadable, why, {}});
  auto version = reinterpret_cast<const char* (*)()>(dlsym(module, "volquill_reader_version"));
  auto entry = reinterpret_cast<ReaderEntry>(dlsym(module, reader.entry));
  if (version == nullptr || entry == nullptr || std::string(version()) != VOLQUILL_VERSION) {
    return Refused(reader, candidate, {DriveProblemKind::kReaderForeign, {}, {}});
  }
  OpenedDisk opened;
  entry(path, opened);
  return opened;
}

OpenedDisk LoadVhd(const std::string& path) { return Load(kVhd, path); }
OpenedDisk LoadQcow(const std::string& path) { return Load(kQcow, path); }
OpenedDisk LoadVmdk(const std::string& path) { return Load(kVmdk, path); }
OpenedDisk LoadArchive(const std::string& path) { return Load(kArchive, path); }
OpenedDisk LoadFloppyImage(const std::string& path) { return Load(kFloppy, path); }

}  // namespace

LibraryReaders ReaderModules() { return {LoadVhd, LoadQcow, LoadVmdk, LoadArchive, LoadFloppyImage}; }

}  // namespace host
