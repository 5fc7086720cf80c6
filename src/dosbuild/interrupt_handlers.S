// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Realm Quill developers
/* The critical-error handler (INT 24h) and the break handler (INT 23h).
 *
 * DOS calls INT 24h from inside a failing system call with DS, ES and the
 * stack its own. The handler only notes the error in the program's record
 * (reached through CS, which in a .COM file is the program's segment too)
 * and answers "fail", so that DOS abandons the call and returns to the
 * program with the carry flag set; the C++ wrapper of the call then sees
 * the record. It never answers "retry", and never "abort", which would end
 * the program without its own clean-up. DOS 2 knows no "fail": there the
 * answer is "ignore" and the wrapper stops the program just the same.
 *
 * Break checking is off for the whole run, yet DOS still looks for Ctrl-C
 * during console output; the break handler returns at once so that the
 * break key never interrupts the program. DOS puts back both vectors from
 * the program segment prefix when the program ends. */
        .code16
        .section .text.interrupt_handlers, "ax"

        .globl critical_error_handler
critical_error_handler:
        pushw   %bx
        pushw   %es
        movb    $1, %cs:critical_error_record
        movw    %di, %bx
        movb    %bl, %cs:critical_error_record + 1
        movb    %al, %cs:critical_error_record + 3
        xorb    %bl, %bl
        testb   $0x80, %ah              /* not a disk error: look at the device */
        jz      1f
        movw    %bp, %es                /* BP:SI is the device header */
        testb   $0x80, %es:5(%si)       /* attribute bit 15: character device */
        jz      1f
        movb    $1, %bl
1:      movb    %bl, %cs:critical_error_record + 2
        movb    %cs:critical_error_record + 4, %al
        popw    %es
        popw    %bx
        iret

        .globl break_handler
break_handler:
        iret

        .section .data.critical_error_record, "aw"
        .globl critical_error_record
critical_error_record:
        .byte   0, 0, 0, 0, 3

        .section .note.GNU-stack, "", @progbits
