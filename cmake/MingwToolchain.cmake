# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# Cross-building the Windows console program with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix: the POSIX thread model, which std::thread
# needs). The windows preset names this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VOLQUILL_MINGW x86_64-w64-mingw32)
find_program(VOLQUILL_MINGW_CXX ${VOLQUILL_MINGW}-g++-posix)
if(NOT VOLQUILL_MINGW_CXX)
  message(FATAL_ERROR "${VOLQUILL_MINGW}-g++-posix not found (Debian package g++-mingw-w64-x86-64-posix)")
endif()
set(CMAKE_CXX_COMPILER ${VOLQUILL_MINGW_CXX})
set(CMAKE_RC_COMPILER ${VOLQUILL_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VOLQUILL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
