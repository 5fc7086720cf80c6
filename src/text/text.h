// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* Counted texts: byte strings in code page 437 of 0 to 32767 bytes, where
 * every byte value, NUL included, is an ordinary character. The core has
 * no heap, so each text has a fixed capacity; TextBuffer is the part that
 * routines take by reference, Text<N> the storage. Operations that would
 * overflow change nothing and return false; the caller decides (the
 * console's answer is "Out of string space"). A room of its own, leaning
 * on nothing, because every core folder speaks in these texts. */
#pragma once

#include <cstdint>
#include <string_view>

namespace vq {

using TextView = std::string_view;

inline constexpr int kMaxTextLength = 32767;

class TextBuffer {
 public:
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  int Length() const { return length_; }
  int Capacity() const { return capacity_; }
  bool Empty() const { return length_ == 0; }
  char* Data() { return bytes_; }
  const char* Data() const { return bytes_; }
  TextView View() const {
    return TextView(bytes_, static_cast<unsigned>(length_));
  }
  operator TextView() const { return View(); }
  char& operator[](int index) { return bytes_[index]; }
  char operator[](int index) const { return bytes_[index]; }

  [[nodiscard]] bool Assign(TextView text) {
    if (text.size() > static_cast<unsigned>(capacity_)) return false;
    for (unsigned i = 0; i < text.size(); ++i) bytes_[i] = text[i];
    length_ = static_cast<int16_t>(text.size());
    return true;
  }
  [[nodiscard]] bool Append(TextView text) {
    if (text.size() > static_cast<unsigned>(capacity_ - length_)) return false;
    for (unsigned i = 0; i < text.size(); ++i) bytes_[length_ + i] = text[i];
    length_ = static_cast<int16_t>(length_ + text.size());
    return true;
  }
  [[nodiscard]] bool Append(char c) { return Append(TextView(&c, 1)); }
  // Puts one character in front of the text.
  [[nodiscard]] bool Prepend(char c) {
    if (length_ >= capacity_) return false;
    for (int i = length_; i > 0; --i) bytes_[i] = bytes_[i - 1];
    bytes_[0] = c;
    ++length_;
    return true;
  }
  // The text becomes count copies of c.
  [[nodiscard]] bool Fill(char c, int count) {
    if (count < 0 || count > capacity_) return false;
    for (int i = 0; i < count; ++i) bytes_[i] = c;
    length_ = static_cast<int16_t>(count);
    return true;
  }
  // Cuts the text to its first count characters (no change if longer).
  void Truncate(int count) {
    if (count >= 0 && count < length_) length_ = static_cast<int16_t>(count);
  }
  // Removes the first character.
  void DropFirst() {
    if (length_ == 0) return;
    for (int i = 1; i < length_; ++i) bytes_[i - 1] = bytes_[i];
    --length_;
  }

 protected:
  TextBuffer(char* bytes, int capacity) : bytes_(bytes), capacity_(static_cast<int16_t>(capacity)) {}
  ~TextBuffer() = default;

 private:
  char* bytes_;
  int16_t capacity_;
  int16_t length_ = 0;
};

template <int N>
class Text final : public TextBuffer {
  static_assert(N > 0 && N <= kMaxTextLength);

 public:
  Text() : TextBuffer(storage_, N) {}
  // A text that does not fit is cut to the capacity; literals always fit.
  // Each Assign below is given what fits, so it cannot fail.
  Text(TextView text) : TextBuffer(storage_, N) { (void)Assign(Fitting(text)); }
  Text(const Text& other) : TextBuffer(storage_, N) { (void)Assign(other.View()); }
  Text& operator=(const Text& other) {
    (void)Assign(other.View());
    return *this;
  }
  Text& operator=(TextView text) {
    (void)Assign(Fitting(text));
    return *this;
  }

 private:
  // Its first N characters at most (no substr: it may throw, and the core
  // has no exceptions).
  static TextView Fitting(TextView text) { return TextView(text.data(), text.size() < N ? text.size() : N); }

  char storage_[N] = {};
};

}  // namespace vq
