#pragma once
// TabLauncher (web build only): opens addresses in a new browser tab, with
// no opener and no referrer. Launch is false, with an error line, only when
// the browser refuses outright; a pop-up blocker cannot be told apart (the
// browser hands back no window with noopener).

#ifdef __EMSCRIPTEN__

#include <string>

#include "platform/services/web.h"

namespace engine {

class TabLauncher : public BrowserLauncher {
 public:
  bool Launch(const std::string& url) override;
};

}  // namespace engine

#endif
