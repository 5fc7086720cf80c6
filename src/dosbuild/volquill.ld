/* SPDX-License-Identifier: MIT
   Copyright (c) 2026 The Realm Quill developers */
/* The tiny model: one 64 KB segment for code, data and stack, the file
 * loaded at offset 100h behind the program segment prefix. The .COM file
 * is the image from 100h to the end of .data; .bss and the stack follow it
 * in memory only. */
ENTRY(_start)

program_segment_prefix = 0;

/* Room the stack needs below the top of the segment; what is left above
 * it, 40 KB, is the most that code, data and .bss may take. The test build
 * measures how deep the stack goes (STACK.TXT). */
stack_reserve = 0x6000;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.startup))
    *(.text .text.*)
  }
  .rodata : {
    *(.rodata .rodata.*)
  }
  .data : {
    *(.data .data.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  /DISCARD/ : {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array .fini_array.*)
    *(.dtors) *(.gnu.*) *(.debug*)
  }
}

ASSERT(__bss_end <= 0x10000 - stack_reserve, "the program does not leave room for its stack")
