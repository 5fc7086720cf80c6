# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The Windows console program, build-windows/volquill.exe, cross-built with
# MinGW-w64 (cmake/MingwToolchain.cmake, the windows preset) and linked
# statically: nothing but Windows' own DLLs beside it. It is the core, the
# terminal home's portable rooms (the screen model and renderer, the clock's
# ticks, the emulated DOS kernel and the image volumes) and src/windows,
# which holds what is Windows' own; each source is listed by name.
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
# The portable rooms: the charset, the image volumes (image_file,
# image_open and shared_work_threads are POSIX files with siblings in
# src/windows/drives), the kernel without its drive table (Windows' drives
# are made in src/windows/drives, with start_place, the table's choice), the
# containers' own readers that stand on no library and the stand-ins of
# those that do, which this build has not.
foreach(name charset/cp437 charset/utf8_decoder
             volumes/dos_entry volumes/listing_memory volumes/dos_names volumes/dos_time volumes/drive_problem
             volumes/drive_status volumes/fat_layout volumes/fat_volume volumes/iso_volume
             volumes/partitions volumes/window_source
             kernel/dos_kernel kernel/dos_path kernel/find_record kernel/listing_cache
             kernel/drive_problems
             containers/container_format containers/disk_image_probe containers/cfi_probe
             containers/imd_source containers/memory_source containers/open_container containers/vhd_disk
             containers/without/archive_source containers/without/dsk_source
             containers/without/qcow_source containers/without/vhd_source
             containers/without/vmdk_source)
  list(APPEND VOLQUILL_WINDOWS_HOST_SOURCES ${_host}/${name}.cpp)
endforeach()
set(_windows ${CMAKE_SOURCE_DIR}/src/windows)
set(VOLQUILL_WINDOWS_SOURCES
  ${_windows}/console/console_cells.cpp ${_windows}/console/console_events.cpp
  ${_windows}/console/console_keys.cpp ${_windows}/console/console_session.cpp
  ${_windows}/drives/drive_list.cpp ${_windows}/drives/image_file.cpp
  ${_windows}/drives/image_open.cpp ${_windows}/drives/path_argument.cpp
  ${_windows}/drives/shared_work_here.cpp ${_windows}/drives/start_place.cpp
  ${_windows}/drives/windows_drives.cpp ${_windows}/drives/windows_folder_volume.cpp
  ${_windows}/system/standard_handles.cpp ${_windows}/system/wide_text.cpp
  ${_windows}/process_arguments.cpp ${_windows}/windows_help.cpp ${_windows}/windows_main.cpp
  ${_windows}/windows_process.cpp ${_windows}/windows_time.cpp)

add_executable(volquill ${VOLQUILL_CORE_SOURCES} ${VOLQUILL_WINDOWS_HOST_SOURCES}
               ${VOLQUILL_WINDOWS_SOURCES})
target_include_directories(volquill PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(volquill PRIVATE VOLQUILL_VERSION="${VOLQUILL_VERSION}"
                           UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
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
