// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// ShareWork in the page: WASI as built here has no threads, so the work
// runs once, on the page's own thread; work ahead runs when it is waited
// for.
#include "host/volumes/shared_work.h"

#include <utility>

namespace host {

void ShareWork(unsigned, const std::function<void()>& work, const std::function<void()>& own) {
  if (own) own();
  work();
}

void WorkAhead::Start(std::function<void()> work) {
  Join();
  work_ = std::move(work);
  started_ = nullptr;
}

void WorkAhead::Join() {
  std::function<void()> work = std::move(work_);
  work_ = nullptr;
  if (work) work();
}

WorkAhead::~WorkAhead() { Join(); }

unsigned UsableProcessors() { return 1; }

}  // namespace host
