#pragma once
// Web: opening addresses in the system browser. Only http and https
// addresses are opened (web_address.h); anything else is refused with one
// error line. The launcher decides how: XdgOpenLauncher starts xdg-open
// (without a shell, the address as its one argument); headless runs use a
// launcher that only logs, so tests and automated runs never open a
// browser; RecordingBrowser keeps the addresses for tests. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/world.h"

namespace engine {

class BrowserLauncher {
 public:
  virtual ~BrowserLauncher() = default;
  // Opens a checked address; false (after its own log line) when it could
  // not be started.
  virtual bool Launch(const std::string& url) = 0;
};

// Writes "Web: headless run; not opening URL" and succeeds.
class LoggingBrowserLauncher : public BrowserLauncher {
 public:
  bool Launch(const std::string& url) override;
};

class Web : public WorldService {
 public:
  explicit Web(World& world);
  ~Web() override;
  Web(const Web&) = delete;

  static Web& Current();

  // True when the address was accepted and handed to the launcher.
  bool OpenURL(std::string_view url);

  template <class T, class... A>
  T& UseLauncher(A&&... args) {
    auto launcher = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *launcher;
    _launcher = std::move(launcher);
    return ref;
  }
  BrowserLauncher& launcher() const { return *_launcher; }

 private:
  std::unique_ptr<BrowserLauncher> _launcher;
};

// Web::Current().OpenURL(url).
bool OpenURL(std::string_view url);

}  // namespace engine
