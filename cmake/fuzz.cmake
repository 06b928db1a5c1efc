# libFuzzer targets over the readers of outside input. In the normal build each target runs its
# committed seed corpus once as an ordinary test (<name>.seeds). Configured with
# VELTRONA_FUZZ=ON (clang only), every target becomes a fuzzer instead, built by the target
# "fuzzers" and listed with its corpus in fuzz_targets.txt for scripts/fuzz.sh.
option(VELTRONA_FUZZ "Build the libFuzzer targets (clang; AddressSanitizer and UBSan)" OFF)

set(VELTRONA_FUZZ_LIST "${CMAKE_BINARY_DIR}/fuzz_targets.txt")
file(WRITE "${VELTRONA_FUZZ_LIST}" "")
if(VELTRONA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELTRONA_FUZZ needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzzers)
endif()

# veltrona_fuzz_target(name SOURCE file.cpp CORPUS folder LIBS libraries...)
function(veltrona_fuzz_target name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  if(VELTRONA_FUZZ)
    add_executable(${name} ${F_SOURCE})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    veltrona_code(${name})
    add_dependencies(fuzzers ${name})
    file(APPEND "${VELTRONA_FUZZ_LIST}" "${name} ${CMAKE_CURRENT_BINARY_DIR}/${name} ${F_CORPUS}\n")
  else()
    add_executable(${name}_seeds ${F_SOURCE} ${PROJECT_SOURCE_DIR}/tests/support/fuzz_seeds_main.cpp)
    target_include_directories(${name}_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name}_seeds PRIVATE ${F_LIBS})
    veltrona_code(${name}_seeds)
    add_test(NAME ${name}.seeds COMMAND ${name}_seeds ${F_CORPUS})
  endif()
endfunction()
