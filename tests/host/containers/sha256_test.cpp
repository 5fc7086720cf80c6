// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The digest a reader module is checked by, against sha256sum's: inputs at
// and around the block's edges (55, 56 and 64 bytes are where the length
// no longer fits the last block), and a large one, by either way of
// compressing the blocks.
#include <gtest/gtest.h>

#include <fstream>

#include "host/containers/modules/sha256.h"
#include "host/containers/tale_truth.h"

namespace containers_test {
namespace {

using kernel_test::TempDir;

TEST(Sha256Test, AsSha256sumSaysIt) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  for (size_t size : {0, 1, 3, 55, 56, 63, 64, 65, 119, 120, 128, 1000, 100003}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + size);
    std::string path = dir / "input";
    std::ofstream(path, std::ios::binary) << bytes;
    std::string want = RunCommand("sha256sum " + Quote(path) + " | cut -c1-64");
    // The processor's instructions (where it has them) and the program's
    // own rounds alike.
    for (host::Sha256Way way : {host::Sha256Way::kFastest, host::Sha256Way::kOwnRounds}) {
      host::Sha256Digest digest = host::Sha256(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), way);
      EXPECT_EQ(host::Sha256Hex(digest) + "\n", want);
    }
  }
}

}  // namespace
}  // namespace containers_test
