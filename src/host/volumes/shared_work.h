// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Work spread over a few threads where the host has them: the stat and
// attribute calls of a large folder, the free count of a large FAT; and
// work begun ahead on a thread of its own (a drive's root read while the
// tale's first screens wait). Threads are an optimisation only: the work
// takes its pieces from a count it keeps itself, so a thread that cannot
// be started (a process limit, little address space) leaves its share to
// the others and, at the least, to the calling thread. A host without
// threads runs the work once, here.
#pragma once

#include <functional>

namespace host {

// Runs work() on this thread and on up to threads - 1 more, and returns
// once every one has returned. work must not throw. own, where given, runs
// first on this thread while the others have begun the work (a job of the
// caller's that the work does not wait for); what it throws is thrown
// again once they are done.
void ShareWork(unsigned threads, const std::function<void()>& work,
               const std::function<void()>& own = nullptr);

// Work begun on a thread of its own, for what the caller wants later:
// Join (or the end of the object) waits until it has returned, and throws
// again what it threw. Where no thread can be started the work runs in
// Join, on the caller's thread, as it would have without being begun.
class WorkAhead {
 public:
  WorkAhead() = default;
  WorkAhead(const WorkAhead&) = delete;
  WorkAhead& operator=(const WorkAhead&) = delete;
  ~WorkAhead();

  void Start(std::function<void()> work);
  void Join();

 private:
  // The work not begun, which Join does.
  std::function<void()> work_;
  // The host's state of the work begun, while it may run.
  void* started_ = nullptr;
};

// The processors this process may run on (taskset, cgroups), not all the
// machine has: more threads than that only cost.
unsigned UsableProcessors();

}  // namespace host
