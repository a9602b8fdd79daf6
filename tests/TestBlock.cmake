# add_test_block(<test binary> <Block> MANIFEST <file> BODIES <sources...>): a
# block of compiled test bodies, generated into blocks/ of the binary folder
# and linked into the test binary. Each block's bodies name their generated
# namespaces with the same short aliases, so they compile on their own, not
# in a unity batch.
include(${PROJECT_SOURCE_DIR}/tools/abcgen/AbcGen.cmake)

function(add_test_block target name)
  cmake_parse_arguments(ARG "" "MANIFEST" "BODIES" ${ARGN})
  add_abc_block(${name} MANIFEST ${ARG_MANIFEST} OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/blocks)
  target_sources(${target} PRIVATE ${ARG_BODIES})
  target_link_libraries(${target} PRIVATE ${name}_abc)
  set_source_files_properties(${ARG_BODIES} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
