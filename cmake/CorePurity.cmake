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

# The 16-bit flags are the DOS build's (cmake/SixteenBit.cmake), with every
# warning an error: the check is there to stop the build.
include(${CMAKE_CURRENT_LIST_DIR}/SixteenBit.cmake)
set(VOLQUILL_PURITY_FLAGS ${VOLQUILL_16BIT_FLAGS} -Werror)

# The check is a guard, not a part of the program: where the compiler
# cannot make 16-bit objects or the binutils are missing, the plain build
# goes on without it and says so. A test build insists on it.
if(NOT VOLQUILL_16BIT_USABLE OR NOT VOLQUILL_16BIT_NM)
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
    COMMAND ${CMAKE_CXX_COMPILER} ${VOLQUILL_PURITY_FLAGS} -I${CMAKE_SOURCE_DIR}/src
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
  COMMAND ${VOLQUILL_16BIT_LD} -m elf_i386 -r -o ${purity_core} ${purity_objects}
  COMMAND ${CMAKE_COMMAND} -DNM=${VOLQUILL_16BIT_NM} -DOBJECT=${purity_core}
          -P ${CMAKE_CURRENT_LIST_FILE}
  COMMAND ${CMAKE_COMMAND} -E touch ${purity_stamp}
  DEPENDS ${purity_objects} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Core purity: undefined symbols"
  VERBATIM)
add_custom_target(core_purity ALL DEPENDS ${purity_objects} ${purity_stamp})
