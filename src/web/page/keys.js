// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// A keydown as the bytes an xterm sends for it, so that the terminal
// build's key parser (compiled into the page) queues the same keystroke
// words. Any key turns a page, so the page can leave the browser its own:
// Tab (to move the focus), the function keys (F5 reloads, F11 goes full
// screen, F12 opens the tools) and every combination with Ctrl, Alt or
// the system key (Ctrl+R, Ctrl+L, Ctrl+T, Ctrl+W...) send nothing and are
// not held back. A tap or a click is the page's usual key, Space.
"use strict";

const VQ_KEY_BYTES = {
  Enter: "\r", Escape: "\x1b", Backspace: "\x7f",
  ArrowUp: "\x1b[A", ArrowDown: "\x1b[B", ArrowRight: "\x1b[C", ArrowLeft: "\x1b[D",
  Home: "\x1b[H", End: "\x1b[F", Insert: "\x1b[2~", Delete: "\x1b[3~",
  PageUp: "\x1b[5~", PageDown: "\x1b[6~",
};
const VQ_TAP_KEY = new Uint8Array([0x20]);

// The bytes for one keydown, or null when the key is the browser's.
function vqKeyBytes(event) {
  if (event.altKey || event.metaKey || event.ctrlKey || event.isComposing) return null;
  const text = VQ_KEY_BYTES[event.key] || (event.key.length === 1 ? event.key : undefined);
  if (text === undefined) return null;
  return new TextEncoder().encode(text);
}
