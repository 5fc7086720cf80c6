# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The hardening Debian gives a packaged program (dpkg-buildflags; lintian
# and hardening-check look for it): position-independent code, a stack
# protector and stack clash protection, control-flow protection where the
# processor has it, fortified C library calls and relocations resolved at
# start-up and then read-only (full RELRO).
#
# Only the host program's own targets get it, through volquill_harden():
# the 16-bit DOS objects and the core purity check are compiled by custom
# commands with flags that are theirs alone. The sanitizer preset turns it
# off: the sanitizers do not support fortified C library calls (they may
# miss a fault in one or report a false one).
option(VOLQUILL_HARDENING "Harden the program (PIE, stack protector, fortify, full RELRO)" ON)

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
if(VOLQUILL_HARDENING AND NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  message(STATUS "Hardening: the linker cannot make a position-independent executable")
endif()

# Fortification works only where the compiler optimises; a Debug build
# would warn on every file.
set(VOLQUILL_HARDENING_FLAGS -fstack-protector-strong
  "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
# These two exist only for some compilers and processors (-fcf-protection
# is x86's).
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "VOLQUILL_HAS${flag}" result)
  check_cxx_compiler_flag(${flag} ${result})
  if(${result})
    list(APPEND VOLQUILL_HARDENING_FLAGS ${flag})
  endif()
endforeach()

function(volquill_harden)
  if(NOT VOLQUILL_HARDENING)
    return()
  endif()
  foreach(target ${ARGN})
    set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${target} PRIVATE ${VOLQUILL_HARDENING_FLAGS})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$")
      target_link_options(${target} PRIVATE LINKER:-z,relro,-z,now)
    endif()
  endforeach()
endfunction()
