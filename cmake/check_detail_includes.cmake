# cmake -DROOT=<source root> -P check_detail_includes.cmake
# Fails when a source file includes a module's detail/ header from outside
# that module (platform/physics/detail/x.h is for platform/physics/ and
# tests/platform/physics/ only). Prints every offending line.
if(NOT ROOT)
  message(FATAL_ERROR "check_detail_includes: pass -DROOT=<source root>")
endif()
file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp ${ROOT}/libs/*.h ${ROOT}/libs/*.cpp
  ${ROOT}/game/*.h ${ROOT}/game/*.cpp ${ROOT}/app/*.h ${ROOT}/app/*.cpp
  ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp
  ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp ${ROOT}/samples/*.h ${ROOT}/samples/*.cpp)
set(bad 0)
set(checked 0)
foreach(file IN LISTS files)
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*/detail/")
  foreach(line IN LISTS lines)
    math(EXPR checked "${checked} + 1")
    string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)/detail/.*$" "\\1" owner "${line}")
    string(FIND "${file}" "${owner}/" inModule)
    string(FIND "${file}" "tests/${owner}/" inTests)
    if(NOT inModule EQUAL 0 AND NOT inTests EQUAL 0)
      message(SEND_ERROR "${file}: includes a detail header of ${owner}: ${line}")
      math(EXPR bad "${bad} + 1")
    endif()
  endforeach()
endforeach()
if(bad GREATER 0)
  message(FATAL_ERROR "${bad} include(s) of another module's detail/ headers; use the module's public headers")
endif()
message(STATUS "detail includes: ${checked} checked, all inside their module")
