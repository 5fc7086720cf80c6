// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Page two's texts of byte figures for the Python tests' expected screens:
// "page_figures total|cluster|free BYTES" prints the text the page shows,
// made by the page's own rule, so that the Python tests keep no copy of it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tale/page_two.h"

namespace {

struct FigureName {
  const char* name;
  vq::PageFigure figure;
};

constexpr FigureName kFigureNames[] = {
    {"total", vq::PageFigure::kTotalBytes},
    {"cluster", vq::PageFigure::kClusterBytes},
    {"free", vq::PageFigure::kFreeBytes},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: page_figures total|cluster|free BYTES\n");
    return 2;
  }
  char* end = nullptr;
  unsigned long long bytes = std::strtoull(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0') {
    std::fprintf(stderr, "page_figures: %s: not a whole number\n", argv[2]);
    return 2;
  }
  for (const FigureName& name : kFigureNames) {
    if (std::strcmp(name.name, argv[1]) != 0) continue;
    vq::NumberString text = vq::FigureText(name.figure, static_cast<double>(bytes));
    std::printf("%.*s\n", text.Length(), text.Data());
    return 0;
  }
  std::fprintf(stderr, "page_figures: %s: no such figure\n", argv[1]);
  return 2;
}
