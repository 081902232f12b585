# Fails when a source file outside platform/render includes epoxy or calls a
# GL function or names a GL constant, or when a CMakeLists outside it links
# epoxy: GL belongs to the renderer alone. One exemption:
# bench/bench_render_reference*.cpp, the plain-GL yardstick the renderer is
# measured against.
# Run as: cmake -DROOT=<source dir> -P gl_only_in_render.cmake
if(NOT ROOT)
  message(FATAL_ERROR "pass -DROOT=<source dir>")
endif()
set(folders platform libs game app samples tools tests bench)
set(sources)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found LIST_DIRECTORIES false
    ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.c ${ROOT}/${folder}/*.cc
    ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/CMakeLists.txt)
  list(APPEND sources ${found})
endforeach()
list(FILTER sources EXCLUDE REGEX "^${ROOT}/platform/render/")
# The benchmark's plain-GL yardstick for the renderer (same scene, no engine).
list(FILTER sources EXCLUDE REGEX "^${ROOT}/bench/bench_render_reference[^/]*\\.cpp$")

# gl + capital (glDrawElements), GL_ + capital (GL_BLEND), not part of a
# longer name (SDL_GL_SwapWindow, myglFoo).
set(call "(^|[^A-Za-z0-9_])gl[A-Z][A-Za-z0-9]*[ \t]*\\(")
set(constant "(^|[^A-Za-z0-9_])GL_[A-Z]")
set(include "#[ \t]*include[ \t]*[<\"]epoxy/")
set(link "PkgConfig::EPOXY")
set(faults)
foreach(path IN LISTS sources)
  # One list entry per line: characters that mean something to CMake lists
  # are replaced first (none of them matters to the patterns).
  file(READ ${path} content)
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "[" "(" content "${content}")
  string(REPLACE "]" ")" content "${content}")
  string(REPLACE "\\" "/" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(path MATCHES "CMakeLists.txt$")
      if(line MATCHES "${link}")
        list(APPEND faults "${path}:${number}: links epoxy")
      endif()
    elseif(line MATCHES "${include}" OR line MATCHES "${call}" OR line MATCHES "${constant}")
      string(STRIP "${line}" shown)
      list(APPEND faults "${path}:${number}: ${shown}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "GL used outside platform/render:\n${text}")
endif()
list(LENGTH sources checked)
message(STATUS "no GL outside platform/render (${checked} files checked)")
