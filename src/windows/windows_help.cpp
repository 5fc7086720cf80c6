// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "windows/windows_help.h"

namespace windows {

// Gives the usage text as one raw string literal, so its line breaks and column spacing come out
// just as typed. The view points at static storage, so it stays valid for the whole run and nobody
// frees it. The main program's Answer passes it to WriteToStdout for a help request and exits with
// 0, or with 1 when the write failed.
std::string_view HelpText() {
  // The text begins right after the opening parenthesis, so no blank line comes first. Backslashes
  // stand unescaped, as in C:\disks. The figures are typed by hand and must follow the main
  // program: 80x24 is kScreenColumns by kScreenRows - 1, and status 2 is what Answer and TellTale
  // return.
  return R"(Usage: volquill [DRIVE]
       volquill OPTION

Tell the tale of a drive as a two-page fairy tale on an 80x25 colour text
screen: the drive is a kingdom, its root files are the king's subjects,
subdirectories are villages, bytes are acres. Any key turns a page.

  DRIVE      the drive to examine, for example A: (only its first character
             selects the drive; the whole text, with any words after it, is
             shown as the active drive). Without it, the current drive.
             A path to a folder or a disk image (floppy.img, .\games,
             disk.img#2) is examined as the drive DOS would have given it.

Options (a drive begins with a letter: a first argument that begins with -
or / is an option, and the first option decides):
  -h, --help, -?, /?  show this help and exit
  -V, --version       show the version and exit
      --drives        list every drive letter: what it is, its size, why it
                      cannot be read; then exit
  --                  the end of the options: the drive follows

Drives:
  The drives are Windows' own, A: to Z:, with their attributes, short names
  and free space as Windows keeps them; a drive without a medium is not
  ready.
  VOLQUILL_DRIVE_<LETTER>=PATH maps a drive letter to a folder or to a disk
  image, read-only: a FAT12/16/32 volume, a partitioned disk (MBR or GPT:
  its first FAT partition; PATH#N is partition N), an ISO 9660 CD-ROM or an
  ImageDisk floppy. An empty value unmaps the letter.
    set VOLQUILL_DRIVE_A=C:\disks\floppy.img
    volquill A:

Redirected use:
  With standard output a file or a pipe the tale's text goes there in UTF-8,
  without escape sequences; with standard input the console, nothing waits.
  With standard input a file or a pipe each key wait reads one byte, and its
  end ends the tale.
    volquill A: > tale.txt

Exit status:
  0      the tale was told
  1      the program stopped on an error (the error line names it), or its
         standard output could not be written
  2      an unrecognized option, or the console is smaller than 80x24

volquill.txt, beside the program, says more.
)";
}

}  // namespace windows
