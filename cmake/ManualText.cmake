# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The manual page as plain text for the Windows zip: groff's ASCII output
# without escapes or overstrikes, each line ended by CR LF.
# Usage: cmake -DGROFF=... -DPAGE=volquill.1 -DOUT=volquill.txt -P ManualText.cmake
execute_process(
  COMMAND ${GROFF} -t -man -Tascii -P-c -P-b -P-o -P-u ${PAGE}
  OUTPUT_VARIABLE text RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "groff could not set ${PAGE}: ${errors}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
