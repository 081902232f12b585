# The web build (emcmake / the "web" preset): the same modules compiled to
# WebAssembly. The third-party targets the modules name are defined here
# instead of found on the system:
#  - SDL2, Bullet and SQLite come from build/web-deps/prefix, built by
#    scripts/install-web-deps from Debian's source packages;
#  - glm, nlohmann_json and stb are header-only and taken from Debian's
#    packages through an include folder holding only them (the rest of
#    /usr/include is the host's and must not be seen);
#  - SDL2_ttf, SDL2_image, SDL2_mixer, libcurl and epoxy have web seams in
#    the platform sources (stb_truetype, stb_image, SDL2 audio, the
#    browser's fetch, WebGL2) and are empty targets here.
set(QUORVEL_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "Where scripts/install-web-deps put the web builds of SDL2, Bullet and SQLite")
if(NOT EXISTS "${QUORVEL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web build of SDL2 in ${QUORVEL_WEB_PREFIX}: run scripts/install-web-deps")
endif()

# Where the page goes (index.html, quorvel.js, quorvel-game.*); the browser
# check and `make web-serve` read build/web.
set(QUORVEL_WEB_PAGE_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the web build puts the page")

set(web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "${web_include}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${web_include}/${dir}" SYMBOLIC)
  endif()
endforeach()

# The data loaders report bad files with exceptions, which emscripten turns
# off by default.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Headers the web's C++ library lacks (web/include), ahead of the rest.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/include")

function(quorvel_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
endfunction()

quorvel_web_interface(SDL2::SDL2)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE "${QUORVEL_WEB_PREFIX}/include" "${QUORVEL_WEB_PREFIX}/include/SDL2")
target_link_libraries(SDL2::SDL2 INTERFACE "${QUORVEL_WEB_PREFIX}/lib/libSDL2.a")
foreach(t SDL2_ttf::SDL2_ttf SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer CURL::libcurl Threads::Threads PkgConfig::EPOXY)
  quorvel_web_interface(${t})
endforeach()
target_include_directories(PkgConfig::EPOXY SYSTEM INTERFACE "${CMAKE_SOURCE_DIR}/platform/render/web_gl")
target_include_directories(SDL2_mixer::SDL2_mixer INTERFACE "${CMAKE_SOURCE_DIR}/platform/audio/web_mixer")
foreach(t SDL2_ttf::SDL2_ttf SDL2_image::SDL2_image)
  target_include_directories(${t} INTERFACE "${CMAKE_SOURCE_DIR}/platform/ui/web_ui")
  target_link_libraries(${t} INTERFACE PkgConfig::STB)
endforeach()
quorvel_web_interface(glm::glm)
target_include_directories(glm::glm SYSTEM INTERFACE "${web_include}")
quorvel_web_interface(nlohmann_json::nlohmann_json)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${web_include}")
quorvel_web_interface(PkgConfig::STB)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE "${web_include}/stb")
quorvel_web_interface(SQLite::SQLite3)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${QUORVEL_WEB_PREFIX}/include")
target_link_libraries(SQLite::SQLite3 INTERFACE "${QUORVEL_WEB_PREFIX}/lib/libsqlite3.a")
add_library(quorvel_bullet INTERFACE)
target_include_directories(quorvel_bullet SYSTEM INTERFACE "${QUORVEL_WEB_PREFIX}/include/bullet")
target_link_libraries(quorvel_bullet INTERFACE
  "${QUORVEL_WEB_PREFIX}/lib/libBulletDynamics.a" "${QUORVEL_WEB_PREFIX}/lib/libBulletCollision.a"
  "${QUORVEL_WEB_PREFIX}/lib/libLinearMath.a")

# No FFmpeg for the web: app/ asks for it by pkg-config, and gets an empty
# target; web/no_video.cpp stands in for the video writer (see below).
macro(pkg_check_modules prefix)
  if(NOT TARGET PkgConfig::${prefix})
    add_library(PkgConfig::${prefix} INTERFACE IMPORTED GLOBAL)
  endif()
endmacro()

# quorvel_web_finish(): after every module is added. Leaves out the sources
# that have a web counterpart and links the game as a page's script:
# WebGL2, the assets preloaded at /assets, IndexedDB for the store.
function(quorvel_web_finish)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/platform/services/curl_http_backend.cpp
    ${CMAKE_SOURCE_DIR}/platform/services/xdg_open_launcher.cpp
    DIRECTORY ${CMAKE_SOURCE_DIR}/platform/services PROPERTY HEADER_FILE_ONLY ON)
  target_sources(platform_render PRIVATE ${CMAKE_SOURCE_DIR}/web/stb_implementations.c)
  if(TARGET app_video)
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/video_writer.cpp ${CMAKE_SOURCE_DIR}/app/sound_track.cpp
      ${CMAKE_SOURCE_DIR}/app/ffmpeg_library.cpp
      DIRECTORY ${CMAKE_SOURCE_DIR}/app PROPERTY HEADER_FILE_ONLY ON)
    target_sources(app_video PRIVATE ${CMAKE_SOURCE_DIR}/web/no_video.cpp)
  endif()
  if(TARGET quorvel-game)
    set(page_dir "${QUORVEL_WEB_PAGE_DIR}")
    set_target_properties(quorvel-game PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${page_dir}")
    target_link_options(quorvel-game PRIVATE
      -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
      -sEXIT_RUNTIME=0 -sENVIRONMENT=web -lidbfs.js
      "-sEXPORTED_FUNCTIONS=_main,_malloc,_free" "-sEXPORTED_RUNTIME_METHODS=callMain,FS"
      "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
      "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/assets/fonts/DejaVuSans.ttf"
      "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/assets/fonts/DejaVuSans-Bold.ttf")
    # Copied at configure time; a change to either file reruns the configure.
    foreach(file index.html quorvel.js)
      configure_file("${CMAKE_SOURCE_DIR}/web/${file}" "${page_dir}/${file}" COPYONLY)
    endforeach()
  endif()
endfunction()
