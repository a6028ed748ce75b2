# Fuzz targets for the parsers of outside input, one source each:
# tests/fuzz/<Name>.cpp defines LLVMFuzzerTestOneInput, its seed corpus lives in
# tests/fuzz/corpus/<Name>/ and the inputs that once crashed it in
# tests/fuzz/regressions/<Name>/.
#
# Every build makes the replay program <Name>Replay, and ctest runs it over the
# seeds and the regression cases once, so those stay tests everywhere. With
# HV_FUZZ (clang; the sanitizer build `make test-asan` and `make fuzz` share)
# every target of the build carries coverage and the sanitizers, and the same
# compiled source is also linked into the libFuzzer program <build>/fuzz/<Name>
# that links the real frameworks.
#
#   hv_add_fuzz_target(<Name> [LIBRARIES lib…])

set(HV_FUZZ_SOURCE_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)
set(HV_FUZZ_OUTPUT_DIR ${CMAKE_BINARY_DIR}/fuzz)

# fuzz-targets builds every libFuzzer program, fuzz-replays every replay program.
if(HV_FUZZ)
  add_custom_target(fuzz-targets)
endif()
add_custom_target(fuzz-replays)
# Every replay program shares one compiled copy of the replaying main.
add_library(FuzzReplayMain OBJECT ${HV_FUZZ_SOURCE_DIR}/FuzzReplayMain.cpp)

function(hv_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  set(corpus ${HV_FUZZ_SOURCE_DIR}/corpus/${name})
  set(regressions ${HV_FUZZ_SOURCE_DIR}/regressions/${name})
  # The target's source is compiled once; the replay program and the
  # libFuzzer program differ only in what they link around it.
  add_library(${name}Input OBJECT ${HV_FUZZ_SOURCE_DIR}/${name}.cpp)
  target_include_directories(${name}Input PRIVATE ${HV_FUZZ_SOURCE_DIR})
  target_link_libraries(${name}Input PRIVATE ${ARG_LIBRARIES} Platform)
  set(programs ${name}Replay)
  add_executable(${name}Replay)
  target_link_libraries(${name}Replay PRIVATE FuzzReplayMain)
  add_dependencies(fuzz-replays ${name}Replay)
  add_test(NAME ${name}Replay COMMAND ${name}Replay ${corpus} ${regressions})
  set_tests_properties(${name}Replay PROPERTIES ENVIRONMENT "HV_TEST=1" TIMEOUT 120)
  if(HV_FUZZ)
    add_executable(${name})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HV_FUZZ_OUTPUT_DIR})
    add_dependencies(fuzz-targets ${name})
    list(APPEND programs ${name})
  endif()
  foreach(program ${programs})
    target_link_libraries(${program} PRIVATE ${name}Input ${ARG_LIBRARIES} Platform)
    set_target_properties(${program} PROPERTIES BUILD_RPATH "${HV_LIBRARY_DIR}")
  endforeach()
endfunction()
