# Flags shared by every target of the project. Number formatting and pixel
# output must be exact and repeatable, so no fast-math, no FMA contraction and
# no host-specific instruction selection. char is unsigned as on 32-bit ARM.
add_library(project_flags INTERFACE)
target_compile_options(project_flags INTERFACE
  -Wall -Wextra -funsigned-char -ffp-contract=off -fno-fast-math)
target_include_directories(project_flags INTERFACE ${PROJECT_SOURCE_DIR})
if(WERROR)
  target_compile_options(project_flags INTERFACE -Werror)
  # GCC 12 at -O3 reports overlapping copies inside std::string's own
  # concatenation code that cannot happen (a known false positive of that
  # release); it stays a warning so that Release builds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(project_flags INTERFACE -Wno-error=restrict)
  endif()
endif()

# SANITIZE=thread builds with ThreadSanitizer instead (it cannot be combined
# with AddressSanitizer), for the tests of code that threads share.
if(SANITIZE STREQUAL "thread")
  target_compile_options(project_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(project_flags INTERFACE -fsanitize=thread)
  # GCC warns that ThreadSanitizer does not model std::atomic_thread_fence
  # (the VM uses one); the code that threads share here does not rely on it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(project_flags INTERFACE -Wno-tsan)
  endif()
  # Test properties: the tests read the suppressions of races inside the
  # system's OpenGL driver, appended to whatever options the caller set (a
  # colon separates sanitizer options).
  set(SANITIZER_TEST_PROPERTIES ENVIRONMENT_MODIFICATION
    "TSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/tests/tsan-suppressions.txt")
elseif(SANITIZE)
  target_compile_options(project_flags INTERFACE
    -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(project_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow)
  # The leak check at exit walks every thread's dynamic TLS blocks as the
  # sanitizer recorded them from __tls_get_addr; once the OpenGL driver's
  # libraries have been loaded, that record can hold a stale block and the
  # walk crashes the leak checker. Static TLS and the heap are still scanned.
  set(SANITIZER_TEST_PROPERTIES ENVIRONMENT_MODIFICATION
    "ASAN_OPTIONS=string_append::intercept_tls_get_addr=0")
endif()

find_package(Threads REQUIRED)
target_link_libraries(project_flags INTERFACE Threads::Threads)

# Programs link with lld (scripts/setup-deps installs it): every test binary
# holds most of the player, and lld links one in well under half the CPU
# time the default linker takes.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld LINKER_LLD_WORKS)
if(LINKER_LLD_WORKS)
  target_link_options(project_flags INTERFACE -fuse-ld=lld)
endif()

# The libraries (the engine's, the build-time tools', the tests' support)
# build in unity batches of LIBRARY_UNITY_BATCH files (cmake/UnityBatches.cmake,
# applied once every folder is read): most of a file's compile time is the
# headers it includes. A batch never leaves its folder, and at 32 most
# folders are one batch: building the player library and what it links cost
# less than half as much CPU as in batches of 8 (471 against 1,004 CPU
# seconds, Release, same load). A change to one file recompiles its batch;
# -DLIBRARY_UNITY_BATCH=1 compiles them one by one. CI, which never rebuilds
# after an edit, takes batches of 128 (.ci/run), so the files of a folder keep
# their file-local names distinct within 128.
set(LIBRARY_UNITY_BATCH 32 CACHE STRING "Library files compiled together as one unit (1: one by one)")

# add_subsystem_library(name sources...): one static library per subsystem folder.
function(add_subsystem_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC project_flags)
endfunction()

# add_subsystem_tests(subsystem target sources... LIBS libs... [SHARDS count]):
# one GoogleTest binary per subsystem; every test is registered as
# "<subsystem>.<Suite>.<Test>" so that `ctest -R '^subsystem\.'` runs one
# subsystem.
#
# Test code is most of the build's cost and little of the suite's run time
# (the engine's libraries keep the build type's flags):
#   - it builds without optimisation in every build type (with -Og under
#     GCC's sanitizers, see below): code generation at -O0 costs a quarter
#     less than at -Og, and the tests run as fast; instrumented by clang's
#     sanitizers, a fifth;
#   - it builds in unity batches of TEST_UNITY_BATCH files, which parse the
#     headers and emit their inline functions once per batch. The files of one
#     binary therefore keep their file-local names distinct (within 64, CI's
#     batches: .ci/run). The batches are made once the calling folder is
#     read, so that they see the sources and source properties it adds after
#     this call.
# Precompiled headers were measured and left out: a GoogleTest header of
# 110 MB halves one compile but loading it in every parallel job makes a
# parallel build no faster.
#
# Each GoogleTest case is a CTest test of its own, "<subsystem>.<Suite>.<Test>",
# so that `ctest -R` picks single cases. Every case then pays for a process of
# its own: loading a test binary and the first use of what it sets up cost
# about ten times what the case itself costs. TEST_EACH_CASE=OFF runs each
# test binary as one test, "<subsystem>.<target>" (pick cases with
# --gtest_filter); CI runs the suite that way. A binary whose one run takes
# minutes (under the sanitizers most of all) gives SHARDS: it then runs as
# that many GoogleTest shards, "<subsystem>.<target>.<index>", side by side,
# so that it is not the suite's last test left running on a wide machine.
option(TEST_EACH_CASE "One CTest test per GoogleTest case (OFF: one per test binary)" ON)
set(TEST_UNITY_BATCH 32 CACHE STRING "Test files compiled together as one unit (1: one by one)")
include(${CMAKE_CURRENT_LIST_DIR}/UnityBatches.cmake)

# TEST_CXX_COMPILER compiles the test code (test binaries and their support
# libraries) with another C++ compiler than the engine's, through a launcher
# (cmake/compile-test-code). Unoptimised, most of a test batch's compile
# time is code generation, which clang does in about half the time GCC
# takes (a batch costs 35-40 % less); CI, which compiles every test once,
# builds its Release tests with clang over GCC's optimised engine (.ci/run). Both compilers share the C++ ABI
# and the standard library. The sanitizers' runtimes of two compilers do not
# mix, so a sanitizer build keeps one compiler.
set(TEST_CXX_COMPILER "" CACHE STRING "C++ compiler for the test code alone (empty: the build's compiler)")
set(TEST_CODE_LAUNCHER "")
if(TEST_CXX_COMPILER)
  if(SANITIZE)
    message(FATAL_ERROR "TEST_CXX_COMPILER cannot be combined with SANITIZE: the sanitizer runtimes of two compilers do not mix")
  endif()
  find_program(TEST_CXX_COMPILER_PATH NAMES ${TEST_CXX_COMPILER} NO_CACHE)
  if(NOT TEST_CXX_COMPILER_PATH)
    message(FATAL_ERROR "TEST_CXX_COMPILER: no compiler ${TEST_CXX_COMPILER} found")
  endif()
  set(TEST_CODE_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/compile-test-code ${TEST_CXX_COMPILER_PATH}
    ${CMAKE_CXX_COMPILER_LAUNCHER} --)
endif()
function(compile_as_test_code target)
  if(TEST_CODE_LAUNCHER)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${TEST_CODE_LAUNCHER}")
  endif()
endfunction()
function(add_subsystem_tests subsystem target)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock project_flags)
  compile_as_test_code(${target})
  if(SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Under GCC's AddressSanitizer, -O0 test code leaves copies of pointers
    # on the stack that the tests' scrubbing does not reach; the
    # conservative stack scan finds them, and tests of what the collector
    # frees saw their objects survive (the weak closure's receiver). Under
    # clang's the whole suite passes at -O0, which compiles a test batch in
    # a fifth of the time -Og takes there.
    target_compile_options(${target} PRIVATE -Og)
  else()
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(TEST_UNITY_BATCH GREATER 1)
    # A deferred call reads its arguments when it runs: they are spelled out now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL batch_sources ${target} ${TEST_UNITY_BATCH})")
  endif()
  if(TEST_EACH_CASE)
    gtest_discover_tests(${target}
      TEST_PREFIX "${subsystem}."
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300 ${SANITIZER_TEST_PROPERTIES})
  elseif(ARG_SHARDS GREATER 1)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${subsystem}.${target}.${index} COMMAND ${target} --gtest_brief=1)
      set_tests_properties(${subsystem}.${target}.${index} PROPERTIES TIMEOUT 900 ENVIRONMENT
        "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}" ${SANITIZER_TEST_PROPERTIES})
    endforeach()
  else()
    add_test(NAME ${subsystem}.${target} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${subsystem}.${target} PROPERTIES TIMEOUT 900 ${SANITIZER_TEST_PROPERTIES})
  endif()
endfunction()

# add_test_support_library(name sources... LIBS libs...): the out-of-line part
# of test fixtures, shared by several test binaries; test code, so built
# without optimisation like the tests themselves.
function(add_test_support_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} project_flags)
  target_compile_options(${name} PRIVATE -O0)
  compile_as_test_code(${name})
endfunction()

# Collector stress runs. Each registered test binary runs once more with the
# collector's stress mode on, labelled "stress" (`ctest -LE stress` leaves
# them out):
#   - the collector and VM suites (EVERY_ALLOCATION) always run with a full
#     collection before every allocation, where it finds most faults for its
#     cost;
#   - the player-level suites run with a full collection every
#     STRESS_INTERVAL allocations on average, at gaps drawn from
#     TXGC_STRESS_SEED (scripts/test sets it from the commit, so that each
#     commit collects at other points; a run prints the seed it used);
#   - FULL_STRESS=ON runs every suite with a collection before every
#     allocation: the full stress run, `scripts/test -DFULL_STRESS=ON`.
option(FULL_STRESS "Every collector stress run collects before every allocation" OFF)
# TEST_RERUNS=OFF registers each test binary once, without its stress and
# narrow-kernel runs: CI's sanitized suite, where a stress run costs about
# five times its Release time and the Release suite already makes it.
option(TEST_RERUNS "Run test binaries again under the collector's stress mode and with narrow kernels" ON)
set(STRESS_INTERVAL 50 CACHE STRING
  "Allocations per collection, on average, in the player-level stress runs unless FULL_STRESS")

# add_collector_stress_test(subsystem target [SUITE suite] [SHARDS count]
#                           [SPARSE_SHARDS count] [EVERY_ALLOCATION]):
# runs the whole test binary once more under the collector's stress mode, as
# "<subsystem>.StressMode.<suite>" (suite "AllTests" unless given, for a
# subsystem's second binary). A run of several minutes with a collection
# before every allocation is cut into `count` GoogleTest shards,
# "<subsystem>.StressMode.<suite>.<index>", that CTest runs side by side; the
# sparse schedule costs a few times the normal run, so it runs as one test,
# or as SPARSE_SHARDS shards for a binary whose sparse run alone takes
# minutes (on a machine of two cores it would pass the test time limit).
function(add_collector_stress_test subsystem target)
  if(NOT TEST_RERUNS)
    return()
  endif()
  cmake_parse_arguments(ARG "EVERY_ALLOCATION" "SUITE;SHARDS;SPARSE_SHARDS" "" ${ARGN})
  set(suite AllTests)
  if(ARG_SUITE)
    set(suite ${ARG_SUITE})
  endif()
  set(name "${subsystem}.StressMode.${suite}")
  set(interval 1)
  set(shards 1)
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  endif()
  if(NOT ARG_EVERY_ALLOCATION AND NOT FULL_STRESS)
    set(interval ${STRESS_INTERVAL})
    set(shards 1)
    if(ARG_SPARSE_SHARDS)
      set(shards ${ARG_SPARSE_SHARDS})
    endif()
    # ThreadSanitizer slows a sparse run several times again: cut into
    # sixteen times the shards, each well within the time limit under load.
    if(SANITIZE STREQUAL "thread")
      math(EXPR shards "${shards} * 16")
    endif()
  endif()
  # The full stress run is made by hand, often beside other work: a shard
  # of a few minutes on an idle machine takes two or three times that on a
  # loaded one.
  set(limit 600)
  if(FULL_STRESS)
    set(limit 1800)
  endif()
  if(shards LESS 2)
    add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "TXGC_STRESS=${interval}" LABELS stress
      TIMEOUT ${limit} ${SANITIZER_TEST_PROPERTIES})
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}.${index} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${name}.${index} PROPERTIES LABELS stress TIMEOUT ${limit} ENVIRONMENT
      "TXGC_STRESS=${interval};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}" ${SANITIZER_TEST_PROPERTIES})
  endforeach()
endfunction()

# add_narrow_kernels_test(subsystem target): runs the whole test binary once
# more with the renderer's 256-bit kernels turned off
# (TILERUNNER_NARROW_KERNELS=1), as "<subsystem>.NarrowKernels.AllTests",
# labelled "narrow". On processors with those registers the normal run takes
# the 256-bit loops; this run reaches the 128-bit and portable loops every
# other processor runs, and the tests that compare them with their reference.
function(add_narrow_kernels_test subsystem target)
  if(NOT TEST_RERUNS)
    return()
  endif()
  set(name "${subsystem}.NarrowKernels.AllTests")
  add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "TILERUNNER_NARROW_KERNELS=1" LABELS narrow
    TIMEOUT 600 ${SANITIZER_TEST_PROPERTIES})
endfunction()
