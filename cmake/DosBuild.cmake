# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The real DOS build: build/dos/VOLQUILL.COM, the core compiled a second
# time as 16-bit code for the tiny model (one 64 KB segment, loaded at 100h)
# with the platform services of src/dosbuild over the BIOS and DOS
# interrupts, and build/dos/VQTEST.COM, the same program with a keyboard that
# records the screen and presses a key at every key wait. build/dos/VQCHECK.COM
# checks the DOS build's own machinery (the INT 24h handler, the vectors, far
# transfer areas, 64-bit division) as 16-bit code.
#
# Every object is compiled by a custom command with the 16-bit flags of
# cmake/SixteenBit.cmake and this file's own. Only the GNU compiler makes
# such a program (-m16 and its linker's ways); without it the DOS build is
# left out. The DOS tests are declared in tests/dosbox/CMakeLists.txt.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(STATUS "DOS build: skipped, it needs g++ (-m16)")
  return()
endif()

set(VOLQUILL_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
include(${CMAKE_CURRENT_LIST_DIR}/SixteenBit.cmake)
# The 16-bit flags and, for a .COM file of one segment, no unwind tables,
# no protections that need a C library or a 32-bit stack, and every
# function in a section of its own for the linker to drop.
set(VOLQUILL_DOS_FLAGS ${VOLQUILL_16BIT_FLAGS}
  -fno-asynchronous-unwind-tables -fno-stack-protector -fcf-protection=none
  -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections -DVOLQUILL_VERSION=\"${PROJECT_VERSION}\")

if(NOT VOLQUILL_16BIT_USABLE OR NOT VOLQUILL_16BIT_OBJDUMP OR NOT VOLQUILL_16BIT_OBJCOPY)
  message(STATUS "DOS build: skipped, ${CMAKE_CXX_COMPILER} cannot make 16-bit code")
  return()
endif()

# Compiles one source for DOS; the object's path goes into out_var.
function(volquill_dos_object source out_var)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
  string(REPLACE "/" "_" name ${rel})
  set(object ${VOLQUILL_DOS_DIR}/obj/${name}.o)
  get_filename_component(extension ${source} LAST_EXT)
  if(extension STREQUAL ".S")
    set(flags -m16 -march=i386)
  else()
    set(flags ${VOLQUILL_DOS_FLAGS} -I${CMAKE_SOURCE_DIR}/src)
  endif()
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VOLQUILL_DOS_DIR}/obj
    COMMAND ${CMAKE_CXX_COMPILER} ${flags} -MD -MF ${object}.d -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "DOS: ${rel}"
    VERBATIM)
  set(${out_var} ${object} PARENT_SCOPE)
endfunction()

set(dos_core_objects)
foreach(source ${VOLQUILL_CORE_SOURCES})
  volquill_dos_object(${source} object)
  list(APPEND dos_core_objects ${object})
endforeach()

# The DOS home but its entry points (main, test_main, check_main) and its
# start-up code, which come below one by one.
set(_dos ${CMAKE_SOURCE_DIR}/src/dosbuild)
set(dos_platform_sources
  ${_dos}/command_options.cpp
  ${_dos}/critical_error_gate.cpp
  ${_dos}/dos_process.cpp
  ${_dos}/interrupt_handlers.S
  ${_dos}/long_division.cpp
  ${_dos}/real_dos.cpp
  ${_dos}/runtime.cpp
  ${_dos}/screen_recorder.cpp
  ${_dos}/bios/bios_clock.cpp
  ${_dos}/bios/bios_keyboard.cpp
  ${_dos}/bios/bios_video.cpp)
set(dos_platform_objects)
foreach(source ${dos_platform_sources})
  volquill_dos_object(${source} object)
  list(APPEND dos_platform_objects ${object})
endforeach()
volquill_dos_object(${CMAKE_SOURCE_DIR}/src/dosbuild/startup.S dos_startup_object)
volquill_dos_object(${CMAKE_SOURCE_DIR}/src/dosbuild/main.cpp dos_main_object)
volquill_dos_object(${CMAKE_SOURCE_DIR}/src/dosbuild/test_main.cpp dos_test_main_object)
volquill_dos_object(${CMAKE_SOURCE_DIR}/src/dosbuild/check_main.cpp dos_check_main_object)

# Links one .COM file: the start-up first, then its main, the platform and
# the core. The link script also works out whether the program holds x87
# instructions and prints the size.
set(dos_linker_script ${CMAKE_SOURCE_DIR}/src/dosbuild/volquill.ld)
function(volquill_dos_program name main_object)
  set(program ${VOLQUILL_DOS_DIR}/${name}.COM)
  set(objects ${dos_startup_object} ${main_object} ${dos_platform_objects} ${dos_core_objects})
  string(REPLACE ";" "|" object_list "${objects}")
  add_custom_command(
    OUTPUT ${program}
    COMMAND ${CMAKE_COMMAND}
            -DLINKER=${VOLQUILL_16BIT_LD} -DOBJDUMP=${VOLQUILL_16BIT_OBJDUMP}
            -DOBJCOPY=${VOLQUILL_16BIT_OBJCOPY}
            -DLINKER_SCRIPT=${dos_linker_script} -DPROGRAM=${program}
            -DOBJECTS=${object_list}
            -P ${CMAKE_SOURCE_DIR}/src/dosbuild/link_com.cmake
    DEPENDS ${objects} ${dos_linker_script} ${CMAKE_SOURCE_DIR}/src/dosbuild/link_com.cmake
    COMMENT "DOS: linking ${name}.COM"
    VERBATIM)
endfunction()

volquill_dos_program(VOLQUILL ${dos_main_object})
volquill_dos_program(VQTEST ${dos_test_main_object})
volquill_dos_program(VQCHECK ${dos_check_main_object})

# The DOS programs are part of every build, and a DOS build that fails is a
# failed build. -DVOLQUILL_DOS_IN_ALL=OFF builds them only on request
# (target volquill_dos) and leaves out their tests.
option(VOLQUILL_DOS_IN_ALL "Build the DOS programs with every build" ON)
if(VOLQUILL_DOS_IN_ALL)
  set(dos_all ALL)
else()
  set(dos_all)
endif()
add_custom_target(volquill_dos ${dos_all}
  DEPENDS ${VOLQUILL_DOS_DIR}/VOLQUILL.COM ${VOLQUILL_DOS_DIR}/VQTEST.COM
          ${VOLQUILL_DOS_DIR}/VQCHECK.COM)
