# Compiles every core source the way the real DOS build does: 16-bit,
# freestanding, no exceptions, no RTTI. A core file that reaches for the heap,
# exceptions or the standard library's runtime stops the build here.
set(VOLQUILL_PURITY_FLAGS
  -std=c++20 -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti
  -fno-pie -fno-threadsafe-statics -Os -Wall -Wextra -Werror)
set(purity_stub_dir ${CMAKE_BINARY_DIR}/purity-include)
file(MAKE_DIRECTORY ${purity_stub_dir}/gnu)
file(TOUCH ${purity_stub_dir}/gnu/stubs-32.h)

set(purity_objects)
foreach(source ${VOLQUILL_CORE_SOURCES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
  string(REPLACE "/" "_" object_name ${rel})
  set(object ${CMAKE_BINARY_DIR}/purity/${object_name}.o)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/purity
    COMMAND ${CMAKE_CXX_COMPILER} ${VOLQUILL_PURITY_FLAGS}
            -isystem ${purity_stub_dir} -I${CMAKE_SOURCE_DIR}/src
            -c ${source} -o ${object}
    DEPENDS ${source}
    IMPLICIT_DEPENDS CXX ${source}
    COMMENT "Core purity: ${rel}"
    VERBATIM)
  list(APPEND purity_objects ${object})
endforeach()
add_custom_target(core_purity ALL DEPENDS ${purity_objects})
