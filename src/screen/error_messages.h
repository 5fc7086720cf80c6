// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The texts of the error numbers that ErrorStop shows. */
#pragma once

#include <cstdint>

#include "text/text.h"

namespace vq {

// The message of an error number; "Unprintable error" for one without.
TextView ErrorMessage(int16_t number);

}  // namespace vq
