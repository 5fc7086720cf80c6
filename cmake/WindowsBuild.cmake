# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The Windows console program, build-windows/volquill.exe, cross-built with
# MinGW-w64 (cmake/MingwToolchain.cmake, the windows preset) and linked
# statically: nothing but Windows' own DLLs beside it. It is the core, the
# terminal home's portable rooms (the screen model and renderer, the clock's
# ticks, the emulated DOS kernel and the image volumes) and src/windows,
# which holds what is Windows' own; the POSIX files are left out by name.
# Beside it, volquill-windows.zip holds the program and its manual as text.
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Warnings.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Sources.cmake)
# The table of library-backed readers (only the table: no library is looked for).
include(${CMAKE_CURRENT_LIST_DIR}/Containers.cmake)

option(VOLQUILL_TESTS "Build the tests (run under Wine)" OFF)

set(_host ${CMAKE_SOURCE_DIR}/src/host)
set(VOLQUILL_WINDOWS_HOST_SOURCES
  ${_host}/usage.cpp ${_host}/diagnostics.cpp ${_host}/command_tail.cpp ${_host}/stdout_text.cpp
  ${_host}/terminal/screen_model.cpp ${_host}/terminal/renderer.cpp ${_host}/terminal/display.cpp
  ${_host}/terminal/blink_mode.cpp
  ${_host}/events/tick_clock.cpp ${_host}/events/blinking_clock.cpp ${_host}/events/instant_waits.cpp)
file(GLOB _portable CONFIGURE_DEPENDS
  ${_host}/charset/*.cpp ${_host}/volumes/*.cpp ${_host}/containers/without/*.cpp)
# POSIX files with a sibling in src/windows/drives (image_file, image_open,
# shared_work_here).
list(FILTER _portable EXCLUDE REGEX "/(image_file|image_open|shared_work_threads)\\.cpp$")
# The kernel without its drive table, which is the host's: Windows' drives
# are made in src/windows/drives (with start_place, the table's choice).
foreach(name dos_kernel dos_path find_record listing_cache drive_problems)
  list(APPEND _portable ${_host}/kernel/${name}.cpp)
endforeach()
# The containers' own readers that stand on no library; the library-backed
# ones, which this build has not, come as their stand-ins from without/.
foreach(name container_format disk_image_probe cfi_probe imd_source memory_source open_container)
  list(APPEND _portable ${_host}/containers/${name}.cpp)
endforeach()
list(APPEND VOLQUILL_WINDOWS_HOST_SOURCES ${_portable})
file(GLOB_RECURSE VOLQUILL_WINDOWS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/windows/*.cpp)

add_executable(volquill ${VOLQUILL_CORE_SOURCES} ${VOLQUILL_WINDOWS_HOST_SOURCES}
               ${VOLQUILL_WINDOWS_SOURCES})
target_include_directories(volquill PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(volquill PRIVATE VOLQUILL_VERSION="${VOLQUILL_VERSION}"
                           UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
# What MinGW's C library lacks of what the shared rooms use, before every file.
# What MinGW's C library lacks of what the shared rooms use: before every
# file, and as stand-ins for two POSIX headers (src/windows/posix).
target_compile_options(volquill PRIVATE -include ${CMAKE_SOURCE_DIR}/src/windows/mingw_compat.h
                       -idirafter ${CMAKE_SOURCE_DIR}/src/windows/posix)
target_compile_definitions(volquill PRIVATE _POSIX_THREAD_SAFE_FUNCTIONS=200112L)
target_link_options(volquill PRIVATE -static -s)
volquill_set_warnings(volquill)
message(STATUS "Windows console program: ${CMAKE_BINARY_DIR}/volquill.exe")

# The zip a Windows user unpacks: the program and the manual page as text
# (groff, Debian's groff-base), with Windows' line ends.
find_program(VOLQUILL_GROFF groff)
if(VOLQUILL_GROFF)
  set(_manual ${CMAKE_BINARY_DIR}/volquill.txt)
  add_custom_command(
    OUTPUT ${_manual}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${VOLQUILL_GROFF} -DPAGE=${CMAKE_SOURCE_DIR}/doc/volquill.1
            -DOUT=${_manual} -P ${CMAKE_CURRENT_LIST_DIR}/ManualText.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/volquill.1 ${CMAKE_CURRENT_LIST_DIR}/ManualText.cmake
    COMMENT "The manual as text" VERBATIM)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/volquill-windows.zip
    COMMAND ${CMAKE_COMMAND} -E tar cf volquill-windows.zip --format=zip volquill.exe volquill.txt
    DEPENDS volquill ${_manual}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Packing volquill-windows.zip" VERBATIM)
  add_custom_target(volquill_windows_zip ALL DEPENDS ${CMAKE_BINARY_DIR}/volquill-windows.zip)
else()
  message(STATUS "Windows zip: off (groff, Debian package groff-base, makes the manual's text)")
endif()

if(VOLQUILL_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
