// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The program's readers of the library-backed formats: each loads its
// module (host/containers/reader_modules.h) the first time an image of its
// format is opened, and hands the image to it. Modules are looked for only
// where the program itself lies, as its own files: beside it in the build
// tree (volquill-readers/), then where the install put them relative to it
// (volquill/readers/ in the library folder), so an installed program finds its own
// under any prefix; never along a search path or where the environment
// says. A module that is missing is a format the build left out; one that
// will not load (its library is gone) or is of another version says so.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "host/containers/container_readers.h"
#include "host/containers/reader_modules.h"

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

// The folder the running program lies in, with its slash; empty if the
// system will not say.
std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string program(path, static_cast<size_t>(length));
  size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

// The folders a module may lie in, in the order they are tried: the
// installed folder itself only where the program's own is not known.
std::string Candidate(int which, const std::string& folder) {
  if (folder.empty()) return which == 0 ? VOLQUILL_READERS_INSTALLED "/" : "";
  return which == 0 ? folder + "volquill-readers/" : folder + VOLQUILL_READERS_FROM_PROGRAM "/";
}

OpenedDisk Load(const Reader& reader, const std::string& path) {
  const std::string folder = ProgramFolder();
  for (int which = 0; which < 2; ++which) {
    std::string candidate = Candidate(which, folder);
    if (candidate.empty()) continue;
    candidate += reader.module;
    if (access(candidate.c_str(), F_OK) != 0) continue;
    // Loaded once for the run and never unloaded: the sources it makes
    // live as long as their drives.
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = dlerror();
      return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia,
                                std::string("the ") + reader.format + " reader cannot be loaded: " +
                                    (why ? why : candidate.c_str()));
    }
    auto version = reinterpret_cast<const char* (*)()>(dlsym(module, "volquill_reader_version"));
    auto entry = reinterpret_cast<ReaderEntry>(dlsym(module, reader.entry));
    if (version == nullptr || entry == nullptr || std::string(version()) != VOLQUILL_VERSION) {
      return OpenedDisk::Failed(pc::CriticalCode::kUnknownMedia,
                                std::string("the ") + reader.format + " reader " + candidate +
                                    " is not this version's");
    }
    OpenedDisk opened;
    entry(path, opened);
    return opened;
  }
  return OpenedDisk::LeftOut(reader.format);
}

}  // namespace

OpenedDisk OpenVhd(const std::string& path) { return Load(kVhd, path); }
OpenedDisk OpenQcow(const std::string& path) { return Load(kQcow, path); }
OpenedDisk OpenVmdk(const std::string& path) { return Load(kVmdk, path); }
OpenedDisk OpenArchive(const std::string& path) { return Load(kArchive, path); }

}  // namespace host
