// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The DOS build's answer to an option in its command tail, given before
 * the screen or any vector is touched: help or the version on standard
 * output (handle 1, so that "VOLQUILL /? > HELP.TXT" keeps it) and
 * errorlevel 0; an option it does not know on standard error (handle 2)
 * and errorlevel 2. The words are the terminal build's, from
 * tale/option_words.h. */
#pragma once

#include "dosbuild/dos_process.h"
#include "pc/process.h"

namespace dosbuild {

// Ends the program when the tail's first word is an option; returns when
// it is a drive argument or there is none. process ends the program (a
// test build records its end there); handles has standard error.
void AnswerOptions(pc::Process& process, DosProcess& handles);

}  // namespace dosbuild
