#!/bin/sh
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The page's demo disk: a 1.44 MB floppy with a few subjects, a hidden one
# and three villages, made by mkfs.fat and mtools and gzipped (the page
# unpacks it with the browser's DecompressionStream).
#   make_demo_floppy.sh MKFS_FAT OUTPUT.img.gz
set -eu
mkfs_fat=$1
output=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
image=$work/demo.img
"$mkfs_fat" -C -n REALMQUILL -i 19870501 "$image" 1440 >/dev/null
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 SOURCE_DATE_EPOCH=546825600
printf 'Once upon a time there was a floppy.\r\n' >"$work/README.TXT"
head -c 23456 /dev/zero | tr '\0' 'Q' >"$work/QUILL.DAT"
printf 'ECHO OFF\r\nVOLQUILL A:\r\n' >"$work/TALE.BAT"
printf 'a secret of the realm\r\n' >"$work/SECRET.TXT"
head -c 4321 /dev/zero >"$work/CASTLE.COM"
for file in README.TXT QUILL.DAT TALE.BAT SECRET.TXT CASTLE.COM; do
  mcopy -i "$image" -m "$work/$file" ::"$file"
done
mattrib -i "$image" +h ::SECRET.TXT
for village in MILL FORGE HARBOUR; do
  mmd -i "$image" ::"$village"
  printf '%s\r\n' "$village" >"$work/TOWN.TXT"
  mcopy -i "$image" "$work/TOWN.TXT" ::"$village"/TOWN.TXT
done
gzip -n -9 <"$image" >"$output"
