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
# Every object is compiled by a custom command with flags that are entirely
# this file's: nothing of the host build's flags (warnings, sanitizers,
# coverage of other presets) may reach 16-bit code. Only the GNU compiler
# makes such code (-m16); without it the DOS build is left out.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(STATUS "DOS build: skipped, it needs g++ (-m16)")
  return()
endif()

set(VOLQUILL_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
set(dos_include_dir ${VOLQUILL_DOS_DIR}/include)
# The host's C++ headers ask for the 32-bit libc stubs, of which the
# freestanding code uses nothing.
if(NOT EXISTS ${dos_include_dir}/gnu/stubs-32.h)
  file(WRITE ${dos_include_dir}/gnu/stubs-32.h "")
endif()

set(VOLQUILL_DOS_FLAGS
  -std=c++20 -m16 -march=i386 -Os
  -ffreestanding -fno-exceptions -fno-rtti -fno-pie -fno-threadsafe-statics
  -fno-asynchronous-unwind-tables -fno-stack-protector -fcf-protection=none
  -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections
  -Wall -Wextra -DVOLQUILL_VERSION=\"${PROJECT_VERSION}\")

find_program(VOLQUILL_DOS_LD NAMES ld.bfd ld)
find_program(VOLQUILL_DOS_OBJDUMP NAMES objdump)
find_program(VOLQUILL_DOS_OBJCOPY NAMES objcopy)
if(NOT DEFINED VOLQUILL_DOS_USABLE)
  set(probe ${VOLQUILL_DOS_DIR}/probe)
  file(WRITE ${probe}.cpp "#include <cstdint>\nuint32_t probe(uint32_t v) { return v * 3; }\n")
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} ${VOLQUILL_DOS_FLAGS} -isystem ${dos_include_dir}
            -c ${probe}.cpp -o ${probe}.o
    RESULT_VARIABLE compile_result OUTPUT_QUIET ERROR_QUIET)
  set(link_result 1)
  if(compile_result EQUAL 0 AND VOLQUILL_DOS_LD AND VOLQUILL_DOS_OBJDUMP AND VOLQUILL_DOS_OBJCOPY)
    execute_process(
      COMMAND ${VOLQUILL_DOS_LD} -m elf_i386 -r ${probe}.o -o ${probe}-linked.o
      RESULT_VARIABLE link_result OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(link_result EQUAL 0)
    set(usable ON)
  else()
    set(usable OFF)
  endif()
  set(VOLQUILL_DOS_USABLE ${usable} CACHE BOOL "The compiler and linker can make the DOS build")
endif()
if(NOT VOLQUILL_DOS_USABLE)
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
    set(flags ${VOLQUILL_DOS_FLAGS} -isystem ${dos_include_dir} -I${CMAKE_SOURCE_DIR}/src)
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

file(GLOB dos_platform_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/dosbuild/*.cpp ${CMAKE_SOURCE_DIR}/src/dosbuild/*.S)
list(FILTER dos_platform_sources EXCLUDE REGEX ".*/(main|test_main|check_main|startup)\\.(cpp|S)$")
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
            -DLINKER=${VOLQUILL_DOS_LD} -DOBJDUMP=${VOLQUILL_DOS_OBJDUMP}
            -DOBJCOPY=${VOLQUILL_DOS_OBJCOPY}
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

# The comparison with the terminal build: a DOS emulator runs VQTEST.COM,
# the host tool runs the same program in-process with the host DOS kernel,
# and tests/dosbox/screens_test.py compares every screen and the cursor.
# Two emulators: DOSBox 0.74 (DOS 5.0; FAT12, FAT16, a host folder) and
# DOSBox-X from the npm package emulators under node (DOS 7.10; FAT32 too),
# which `npm ci --prefix tests/dosbox/node` installs. Each case is its own
# test so that ctest runs them side by side; each takes ten to fifteen
# seconds of the program's own pauses. VQCHECK.COM's checks run in both.
if(VOLQUILL_TESTS AND TARGET volquill_test_support)
  add_executable(dosbox_screens_tool ${CMAKE_SOURCE_DIR}/tests/dosbox/screens_tool.cpp)
  target_link_libraries(dosbox_screens_tool PRIVATE volquill_test_support)
  if(VOLQUILL_DOS_IN_ALL)
    enable_testing()
    set(dosbox_cases floppy disk folder no_drive)
    set(dosbox-x_cases floppy disk no_drive fat32 disk32)
    foreach(emulator dosbox dosbox-x)
      foreach(case ${${emulator}_cases})
        add_test(NAME ${emulator}.${case}
                 COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/dosbox/screens_test.py
                         --emulator ${emulator} --vqtest ${VOLQUILL_DOS_DIR}/VQTEST.COM
                         --tool $<TARGET_FILE:dosbox_screens_tool> --case ${case})
        set_tests_properties(${emulator}.${case} PROPERTIES TIMEOUT 400)
      endforeach()
      add_test(NAME ${emulator}.services
               COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/dosbox/services_test.py
                       --emulator ${emulator} ${VOLQUILL_DOS_DIR}/VQCHECK.COM)
      set_tests_properties(${emulator}.services PROPERTIES TIMEOUT 300)
      add_test(NAME ${emulator}.command_line
               COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/dosbox/command_line_test.py
                       --emulator ${emulator} ${VOLQUILL_DOS_DIR}/VOLQUILL.COM)
      set_tests_properties(${emulator}.command_line PROPERTIES TIMEOUT 300)
    endforeach()
  endif()
endif()
