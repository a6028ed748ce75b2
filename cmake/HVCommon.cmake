# Compiler settings shared by every target of the collection.
add_compile_options(-Wall -Wextra -Wno-unused-parameter -ffp-contract=off -fno-fast-math)
if(HV_WERROR)
  add_compile_options(-Werror)
endif()
if(HV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES Clang)
  message(FATAL_ERROR "HV_FUZZ needs clang and its libFuzzer: configure with CC=clang CXX=clang++")
endif()
if(HV_SANITIZE OR HV_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(HV_FUZZ)
  # Coverage for the fuzzer in everything, frameworks included; only the fuzz
  # programs link libFuzzer itself.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
# Clang links its sanitizer runtime into programs only, so a sanitized image
# leaves the runtime's symbols to the program that loads it: there images may
# not insist on resolving everything themselves. The other builds still check.
if((HV_SANITIZE OR HV_FUZZ) AND CMAKE_CXX_COMPILER_ID MATCHES Clang)
  set(HV_IMAGE_LINK_CHECK "")
else()
  set(HV_IMAGE_LINK_CHECK -Wl,--no-undefined)
endif()
# The 16-byte build id is an image's identity (its UUID).
add_link_options(-Wl,--build-id=md5)
# A library is a dependency only when something of it is used: every image
# and program loads no more than it needs.
add_link_options(-Wl,--as-needed)
# A library's calls to its own functions go straight to them, not through the
# table the loader fills by name at run time: nothing of the collection is
# meant to be replaced from outside, and each such name looked up is a page of
# the library's symbol table read (and held) by every saver as it starts.
add_link_options("$<$<OR:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>,$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>>:-Wl,-Bsymbolic-functions>")

# Code that runs once or when a person acts (loading, settings, text
# formatting, panels, logging) is compiled for size; the sources named
# FAST_SOURCES (the drawing and mixing that run every frame) keep the full
# optimisation. A saver runs for hours, and each page of this code it touched
# while starting stays resident beside its picture: compiled for speed, the
# platform, the core and the host made about 1 MB of a simple saver's peak,
# where what every frame runs is what its CPU share is made of.
function(hv_compile_for_size target)
  cmake_parse_arguments(ARG "" "" "FAST_SOURCES" ${ARGN})
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-Os>)
  if(ARG_FAST_SOURCES)
    set_source_files_properties(${ARG_FAST_SOURCES} TARGET_DIRECTORY ${target}
      PROPERTIES COMPILE_OPTIONS $<$<CONFIG:Release,RelWithDebInfo>:-O2>)
  endif()
endfunction()

# Effects include each other's headers as "<Effect>/<Effect>Renderer.h".
include_directories(${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/Effects ${CMAKE_BINARY_DIR}/generated)

set(HV_LIBRARY_DIR ${CMAKE_BINARY_DIR}/lib)

# A loadable image of the collection: an ELF shared object named exactly NAME
# (no lib prefix, no .so suffix, SONAME equal to the file name), exporting only
# what it marks as exported.
function(hv_add_image target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;OUTPUT_DIRECTORY" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  if(NOT ARG_OUTPUT_NAME)
    set(ARG_OUTPUT_NAME ${target})
  endif()
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${HV_LIBRARY_DIR})
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${ARG_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "${HV_LIBRARY_DIR}")
  target_link_options(${target} PRIVATE -Wl,-soname,${ARG_OUTPUT_NAME} ${HV_IMAGE_LINK_CHECK})
endfunction()

# Every test source parses GoogleTest and much of the standard library again;
# precompiled once per suite they cost a fraction (a third to half of a test's
# compile with clang, a fifth with gcc). A compiler cache cannot keep what is
# compiled against a precompiled header, so with a compiler launcher (ccache)
# the suites compile as plain sources.
option(HV_PRECOMPILED_HEADERS "Precompile the test suites' common headers (not with a compiler launcher)" ON)
# Most of a test file's compile is spent on the headers it shares with the
# rest of its suite; compiled in batches, a suite reads them once per batch.
# Only suites whose files keep their own names apart (UNITY) are batched; most
# test files keep their fixtures and helpers in a namespace named after the
# file, so that a batch's files cannot take each other's names. CI turns it
# on; a person's build keeps one object per file for quick rebuilds.
option(HV_UNITY_TESTS "Compile the UNITY test suites' sources in batches" OFF)
# Measured on two cores: gcc's optimised build compiles the suites in about
# three quarters of the time with 32 files a batch as with 16 (a whole suite a
# batch saves little more and takes 2 GB a compile); clang's unoptimised
# sanitizer build gains nothing past 16 and takes 2 GB a compile at 32.
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
  set(hv_unity_tests_batch 32)
else()
  set(hv_unity_tests_batch 16)
endif()
set(HV_UNITY_TESTS_BATCH ${hv_unity_tests_batch} CACHE STRING "Test sources per batch when HV_UNITY_TESTS is on")
function(hv_precompile_test_headers target)
  if(HV_PRECOMPILED_HEADERS AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    target_precompile_headers(${target} PRIVATE
      <gtest/gtest.h> <gmock/gmock.h> <cmath> <filesystem> <fstream> <functional> <map> <string> <vector>)
    # Against the precompiled header gcc 12 takes a `std::string + "…"` whose
    # text passes the small-string buffer for a write (or, inlined differently
    # in a larger batch, a read) out of bounds (its bug 105651), which -Werror
    # turns into a failed build; a compiler cache builds without the header
    # and never sees it. The sanitizer build checks the tests' bounds at run
    # time instead.
    if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
    endif()
  endif()
endfunction()

# Each test of a suite is a test of its own for ctest, run in a process of its
# own, unless HV_TEST_SHARDS splits each suite into that many shares instead
# (GoogleTest's own sharding), each run as one process. The sanitizer build
# does: there a process takes about 0.4 s to start (its libraries carry two
# million relocations of the sanitizers' records), which over some 1,600
# tests was most of its test time. The gcc build keeps one process a test, so
# every test is still seen to pass alone.
set(HV_TEST_SHARDS 0 CACHE STRING "Run each test suite as this many GoogleTest shards (0: one ctest test per test)")
function(hv_add_suite_tests name environment)
  if(HV_TEST_SHARDS GREATER 0)
    math(EXPR last "${HV_TEST_SHARDS} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}.shard${index} COMMAND ${name})
      set_tests_properties(${name}.shard${index} PROPERTIES
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${HV_TEST_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# One GoogleTest program per test folder; every *.cpp in the folder belongs to
# it (with RECURSE, those of its subfolders too: one subfolder per effect).
function(hv_add_test_suite name dir)
  cmake_parse_arguments(ARG "RECURSE;UNITY" "" "LIBRARIES" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(HV_UNITY_TESTS AND ARG_UNITY)
    # GoogleTest's headers come first in a batch, as in a file of its own:
    # after one file's `using namespace platform`, their `testing` would also
    # name the platform's test helpers.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${HV_UNITY_TESTS_BATCH}
      UNITY_BUILD_CODE_BEFORE_INCLUDE "#include <gmock/gmock.h>")
    # A batch's fixtures in anonymous namespaces are used from the batch's
    # own file, which gcc takes for a header and warns about.
    if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${HV_LIBRARY_DIR};${CMAKE_BINARY_DIR}/Platform")
  target_compile_definitions(${name} PRIVATE
    HV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${dir}"
    HV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}"
    HV_BUILD_ROOT="${CMAKE_BINARY_DIR}")
  hv_precompile_test_headers(${name})
  hv_add_suite_tests(${name} "HV_TEST=1;HV_GPU_DEVICE=software")
endfunction()
