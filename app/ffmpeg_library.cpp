/*
 * Loads FFmpeg's shared libraries at run time and fills a table of function pointers from them.
 * LoadFfmpeg does the work on its first call and keeps the outcome, good or bad, in one static
 * record; Ffmpeg then hands out the same table and must come after a successful load.
 */
#include "app/ffmpeg_library.h"

#include <dlfcn.h>

#include <cassert>

namespace app {
namespace {

#define QUORVEL_STRINGIFY_(x) #x
// Two steps are needed: the outer macro lets the version macro expand before # quotes it, which
// gives "59" rather than "LIBAVCODEC_VERSION_MAJOR".
#define QUORVEL_STRINGIFY(x) QUORVEL_STRINGIFY_(x)

struct Loaded {
  FfmpegLibrary functions;
  // Tells "not tried yet" from "tried and failed", as `ok` is false in both.
  bool tried = false;
  bool ok = false;
  std::string error;
};

Loaded& L() {
  static Loaded loaded;
  return loaded;
}

// The library kept open for the rest of the run; nullptr with the reason.
void* Open(const char* file, std::string& error) {
  // RTLD_NOW resolves the library's functions here, so an unresolved one fails the load instead of
  // a later call.
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Read once into a variable, because dlerror clears the message and a second call would return
    // null.
    const char* why = dlerror();
    error = std::string("cannot load FFmpeg's ") + file + " (" + (why ? why : "not found") +
            "; Debian's libavcodec59, libavformat59, libswscale6 and libswresample4 have it)";
  }
  return handle;
}

bool LoadAll(FfmpegLibrary& f, std::string& error) {
  void* avutil = Open("libavutil.so." QUORVEL_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), error);
  if (!avutil) return false;
  void* avcodec = Open("libavcodec.so." QUORVEL_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), error);
  if (!avcodec) return false;
  void* avformat = Open("libavformat.so." QUORVEL_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), error);
  if (!avformat) return false;
  void* swresample = Open("libswresample.so." QUORVEL_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR), error);
  if (!swresample) return false;
  void* swscale = Open("libswscale.so." QUORVEL_STRINGIFY(LIBSWSCALE_VERSION_MAJOR), error);
  if (!swscale) return false;
// `library` is used both as the local handle's name and as text for the message, so the variables
// above must be named as in the header's list.
#define QUORVEL_FFMPEG_LOOKUP(library, name)                                       \
  f.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));             \
  if (!f.name) {                                                                   \
    error = "FFmpeg's lib" #library " has no function " #name " (another version?)"; \
    return false;                                                                  \
  }
  QUORVEL_FFMPEG_FUNCTIONS(QUORVEL_FFMPEG_LOOKUP)
#undef QUORVEL_FFMPEG_LOOKUP
  return true;
}

}  // namespace

const FfmpegLibrary* LoadFfmpeg(std::string& error) {
  Loaded& l = L();
  if (!l.tried) {
    // Set before loading, so a failure is not tried again; later calls copy the stored reason.
    l.tried = true;
    l.ok = LoadAll(l.functions, l.error);
  }
  if (!l.ok) {
    error = l.error;
    return nullptr;
  }
  return &l.functions;
}

const FfmpegLibrary& Ffmpeg() {
  // The assert is gone when NDEBUG is defined, and the pointers are null before a load, so callers
  // must keep the order themselves.
  assert(L().ok && "Ffmpeg(): call LoadFfmpeg first and check its result");
  return L().functions;
}

}  // namespace app
