// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A keydown as the bytes an xterm sends for it, so that the terminal
// build's key parser (compiled into the page) queues the same keystroke
// words. Keys not here and not printable send nothing.
"use strict";

const VQ_KEY_BYTES = {
  Enter: "\r", Escape: "\x1b", Backspace: "\x7f", Tab: "\t",
  ArrowUp: "\x1b[A", ArrowDown: "\x1b[B", ArrowRight: "\x1b[C", ArrowLeft: "\x1b[D",
  Home: "\x1b[H", End: "\x1b[F", Insert: "\x1b[2~", Delete: "\x1b[3~",
  PageUp: "\x1b[5~", PageDown: "\x1b[6~",
  F1: "\x1bOP", F2: "\x1bOQ", F3: "\x1bOR", F4: "\x1bOS",
  F5: "\x1b[15~", F6: "\x1b[17~", F7: "\x1b[18~", F8: "\x1b[19~",
  F9: "\x1b[20~", F10: "\x1b[21~", F11: "\x1b[23~", F12: "\x1b[24~",
};

// The bytes for one keydown, or null when the page should leave it alone.
function vqKeyBytes(event) {
  if (event.altKey || event.metaKey) return null;
  let text = VQ_KEY_BYTES[event.key];
  if (text === undefined && event.key.length === 1) {
    text = event.key;
    if (event.ctrlKey) {
      const code = text.toUpperCase().charCodeAt(0);
      if (code < 0x40 || code > 0x5f) return null;
      text = String.fromCharCode(code - 0x40);
    }
  }
  if (text === undefined) return null;
  return new TextEncoder().encode(text);
}
