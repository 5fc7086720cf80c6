# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Realm Quill developers
# The disk containers whose readers stand on a library (Debian's lib*-dev
# packages): each reader, src/host/containers/<name>_source.cpp, is compiled
# in where pkg-config finds its library; elsewhere the file of the same name
# in src/host/containers/without/ takes its place and refuses the format at
# run time with a line naming it. The plain build needs none of them; a
# build with the tests needs them all. The fuzz project calls
# volquill_containers on its own library.
# The qcow and VMDK headers include libbfio's, which Debian's -dev packages
# of the two do not bring along.
set(VOLQUILL_CONTAINER_TABLE
  # name    pkg-config modules  the Debian packages  what it reads
  "vhd|libvhdi|package libvhdi-dev|VHD/VHDX images"
  "qcow|libqcow,libbfio|packages libqcow-dev and libbfio-dev|qcow/qcow2 images"
  "vmdk|libvmdk,libbfio|packages libvmdk-dev and libbfio-dev|VMDK images"
  "archive|libarchive|package libarchive-dev|zip/gzip/xz/bzip2 archives")

function(volquill_containers target required)
  find_package(PkgConfig QUIET)
  set(folder ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/host/containers)
  get_filename_component(folder ${folder} ABSOLUTE)
  get_target_property(sources ${target} SOURCES)
  foreach(row ${VOLQUILL_CONTAINER_TABLE})
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 modules)
    string(REPLACE "," ";" modules "${modules}")
    list(GET row 2 package)
    list(GET row 3 what)
    list(FILTER sources EXCLUDE REGEX "/containers/(without/)?${name}_source\\.cpp$")
    set(found FALSE)
    if(PKG_CONFIG_FOUND)
      pkg_check_modules(VQ_${name} QUIET IMPORTED_TARGET GLOBAL ${modules})
      set(found ${VQ_${name}_FOUND})
    endif()
    if(found)
      list(APPEND sources ${folder}/${name}_source.cpp)
      target_link_libraries(${target} PUBLIC PkgConfig::VQ_${name})
    elseif(required)
      message(FATAL_ERROR "${what}: ${modules} not found (Debian ${package})")
    else()
      list(APPEND sources ${folder}/without/${name}_source.cpp)
      message(STATUS "${what}: off (Debian ${package})")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()

if(TARGET volquill_host)
  volquill_containers(volquill_host ${VOLQUILL_TESTS})
endif()
