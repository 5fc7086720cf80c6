// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Work spread over a few threads where the host has them: the stat and
// attribute calls of a large folder, the free count of a large FAT. Threads
// are an optimisation only: the work takes its pieces from a count it
// keeps itself, so a thread that cannot be started (a process limit,
// little address space) leaves its share to the others and, at the least,
// to the calling thread. A host without threads runs the work once, here.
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

// The processors this process may run on (taskset, cgroups), not all the
// machine has: more threads than that only cost.
unsigned UsableProcessors();

}  // namespace host
