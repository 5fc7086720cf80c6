# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# What `cmake --install` puts in place and what `cpack -G DEB` packs, as two
# packages: volquill (the program, its manual page, its shell completions)
# and volquill-readers (the reader modules of cmake/Containers.cmake and so
# the container libraries), which volquill recommends. A user who reads
# only folders, FAT, ISO and ImageDisk images can leave the libraries out
# (apt install --no-install-recommends volquill); the program then says
# which package reads a VHD. Each package has the changelog and the
# copyright file, laid out and compressed as Debian policy asks, so that
# lintian passes it (tests/e2e/package_test.py runs it).
#
# The packages are native (their version has no Debian revision), so the
# changelog is changelog.gz. doc/changelog and doc/copyright are kept in
# the Debian formats themselves; the package version is the project's,
# which is also what --version prints.

# Folders 0755, files 0644, the program 0755, whatever the umask: the
# install rules give the files' modes, these the folders' (and for the
# package, cmake/PackageFolderModes.cmake makes sure of them).
set(volquill_directory_permissions
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${volquill_directory_permissions})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${volquill_directory_permissions})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageFolderModes.cmake)

set(volquill_packages volquill volquill-readers)
set(volquill_docs_of_volquill ${CMAKE_INSTALL_DATAROOTDIR}/doc/volquill)
set(volquill_docs_of_readers ${CMAKE_INSTALL_DATAROOTDIR}/doc/volquill-readers)

install(TARGETS volquill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT volquill)
foreach(component volquill readers)
  install(FILES doc/copyright DESTINATION ${volquill_docs_of_${component}} COMPONENT ${component})
endforeach()

# Where Debian's shells look for the completions of a packaged command.
install(FILES completions/volquill.bash RENAME volquill
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions COMPONENT volquill)
install(FILES completions/_volquill
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions COMPONENT volquill)
install(FILES completions/volquill.fish
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d COMPONENT volquill)

# gzip -9n: the best compression and no name or time stamp in the header,
# so that the same sources give the same package.
find_program(VOLQUILL_GZIP gzip)
set(docs_dir ${CMAKE_BINARY_DIR}/doc)
if(VOLQUILL_GZIP)
  set(compressed)
  foreach(source volquill.1 changelog)
    add_custom_command(
      OUTPUT ${docs_dir}/${source}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/doc/${source} ${docs_dir}/${source}
      COMMAND ${VOLQUILL_GZIP} -9nf ${docs_dir}/${source}
      DEPENDS ${CMAKE_SOURCE_DIR}/doc/${source}
      COMMENT "Compressing doc/${source}"
      VERBATIM)
    list(APPEND compressed ${docs_dir}/${source}.gz)
  endforeach()
  add_custom_target(volquill_docs ALL DEPENDS ${compressed})
  set(volquill_manual ${docs_dir}/volquill.1.gz)
  set(volquill_changelog ${docs_dir}/changelog.gz)
else()
  message(STATUS "Package: no gzip, the manual page and the changelog are installed uncompressed")
  set(volquill_manual doc/volquill.1)
  set(volquill_changelog doc/changelog)
endif()
install(FILES ${volquill_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT volquill)
foreach(component volquill readers)
  install(FILES ${volquill_changelog} DESTINATION ${volquill_docs_of_${component}}
          COMPONENT ${component})
endforeach()

# The formats the readers package adds, as the container table names them:
# those whose module this build makes.
set(volquill_module_formats)
foreach(row ${VOLQUILL_CONTAINER_TABLE})
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 3 what)
  if(TARGET volquill_reader_${name})
    list(APPEND volquill_module_formats "${what}")
  endif()
endforeach()
list(JOIN volquill_module_formats ", " volquill_module_formats)
set(volquill_with_readers "")
if(volquill_module_formats)
  set(volquill_with_readers " With volquill-readers it also reads ${volquill_module_formats}.")
endif()

set(CPACK_PACKAGE_NAME volquill)
set(CPACK_PACKAGE_VENDOR "The Realm Quill developers")
set(CPACK_PACKAGE_CONTACT "Realm Quill developers <developers@realmquill.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
# A build that found none of the libraries makes no readers package.
set(CPACK_COMPONENTS_ALL volquill)
if(volquill_module_formats)
  list(APPEND CPACK_COMPONENTS_ALL readers)
  # Each reader checks that it is the program's own version.
  set(CPACK_DEBIAN_VOLQUILL_PACKAGE_RECOMMENDS "volquill-readers (= ${VOLQUILL_VERSION})")
  set(CPACK_DEBIAN_READERS_PACKAGE_DEPENDS "volquill (= ${VOLQUILL_VERSION})")
endif()
set(CPACK_DEBIAN_VOLQUILL_PACKAGE_NAME volquill)
set(CPACK_DEBIAN_READERS_PACKAGE_NAME volquill-readers)

# Each description: its summary line, then the paragraphs of the extended
# description, each given as one line and wrapped here ("." parts them).
function(volquill_description variable summary)
  set(text "${summary}")
  set(separator "")
  foreach(paragraph ${ARGN})
    string(APPEND text "${separator}")
    set(separator "\n.")
    string(REPLACE " " ";" words "${paragraph}")
    set(line "")
    foreach(word ${words})
      string(LENGTH "${line} ${word}" length)
      if(line AND length GREATER 72)
        string(APPEND text "\n${line}")
        set(line "${word}")
      elseif(line)
        string(APPEND line " ${word}")
      else()
        set(line "${word}")
      endif()
    endforeach()
    string(APPEND text "\n${line}")
  endforeach()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
volquill_description(CPACK_DEBIAN_VOLQUILL_DESCRIPTION
  "tell the tale of a drive on an 80x25 colour text screen"
  "volquill examines one drive and tells what it found as a two-page fairy \
tale in colour on an 80x25 text screen: the drive is a kingdom, its root files \
are the king's subjects, subdirectories are villages and bytes are acres. It \
counts the root directory's entries, its hidden, system and read-only files \
and its subdirectories, and the drive's total and free bytes and cluster \
size. It changes nothing on the drive."
  "On a Linux terminal the drives A: to Z: are DOS drives, with 8.3 names and \
DOS attributes, over host folders and disk images: FAT12, FAT16 and FAT32 volumes, MBR and GPT \
partitioned disks, ISO 9660 CD-ROM images and ImageDisk floppies, raw or as \
block devices.${volquill_with_readers}")
volquill_description(CPACK_DEBIAN_READERS_DESCRIPTION
  "disk container readers for volquill"
  "The modules with which volquill reads the disk images inside containers \
and archives: ${volquill_module_formats}. Each stands on its Debian library, \
and volquill loads one only when a drive's image is of its format.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
include(CPack)
