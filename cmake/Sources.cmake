# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The program's sources, listed once for the three builds that compile
# them: the main one (CMakeLists.txt), the fuzz targets (fuzz/) and the
# bench programs (bench/). A new source file in a room is found here by
# every build; a new room is added here.
#
#   VOLQUILL_CORE_SOURCES  the freestanding core (tale, survey, screen, dos,
#                          text), also compiled as 16-bit code
#   VOLQUILL_HOST_SOURCES  the POSIX home (src/host and its rooms) but its
#                          entry point, VOLQUILL_HOST_MAIN, and the reader
#                          modules' loader, VOLQUILL_READER_LOADER
#   VOLQUILL_TEST_PLATFORM the fake platform the tests run the core on
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)

get_filename_component(VOLQUILL_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

file(GLOB VOLQUILL_CORE_SOURCES CONFIGURE_DEPENDS
  ${VOLQUILL_ROOT}/src/tale/*.cpp ${VOLQUILL_ROOT}/src/survey/*.cpp
  ${VOLQUILL_ROOT}/src/screen/*.cpp ${VOLQUILL_ROOT}/src/dos/*.cpp
  ${VOLQUILL_ROOT}/src/text/*.cpp)
file(GLOB_RECURSE VOLQUILL_HOST_SOURCES CONFIGURE_DEPENDS ${VOLQUILL_ROOT}/src/host/*.cpp)
set(VOLQUILL_HOST_MAIN ${VOLQUILL_ROOT}/src/host/main.cpp)
list(REMOVE_ITEM VOLQUILL_HOST_SOURCES ${VOLQUILL_HOST_MAIN})
# What the program has of the reader modules (its loader) and what each
# module holds besides its reader: neither is part of the host library.
list(FILTER VOLQUILL_HOST_SOURCES EXCLUDE REGEX "/containers/modules/")
set(VOLQUILL_READER_LOADER ${VOLQUILL_ROOT}/src/host/containers/modules/reader_loader.cpp)
set(VOLQUILL_TEST_PLATFORM ${VOLQUILL_ROOT}/tests/support/fake_pc.cpp)

# The whole program but its entry point, with the fake platform, in one
# static library: what a fuzz target or a bench program links. A source
# given after the name stands in for the program's file of the same name
# (the bench's folder volume held to one thread). The caller then chooses
# the disk containers' readers (volquill_containers, cmake/Containers.cmake).
function(volquill_program_library target)
  set(sources ${VOLQUILL_CORE_SOURCES} ${VOLQUILL_HOST_SOURCES})
  foreach(replacement ${ARGN})
    get_filename_component(name ${replacement} NAME)
    list(FILTER sources EXCLUDE REGEX "/${name}$")
    list(APPEND sources ${replacement})
  endforeach()
  add_library(${target} STATIC ${sources} ${VOLQUILL_TEST_PLATFORM})
  target_include_directories(${target} PUBLIC ${VOLQUILL_ROOT}/src ${VOLQUILL_ROOT}/tests)
  target_compile_definitions(${target} PUBLIC VOLQUILL_VERSION="${VOLQUILL_VERSION}")
endfunction()
