/*
 * Checks an address and passes it to the one launcher the service holds, which the constructor
 * picks from the run mode and the platform. Launchers rely on that check and do not repeat it.
 */
#include "platform/services/web.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/web_address.h"
#include "platform/services/tab_launcher.h"
#include "platform/services/xdg_open_launcher.h"

namespace engine {

bool LoggingBrowserLauncher::Launch(const std::string& url) {
  Debug::Log("Web: headless run; not opening " + AddressForLog(url));
  return true;
}

Web::Web(World&) {
  if (Application::isHeadless())
    _launcher = std::make_unique<LoggingBrowserLauncher>();
  else
#ifdef __EMSCRIPTEN__
    _launcher = std::make_unique<TabLauncher>();
#else
    _launcher = std::make_unique<XdgOpenLauncher>();
#endif
}

Web::~Web() = default;

Web& Web::Current() { return World::Current().GetService<Web>(); }

bool Web::OpenURL(std::string_view url) {
  std::string reason;
  // The address is checked before any launcher sees it, so a replacement set with UseLauncher gets
  // only accepted ones too.
  if (!IsWebAddress(url, &reason)) {
    Debug::LogError("Web.OpenURL: refused '" + AddressForLog(url) + "': " + reason);
    return false;
  }
  return _launcher->Launch(std::string(url));
}

bool OpenURL(std::string_view url) { return Web::Current().OpenURL(url); }

}  // namespace engine
