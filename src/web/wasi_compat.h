// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
// Included before every file of the page's build: what Debian's WASI libc
// and libc++ (version 14) lack and the kernel and image volumes use, so
// those files compile unchanged. A later libc++ has these and this adds nothing
// there.
#pragma once

#include <cerrno>
#include <compare>
#include <memory>
#include <string_view>

// WASI has no removable media: these errors never happen, so they are
// given values no call returns.
#ifndef ENOMEDIUM
#define ENOMEDIUM (-1001)
#endif
#ifndef EMEDIUMTYPE
#define EMEDIUMTYPE (-1002)
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std {
template <class T>
  requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t count) {
  return unique_ptr<T>(new remove_extent_t<T>[count]);
}
// Three-way comparison of string views, which libc++ 14 leaves out.
template <class C, class T>
constexpr strong_ordering operator<=>(basic_string_view<C, T> a, basic_string_view<C, T> b) noexcept {
  return a.compare(b) <=> 0;
}
}  // namespace std
#endif
