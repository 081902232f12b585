/*
 * Both calls cross into JavaScript in a web build and first test the storage object on Module, so
 * a page without one reads as unavailable and its flush does nothing.
 */
#include "platform/services/browser_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
EM_JS(int, quorvel_storage_available, (), { return Module.quorvelStorage && Module.quorvelStorage.available ? 1 : 0; });
EM_JS(void, quorvel_storage_flush, (), { if (Module.quorvelStorage) Module.quorvelStorage.flush(); });
}  // namespace

bool BrowserStorage::Available() { return quorvel_storage_available() != 0; }
void BrowserStorage::Flush() { quorvel_storage_flush(); }
#else
bool BrowserStorage::Available() { return false; }
void BrowserStorage::Flush() {}
#endif

}  // namespace engine
