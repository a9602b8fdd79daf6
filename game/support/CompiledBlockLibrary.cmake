# add_compiled_block_library(name BLOCK block MANIFEST manifest SOURCES sources... LIBS libs...):
# a script block of the game's content, generated from the declarations the
# manifest names, and library `name` of its compiled bodies. The block's glue
# names the compiled bodies and the bodies name the glue's descriptor, so the
# glue is compiled into the library (<block>_abc links it); the block's DoABC
# stub is the ABC_STUB property of <block>_abc, for the SWFs of the bundle
# (assets/).
include(${PROJECT_SOURCE_DIR}/tools/abcgen/AbcGen.cmake)

function(add_compiled_block_library name)
  cmake_parse_arguments(ARG "" "BLOCK;MANIFEST" "SOURCES;LIBS" ${ARGN})
  add_subsystem_library(${name} ${ARG_SOURCES})
  add_abc_block(${ARG_BLOCK} MANIFEST ${ARG_MANIFEST} OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/abc LIBRARY ${name})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  set_target_properties(${ARG_BLOCK}_abc PROPERTIES ABC_STUB ${${ARG_BLOCK}_ABC_STUB})
endfunction()
