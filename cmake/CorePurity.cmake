# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# Compiles every core source the way the real DOS build does: 16-bit,
# freestanding, no exceptions, no RTTI. A core file that reaches for the heap,
# exceptions or the standard library's runtime stops the build here.
#
# Then the objects are linked into one and every symbol still undefined must
# be on the short list below: what the compiler itself may call. So a core
# file that calls operator new, printf or anything else of a C library stops
# the build too. (Run with -P, this file is that last check.)
set(VOLQUILL_PURITY_ALLOWED_UNDEFINED
  memcpy memset memmove memcmp __cxa_pure_virtual
  __udivdi3 __umoddi3 __divdi3 __moddi3)

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${NM} -u ${OBJECT}
    OUTPUT_VARIABLE undefined_output RESULT_VARIABLE nm_result)
  if(NOT nm_result EQUAL 0)
    message(FATAL_ERROR "Core purity: nm failed on ${OBJECT}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${undefined_output}")
  set(offending)
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*U[ \t]+" "" symbol "${line}")
    string(STRIP "${symbol}" symbol)
    list(FIND VOLQUILL_PURITY_ALLOWED_UNDEFINED "${symbol}" allowed)
    if(allowed EQUAL -1)
      list(APPEND offending "${symbol}")
    endif()
  endforeach()
  if(offending)
    list(JOIN offending "\n  " offending_text)
    message(FATAL_ERROR
      "Core purity: the core calls what a DOS program does not have:\n  ${offending_text}")
  endif()
  return()
endif()

set(VOLQUILL_PURITY_FLAGS
  -std=c++20 -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti
  -fno-pie -fno-threadsafe-statics -Os -Wall -Wextra -Werror)
set(purity_stub_dir ${CMAKE_BINARY_DIR}/purity-include)
file(MAKE_DIRECTORY ${purity_stub_dir}/gnu)
file(TOUCH ${purity_stub_dir}/gnu/stubs-32.h)

# The check is a guard, not a part of the program: where the compiler
# cannot make 16-bit objects or the binutils are missing, the plain build
# goes on without it and says so. A test build insists on it.
find_program(VOLQUILL_PURITY_LD NAMES ld.bfd ld)
find_program(VOLQUILL_PURITY_NM NAMES nm)
if(NOT DEFINED VOLQUILL_PURITY_USABLE)
  set(probe ${CMAKE_BINARY_DIR}/purity-probe)
  file(WRITE ${probe}.cpp "#include <cstdint>\nuint32_t probe(uint32_t v) { return v * 3; }\n")
  set(usable OFF)
  if(VOLQUILL_PURITY_LD AND VOLQUILL_PURITY_NM)
    execute_process(
      COMMAND ${CMAKE_CXX_COMPILER} ${VOLQUILL_PURITY_FLAGS} -isystem ${purity_stub_dir}
              -c ${probe}.cpp -o ${probe}.o
      RESULT_VARIABLE compile_result OUTPUT_QUIET ERROR_QUIET)
    if(compile_result EQUAL 0)
      execute_process(
        COMMAND ${VOLQUILL_PURITY_LD} -m elf_i386 -r ${probe}.o -o ${probe}-linked.o
        RESULT_VARIABLE link_result OUTPUT_QUIET ERROR_QUIET)
      if(link_result EQUAL 0)
        set(usable ON)
      endif()
    endif()
  endif()
  set(VOLQUILL_PURITY_USABLE ${usable} CACHE BOOL "The compiler and binutils can run the core purity check")
endif()
if(NOT VOLQUILL_PURITY_USABLE)
  set(reason "${CMAKE_CXX_COMPILER} cannot make 16-bit objects or ld/nm is missing")
  if(VOLQUILL_TESTS)
    message(FATAL_ERROR "Core purity check: ${reason} (Debian packages g++ and binutils)")
  endif()
  message(STATUS "Core purity check: skipped, ${reason}")
  return()
endif()

set(purity_objects)
foreach(source ${VOLQUILL_CORE_SOURCES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
  string(REPLACE "/" "_" object_name ${rel})
  set(object ${CMAKE_BINARY_DIR}/purity/${object_name}.o)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/purity
    COMMAND ${CMAKE_CXX_COMPILER} ${VOLQUILL_PURITY_FLAGS}
            -isystem ${purity_stub_dir} -I${CMAKE_SOURCE_DIR}/src
            -MD -MF ${object}.d -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "Core purity: ${rel}"
    VERBATIM)
  list(APPEND purity_objects ${object})
endforeach()

# One relocatable object of the whole core, so that a symbol one core file
# defines and another uses counts as defined.
set(purity_core ${CMAKE_BINARY_DIR}/purity/core.o)
set(purity_stamp ${CMAKE_BINARY_DIR}/purity/core.checked)
add_custom_command(
  OUTPUT ${purity_stamp}
  COMMAND ${VOLQUILL_PURITY_LD} -m elf_i386 -r -o ${purity_core} ${purity_objects}
  COMMAND ${CMAKE_COMMAND} -DNM=${VOLQUILL_PURITY_NM} -DOBJECT=${purity_core}
          -P ${CMAKE_CURRENT_LIST_FILE}
  COMMAND ${CMAKE_COMMAND} -E touch ${purity_stamp}
  DEPENDS ${purity_objects} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Core purity: undefined symbols"
  VERBATIM)
add_custom_target(core_purity ALL DEPENDS ${purity_objects} ${purity_stamp})
