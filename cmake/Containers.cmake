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
  if(NOT sources)
    set(sources)
  endif()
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
      set(missing "${modules} not found (Debian ${package})")
    else()
      # Without it no library is found, installed or not.
      set(missing "pkg-config not found (Debian package pkg-config)")
    endif()
    if(found)
      list(APPEND sources ${folder}/${name}_source.cpp)
      target_link_libraries(${target} PUBLIC PkgConfig::VQ_${name})
    elseif(required)
      message(FATAL_ERROR "${what}: ${missing}")
    else()
      list(APPEND sources ${folder}/without/${name}_source.cpp)
      message(STATUS "${what}: off, ${missing}")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()

# The program's own build: the host library holds no library-backed
# reader; volquill_readers holds them (or their stand-ins) for what links
# them in, the tests; the program gets each as a module it loads when an
# image of that format is opened (host/containers/reader_modules.h).
function(volquill_reader_modules program)
  set(folder ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/host/containers)
  get_filename_component(folder ${folder} ABSOLUTE)
  foreach(row ${VOLQUILL_CONTAINER_TABLE})
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    if(NOT TARGET PkgConfig::VQ_${name})
      continue()
    endif()
    set(module volquill_reader_${name})
    add_library(${module} MODULE ${folder}/${name}_source.cpp ${folder}/modules/reader_module.cpp)
    # The archive reader keeps its disk in memory and looks for it there.
    if(name STREQUAL "archive")
      target_sources(${module} PRIVATE ${folder}/memory_source.cpp ${folder}/disk_image_probe.cpp)
    endif()
    target_include_directories(${module} PRIVATE ${VOLQUILL_ROOT}/src)
    target_compile_definitions(${module} PRIVATE VOLQUILL_VERSION="${VOLQUILL_VERSION}")
    target_link_libraries(${module} PRIVATE PkgConfig::VQ_${name})
    # Only the entries are seen from outside; nothing is left to resolve
    # at load time but the libraries' own symbols.
    set_target_properties(${module} PROPERTIES
      PREFIX "" OUTPUT_NAME ${name}
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/volquill-readers
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${module} PRIVATE LINKER:--no-undefined)
    volquill_harden(${module})
    volquill_set_warnings(${module})
    add_dependencies(${program} ${module})
    # A folder below the program's own library folder: the modules are no
    # libraries for the dynamic loader (CPack would have the package call
    # ldconfig for a shared object in, or just below, /usr/lib).
    install(TARGETS ${module} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/volquill/readers
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  # Where the installed program finds them, from its own folder.
  file(RELATIVE_PATH from_program ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/volquill/readers)
  target_compile_definitions(${program} PRIVATE
    VOLQUILL_READERS_FROM_PROGRAM="${from_program}"
    VOLQUILL_READERS_INSTALLED="${CMAKE_INSTALL_FULL_LIBDIR}/volquill/readers")
  target_link_libraries(${program} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

if(TARGET volquill_host)
  get_target_property(host_sources volquill_host SOURCES)
  foreach(row ${VOLQUILL_CONTAINER_TABLE})
    string(REGEX REPLACE "\\|.*" "" name "${row}")
    list(FILTER host_sources EXCLUDE REGEX "/containers/(without/)?${name}_source\\.cpp$")
  endforeach()
  set_property(TARGET volquill_host PROPERTY SOURCES ${host_sources})
  if(VOLQUILL_TESTS)
    add_library(volquill_readers STATIC)
  else()
    add_library(volquill_readers STATIC EXCLUDE_FROM_ALL)
  endif()
  target_link_libraries(volquill_readers PUBLIC volquill_host)
  volquill_containers(volquill_readers ${VOLQUILL_TESTS})
endif()
