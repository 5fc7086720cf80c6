// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Work shared over threads: every piece done once whatever the number of
// threads, the caller's own job run on the caller first, and what that job
// throws thrown again only once every thread has finished with the work.
#include "host/volumes/shared_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>

namespace host {
namespace {

struct Pieces {
  static constexpr int kCount = 20000;
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::atomic<int> times[kCount] = {};
  std::thread::id own_thread;
  bool own_throws = false;
};

void TakePieces(void* argument) {
  auto* pieces = static_cast<Pieces*>(argument);
  for (int at; (at = pieces->next.fetch_add(1)) < Pieces::kCount;) {
    pieces->times[at].fetch_add(1);
    pieces->done.fetch_add(1);
  }
}

void OwnJob(void* argument) {
  auto* pieces = static_cast<Pieces*>(argument);
  pieces->own_thread = std::this_thread::get_id();
  if (pieces->own_throws) throw std::bad_alloc();
}

TEST(ShareWork, EveryPieceOnceOnAnyNumberOfThreads) {
  for (unsigned threads : {0u, 1u, 2u, 4u, 64u}) {
    SCOPED_TRACE(threads);
    Pieces pieces;
    ShareWork(threads, [&pieces] { TakePieces(&pieces); }, [&pieces] { OwnJob(&pieces); });
    EXPECT_EQ(pieces.done.load(), Pieces::kCount);
    for (const auto& times : pieces.times) ASSERT_EQ(times.load(), 1);
    EXPECT_EQ(pieces.own_thread, std::this_thread::get_id());
  }
}

TEST(ShareWork, WhatTheOwnJobThrowsComesAfterTheWork) {
  Pieces pieces;
  pieces.own_throws = true;
  EXPECT_THROW(ShareWork(4, [&pieces] { TakePieces(&pieces); }, [&pieces] { OwnJob(&pieces); }),
               std::bad_alloc);
  // The others were not left running over a context that is gone.
  EXPECT_EQ(pieces.done.load(), Pieces::kCount);
  EXPECT_EQ(pieces.own_thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace host
