// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
#include "web/page_process.h"

#include "web/page_imports.h"

namespace web {
namespace {

// The drive the page's image is: named on the command line, as a user of
// the terminal build names the drive to examine.
constexpr char kTail[] = " A:";

}  // namespace

int PageProcess::CommandTail(uint8_t* bytes, int capacity) {
  int count = 0;
  for (const char* c = kTail; *c != 0 && count < capacity; ++c) bytes[count++] = static_cast<uint8_t>(*c);
  return count;
}

void PageProcess::WriteStdout(const uint8_t* bytes, int count) {
  if (redirected_) {
    output_.insert(output_.end(), bytes, bytes + count);
    return;
  }
  // DOS's console device: at the cursor, in the cells' own colours, as the
  // terminal build writes an unredirected line.
  line_carried_ = line_length_ > 0;
  for (int i = 0; i < count; ++i) {
    screen_.Teletype(bytes[i]);
    KeepLastLine(bytes[i]);
  }
  screen_.Present();
}

void PageProcess::KeepLastLine(uint8_t byte) {
  if (byte == '\r') return;
  if (byte != '\n') {
    if (line_length_ < kLineCapacity) line_[line_length_++] = byte;
    return;
  }
  if (line_length_ > 0 && !line_carried_) {
    for (int i = 0; i < line_length_; ++i) last_line_[i] = line_[i];
    last_line_length_ = line_length_;
  }
  line_length_ = 0;
  line_carried_ = false;
}

void PageProcess::Exit(uint8_t status) {
  screen_.Present();
  page_exit(status);
}

}  // namespace web
