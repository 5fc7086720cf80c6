// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The console's text of a whole number: sign character, digits, one blank. */
#pragma once

#include <cstdint>

#include "text/text.h"

namespace vq {

// "-2147483648 " is the longest.
using IntegerString = Text<12>;

IntegerString IntegerText(int32_t value);

}  // namespace vq
