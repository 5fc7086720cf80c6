# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# Links a .COM file (cmake -P). In: LINKER, OBJDUMP, OBJCOPY, LINKER_SCRIPT,
# PROGRAM, OBJECTS (separated by "|", the start-up object
# first).
#
# The start-up checks for a coprocessor only when the program holds x87
# instructions: the linked program is disassembled after the start-up code
# (which holds the check itself), and any mnemonic of the x87 (they all
# begin with "f" and have three letters or more) sets program_needs_x87.
# The link makes an ELF file (NAME.elf, with NAME.map beside it) and the
# .COM file is its image from 100h on: ld drops unused sections only when
# it writes ELF, not when it writes a flat binary itself.

string(REPLACE "|" ";" objects "${OBJECTS}")
get_filename_component(directory ${PROGRAM} DIRECTORY)
get_filename_component(name ${PROGRAM} NAME_WE)

set(link_flags -m elf_i386 -T ${LINKER_SCRIPT} --gc-sections --no-warn-rwx-segments)
set(elf ${directory}/${name}.elf)
set(x87_script ${directory}/${name}.x87.ld)

function(link needs_x87)
  file(WRITE ${x87_script} "program_needs_x87 = ${needs_x87};\n")
  execute_process(
    COMMAND ${LINKER} ${link_flags} ${x87_script} -Map ${directory}/${name}.map -o ${elf} ${objects}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE ${PROGRAM})
    message(FATAL_ERROR "${name}.COM: the link failed")
  endif()
endfunction()

# The functions after the start-up code that hold x87 instructions.
function(x87_functions out_var)
  execute_process(COMMAND ${OBJDUMP} -t ${elf} OUTPUT_VARIABLE symbols)
  if(NOT symbols MATCHES "([0-9a-f]+) [^\n]* startup_end\n")
    message(FATAL_ERROR "${name}.COM: no startup_end in the link")
  endif()
  execute_process(COMMAND ${OBJDUMP} -d -C -m i8086 --start-address=0x${CMAKE_MATCH_1} ${elf}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${elf}")
  endif()
  # objdump ends each function's listing with an empty line.
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n\n" ";" blocks "${listing}")
  set(found)
  foreach(block IN LISTS blocks)
    if(block MATCHES "\tf[a-z][a-z0-9]+[ \n]" AND block MATCHES "<([^>\n]+)>:")
      list(APPEND found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

link(1)
x87_functions(x87)
if(NOT x87)
  link(0)
endif()
execute_process(COMMAND ${OBJCOPY} -O binary ${elf} ${PROGRAM} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${PROGRAM})
  message(FATAL_ERROR "${name}.COM: objcopy failed")
endif()

file(SIZE ${PROGRAM} size)
math(EXPR kilobytes "(${size} + 1023) / 1024")
if(x87)
  list(LENGTH x87 count)
  list(GET x87 0 first)
  set(coprocessor "needs a coprocessor (x87 code in ${count} functions, such as ${first})")
else()
  set(coprocessor "no x87 code")
endif()
message("${name}.COM: ${size} bytes (${kilobytes} KB), ${coprocessor}")
