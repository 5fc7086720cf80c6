# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# vterm_tests replays the program's output in libvterm (Debian libvterm-dev).
find_path(VOLQUILL_VTERM_INCLUDE vterm.h)
find_library(VOLQUILL_VTERM_LIBRARY vterm)
if(NOT VOLQUILL_VTERM_INCLUDE OR NOT VOLQUILL_VTERM_LIBRARY)
  message(FATAL_ERROR "libvterm not found (Debian package libvterm-dev)")
endif()
target_include_directories(vterm_tests PRIVATE ${VOLQUILL_VTERM_INCLUDE})
target_link_libraries(vterm_tests PRIVATE ${VOLQUILL_VTERM_LIBRARY})
