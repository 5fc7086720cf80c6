// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// ShareWork in the Windows program, the sibling of the terminal home's
// POSIX threads: its one user there is a large FAT's free count, which one
// thread does in a blink, so the work runs once, on the caller's thread.
#include "host/volumes/shared_work.h"

namespace host {

void ShareWork(unsigned, const std::function<void()>& work, const std::function<void()>& own) {
  if (own) own();
  work();
}

unsigned UsableProcessors() { return 1; }

}  // namespace host
