# add_abc_block(<name> MANIFEST <file> OUTPUT_DIR <dir> [LIBRARY <target>])
#
# Runs abcgen on a block manifest while the project builds. <name> must be the
# manifest's block name. The outputs, in OUTPUT_DIR:
#   <name>.abc          the block's byte code
#   <name>.stub         the 24-byte DoABC stub that selects the block
#   <name>Constants.h   the C++ constants (class ids, method indices, names, slots)
#   <name>Glue.h        the declarations of the compiled functions, the descriptor
#                       and (library blocks) the native tables
#   <name>Glue.cpp      the byte code as data, the descriptor and the tables
# and, for the callers:
#   <name>_abcgen       the custom target that generates them
#   <name>_abc          a static library of the glue; linking it puts OUTPUT_DIR
#                       on the include path. The compiled functions (and native
#                       handlers) it names are defined by whoever links it.
#                       With LIBRARY <target>, the glue is compiled into that
#                       library of the compiled functions instead (the two
#                       name each other: one library, not two that link in a
#                       circle), and <name>_abc is an interface library that
#                       links it.
#   <name>_ABC_FILE, <name>_ABC_STUB, <name>_ABC_HEADER, <name>_ABC_GLUE_HEADER,
#   <name>_ABC_GLUE_SOURCE   the output paths
# The declaration files are dependencies through abcgen's depfile, so editing
# any file a manifest (or a manifest it references) lists regenerates the block.
function(add_abc_block name)
  cmake_parse_arguments(ARG "" "MANIFEST;OUTPUT_DIR;LIBRARY" "" ${ARGN})
  if(NOT ARG_MANIFEST OR NOT ARG_OUTPUT_DIR)
    message(FATAL_ERROR "add_abc_block(${name}) needs MANIFEST and OUTPUT_DIR")
  endif()
  get_filename_component(manifest "${ARG_MANIFEST}" ABSOLUTE)
  get_filename_component(output_dir "${ARG_OUTPUT_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")

  # The output names come from the manifest's block name; a mismatch would
  # leave the build waiting for files abcgen never writes.
  file(STRINGS "${manifest}" block_lines REGEX "^[ \t]*block[ \t]")
  list(LENGTH block_lines block_line_count)
  if(NOT block_line_count EQUAL 1)
    message(FATAL_ERROR "${manifest}: expected one 'block <Name>' line")
  endif()
  string(REGEX REPLACE "^[ \t]*block[ \t]+([A-Za-z0-9_]+).*$" "\\1" block_name "${block_lines}")
  if(NOT block_name STREQUAL name)
    message(FATAL_ERROR "add_abc_block(${name}): the manifest names the block '${block_name}'")
  endif()

  set(abc "${output_dir}/${name}.abc")
  set(stub "${output_dir}/${name}.stub")
  set(header "${output_dir}/${name}Constants.h")
  set(glue_header "${output_dir}/${name}Glue.h")
  set(glue_source "${output_dir}/${name}Glue.cpp")
  set(depfile "${output_dir}/${name}.d")
  add_custom_command(
    OUTPUT "${abc}" "${stub}" "${header}" "${glue_header}" "${glue_source}"
    COMMAND abcgen "${manifest}" --output-dir "${output_dir}" --depfile "${depfile}"
    DEPENDS abcgen "${manifest}"
    DEPFILE "${depfile}"
    COMMENT "Generating byte-code block ${name}"
    VERBATIM)
  add_custom_target(${name}_abcgen DEPENDS "${abc}" "${stub}" "${header}" "${glue_header}" "${glue_source}")
  if(ARG_LIBRARY)
    target_sources(${ARG_LIBRARY} PRIVATE "${glue_source}")
    target_include_directories(${ARG_LIBRARY} PUBLIC "${output_dir}")
    target_link_libraries(${ARG_LIBRARY} PUBLIC vm)
    add_dependencies(${ARG_LIBRARY} ${name}_abcgen)
    add_library(${name}_abc INTERFACE)
    target_link_libraries(${name}_abc INTERFACE ${ARG_LIBRARY})
  else()
    add_library(${name}_abc STATIC "${glue_source}")
    target_include_directories(${name}_abc PUBLIC "${output_dir}")
    # The glue reads methods and runs thunks through the VM.
    target_link_libraries(${name}_abc PUBLIC project_flags vm)
    add_dependencies(${name}_abc ${name}_abcgen)
  endif()

  set(${name}_ABC_FILE "${abc}" PARENT_SCOPE)
  set(${name}_ABC_STUB "${stub}" PARENT_SCOPE)
  set(${name}_ABC_HEADER "${header}" PARENT_SCOPE)
  set(${name}_ABC_GLUE_HEADER "${glue_header}" PARENT_SCOPE)
  set(${name}_ABC_GLUE_SOURCE "${glue_source}" PARENT_SCOPE)
endfunction()
