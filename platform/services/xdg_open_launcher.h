#pragma once
// XdgOpenLauncher: opens addresses with the desktop's opener program
// (xdg-open by default). The program is started directly with
// posix_spawnp, never through a shell: its argument list is exactly
// { program, url }, its input and output go to /dev/null and it runs in a
// session of its own. Finished programs are reaped at the next launch and
// when the launcher goes; one still running then is left to finish alone.

#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/services/web.h"

namespace engine {

class XdgOpenLauncher : public BrowserLauncher {
 public:
  explicit XdgOpenLauncher(std::string program = "xdg-open") : _program(std::move(program)) {}
  ~XdgOpenLauncher() override;
  XdgOpenLauncher(const XdgOpenLauncher&) = delete;

  // False, with an error line, when the program cannot be started.
  bool Launch(const std::string& url) override;

  // Waits until every started program has ended; returns how many did.
  int WaitForAll();

 private:
  void Reap();

  std::string _program;
  std::vector<pid_t> _children;
};

}  // namespace engine
