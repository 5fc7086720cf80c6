// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The program's entry point and whole control flow: the opening screen, the
 * title banner, the survey, the two pages, the restore and the closing
 * screen, in one fixed sequence. */
#pragma once

#include "pc/pc.h"

namespace vq {

// Runs the program from start-up to its end; ends the process.
[[noreturn]] void RunVolquill(pc::Pc& platform);

}  // namespace vq
