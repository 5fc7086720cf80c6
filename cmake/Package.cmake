# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# What `cmake --install` puts in place and what `cpack -G DEB` packs: the
# program, its reader modules (cmake/Containers.cmake), its manual page, the changelog and the copyright file, laid out
# and compressed as Debian policy asks, so that lintian passes the package
# (tests/e2e/package_test.py runs it).
#
# The package is native (its version has no Debian revision), so its
# changelog is changelog.gz. doc/changelog and doc/copyright are kept in the
# Debian formats themselves; the package version is the project's, which is
# also what --version prints.

# Folders 0755, files 0644, the program 0755, whatever the umask: the
# install rules give the files' modes, these the folders' (and for the
# package, cmake/PackageFolderModes.cmake makes sure of them).
set(volquill_directory_permissions
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${volquill_directory_permissions})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${volquill_directory_permissions})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageFolderModes.cmake)

install(TARGETS volquill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
  install(FILES ${docs_dir}/volquill.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${docs_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  message(STATUS "Package: no gzip, the manual page and the changelog are installed uncompressed")
  install(FILES doc/volquill.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES doc/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME volquill)
set(CPACK_PACKAGE_VENDOR "The Realm Quill developers")
set(CPACK_PACKAGE_CONTACT "Realm Quill developers <developers@realmquill.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tell the tale of a drive on an 80x25 colour text screen")
# CPack puts the summary on the Description line itself; this is the
# extended description under it ("." parts the paragraphs).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "volquill examines one drive and tells what it found as a two-page fairy
tale in colour on an 80x25 text screen: the drive is a kingdom, its root
files are the king's subjects, subdirectories are villages and bytes are
acres. It counts the root directory's entries, its hidden, system and
read-only files and its subdirectories, and the drive's total and free
bytes and cluster size. It changes nothing on the drive.
.
The drives A: to Z: are DOS drives emulated over host directories and
FAT12, FAT16 and FAT32 disk images, with 8.3 names and DOS attributes.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
include(CPack)
