# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The page build: build/web/ with index.html, the scripts, the stylesheet,
# and the program (volquill.wasm) and the demo floppy as scripts of their
# own (program.js, demo.js: their bytes in base64, so that the page works
# opened as a file, where it may fetch nothing), made by Debian's clang for wasm32-wasi
# (clang, lld, wasi-libc, libc++-dev-wasm32, libclang-rt-dev-wasm32). The
# main build's compiler is g++, so these are custom commands of their own
# rather than targets of the main toolchain.

find_program(VOLQUILL_WASM_CXX NAMES clang++ clang++-14)
set(VOLQUILL_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(VOLQUILL_WEB_OK OFF)
if(VOLQUILL_WASM_CXX)
  set(_probe ${CMAKE_BINARY_DIR}/web-probe)
  file(WRITE ${_probe}/probe.cpp "#include <memory>\n#include <string>\nint main() { return std::string(\"a\").size(); }\n")
  execute_process(
    COMMAND ${VOLQUILL_WASM_CXX} --target=wasm32-wasi -fno-exceptions probe.cpp -o probe.wasm
    WORKING_DIRECTORY ${_probe} RESULT_VARIABLE _probe_result OUTPUT_QUIET ERROR_QUIET)
  if(_probe_result EQUAL 0)
    set(VOLQUILL_WEB_OK ON)
  endif()
endif()

if(NOT VOLQUILL_WEB_OK)
  if(VOLQUILL_TESTS)
    # A build with tests insists on what they need.
    message(FATAL_ERROR "The page's tests need clang++ --target=wasm32-wasi: install clang lld wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32 (tools/test-packages.txt)")
  endif()
  message(STATUS "Web page: off (clang++ --target=wasm32-wasi does not build: install clang lld wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32)")
  return()
endif()

# The core, the kernel and the image volumes as the terminal build has them,
# less what needs a POSIX host (the host folders, the drive table's paths,
# threads); of the containers, the ones that need no library: the formats
# by their signatures, the disk probe and the ImageDisk reader.
include(${CMAKE_CURRENT_LIST_DIR}/Sources.cmake)
set(VOLQUILL_WEB_SOURCES
  ${CMAKE_SOURCE_DIR}/src/host/kernel/deferred_volume.cpp
  ${CMAKE_SOURCE_DIR}/src/host/kernel/dos_kernel.cpp
  ${CMAKE_SOURCE_DIR}/src/host/kernel/dos_path.cpp
  ${CMAKE_SOURCE_DIR}/src/host/kernel/drive_opening.cpp
  ${CMAKE_SOURCE_DIR}/src/host/kernel/drive_problems.cpp
  ${CMAKE_SOURCE_DIR}/src/host/kernel/drive_settings.cpp
  ${CMAKE_SOURCE_DIR}/src/host/kernel/find_record.cpp
  ${CMAKE_SOURCE_DIR}/src/host/kernel/foreign_formats.cpp
  ${CMAKE_SOURCE_DIR}/src/host/kernel/listing_cache.cpp
  ${CMAKE_SOURCE_DIR}/src/host/volumes/dos_entry.cpp
  ${CMAKE_SOURCE_DIR}/src/host/volumes/dos_names.cpp
  ${CMAKE_SOURCE_DIR}/src/host/volumes/dos_time.cpp
  ${CMAKE_SOURCE_DIR}/src/host/volumes/drive_problem.cpp
  ${CMAKE_SOURCE_DIR}/src/host/volumes/drive_status.cpp
  ${CMAKE_SOURCE_DIR}/src/host/volumes/fat_layout.cpp
  ${CMAKE_SOURCE_DIR}/src/host/volumes/fat_volume.cpp
  ${CMAKE_SOURCE_DIR}/src/host/volumes/image_file.cpp
  ${CMAKE_SOURCE_DIR}/src/host/volumes/image_open.cpp
  ${CMAKE_SOURCE_DIR}/src/host/volumes/iso_volume.cpp
  ${CMAKE_SOURCE_DIR}/src/host/volumes/partitions.cpp
  ${CMAKE_SOURCE_DIR}/src/host/volumes/window_source.cpp
  ${CMAKE_SOURCE_DIR}/src/web/image_source.cpp
  ${CMAKE_SOURCE_DIR}/src/web/listing_memory_here.cpp
  ${CMAKE_SOURCE_DIR}/src/web/page_clock.cpp
  ${CMAKE_SOURCE_DIR}/src/web/page_main.cpp
  ${CMAKE_SOURCE_DIR}/src/web/page_process.cpp
  ${CMAKE_SOURCE_DIR}/src/web/picked_folder.cpp
  ${CMAKE_SOURCE_DIR}/src/web/shared_work_here.cpp
  ${CMAKE_SOURCE_DIR}/src/web/start_place.cpp
  ${VOLQUILL_CORE_SOURCES}
  ${CMAKE_SOURCE_DIR}/src/host/containers/container_format.cpp
  ${CMAKE_SOURCE_DIR}/src/host/containers/disk_image_probe.cpp
  ${CMAKE_SOURCE_DIR}/src/host/containers/imd_source.cpp
  ${CMAKE_SOURCE_DIR}/src/host/containers/memory_source.cpp
  ${CMAKE_SOURCE_DIR}/src/host/events/key_parser.cpp
  ${CMAKE_SOURCE_DIR}/src/host/charset/cp437.cpp
  ${CMAKE_SOURCE_DIR}/src/host/charset/utf8_decoder.cpp
  ${CMAKE_SOURCE_DIR}/src/host/terminal/screen_model.cpp)

# One object a source, so that the build compiles them side by side.
set(VOLQUILL_WASM_FLAGS --target=wasm32-wasi -std=c++20 -Os -fno-exceptions -fno-rtti
    -Wall -Wextra -include ${CMAKE_SOURCE_DIR}/src/web/wasi_compat.h -I${CMAKE_SOURCE_DIR}/src)
set(VOLQUILL_WASM_OBJECTS)
foreach(_source ${VOLQUILL_WEB_SOURCES})
  file(RELATIVE_PATH _relative ${CMAKE_SOURCE_DIR}/src ${_source})
  set(_object ${CMAKE_BINARY_DIR}/web-objects/${_relative}.o)
  get_filename_component(_object_dir ${_object} DIRECTORY)
  add_custom_command(
    OUTPUT ${_object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_object_dir}
    COMMAND ${VOLQUILL_WASM_CXX} ${VOLQUILL_WASM_FLAGS} -MD -MF ${_object}.d -c ${_source} -o ${_object}
    DEPENDS ${_source} ${CMAKE_SOURCE_DIR}/src/web/wasi_compat.h
    DEPFILE ${_object}.d
    COMMENT "Compiling ${_relative} for the page"
    VERBATIM)
  list(APPEND VOLQUILL_WASM_OBJECTS ${_object})
endforeach()

set(_wasm ${CMAKE_BINARY_DIR}/web-objects/volquill.wasm)
# The linker's 64 KiB stack is less than the ImageDisk reader's buffer.
set(VOLQUILL_WASM_STACK 1048576)
add_custom_command(
  OUTPUT ${_wasm}
  COMMAND ${VOLQUILL_WASM_CXX} --target=wasm32-wasi -mexec-model=reactor -Wl,--gc-sections -Wl,--strip-all
          -Wl,-z,stack-size=${VOLQUILL_WASM_STACK}
          -o ${_wasm} ${VOLQUILL_WASM_OBJECTS}
  DEPENDS ${VOLQUILL_WASM_OBJECTS}
  COMMENT "Linking the page's volquill.wasm"
  VERBATIM)

# A file's bytes as a page script.
function(volquill_web_embed name input output)
  add_custom_command(
    OUTPUT ${VOLQUILL_WEB_DIR}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VOLQUILL_WEB_DIR}
    COMMAND sh ${CMAKE_SOURCE_DIR}/src/web/embed_base64.sh ${name} ${input} ${VOLQUILL_WEB_DIR}/${output}
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/src/web/embed_base64.sh
    VERBATIM)
endfunction()
volquill_web_embed(VQ_PROGRAM ${_wasm} program.js)

set(VOLQUILL_WEB_FILES index.html volquill.js tale_run.js images.js folders.js keys.js screen_view.js)
set(VOLQUILL_WEB_OUTPUTS ${VOLQUILL_WEB_DIR}/program.js)
foreach(_file ${VOLQUILL_WEB_FILES})
  add_custom_command(
    OUTPUT ${VOLQUILL_WEB_DIR}/${_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/web/page/${_file} ${VOLQUILL_WEB_DIR}/${_file}
    DEPENDS ${CMAKE_SOURCE_DIR}/src/web/page/${_file}
    VERBATIM)
  list(APPEND VOLQUILL_WEB_OUTPUTS ${VOLQUILL_WEB_DIR}/${_file})
endforeach()

# The screen's font, so that frames and blocks join in every browser:
# DejaVu Sans Mono (fonts-dejavu-core, whose licence lets it be cut down
# and passed on), cut down by fontTools (python3-fonttools,
# python3-brotli for WOFF2) to the 256 glyphs of code page 437 and put in
# the stylesheet. Without them the page falls back on the visitor's fonts.
set(VOLQUILL_SCREEN_FONT /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf)
find_program(VOLQUILL_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(_font_ok OFF)
if(VOLQUILL_FONT_PYTHON AND EXISTS ${VOLQUILL_SCREEN_FONT})
  execute_process(COMMAND ${VOLQUILL_FONT_PYTHON} -c "import fontTools.subset, brotli"
                  RESULT_VARIABLE _font_probe OUTPUT_QUIET ERROR_QUIET)
  if(_font_probe EQUAL 0)
    set(_font_ok ON)
  endif()
endif()
set(_stylesheet ${CMAKE_SOURCE_DIR}/src/web/page/volquill.css)
if(_font_ok)
  add_executable(volquill_font_glyphs ${CMAKE_SOURCE_DIR}/src/web/font_glyphs.cpp
                 ${CMAKE_SOURCE_DIR}/src/host/charset/cp437.cpp)
  target_include_directories(volquill_font_glyphs PRIVATE ${CMAKE_SOURCE_DIR}/src)
  volquill_set_warnings(volquill_font_glyphs)
  set(_glyphs ${CMAKE_BINARY_DIR}/web-objects/glyphs.txt)
  set(_font ${CMAKE_BINARY_DIR}/web-objects/screen.woff2)
  add_custom_command(
    OUTPUT ${_font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-objects
    COMMAND sh -c "\"$1\" > \"$2\"" sh $<TARGET_FILE:volquill_font_glyphs> ${_glyphs}
    COMMAND ${VOLQUILL_FONT_PYTHON} -m fontTools.subset ${VOLQUILL_SCREEN_FONT} --unicodes-file=${_glyphs}
            --flavor=woff2 --no-hinting --layout-features= --name-IDs=* --output-file=${_font}
    DEPENDS volquill_font_glyphs ${VOLQUILL_SCREEN_FONT}
    COMMENT "Cutting the page's screen font down to code page 437"
    VERBATIM)
  add_custom_command(
    OUTPUT ${VOLQUILL_WEB_DIR}/volquill.css
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VOLQUILL_WEB_DIR}
    COMMAND sh ${CMAKE_SOURCE_DIR}/src/web/embed_font.sh ${_font} ${_stylesheet} ${VOLQUILL_WEB_DIR}/volquill.css
    DEPENDS ${_font} ${_stylesheet} ${CMAKE_SOURCE_DIR}/src/web/embed_font.sh
    VERBATIM)
else()
  if(VOLQUILL_TESTS)
    message(FATAL_ERROR "The page's tests need its screen font: install fonts-dejavu-core python3-fonttools python3-brotli (tools/test-packages.txt)")
  endif()
  message(STATUS "Web page: the visitor's fonts (no ${VOLQUILL_SCREEN_FONT}, or no python3-fonttools and python3-brotli)")
  add_custom_command(
    OUTPUT ${VOLQUILL_WEB_DIR}/volquill.css
    COMMAND ${CMAKE_COMMAND} -E copy ${_stylesheet} ${VOLQUILL_WEB_DIR}/volquill.css
    DEPENDS ${_stylesheet}
    VERBATIM)
endif()
list(APPEND VOLQUILL_WEB_OUTPUTS ${VOLQUILL_WEB_DIR}/volquill.css)

find_program(VOLQUILL_MKFS_FAT NAMES mkfs.fat PATHS /usr/sbin /sbin)
find_program(VOLQUILL_MCOPY NAMES mcopy)
if(VOLQUILL_MKFS_FAT AND VOLQUILL_MCOPY)
  set(_demo ${CMAKE_BINARY_DIR}/web-objects/demo.img.gz)
  add_custom_command(
    OUTPUT ${_demo}
    COMMAND sh ${CMAKE_SOURCE_DIR}/src/web/make_demo_floppy.sh ${VOLQUILL_MKFS_FAT} ${_demo}
    DEPENDS ${CMAKE_SOURCE_DIR}/src/web/make_demo_floppy.sh
    COMMENT "Making the page's demo floppy"
    VERBATIM)
  volquill_web_embed(VQ_DEMO_FLOPPY ${_demo} demo.js)
  list(APPEND VOLQUILL_WEB_OUTPUTS ${VOLQUILL_WEB_DIR}/demo.js)
else()
  message(STATUS "Web page: no demo floppy (mkfs.fat and mtools make it)")
endif()

# Left by builds from before the program and the demo were scripts.
file(REMOVE ${VOLQUILL_WEB_DIR}/volquill.wasm ${VOLQUILL_WEB_DIR}/demo.img.gz)
add_custom_target(volquill_web ALL DEPENDS ${VOLQUILL_WEB_OUTPUTS})
message(STATUS "Web page: ${VOLQUILL_WEB_DIR} (python3 -m http.server -d ${VOLQUILL_WEB_DIR})")

# The page's tests: here rather than in tests/, as they need the page.
if(VOLQUILL_TESTS)
  add_subdirectory(tests/web)
endif()
