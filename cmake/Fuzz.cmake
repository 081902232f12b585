# Fuzz targets: libFuzzer programs over the parsers of outside input.
#
# quorvel_fuzz_target(NAME <name> SOURCES <files...> DEPS <module targets...>
#                     CORPUS <dir> [DICT <file>] [ARGS <libFuzzer flags...>])
#
# Each source set defines `extern "C" int LLVMFuzzerTestOneInput(const
# uint8_t*, size_t)`. The program is called fuzz_<name>.
#
# With QUORVEL_FUZZ=ON (clang, the `fuzz` preset) every module is compiled
# with -fsanitize=fuzzer-no-link,address,undefined and the targets link with
# -fsanitize=fuzzer. CTest (label `fuzz`) runs each for QUORVEL_FUZZ_SECONDS
# (the variable of the environment at test time wins over the cache value):
# new inputs go to a corpus folder in the build tree, the checked-in seeds in
# CORPUS are only read, and a crashing input is written next to the work
# corpus as crash-<hash>. `fuzz_targets` builds only the fuzzers and what
# they link.
#
# Without it the same sources are linked with tests/fuzz/replay_main.cpp,
# which feeds every file of CORPUS once: a cheap CTest case (fuzz_<name>_replay,
# label `fuzz_replay`) under the normal sanitizer build.

option(QUORVEL_FUZZ "Build the libFuzzer targets (clang only) instead of the corpus replays" OFF)
set(QUORVEL_FUZZ_SECONDS 15 CACHE STRING "Seconds each fuzz target runs under CTest")

if(QUORVEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUORVEL_FUZZ needs clang (use the `fuzz` preset)")
  endif()
  # clang 14 cannot assemble coroutines that carry both the coverage
  # counters and UBSan's function-type check ("Cannot represent a difference
  # across sections"); gcc's UBSan, which the asan build uses, has no such
  # check either.
  target_compile_options(quorvel_flags INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
  add_custom_target(fuzz_targets)
endif()

function(quorvel_fuzz_target)
  cmake_parse_arguments(ARG "" "NAME;CORPUS;DICT" "SOURCES;DEPS;ARGS" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_SOURCES OR NOT ARG_CORPUS)
    message(FATAL_ERROR "quorvel_fuzz_target needs NAME, SOURCES and CORPUS")
  endif()
  set(target fuzz_${ARG_NAME})
  get_filename_component(corpus ${ARG_CORPUS} ABSOLUTE)
  add_executable(${target} ${ARG_SOURCES})
  quorvel_link_program(${target} platform_core ${ARG_DEPS})
  if(QUORVEL_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets ${target})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/work/${ARG_NAME})
    file(MAKE_DIRECTORY ${work}/corpus)
    set(flags -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=${work}/)
    if(ARG_DICT)
      get_filename_component(dict ${ARG_DICT} ABSOLUTE)
      list(APPEND flags -dict=${dict})
    endif()
    list(APPEND flags ${ARG_ARGS})
    add_test(NAME ${target}
      COMMAND ${CMAKE_SOURCE_DIR}/tests/fuzz/run_fuzzer.sh ${QUORVEL_FUZZ_SECONDS}
              $<TARGET_FILE:${target}> ${work}/corpus ${corpus} ${flags}
      WORKING_DIRECTORY ${work})
    set_tests_properties(${target} PROPERTIES LABELS fuzz)
  else()
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    add_test(NAME ${target}_replay COMMAND ${target} ${corpus})
    set_tests_properties(${target}_replay PROPERTIES LABELS fuzz_replay)
  endif()
endfunction()
