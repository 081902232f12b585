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

# Module libraries are always linked whole: types register themselves with
# the reflection registry from static initialisers, and a type looked up only
# by name would otherwise be dropped by the linker. Every link of a module
# goes through this, so all uses agree.
function(quorvel_wrap_deps out)
  set(result)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^(platform|libs|game)_")
      list(APPEND result "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      list(APPEND result ${dep})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# quorvel_library(DEPS <targets...>): one static library of every .cpp in the
# folder. Headers are included as "platform/core/game_object.h".
function(quorvel_library)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  quorvel_target_name(name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  quorvel_wrap_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} PUBLIC quorvel_flags ${deps})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_LIBRARIES ${name})
endfunction()

# quorvel_test(DEPS <targets...>): one test program of every .cpp in the
# folder, registered test by test with CTest.
function(quorvel_test)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  quorvel_target_name(name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  quorvel_wrap_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE tests_support GTest::gtest_main GTest::gmock ${deps})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;QUORVEL_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endfunction()
