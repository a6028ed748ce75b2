# Fuzz targets for the parsers of outside input, one source each:
# tests/fuzz/<Name>.cpp defines LLVMFuzzerTestOneInput, its seed corpus lives in
# tests/fuzz/corpus/<Name>/ and the inputs that once crashed it in
# tests/fuzz/regressions/<Name>/.
#
# With HV_FUZZ (clang; `make fuzz` configures its own build so) every target of
# the build carries coverage and the sanitizers, and each fuzz target is a
# libFuzzer program in <build>/fuzz/ that links the real frameworks. In any
# other build the same source becomes a replay program, and ctest runs it over
# the seeds and the regression cases once, so those stay tests everywhere,
# the sanitizer build included.
#
#   hv_add_fuzz_target(<Name> [LIBRARIES lib…])

set(HV_FUZZ_SOURCE_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)
set(HV_FUZZ_OUTPUT_DIR ${CMAKE_BINARY_DIR}/fuzz)

# fuzz-targets builds every libFuzzer program, fuzz-replays every replay program.
if(HV_FUZZ)
  add_custom_target(fuzz-targets)
else()
  add_custom_target(fuzz-replays)
endif()

function(hv_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  set(source ${HV_FUZZ_SOURCE_DIR}/${name}.cpp)
  set(corpus ${HV_FUZZ_SOURCE_DIR}/corpus/${name})
  set(regressions ${HV_FUZZ_SOURCE_DIR}/regressions/${name})
  if(HV_FUZZ)
    add_executable(${name} ${source})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HV_FUZZ_OUTPUT_DIR})
    add_dependencies(fuzz-targets ${name})
  else()
    set(name ${name}Replay)
    add_executable(${name} ${source} ${HV_FUZZ_SOURCE_DIR}/FuzzReplayMain.cpp)
    add_dependencies(fuzz-replays ${name})
    add_test(NAME ${name} COMMAND ${name} ${corpus} ${regressions})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "HV_TEST=1" TIMEOUT 120)
  endif()
  target_include_directories(${name} PRIVATE ${HV_FUZZ_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} Platform)
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${HV_LIBRARY_DIR}")
endfunction()
