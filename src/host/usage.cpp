// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "host/usage.h"

namespace host {

UsageRequest UsageRequested(int argc, char** argv) {
  if (argc != 2) return UsageRequest::kNone;
  std::string_view word = argv[1];
  if (word == "--help") return UsageRequest::kHelp;
  if (word == "--version") return UsageRequest::kVersion;
  return UsageRequest::kNone;
}

std::string_view HelpText() {
  return R"(Usage: volquill [DRIVE]
       volquill --help | --version

Tell the tale of a drive as a two-page fairy tale on an 80x25 colour text
screen: the drive is a kingdom, its root files are the king's subjects,
subdirectories are villages, bytes are acres. Any key turns a page (Ctrl+C
too: it is a key like any other here).

  DRIVE      the drive to examine, for example A: (only its first character
             selects the drive; the whole text is shown as the active drive).
             Without it, the drive that holds the working directory.
  --help     show this help and exit
  --version  show the version and exit

Drives:
  VOLQUILL_DRIVE_<LETTER>=PATH maps a drive letter to a host directory or to
  a FAT12/16/32 disk image (a volume or an MBR-partitioned disk; read-only).
  An empty value unmaps the letter; a path that does not exist is a drive
  that is not ready. C: is / unless mapped otherwise.
    VOLQUILL_DRIVE_A=$HOME/disks/floppy.img volquill A:
    VOLQUILL_DRIVE_D=/mnt/data volquill D:
    VOLQUILL_DRIVE_E=$HOME/projects volquill E:
  A floppy image to try:
    mkfs.fat -C -n FAIRY floppy.img 1440
    mcopy -i floppy.img /etc/hostname ::HOST.TXT
    VOLQUILL_DRIVE_A=floppy.img volquill A:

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
  to standard output without escape sequences; with standard input not a
  terminal each key wait reads one byte, and its end ends the tale:
    printf xx | volquill > tale.txt

Exit status:
  0      the tale was told
  1      the program stopped on an error (the error line names it)
  2      the terminal is smaller than 80x24
  128+N  ended by signal N (the terminal is restored first)

The manual page volquill(1) says more.
)";
}

std::string_view VersionText() { return "volquill 1.0\n"; }

}  // namespace host
