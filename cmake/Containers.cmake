# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The disk containers whose readers stand on a library (Debian's lib*-dev
# packages): each reader, src/host/containers/<name>_source.cpp, is compiled
# in where its library is found (by pkg-config, but for libdsk); elsewhere
# the file of the same name in src/host/containers/without/ takes its place
# and refuses the format at run time with a line naming it. The plain build needs none of them; a
# build with the tests needs them all. The fuzz project calls
# volquill_containers on its own library.
# The qcow and VMDK headers include libbfio's, which Debian's -dev packages
# of the two do not bring along. libdsk has no pkg-config file: its row
# names its header and library ("header.h:name") to be found as they are.
set(VOLQUILL_CONTAINER_TABLE
  # name    pkg-config modules  the Debian packages  what it reads
  "vhd|libvhdi,libbfio|packages libvhdi-dev and libbfio-dev|VHD/VHDX images"
  "qcow|libqcow,libbfio|packages libqcow-dev and libbfio-dev|qcow/qcow2 images"
  "vmdk|libvmdk,libbfio|packages libvmdk-dev and libbfio-dev|VMDK images"
  "archive|libarchive|package libarchive-dev|zip/gzip/xz/bzip2 archives"
  "dsk|libdsk.h:dsk|package libdsk4-dev|TeleDisk/CopyQM/CFI floppies")

# What a reader needs beside it (in src/host/containers): the handle over
# the files the program opens itself for the libyal readers, the disk in
# memory an archive or a floppy unpacks to, the signatures that tell a
# floppy's three formats apart. A module holds these, and every module the
# way files are opened and the table of what went wrong
# (host/volumes/image_open.cpp, drive_problem.cpp).
set(VOLQUILL_READER_HELPERS
  "vhd|bfio_file.cpp"
  "qcow|bfio_file.cpp"
  "vmdk|bfio_file.cpp"
  "archive|memory_source.cpp,disk_image_probe.cpp"
  "dsk|memory_source.cpp,container_format.cpp,cfi_probe.cpp,teledisk_unpack.cpp")

# Whether the row's library is there; if so, volquill_library_<name> is it.
function(volquill_find_container_library name modules found)
  if(TARGET volquill_library_${name})
    set(${found} TRUE PARENT_SCOPE)
    return()
  endif()
  set(${found} FALSE PARENT_SCOPE)
  if(modules MATCHES "^([^:]+\\.h):(.+)$")
    # The header where the compiler looks by itself (libdsk.h wants
    # size_t declared before it).
    set(header ${CMAKE_MATCH_1})
    set(library ${CMAKE_MATCH_2})
    include(CheckIncludeFiles)
    set(CMAKE_REQUIRED_QUIET ON)
    check_include_files("stddef.h;${header}" VQ_${name}_HEADER LANGUAGE CXX)
    find_library(VQ_${name}_LIBRARY ${library})
    if(NOT VQ_${name}_HEADER OR NOT VQ_${name}_LIBRARY)
      return()
    endif()
    add_library(volquill_library_${name} INTERFACE IMPORTED GLOBAL)
    target_link_libraries(volquill_library_${name} INTERFACE ${VQ_${name}_LIBRARY})
  else()
    if(NOT PKG_CONFIG_FOUND)
      return()
    endif()
    string(REPLACE "," ";" modules "${modules}")
    pkg_check_modules(VQ_${name} QUIET IMPORTED_TARGET GLOBAL ${modules})
    if(NOT VQ_${name}_FOUND)
      return()
    endif()
    add_library(volquill_library_${name} INTERFACE IMPORTED GLOBAL)
    target_link_libraries(volquill_library_${name} INTERFACE PkgConfig::VQ_${name})
  endif()
  set(${found} TRUE PARENT_SCOPE)
endfunction()

function(volquill_reader_helpers name out)
  set(helpers)
  foreach(row ${VOLQUILL_READER_HELPERS})
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 reader)
    if(reader STREQUAL name)
      list(GET row 1 files)
      string(REPLACE "," ";" files "${files}")
      foreach(file ${files})
        list(APPEND helpers ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/host/containers/${file})
      endforeach()
    endif()
  endforeach()
  set(${out} ${helpers} PARENT_SCOPE)
endfunction()

function(volquill_containers target required)
  find_package(PkgConfig QUIET)
  set(folder ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/host/containers)
  get_filename_component(folder ${folder} ABSOLUTE)
  # Added to the target's own sources, which hold no reader of their own
  # (cmake/Sources.cmake lists none), with the table that hands them to
  # the host (UseLibraryReaders(LinkedReaders())).
  set(sources ${folder}/linked_readers.cpp)
  foreach(row ${VOLQUILL_CONTAINER_TABLE})
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 modules)
    list(GET row 2 package)
    list(GET row 3 what)
    volquill_find_container_library(${name} "${modules}" found)
    if(NOT PKG_CONFIG_FOUND AND NOT modules MATCHES "\\.h:")
      # Without it no library is found, installed or not.
      set(missing "pkg-config not found (Debian package pkg-config)")
    else()
      string(REGEX REPLACE "^[^:]+\\.h:(.+)$" "lib\\1" modules "${modules}")
      string(REPLACE "," ";" modules "${modules}")
      set(missing "${modules} not found (Debian ${package})")
    endif()
    if(found)
      list(APPEND sources ${folder}/${name}_source.cpp)
      # The helpers the host library lacks (those that need a library's headers).
      volquill_reader_helpers(${name} helpers)
      list(FILTER helpers INCLUDE REGEX "/bfio_file\\.cpp$")
      list(APPEND sources ${helpers})
      target_link_libraries(${target} PUBLIC volquill_library_${name})
    elseif(required)
      message(FATAL_ERROR "${what}: ${missing}")
    else()
      list(APPEND sources ${folder}/without/${name}_source.cpp)
      message(STATUS "${what}: off, ${missing}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES sources)
  # The readers handed to the host, in each program that links them in.
  target_sources(${target} PRIVATE ${sources} INTERFACE ${folder}/use_linked_readers.cpp)
endfunction()

# The program's own build: the host library holds no library-backed
# reader; volquill_readers holds them (or their stand-ins) for what links
# them in, the tests; the program gets each as a module it loads when an
# image of that format is opened (host/containers/reader_modules.h).
function(volquill_reader_modules program)
  set(folder ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/host/containers)
  get_filename_component(folder ${folder} ABSOLUTE)
  set(module_files)
  foreach(row ${VOLQUILL_CONTAINER_TABLE})
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    if(NOT TARGET volquill_library_${name})
      continue()
    endif()
    set(module volquill_reader_${name})
    volquill_reader_helpers(${name} helpers)
    add_library(${module} MODULE ${folder}/${name}_source.cpp ${folder}/modules/reader_module.cpp
                ${VOLQUILL_ROOT}/src/host/volumes/image_open.cpp ${VOLQUILL_ROOT}/src/host/volumes/drive_problem.cpp
                ${helpers})
    target_include_directories(${module} PRIVATE ${VOLQUILL_ROOT}/src)
    target_compile_definitions(${module} PRIVATE VOLQUILL_VERSION="${VOLQUILL_VERSION}")
    target_link_libraries(${module} PRIVATE volquill_library_${name})
    # Only the entries are seen from outside; nothing is left to resolve
    # at load time but the libraries' own symbols.
    set_target_properties(${module} PROPERTIES
      PREFIX "" OUTPUT_NAME ${name}
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/volquill-readers
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${module} PRIVATE LINKER:--no-undefined)
    volquill_harden(${module})
    volquill_set_warnings(${module})
    # Stripped as the package strips it (which then changes nothing), so
    # that the digest the program checks it by is the packaged file's too.
    if(CMAKE_STRIP)
      add_custom_command(TARGET ${module} POST_BUILD COMMAND ${CMAKE_STRIP} $<TARGET_FILE:${module}> VERBATIM)
    endif()
    list(APPEND module_files $<TARGET_FILE:${module}>)
    add_dependencies(${program} ${module})
    # A folder below the program's own library folder: the modules are no
    # libraries for the dynamic loader (CPack would have the package call
    # ldconfig for a shared object in, or just below, /usr/lib).
    install(TARGETS ${module} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/volquill/readers
            COMPONENT readers PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  # Each module's size and digest, written into the program.
  set(digests ${CMAKE_BINARY_DIR}/generated/reader_digests.cpp)
  add_custom_command(OUTPUT ${digests}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${digests} "-DMODULES=${module_files}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ReaderDigests.cmake
    DEPENDS ${module_files} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ReaderDigests.cmake VERBATIM)
  target_sources(${program} PRIVATE ${digests})
  # Where the installed program finds them, from its own folder, and where
  # the program in the build tree does.
  file(RELATIVE_PATH from_program ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/volquill/readers)
  target_compile_definitions(${program} PRIVATE
    VOLQUILL_READERS_FROM_PROGRAM="${from_program}"
    VOLQUILL_BUILD_FOLDER="${CMAKE_BINARY_DIR}")
  target_link_libraries(${program} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

if(TARGET volquill_host)
  if(VOLQUILL_TESTS)
    add_library(volquill_readers STATIC)
  else()
    add_library(volquill_readers STATIC EXCLUDE_FROM_ALL)
  endif()
  target_link_libraries(volquill_readers PUBLIC volquill_host)
  volquill_containers(volquill_readers ${VOLQUILL_TESTS})
endif()
