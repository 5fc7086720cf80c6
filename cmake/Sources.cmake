# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The program's sources, listed once for the three builds that compile
# them: the main one (CMakeLists.txt), the fuzz targets (fuzz/) and the
# bench programs (bench/). Each file is named: a new source file is added
# to its list here.
#
#   VOLQUILL_CORE_SOURCES  the freestanding core (tale, survey, screen, dos,
#                          text), also compiled as 16-bit code
#   VOLQUILL_HOST_SOURCES  the terminal home (src/host and its rooms) but its
#                          entry point, VOLQUILL_HOST_MAIN, the reader
#                          modules' loader, VOLQUILL_READER_LOADER, and the
#                          library-backed readers (cmake/Containers.cmake)
#   VOLQUILL_TEST_PLATFORM the fake platform the tests run the core on
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)

get_filename_component(VOLQUILL_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

set(VOLQUILL_CORE_SOURCES
  ${VOLQUILL_ROOT}/src/dos/dos_services.cpp
  ${VOLQUILL_ROOT}/src/screen/console.cpp
  ${VOLQUILL_ROOT}/src/screen/control_codes.cpp
  ${VOLQUILL_ROOT}/src/screen/critical_errors.cpp
  ${VOLQUILL_ROOT}/src/screen/error_messages.cpp
  ${VOLQUILL_ROOT}/src/screen/error_stop.cpp
  ${VOLQUILL_ROOT}/src/screen/frames.cpp
  ${VOLQUILL_ROOT}/src/screen/keyboard_wait.cpp
  ${VOLQUILL_ROOT}/src/screen/number_text.cpp
  ${VOLQUILL_ROOT}/src/screen/random.cpp
  ${VOLQUILL_ROOT}/src/screen/startup.cpp
  ${VOLQUILL_ROOT}/src/screen/system_services.cpp
  ${VOLQUILL_ROOT}/src/survey/capacity_figures.cpp
  ${VOLQUILL_ROOT}/src/survey/census_walk.cpp
  ${VOLQUILL_ROOT}/src/survey/disk_census.cpp
  ${VOLQUILL_ROOT}/src/survey/drive_context.cpp
  ${VOLQUILL_ROOT}/src/survey/root_file_census.cpp
  ${VOLQUILL_ROOT}/src/survey/root_subdirectory_census.cpp
  ${VOLQUILL_ROOT}/src/tale/closing_screen.cpp
  ${VOLQUILL_ROOT}/src/tale/driver.cpp
  ${VOLQUILL_ROOT}/src/tale/group_digits.cpp
  ${VOLQUILL_ROOT}/src/tale/opening_screen.cpp
  ${VOLQUILL_ROOT}/src/tale/option_words.cpp
  ${VOLQUILL_ROOT}/src/tale/page_one.cpp
  ${VOLQUILL_ROOT}/src/tale/page_two.cpp
  ${VOLQUILL_ROOT}/src/tale/screen_rows.cpp
  ${VOLQUILL_ROOT}/src/tale/title_banner.cpp)
# The library-backed readers, their stand-ins and bfio_file are not here:
# cmake/Containers.cmake adds them to the targets that read containers.
set(VOLQUILL_HOST_SOURCES
  ${VOLQUILL_ROOT}/src/host/charset/cp437.cpp
  ${VOLQUILL_ROOT}/src/host/charset/utf8_decoder.cpp
  ${VOLQUILL_ROOT}/src/host/command_tail.cpp
  ${VOLQUILL_ROOT}/src/host/containers/cfi_probe.cpp
  ${VOLQUILL_ROOT}/src/host/containers/container_format.cpp
  ${VOLQUILL_ROOT}/src/host/containers/disk_image_probe.cpp
  ${VOLQUILL_ROOT}/src/host/containers/imd_source.cpp
  ${VOLQUILL_ROOT}/src/host/containers/memory_source.cpp
  ${VOLQUILL_ROOT}/src/host/containers/open_container.cpp
  ${VOLQUILL_ROOT}/src/host/containers/modules/sha256.cpp
  ${VOLQUILL_ROOT}/src/host/containers/teledisk_unpack.cpp
  ${VOLQUILL_ROOT}/src/host/containers/vhd_disk.cpp
  ${VOLQUILL_ROOT}/src/host/diagnostics.cpp
  ${VOLQUILL_ROOT}/src/host/drive_argument.cpp
  ${VOLQUILL_ROOT}/src/host/drive_list.cpp
  ${VOLQUILL_ROOT}/src/host/events/blinking_clock.cpp
  ${VOLQUILL_ROOT}/src/host/events/event_loop.cpp
  ${VOLQUILL_ROOT}/src/host/events/instant_waits.cpp
  ${VOLQUILL_ROOT}/src/host/events/key_parser.cpp
  ${VOLQUILL_ROOT}/src/host/events/terminal_keyboard.cpp
  ${VOLQUILL_ROOT}/src/host/events/tick_clock.cpp
  ${VOLQUILL_ROOT}/src/host/folders/dosattrib_value.cpp
  ${VOLQUILL_ROOT}/src/host/folders/folder_attributes.cpp
  ${VOLQUILL_ROOT}/src/host/folders/folder_volume.cpp
  ${VOLQUILL_ROOT}/src/host/folders/name_block.cpp
  ${VOLQUILL_ROOT}/src/host/folders/read_ahead_volume.cpp
  ${VOLQUILL_ROOT}/src/host/folders/xattr_at.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/deferred_volume.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/dos_kernel.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/dos_path.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/drive_opening.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/drive_problems.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/drive_settings.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/drive_table.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/find_record.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/foreign_formats.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/host_dos.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/image_ahead.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/listing_cache.cpp
  ${VOLQUILL_ROOT}/src/host/kernel/surveyed_drive.cpp
  ${VOLQUILL_ROOT}/src/host/last_resort.cpp
  ${VOLQUILL_ROOT}/src/host/linux/linux_calls.cpp
  ${VOLQUILL_ROOT}/src/host/posix_process.cpp
  ${VOLQUILL_ROOT}/src/host/standard_descriptors.cpp
  ${VOLQUILL_ROOT}/src/host/stdout_text.cpp
  ${VOLQUILL_ROOT}/src/host/terminal/blink_mode.cpp
  ${VOLQUILL_ROOT}/src/host/terminal/capabilities.cpp
  ${VOLQUILL_ROOT}/src/host/terminal/display.cpp
  ${VOLQUILL_ROOT}/src/host/terminal/glyph_table.cpp
  ${VOLQUILL_ROOT}/src/host/terminal/renderer.cpp
  ${VOLQUILL_ROOT}/src/host/terminal/screen_model.cpp
  ${VOLQUILL_ROOT}/src/host/terminal/terminal_session.cpp
  ${VOLQUILL_ROOT}/src/host/terminal/terminfo.cpp
  ${VOLQUILL_ROOT}/src/host/terminal/terminfo_database.cpp
  ${VOLQUILL_ROOT}/src/host/usage.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/dos_entry.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/listing_memory.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/dos_names.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/dos_time.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/drive_problem.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/drive_status.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/fat_layout.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/fat_volume.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/image_file.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/image_open.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/iso_volume.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/partitions.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/shared_work_threads.cpp
  ${VOLQUILL_ROOT}/src/host/volumes/window_source.cpp
  ${VOLQUILL_ROOT}/src/host/working_directory.cpp)
# SHA-256 by the processor's own instructions, where the build's processor
# has a file for them.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  list(APPEND VOLQUILL_HOST_SOURCES ${VOLQUILL_ROOT}/src/host/containers/modules/sha256_x86.cpp)
else()
  list(APPEND VOLQUILL_HOST_SOURCES ${VOLQUILL_ROOT}/src/host/containers/modules/sha256_other_processors.cpp)
endif()
set(VOLQUILL_HOST_MAIN ${VOLQUILL_ROOT}/src/host/main.cpp)
# What the program has of the reader modules: its loader. What each module
# holds besides its reader is cmake/Containers.cmake's.
set(VOLQUILL_READER_LOADER ${VOLQUILL_ROOT}/src/host/containers/modules/reader_loader.cpp)
set(VOLQUILL_TEST_PLATFORM ${VOLQUILL_ROOT}/tests/support/fake_pc.cpp)

# The whole program but its entry point, with the fake platform, in one
# static library: what a fuzz target or a bench program links. The caller
# then adds the disk containers' readers (volquill_containers,
# cmake/Containers.cmake).
function(volquill_program_library target)
  add_library(${target} STATIC ${VOLQUILL_CORE_SOURCES} ${VOLQUILL_HOST_SOURCES} ${VOLQUILL_TEST_PLATFORM})
  target_include_directories(${target} PUBLIC ${VOLQUILL_ROOT}/src ${VOLQUILL_ROOT}/tests)
  target_compile_definitions(${target} PUBLIC VOLQUILL_VERSION="${VOLQUILL_VERSION}")
endfunction()
