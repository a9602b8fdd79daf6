# Compiles through ccache when it is installed, with one cache for every clone
# of the repository on the machine: paths under the source folder are hashed
# relative to it and the build folder's own path is left out, so a fresh clone
# (a CI run, a second worktree) reuses what another clone compiled. The cost is
# that the debug information of a reused object names the folder of the clone
# that compiled it first. A launcher given on the command line is kept as it
# is.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(ccache_launcher ${CMAKE_COMMAND} -E env
    CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    CCACHE_NOHASHDIR=1
    ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${ccache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ccache_launcher})
endif()
