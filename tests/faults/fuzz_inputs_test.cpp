// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// The fuzz targets' seeds and every input that once found a fault, fed
// through the same exercises as the fuzzers run, in the ordinary build
// (and so under the sanitizer build too). The seeds of the FAT target also
// show that an image cut down to its used front is read as the whole
// volume, so that the fuzzer works on real volumes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/console_exercise.h"
#include "../../fuzz/fat_exercise.h"
#include "../../fuzz/key_parser_exercise.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The files of fuzz/corpus/<target> and fuzz/regressions/<target>.
std::vector<fs::path> InputsOf(const std::string& target) {
  std::vector<fs::path> inputs;
  for (const char* folder : {"corpus", "regressions"}) {
    fs::path dir = fs::path(VOLQUILL_SOURCE_DIR) / "fuzz" / folder / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

TEST(FuzzInputs, EveryTargetHasSeeds) {
  for (const char* target : {"fat", "key_parser", "console"}) {
    SCOPED_TRACE(target);
    EXPECT_GE(InputsOf(target).size(), 3u);
  }
}

TEST(FuzzInputs, FatImagesKeepTheirPromises) {
  fuzz::MemoryImage image;
  for (const fs::path& input : InputsOf("fat")) {
    SCOPED_TRACE(input.string());
    std::vector<uint8_t> bytes = ReadFile(input);
    EXPECT_NO_THROW(fuzz::ExerciseFatImage(image, bytes.data(), bytes.size()));
  }
}

TEST(FuzzInputs, KeyParserInputsKeepTheirPromises) {
  for (const fs::path& input : InputsOf("key_parser")) {
    SCOPED_TRACE(input.string());
    std::vector<uint8_t> bytes = ReadFile(input);
    EXPECT_NO_THROW(fuzz::ExerciseKeyParser(bytes.data(), bytes.size()));
  }
}

TEST(FuzzInputs, ConsoleScriptsEndOnlyThroughTheProgramsEnd) {
  for (const fs::path& input : InputsOf("console")) {
    SCOPED_TRACE(input.string());
    std::vector<uint8_t> bytes = ReadFile(input);
    EXPECT_NO_THROW(fuzz::ExerciseConsole(bytes.data(), bytes.size()));
  }
}

// Each seed volume (FAT12, FAT16, FAT32, and FAT12 behind an MBR) holds the
// same root: README.TXT, IO.SYS (hidden, system), SECRET.DAT (hidden),
// KEEP.ME (read-only), DOS, GAMES and HIDDEN (hidden), and the label.
TEST(FuzzInputs, SeedVolumesAreReadWhole) {
  struct {
    const char* seed;
    uint64_t cluster_bytes;
  } cases[] = {{"fat12", 512}, {"fat16", 1024}, {"fat32", 512}, {"disk", 512}};
  fuzz::MemoryImage image;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    std::vector<uint8_t> bytes =
        ReadFile(fs::path(VOLQUILL_SOURCE_DIR) / "fuzz" / "corpus" / "fat" / c.seed);
    ASSERT_FALSE(bytes.empty());
    image.Load(bytes.data(), bytes.size());
    fuzz::SurveyResult result = fuzz::SurveyImage(image.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.census.root_entry_count, 7);
    EXPECT_EQ(result.census.hidden_file_count, 2);
    EXPECT_EQ(result.census.system_file_count, 1);
    EXPECT_EQ(result.census.read_only_file_count, 1);
    EXPECT_EQ(result.census.subdirectory_count, 3);
    EXPECT_EQ(result.census.hidden_subdirectory_count, 1);
    EXPECT_EQ(result.capacity.cluster_bytes, c.cluster_bytes);
    EXPECT_GT(result.capacity.space.free_clusters, 0u);
  }
}

// Found by the FAT fuzzer: damaged directories whose names are no names.
// The program must come through them as DOS would, without a fault.
TEST(FuzzInputs, DamagedNamesAreCountedAsDosCountsThem) {
  struct {
    const char* input;
    int status;
    int32_t entries;
    int32_t subdirectories;
  } cases[] = {
      // Blanks only, and bytes DOS allows in no name: every entry counts,
      // and the attribute query of such a name finds nothing.
      {"blank-name", 0, 5, 0},
      // Files named "." and ".." in a root: the subdirectory census counts
      // them down and nothing counts them up.
      {"dot-names-in-the-root", 0, 7, -1},
  };
  fuzz::MemoryImage image;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    std::vector<uint8_t> bytes =
        ReadFile(fs::path(VOLQUILL_SOURCE_DIR) / "fuzz" / "regressions" / "fat" / c.input);
    ASSERT_FALSE(bytes.empty());
    image.Load(bytes.data(), bytes.size());
    fuzz::SurveyResult result = fuzz::SurveyImage(image.path());
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.census.root_entry_count, c.entries);
    EXPECT_EQ(result.census.subdirectory_count, c.subdirectories);
  }
}

}  // namespace
