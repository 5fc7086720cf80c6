// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// What the page's script gives the program: the image's bytes, the moment
// the screen is ready to draw, and the two points where a run leaves the
// wasm (a wait, the end). A wait does not come back when it has to last:
// the script unwinds the run and replays it later from the start, with the
// same readings, one wait further (see page/volquill.js).
#pragma once

#include <cstdint>

#define VQ_PAGE_IMPORT(name) __attribute__((import_module("page"), import_name(#name)))

extern "C" {
// The image's bytes at offset; 0 when all of them were there.
VQ_PAGE_IMPORT(read_image) int page_read_image(double offset, uint8_t* buffer, uint32_t length);
// A wait (0 for ticks, 1 for a key; ticks as pc::Clock::Idle has them).
// Returns the tick counter when the wait ended, or does not return.
VQ_PAGE_IMPORT(idle) uint32_t page_idle(int what, uint32_t ticks);
VQ_PAGE_IMPORT(present) void page_present();
VQ_PAGE_IMPORT(bell) void page_bell();
// The program's end; it never returns.
[[noreturn]] VQ_PAGE_IMPORT(exit) void page_exit(int status);
}
