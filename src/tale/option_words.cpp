// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Reading a word against the option table; the words are matched exactly,
 * case included, as the terminal build has always taken them. */
#include "tale/option_words.h"

namespace vq {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool LooksLikeAnOption(TextView word) {
  return !word.empty() && (word.front() == '-' || word.front() == '/');
}

OptionRequest RequestOf(TextView word, bool dos) {
  if (!LooksLikeAnOption(word)) return OptionRequest::kTale;
  for (const OptionWord& option : kOptionWords) {
    if (option.word == word && (option.on_dos || !dos)) return option.request;
  }
  return OptionRequest::kUnrecognized;
}

TextView FirstWord(TextView tail) {
  unsigned start = 0;
  while (start < tail.size() && IsBlank(tail[start])) ++start;
  unsigned end = start;
  while (end < tail.size() && !IsBlank(tail[end])) ++end;
  // Not substr: its range check throws, and the core has no exceptions.
  return TextView(tail.data() + start, end - start);
}

}  // namespace vq
