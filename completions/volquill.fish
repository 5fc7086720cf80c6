# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# fish completion for volquill: its options, the drive letters mapped in
# the environment (C:, and each VOLQUILL_DRIVE_<L> set to a path) and paths,
# for the first argument only (the words after a drive are shown as they
# are).

function __volquill_letters
    set -q VOLQUILL_DRIVE_C; and test -z "$VOLQUILL_DRIVE_C"; or echo C:
    for name in (set --names --export | string match -r '^VOLQUILL_DRIVE_[ABD-Z]$')
        test -n "$$name"; and echo (string sub -s 16 $name):
    end
end

function __volquill_first
    set -l words (commandline -opc)
    test (count $words) -eq 1
end

complete -c volquill -n __volquill_first -s h -l help -d 'show the help and exit'
complete -c volquill -n __volquill_first -s V -l version -d 'show the version and exit'
complete -c volquill -n __volquill_first -l drives -d 'list the mapped drives and exit'
complete -c volquill -n __volquill_first -a '(__volquill_letters)' -d 'mapped drive'
complete -c volquill -n 'not __volquill_first' -f
