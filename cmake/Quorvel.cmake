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

# quorvel_library(DEPS <targets...>): one static library of every .cpp in the
# folder. Headers are included as "platform/core/game_object.h".
function(quorvel_library)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  quorvel_target_name(name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC quorvel_flags ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_LIBRARIES ${name})
endfunction()

# quorvel_test(DEPS <targets...>): one test program of every .cpp in the
# folder, registered test by test with CTest.
function(quorvel_test)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  quorvel_target_name(name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE tests_support GTest::gtest_main GTest::gmock ${ARG_DEPS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;QUORVEL_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endfunction()
