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

# Unity build (QUORVEL_UNITY, on by default): the .cpp files of a target's
# own folder (and its detail/) are compiled QUORVEL_UNITY_BATCH at a time,
# as one translation unit each. Most of a compile here is the headers (the
# standard library, glm, nlohmann::json, GoogleTest) and the code their
# templates generate, and a batch parses and generates that once instead of
# once per file: a cold test build costs a fraction of the CPU time.
#
# The batch files (<build>/<folder>/unity/<target>_<n>.cpp) include their
# sources by their path under the source root, not by absolute path, so
# ccache (CCACHE_BASEDIR, see the Makefile) still finds the objects of
# another clone. Every source of a target is still built (the unity pass
# runs once all targets are defined, so a source a build leaves out, such as
# the web build's HEADER_FILE_ONLY ones, stays out), and diagnostics, debug
# information and sanitizer reports name the original file and line.
#
# The files of one batch share one scope: two files of a folder may not
# both define the same name at file scope, even in an anonymous namespace
# or as static (the compiler reports the second definition), and a file
# should include what it uses, since a batch may hide a missing include. A
# file that must stand alone is marked in its folder's CMakeLists.txt:
#   set_source_files_properties(x.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# `-DQUORVEL_UNITY=OFF` builds every file on its own (also a check that each
# includes what it uses).
option(QUORVEL_UNITY "Compile each target's sources in batches (unity build)" ON)
set(QUORVEL_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")

# quorvel_unity_target(<target> <sources shared by targets of its folder...>)
function(quorvel_unity_target target)
  set(shared ${ARGN})
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(imported ${target} IMPORTED)
  if(imported)
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(batchable)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$" OR src MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
    get_filename_component(parent ${path} DIRECTORY)
    if(NOT (parent STREQUAL dir OR parent STREQUAL "${dir}/detail") OR path IN_LIST shared)
      continue()
    endif()
    get_source_file_property(header_only ${path} TARGET_DIRECTORY ${target} HEADER_FILE_ONLY)
    get_source_file_property(skip ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(header_only OR skip)
      continue()
    endif()
    list(APPEND batchable ${path})
  endforeach()
  list(LENGTH batchable count)
  if(count LESS 2)
    return()
  endif()
  list(SORT batchable)
  # Batches of even size: 11 sources at 8 a batch make 6 + 5, not 8 + 3.
  math(EXPR batches "(${count} + ${QUORVEL_UNITY_BATCH} - 1) / ${QUORVEL_UNITY_BATCH}")
  math(EXPR per_batch "(${count} + ${batches} - 1) / ${batches}")
  file(RELATIVE_PATH rel_dir ${CMAKE_SOURCE_DIR} ${dir})
  set(out_dir ${CMAKE_BINARY_DIR}/${rel_dir}/unity)
  set(batch_files)
  set(index 0)
  while(batchable)
    set(content "// Generated by cmake/Quorvel.cmake (QUORVEL_UNITY): sources of ${target} compiled as one.\n")
    set(n 0)
    while(batchable AND n LESS per_batch)
      list(POP_FRONT batchable path)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
      string(APPEND content "#include \"${rel}\"\n")
      list(APPEND members ${path})
      math(EXPR n "${n} + 1")
    endwhile()
    set(file ${out_dir}/${target}_${index}.cpp)
    # Rewritten only when its list changes, so a new configure rebuilds nothing.
    file(WRITE ${file}.tmp "${content}")
    file(COPY_FILE ${file}.tmp ${file} ONLY_IF_DIFFERENT)
    file(REMOVE ${file}.tmp)
    list(APPEND batch_files ${file})
    math(EXPR index "${index} + 1")
  endwhile()
  # Batches of an earlier configure that has more of them.
  file(GLOB stale ${out_dir}/${target}_*.cpp)
  foreach(file IN LISTS stale)
    get_filename_component(name ${file} NAME)
    if(name MATCHES "^${target}_[0-9]+\\.cpp$" AND NOT file IN_LIST batch_files)
      file(REMOVE ${file})
    endif()
  endforeach()
  set_source_files_properties(${members} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  # A class of a source file that uses its anonymous namespace is, seen from
  # the batch, a header's class doing so: gcc's warning about it is noise here.
  set_source_files_properties(${batch_files} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  target_sources(${target} PRIVATE ${batch_files})
endfunction()

# Runs at the end of the top-level CMakeLists.txt, once every target exists.
function(quorvel_unity_all)
  if(NOT QUORVEL_UNITY OR QUORVEL_UNITY_BATCH LESS 2)
    return()
  endif()
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs d)
    get_property(sub DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_property(targets DIRECTORY ${d} PROPERTY BUILDSYSTEM_TARGETS)
    # A source two targets of the folder share (the fuzz targets' replay
    # main) stays on its own: HEADER_FILE_ONLY is the folder's, not the target's.
    set(seen)
    set(shared)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
        get_target_property(sources ${t} SOURCES)
        foreach(src IN LISTS sources)
          get_filename_component(path ${src} ABSOLUTE BASE_DIR ${d})
          if(path IN_LIST seen)
            list(APPEND shared ${path})
          endif()
          list(APPEND seen ${path})
        endforeach()
      endif()
    endforeach()
    foreach(t IN LISTS targets)
      quorvel_unity_target(${t} ${shared})
    endforeach()
  endwhile()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL quorvel_unity_all)
