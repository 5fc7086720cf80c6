// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The drive the tale will survey, known from the command tail before the
// tale asks for it, so that its work can begin while the first screens
// wait.
#pragma once

#include <cstdint>

#include "pc/process.h"

namespace host {

// As the tale reads the tail: the first byte of its first word (leading
// blanks passed over, up to the carriage return), as DOS selects a drive
// by its low five bits; the current drive when there is no word.
uint8_t SurveyedDrive(pc::Process& process, uint8_t current_drive);

}  // namespace host
