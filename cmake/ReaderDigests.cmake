# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# Writes the table of the reader modules' sizes and SHA-256 digests that the
# program checks each module by before it loads it
# (src/host/containers/modules/reader_digests.h). Run as a script once the
# modules are built (and stripped, as the package will have them):
#   cmake -DOUTPUT=file.cpp -DMODULES=path;path... -P ReaderDigests.cmake
set(rows "")
foreach(module ${MODULES})
  get_filename_component(name ${module} NAME)
  file(SIZE ${module} size)
  file(SHA256 ${module} digest)
  string(APPEND rows "    {\"${name}\", ${size}u, \"${digest}\"},\n")
endforeach()
set(text "// Written by cmake/ReaderDigests.cmake when the program is built.
#include \"host/containers/modules/reader_digests.h\"

namespace host {

const ReaderDigest kReaderDigests[] = {
${rows}    {nullptr, 0, nullptr},
};

}  // namespace host
")
# Written only when it changes, so that the program is linked again only then.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${text}")
