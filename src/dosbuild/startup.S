// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The first instructions of the .COM file, at offset 100h of the program
 * segment. DOS enters with CS = DS = ES = SS = the program segment prefix
 * and SP near the top of the segment. Before any C++ runs: the processor
 * must be a 386 (the compiled code uses 32-bit registers), the program
 * needs the whole 64 KB segment for its code, data and stack, the high
 * half of ESP must be 0 (the compiled code addresses the stack through
 * ESP), .bss is zeroed, a coprocessor must be present when the program
 * contains x87 instructions (the link works that out and sets
 * program_needs_x87), and the static initialisers run. Then main; it ends
 * the program itself.
 *
 * Up to the 386 check only 8086 instructions may appear. */
        .code16
        .section .startup, "ax"

        .globl _start
_start:
        cld

        /* 8086 and 186: flag bits 12-15 cannot be cleared. 286 in real
           mode: bits 12-14 cannot be set. */
        pushf
        popw    %bx                     /* the flags as DOS left them */
        movw    %bx, %ax
        andw    $0x0FFF, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      .Lno_386
        movw    %bx, %ax
        orw     $0x7000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        pushw   %bx
        popf
        testw   $0x7000, %ax
        jz      .Lno_386

        /* The word at PSP:02h is the first paragraph past the memory DOS
           gave the program; it must reach 64 KB beyond the PSP. */
        movw    0x02, %ax
        movw    %cs, %bx
        subw    %bx, %ax
        cmpw    $0x1000, %ax
        jb      .Lno_memory

        movzwl  %sp, %esp

        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb

        movw    $program_needs_x87, %ax
        testw   %ax, %ax
        jz      .Lcoprocessor_checked
        fninit
        movw    $0x5A5A, coprocessor_word
        fnstsw  coprocessor_word
        cmpb    $0, coprocessor_word
        jne     .Lno_coprocessor
        fnstcw  coprocessor_word
        movw    coprocessor_word, %ax
        andw    $0x103F, %ax
        cmpw    $0x003F, %ax
        jne     .Lno_coprocessor
.Lcoprocessor_checked:

        movw    $__init_array_start, %si
.Lnext_initialiser:
        cmpw    $__init_array_end, %si
        jae     .Linitialised
        calll   *(%si)
        addw    $4, %si
        jmp     .Lnext_initialiser
.Linitialised:

        calll   main
        movb    $0x4C, %ah              /* main does not come back; if it did */
        int     $0x21

.Lno_386:
        movw    $no_386_message, %dx
        jmp     .Lrefuse
.Lno_memory:
        movw    $no_memory_message, %dx
        jmp     .Lrefuse
.Lno_coprocessor:
        movw    $no_coprocessor_message, %dx
.Lrefuse:
        movb    $0x09, %ah
        int     $0x21
        movb    $0x30, %ah              /* DOS 1 has no function 4Ch */
        int     $0x21
        cmpb    $2, %al
        jb      .Lold_dos
        movw    $0x4C01, %ax
        int     $0x21
.Lold_dos:
        int     $0x20

        /* The end of the start-up code: the link looks for x87
           instructions from here on. */
        .globl  startup_end
startup_end:

        .section .rodata.startup_messages, "a"
no_386_message:
        .ascii  "\r\nRequires an 80386 or later\r\n$"
no_memory_message:
        .ascii  "\r\nOut of memory\r\n$"
no_coprocessor_message:
        .ascii  "\r\nRequires a math coprocessor\r\n$"

        .section .bss.startup, "aw", @nobits
coprocessor_word:
        .skip   2

        .section .note.GNU-stack, "", @progbits
