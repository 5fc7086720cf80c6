# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# What the two builds of 16-bit code share, the core purity check
# (cmake/CorePurity.cmake) and the DOS build (cmake/DosBuild.cmake): the
# flags that make freestanding real-mode code for the 386, the folder of
# headers they add, the binutils they use, and one probe of whether this
# compiler and linker can make such code at all (VOLQUILL_16BIT_USABLE).
#
# Their objects are compiled by custom commands with these flags alone:
# nothing of the host build's flags (sanitizers, hardening, coverage) may
# reach 16-bit code.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/Warnings.cmake)

set(VOLQUILL_16BIT_FLAGS
  -std=c++20 -m16 -march=i386 -Os
  -ffreestanding -fno-exceptions -fno-rtti -fno-pie -fno-threadsafe-statics
  ${VOLQUILL_16BIT_WARNINGS})

# The host's C++ headers ask for the 32-bit C library's stubs, of which the
# freestanding code uses nothing: an empty one stands in. Written only once,
# so that a new configure does not make every 16-bit object out of date.
set(VOLQUILL_16BIT_INCLUDE ${CMAKE_BINARY_DIR}/sixteen-bit-include)
if(NOT EXISTS ${VOLQUILL_16BIT_INCLUDE}/gnu/stubs-32.h)
  file(WRITE ${VOLQUILL_16BIT_INCLUDE}/gnu/stubs-32.h "")
endif()
list(APPEND VOLQUILL_16BIT_FLAGS -isystem ${VOLQUILL_16BIT_INCLUDE})

find_program(VOLQUILL_16BIT_LD NAMES ld.bfd ld)
find_program(VOLQUILL_16BIT_NM NAMES nm)
find_program(VOLQUILL_16BIT_OBJDUMP NAMES objdump)
find_program(VOLQUILL_16BIT_OBJCOPY NAMES objcopy)

# A small source compiled and linked as the builds do; the answer is kept
# in the cache, so the probe runs at the first configure only.
if(NOT DEFINED VOLQUILL_16BIT_USABLE)
  set(probe ${CMAKE_BINARY_DIR}/sixteen-bit-probe)
  file(WRITE ${probe}.cpp "#include <cstdint>\nuint32_t probe(uint32_t v);\nuint32_t probe(uint32_t v) { return v * 3; }\n")
  set(usable OFF)
  if(VOLQUILL_16BIT_LD)
    execute_process(
      COMMAND ${CMAKE_CXX_COMPILER} ${VOLQUILL_16BIT_FLAGS} -c ${probe}.cpp -o ${probe}.o
      RESULT_VARIABLE compile_result OUTPUT_QUIET ERROR_QUIET)
    if(compile_result EQUAL 0)
      execute_process(
        COMMAND ${VOLQUILL_16BIT_LD} -m elf_i386 -r ${probe}.o -o ${probe}-linked.o
        RESULT_VARIABLE link_result OUTPUT_QUIET ERROR_QUIET)
      if(link_result EQUAL 0)
        set(usable ON)
      endif()
    endif()
  endif()
  set(VOLQUILL_16BIT_USABLE ${usable} CACHE BOOL "The compiler and linker can make 16-bit code")
endif()
