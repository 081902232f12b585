#include "platform/services/tab_launcher.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "platform/core/log.h"
#include "platform/services/web_address.h"

namespace engine {

namespace {
// With noopener the browser hands back no window, opened or not.
EM_JS(int, quorvel_open_tab, (const char* url), {
  try { window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer'); return 1; } catch (e) { return 0; }
});
}  // namespace

bool TabLauncher::Launch(const std::string& url) {
  if (!quorvel_open_tab(url.c_str())) {
    Debug::LogError("Web.OpenURL: the browser did not open " + AddressForLog(url));
    return false;
  }
  Debug::Log("Web: opened " + AddressForLog(url) + " in a new tab");
  return true;
}

}  // namespace engine

#endif
