// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// ShareWork in the page: WASI as built here has no threads, so the work
// runs once, on the page's own thread.
#include "host/volumes/shared_work.h"

namespace host {

void ShareWork(unsigned, const std::function<void()>& work, const std::function<void()>& own) {
  if (own) own();
  work();
}

unsigned UsableProcessors() { return 1; }

}  // namespace host
