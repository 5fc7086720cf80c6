// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The whole platform the core runs on: one reference per PC service. The
 * terminal build (src/host), the DOS build and the tests each fill one. */
#pragma once

#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "pc/video.h"

namespace pc {

struct Pc {
  Video& video;
  Keyboard& keyboard;
  Clock& clock;
  Dos& dos;
  Process& process;
};

}  // namespace pc
