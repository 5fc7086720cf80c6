// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The page's program: the functions the script calls. A run begins with
// the drive (an image of a size, or a folder whose files were told first)
// and the clock's start, and ends in page_exit or in a wait that unwinds
// it; the screen's cells stay in the module's memory for the script to
// draw, two bytes a cell (character, attribute), row by row. An image is
// what the terminal build makes of its bytes: an ImageDisk floppy through
// its reader (which opens the image as the file /image, which the script
// serves), a CD-ROM, or a FAT volume or disk. Archives the script unpacks
// first, with the browser's own decompression; it asks the program which
// container a file is (vq_container_format) and whether an archive's
// member looks like a disk (vq_looks_like_disk), so that the page chooses
// as the terminal build does.
#include <memory>

#include "host/charset/cp437.h"
#include "host/containers/container_format.h"
#include "host/containers/container_readers.h"
#include "host/containers/disk_image_probe.h"
#include "host/kernel/dos_kernel.h"
#include "host/kernel/failing_volume.h"
#include "host/terminal/screen_model.h"
#include "host/volumes/fat_volume.h"
#include "host/volumes/iso_volume.h"
#include "pc/pc.h"
#include "tale/driver.h"
#include "web/image_source.h"
#include "web/page_clock.h"
#include "web/page_imports.h"
#include "web/page_keyboard.h"
#include "web/page_process.h"
#include "web/picked_folder.h"

#define VQ_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

constexpr int kPathCapacity = 4096;
constexpr char kImagePath[] = "/image";
constexpr size_t kTailBytes = 512;

host::ScreenModel g_screen;
web::PageKeyboard g_keyboard;
web::PageProcess g_process(g_screen);
std::unique_ptr<web::PickedFolder> g_folder = std::make_unique<web::PickedFolder>();
char g_path[kPathCapacity];
// The bytes the script asks about: a file's head (or an archive member's
// first bytes) and its tail.
uint8_t g_probe[host::kDiskImageProbeBytes + kTailBytes];

std::unique_ptr<host::Volume> FileSystemOn(std::unique_ptr<host::ByteSource> source) {
  if (host::LooksLikeIso9660(*source)) return std::make_unique<host::IsoVolume>(std::move(source));
  return std::make_unique<host::FatVolume>(std::move(source));
}

bool IsImageDisk(host::ByteSource& image) {
  uint8_t head[host::kSignatureBytes];
  size_t length = image.size() < sizeof head ? static_cast<size_t>(image.size()) : sizeof head;
  if (!image.Read(0, head, length).ok()) return false;
  return host::RecognizeContainer(head, length, nullptr, 0) == host::ContainerFormat::kImageDisk;
}

std::unique_ptr<host::Volume> ImageVolume(uint64_t size) {
  auto image = std::make_unique<web::ImageSource>(size);
  if (!IsImageDisk(*image)) return FileSystemOn(std::move(image));
  host::OpenedDisk opened = host::OpenImageDisk(kImagePath);
  if (!opened.source) {
    return std::make_unique<host::FailingVolume>(opened.status.fault.value_or(pc::CriticalCode::kUnknownMedia));
  }
  return FileSystemOn(std::move(opened.source));
}

std::unique_ptr<host::Volume> ImageOrFolder(double image_size) {
  if (image_size < 0) return std::move(g_folder);
  return ImageVolume(static_cast<uint64_t>(image_size));
}

}  // namespace

VQ_EXPORT(vq_cells) const uint8_t* Cells() { return &g_screen.cells()[0][0].character; }

// Row in bits 8-15, column in bits 0-7, bit 16 when the cursor shows.
VQ_EXPORT(vq_cursor) uint32_t Cursor() {
  return static_cast<uint32_t>(g_screen.cursor_row() << 8 | g_screen.cursor_column()) |
         (g_screen.cursor_visible() ? 1u << 16 : 0u);
}

VQ_EXPORT(vq_key_byte) void KeyByte(uint32_t byte) { g_keyboard.Feed(static_cast<uint8_t>(byte)); }
VQ_EXPORT(vq_key_end) void KeyEnd() { g_keyboard.EndOfKey(); }

// Room for one path of the picked folder, then its file told by
// vq_add_file, or its directory by vq_add_directory.
VQ_EXPORT(vq_path_buffer) char* PathBuffer() { return g_path; }
VQ_EXPORT(vq_path_capacity) int PathCapacity() { return kPathCapacity; }
VQ_EXPORT(vq_add_file) void AddFile(int length, double size, double modified_seconds) {
  if (length < 0 || length > kPathCapacity) return;
  g_folder->AddFile(std::string(g_path, static_cast<size_t>(length)), static_cast<uint32_t>(size),
                    static_cast<int64_t>(modified_seconds));
}

VQ_EXPORT(vq_add_directory) void AddDirectory(int length, double modified_seconds) {
  if (length < 0 || length > kPathCapacity) return;
  g_folder->AddDirectory(std::string(g_path, static_cast<size_t>(length)), static_cast<int64_t>(modified_seconds));
}

// image_size < 0: the picked folder is A:. time_stands: the time of day
// stays at hour:minute:second. as_text: the tale told with its output
// redirected and nobody watching (vq_output then holds it), in one run.
VQ_EXPORT(vq_run) void Run(double image_size, uint32_t start_ticks, int time_stands, int hour,
                           int minute, int second, int as_text) {
  host::DriveVolumes volumes;
  volumes[0] = ImageOrFolder(image_size);
  host::DosKernel dos(std::move(volumes), "/");
  web::PageClock clock(start_ticks, time_stands != 0,
                       pc::TimeOfDay{static_cast<uint8_t>(hour), static_cast<uint8_t>(minute),
                                     static_cast<uint8_t>(second), 0});
  if (as_text != 0) {
    clock.Unwatched(g_keyboard);
    g_process.Redirect();
  }
  g_screen.set_listener([](const host::ScreenModel&) { page_present(); });
  g_screen.set_bell_listener([] { page_bell(); });
  pc::Pc platform{g_screen, g_keyboard, clock, dos, g_process};
  vq::RunVolquill(platform);
}

// Room for the bytes vq_container_format and vq_looks_like_disk look at.
VQ_EXPORT(vq_probe_buffer) uint8_t* ProbeBuffer() { return g_probe; }
VQ_EXPORT(vq_probe_capacity) int ProbeCapacity() { return static_cast<int>(sizeof g_probe); }

// The container a file is (host::ContainerFormat): its head_size first
// bytes at the probe buffer's start, its last tail_size after them.
VQ_EXPORT(vq_container_format) int ContainerFormatOf(int head_size, int tail_size) {
  if (head_size < 0 || tail_size < 0 || head_size + tail_size > static_cast<int>(sizeof g_probe)) return -1;
  return static_cast<int>(host::RecognizeContainer(g_probe, static_cast<size_t>(head_size), g_probe + head_size,
                                                   static_cast<size_t>(tail_size)));
}

// Whether an archive member whose first bytes are in the probe buffer is
// a disk image, as the terminal build takes the first that is.
VQ_EXPORT(vq_looks_like_disk) int LooksLikeDisk(int size) {
  if (size < 0 || size > static_cast<int>(sizeof g_probe)) return 0;
  return host::LooksLikeDiskImage(g_probe, static_cast<size_t>(size)) ? 1 : 0;
}

// The glyph a code page 437 byte stands for, for the script's table.
VQ_EXPORT(vq_glyph) uint32_t Glyph(uint32_t byte) {
  return static_cast<uint32_t>(host::Cp437ToUnicode(static_cast<uint8_t>(byte)));
}

// What a run told as text wrote, in code page 437.
VQ_EXPORT(vq_output) const uint8_t* Output() { return g_process.output().data(); }
VQ_EXPORT(vq_output_length) int OutputLength() { return static_cast<int>(g_process.output().size()); }

// The last line the program wrote, in code page 437.
VQ_EXPORT(vq_last_line) const uint8_t* LastLine() { return g_process.last_line(); }
VQ_EXPORT(vq_last_line_length) int LastLineLength() { return g_process.last_line_length(); }
