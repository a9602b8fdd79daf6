# sqlite3_engine: SQLite compiled from its one-file amalgamation, made by
# scripts/setup-sqlite from Debian's sqlite3 source package with our patches
# (third_party/sqlite/): declared types STRING, XML and XMLLIST take TEXT
# affinity, and each connection has a compatibility version below which
# trigger bodies keep older releases' rules. C, with SQLite's own warnings
# left alone (no -Werror); built once per build folder and cached by ccache.
# The amalgamation's folder is named after the hash of the patches.
if(NOT TARGET sqlite3_engine)
  if(DEFINED ENV{TILERUNNER_DEPS_CACHE})
    set(SQLITE_DEPS_CACHE $ENV{TILERUNNER_DEPS_CACHE})
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(SQLITE_DEPS_CACHE $ENV{XDG_CACHE_HOME}/tilerunner)
  else()
    set(SQLITE_DEPS_CACHE $ENV{HOME}/.cache/tilerunner)
  endif()
  # The amalgamation must have been made with the patches of this tree.
  file(GLOB SQLITE_PATCHES ${PROJECT_SOURCE_DIR}/third_party/sqlite/*.patch)
  list(SORT SQLITE_PATCHES)
  set(SQLITE_PATCH_TEXT "")
  foreach(patch IN LISTS SQLITE_PATCHES)
    file(READ ${patch} text)
    string(APPEND SQLITE_PATCH_TEXT "${text}")
  endforeach()
  string(SHA256 SQLITE_PATCH_HASH "${SQLITE_PATCH_TEXT}")
  string(SUBSTRING ${SQLITE_PATCH_HASH} 0 16 SQLITE_PATCH_TAG)
  set(SQLITE_AMALGAMATION_DIR ${SQLITE_DEPS_CACHE}/sqlite3-amalgamation-${SQLITE_PATCH_TAG})
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SQLITE_PATCHES})
  set(SQLITE_STAMP "")
  if(EXISTS ${SQLITE_AMALGAMATION_DIR}/patches.sha256)
    file(STRINGS ${SQLITE_AMALGAMATION_DIR}/patches.sha256 SQLITE_STAMP LIMIT_COUNT 1)
  endif()
  if(NOT EXISTS ${SQLITE_AMALGAMATION_DIR}/sqlite3.c OR NOT SQLITE_STAMP STREQUAL SQLITE_PATCH_HASH)
    message(FATAL_ERROR "SQLite's patched amalgamation is missing or made with other patches in "
                        "${SQLITE_AMALGAMATION_DIR}: run scripts/setup-deps (or scripts/setup-sqlite)")
  endif()
  add_library(sqlite3_engine STATIC ${SQLITE_AMALGAMATION_DIR}/sqlite3.c)
  target_include_directories(sqlite3_engine BEFORE PUBLIC ${SQLITE_AMALGAMATION_DIR})
  # Content never loads extensions; column metadata serves the schema
  # reports. Temporary tables, indices and statement journals stay in
  # memory (SQLITE_TEMP_STORE=2): as temporary files they would hold
  # decrypted pages of encrypted databases, which the codec never sees.
  target_compile_definitions(sqlite3_engine PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION
                             SQLITE_ENABLE_COLUMN_METADATA SQLITE_ENABLE_FTS5 SQLITE_TEMP_STORE=2)
  set_target_properties(sqlite3_engine PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE ON)
  find_package(Threads REQUIRED)
  target_link_libraries(sqlite3_engine PUBLIC Threads::Threads m)
endif()
