// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The command tail as DOS keeps it in the program segment prefix, made from
// the host's argument vector: the arguments joined by single blanks, in code
// page 437, at most 127 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace host {

inline constexpr int kCommandTailCapacity = 127;

// argv[first..argc-1] (first is past the options, if there were any). A
// UTF-8 character becomes its code page 437 byte; one without such a byte,
// and every byte of invalid UTF-8, becomes "?".
std::string CommandTailFromArguments(int argc, char** argv, int first = 1);

// The same for text already joined.
std::string CommandTailFromText(const std::string& utf8);

// The tail's bytes into a buffer of capacity bytes, as DOS's PSP holds
// them (at most kCommandTailCapacity); how many were copied.
int CopyCommandTail(const std::string& tail, uint8_t* bytes, int capacity);

}  // namespace host
