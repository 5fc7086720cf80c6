// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/usage.h"

namespace host {

namespace {

// An absolute path is the drive argument, never an option: one that names
// something, or one written as a path ("/media/usb", "/floppy.img") even
// where it names nothing, which is then said to be so. "/X" stays an
// option of none of ours.
bool IsAbsolutePath(std::string_view word, const PathExists& path_exists) {
  if (!path_exists || word.front() != '/') return false;
  return path_exists(word) || word.find_first_of("/.", 1) != std::string_view::npos;
}

}  // namespace

std::span<const Option> Options() { return vq::kOptionWords; }

CommandLine ReadCommandLine(int argc, char** argv, const PathExists& path_exists) {
  if (argc < 2 || !vq::LooksLikeAnOption(argv[1])) return {};
  std::string_view word = argv[1];
  Request request = vq::RequestOf(word, false);
  if (request == Request::kUnrecognized && IsAbsolutePath(word, path_exists)) return {};
  return {request, 2, word};
}

std::string_view HelpText() {
  return R"(Usage: volquill [DRIVE | PATH]
       volquill OPTION

Tell the tale of a drive as a two-page fairy tale on an 80x25 colour text
screen: the drive is a kingdom, its root files are the king's subjects,
subdirectories are villages, bytes are acres. Any key turns a page (Ctrl+C
too: it is a key like any other here).

  DRIVE      the drive to examine, for example A: (only its first character
             selects the drive; the whole text, with any words after it, is
             shown as the active drive). Without it, the drive that holds
             the working directory.
  PATH       a disk image, a partition of one (disk.img#N) or a folder,
             examined as a drive of the letter DOS would have given it: a
             FAT volume no larger than a floppy A:, a disk, a partition or
             a larger volume C:, a CD-ROM image or a folder the first letter
             after the hard disks (D: unless VOLQUILL_DISK_<N> maps more).
             The active drive is that letter. A PATH that cannot be read
             ends the run at once, its reason on standard error.

Options (a first argument that begins with -, or with / and is no path, is
an option, and the first option decides):
  -h, --help, -?, /?  show this help and exit
  -V, --version       show the version and exit
  --drives            list the mapped drives (what each is, its size, any
                      problem) and exit
  --                  the end of the options: the drive follows

Drives:
  VOLQUILL_DRIVE_<LETTER>=PATH maps a drive letter to a host directory or to
  a disk image, read-only: a FAT12/16/32 volume, a partitioned disk (MBR or
  GPT: its first FAT partition; PATH#N is partition N) or an ISO 9660 CD-ROM,
  raw or as VHD, VHDX, qcow2, VMDK or ImageDisk, or in a zip, gz, xz or bz2.
  An empty value unmaps the letter; a path that does not exist is a drive
  that is not ready. C: is / unless mapped otherwise. A drive is opened
  when the tale uses it; what went wrong with it is said on standard
  error when the program ends ("volquill: drive A: PATH: REASON").
  VOLQUILL_DISK_<N>=PATH (N 0 to 9) maps whole disks: their FAT partitions
  get letters from C: on, in the order DOS gave them.
    VOLQUILL_DRIVE_A=$HOME/disks/floppy.img volquill A:
    VOLQUILL_DRIVE_D=/mnt/data volquill D:
    VOLQUILL_DRIVE_E=$HOME/projects volquill E:
    VOLQUILL_DISK_0=$HOME/disks/dos622.vhd volquill D:
  A floppy image to try:
    mkfs.fat -C -n FAIRY floppy.img 1440
    mcopy -i floppy.img /etc/hostname ::HOST.TXT
    volquill floppy.img

Environment:
  NO_COLOR=1            no colours (blinking stays)
  VOLQUILL_BLINK=MODE   terminal, soft or off: who blinks blinking text (by
                        default the terminal, or the program itself where the
                        terminal ignores blinking: kitty, Alacritty, iTerm2)
  LC_ALL, LC_CTYPE, LANG
                        the terminal's character set; glyphs it lacks are
                        drawn as ASCII look-alikes (frames as +, - and |)

Redirected use:
  With standard output not a terminal (or TERM=dumb) the tale's text goes
  to standard output without escape sequences. If standard output is a file
  or a pipe and standard input the terminal, the terminal is left alone and
  nothing waits (no pause, no key wait): the whole text comes at once, and a
  pager has the keyboard to itself:
    volquill A: | less
    volquill A: > tale.txt
  With standard input not a terminal each key wait reads one byte, and its
  end ends the tale:
    printf xx | volquill > tale.txt
  An error's line goes to standard output with the text and, when that is
  not the terminal, to standard error too, as "volquill: LINE".

Exit status:
  0      the tale was told
  1      the program stopped on an error (the error line names it), a PATH
         could not be read, or standard output could not be written
  2      an unrecognized option, or the terminal is smaller than 80x24
  128+N  ended by signal N (the terminal is restored first)

The manual page volquill(1) says more.
Report bugs to: developers@realmquill.org
)";
}

std::string_view VersionText() {
  return "volquill " VOLQUILL_VERSION "\n"
         "Copyright (C) 2026 The Realm Quill developers\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace host
