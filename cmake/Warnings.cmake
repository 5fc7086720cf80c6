# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The compiler warnings every target of ours gets, given per target so that
# nothing of them reaches a library we only link (GoogleTest, libvterm).
# The list holds what the code passes with both g++ and clang++.
# VOLQUILL_WERROR makes the warnings errors, as the test command's presets
# do. The 16-bit builds (cmake/SixteenBit.cmake) take the first two only:
# there -ffreestanding makes main() an ordinary function, and the runtime
# defines memcpy and the division helpers that nothing declares.
include_guard(GLOBAL)

option(VOLQUILL_WERROR "Make compiler warnings errors" OFF)

set(VOLQUILL_16BIT_WARNINGS -Wall -Wextra)
set(VOLQUILL_WARNINGS
  ${VOLQUILL_16BIT_WARNINGS} -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override
  -Wold-style-cast -Wcast-qual -Wzero-as-null-pointer-constant -Wextra-semi
  -Wmissing-declarations -Wundef -Wvla -Wformat=2 -Wimplicit-fallthrough)
if(VOLQUILL_WERROR)
  list(APPEND VOLQUILL_WARNINGS -Werror)
  list(APPEND VOLQUILL_16BIT_WARNINGS -Werror)
endif()

function(volquill_set_warnings)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${VOLQUILL_WARNINGS})
  endforeach()
endfunction()
