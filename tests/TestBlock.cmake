# add_test_block(<test binary> <Block> MANIFEST <file> BODIES <sources...>): a
# block of compiled test bodies, generated into blocks/ of the binary folder
# and linked into the test binary. The bodies join the binary's unity batches:
# each body alone parsed the player's headers again, most of its compile
# time. They name their generated namespaces with short aliases inside the
# block's own namespace, where the test files' names do not reach.
include(${PROJECT_SOURCE_DIR}/tools/abcgen/AbcGen.cmake)

function(add_test_block target name)
  cmake_parse_arguments(ARG "" "MANIFEST" "BODIES" ${ARGN})
  add_abc_block(${name} MANIFEST ${ARG_MANIFEST} OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/blocks)
  target_sources(${target} PRIVATE ${ARG_BODIES})
  target_link_libraries(${target} PRIVATE ${name}_abc)
endfunction()
