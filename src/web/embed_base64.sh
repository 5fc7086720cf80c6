#!/bin/sh
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# A file's bytes as a script of the page (a constant holding them in
# base64), so that the page has them opened as a file, where a browser
# lets it fetch nothing.
#   embed_base64.sh NAME INPUT OUTPUT.js
set -eu
name=$1
input=$2
output=$3
{
  printf '// Made by the build from %s: its bytes in base64.\n"use strict";\nconst %s = "' "$(basename "$input")" "$name"
  base64 -w0 "$input"
  printf '";\nif (typeof module !== "undefined") module.exports = { %s };\n' "$name"
} >"$output.tmp"
mv "$output.tmp" "$output"
