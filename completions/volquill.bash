# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# bash completion for volquill (installed as
# /usr/share/bash-completion/completions/volquill): its first argument is
# an option, a drive letter that is mapped (C:, and each VOLQUILL_DRIVE_<L>
# set to a path), or a path. Only the first argument (after any --) is
# completed: the words after a drive are shown as they are.

_volquill_options="-h --help -? /? -V --version --drives --"

# The letters mapped in the environment, as "A:" words.
_volquill_letters() {
  local name letters=()
  [[ -v VOLQUILL_DRIVE_C && -z $VOLQUILL_DRIVE_C ]] || letters+=(C:)
  for name in $(compgen -v VOLQUILL_DRIVE_); do
    [[ $name == VOLQUILL_DRIVE_[A-Z] && $name != VOLQUILL_DRIVE_C && -n ${!name} ]] &&
      letters+=("${name#VOLQUILL_DRIVE_}:")
  done
  echo "${letters[*]}"
}

_volquill() {
  local cur=${COMP_WORDS[COMP_CWORD]} first=1
  [[ ${COMP_WORDS[1]-} == -- && $COMP_CWORD -gt 1 ]] && first=2
  COMPREPLY=()
  ((COMP_CWORD == first)) || return 0
  if ((first == 1)) && [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_volquill_options" -- "$cur")
    return 0
  fi
  if ((first == 1)) && [[ $cur == /\?* || $cur == / ]]; then
    COMPREPLY=("/?")
  fi
  if [[ $cur == [A-Za-z] || $cur == [A-Za-z]: || -z $cur ]]; then
    local letter
    for letter in $(_volquill_letters); do
      [[ ${letter,,} == "${cur,,}"* ]] && COMPREPLY+=("$letter")
    done
  fi
  # Paths: a file or folder is a drive of its own.
  local path
  while IFS= read -r path; do COMPREPLY+=("$path"); done < <(compgen -f -- "$cur")
  compopt -o filenames 2>/dev/null
  return 0
}
complete -F _volquill volquill
