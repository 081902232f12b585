# Project-wide compile flags and the helpers every module folder uses.

add_library(quorvel_flags INTERFACE)
target_compile_options(quorvel_flags INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_compile_definitions(quorvel_flags INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL
  QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
if(QUORVEL_SANITIZE)
  target_compile_options(quorvel_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quorvel_flags INTERFACE -fsanitize=address,undefined)
  target_compile_definitions(quorvel_flags INTERFACE QUORVEL_SANITIZE=1)
endif()

# Path of the current folder relative to the source root, as a target name:
# platform/core -> platform_core.
function(quorvel_target_name out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${rel}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Module libraries are linked whole into programs: types register
# themselves with the reflection registry from static initialisers, and a
# type looked up only by name (a component in a data file) would otherwise be
# dropped by the linker. Libraries name their module dependencies plainly;
# each program puts the closure of its modules, once each, between
# --whole-archive and --no-whole-archive ahead of its objects. The plain
# copies later on the line then add nothing, so nothing is defined twice.
function(quorvel_module_closure out)
  set(result)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue dep)
    if(NOT dep MATCHES "^(platform|libs|game)_" OR dep IN_LIST result)
      continue()
    endif()
    list(APPEND result ${dep})
    get_property(deps GLOBAL PROPERTY QUORVEL_DEPS_${dep})
    list(APPEND queue ${deps})
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# quorvel_link_program(<target> <modules...>): links a program with its modules.
function(quorvel_link_program target)
  quorvel_module_closure(modules ${ARGN})
  set(archives)
  foreach(m IN LISTS modules)
    list(APPEND archives $<TARGET_FILE:${m}>)
  endforeach()
  if(archives)
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  endif()
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# quorvel_library(DEPS <targets...>): one static library of every .cpp in the
# folder and in its detail/ folder. Headers are included as
# "platform/core/game_object.h". Headers in detail/ are the module's own:
# other modules may not include them (the detail_includes test checks).
function(quorvel_library)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  quorvel_target_name(name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC quorvel_flags ${ARG_DEPS})
  set_property(GLOBAL PROPERTY QUORVEL_DEPS_${name} ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_LIBRARIES ${name})
endfunction()

# quorvel_test([NO_LEAK_CHECK] DEPS <targets...>): one test program of every
# .cpp in the folder, registered test by test with CTest. NO_LEAK_CHECK is for
# programs that drive the GL driver and its worker threads, under which
# LeakSanitizer's exit-time scan itself crashes now and then; AddressSanitizer
# and UBSan still check them.
function(quorvel_test)
  cmake_parse_arguments(ARG "NO_LEAK_CHECK" "" "DEPS" ${ARGN})
  quorvel_target_name(name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE tests_support GTest::gtest_main GTest::gmock)
  # `if (c) EXPECT_...(...)` is the usual test idiom; the assertion macros expand to an if/else.
  target_compile_options(${name} PRIVATE -Wno-dangling-else)
  quorvel_link_program(${name} platform_core ${ARG_DEPS})
  if(ARG_NO_LEAK_CHECK)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/no_leak_check.cpp)
  endif()
  # The environment (offscreen video, dummy audio) comes from the test preset.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# quorvel_detail_check(): the detail_includes test, which fails when a file
# includes another module's detail/ header (a module's own files and its
# tests, tests/<module>/, may).
function(quorvel_detail_check)
  add_test(NAME detail_includes
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_detail_includes.cmake)
endfunction()
