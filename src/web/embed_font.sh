#!/bin/sh
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The page's stylesheet with its screen font in it (a WOFF2 file in
# base64), as a page opened as a file may load no font from beside it.
#   embed_font.sh FONT.woff2 STYLESHEET.css OUTPUT.css
set -eu
font=$1
stylesheet=$2
output=$3
{
  printf '/* The screen font: DejaVu Sans Mono (Bitstream Vera licence; DejaVu changes\n'
  printf '   in the public domain), the glyphs of code page 437 only. */\n'
  printf '@font-face { font-family: "Volquill Screen"; src: url(data:font/woff2;base64,'
  base64 -w0 "$font"
  printf ') format("woff2"); }\n'
  cat "$stylesheet"
} >"$output.tmp"
mv "$output.tmp" "$output"
