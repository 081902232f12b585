/*
 * Starts the opener as a child process and remembers its pid until waitpid has collected it.
 * Launch first clears out children that have ended, so they do not pile up as zombies, and never
 * waits for the new one. WaitForAll is the blocking counterpart.
 */
#include "platform/services/xdg_open_launcher.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/services/web_address.h"

extern char** environ;

namespace engine {

XdgOpenLauncher::~XdgOpenLauncher() { Reap(); }

void XdgOpenLauncher::Reap() {
  // With WNOHANG, waitpid returns 0 for a child still running, which stays listed. ECHILD means
  // there is nothing left to collect, so that pid is dropped too.
  std::erase_if(_children, [](pid_t pid) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
  });
}

int XdgOpenLauncher::WaitForAll() {
  int ended = 0;
  for (pid_t pid : _children) {
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so it is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ++ended;
  }
  _children.clear();
  return ended;
}

bool XdgOpenLauncher::Launch(const std::string& url) {
  Reap();
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Blocked and ignored signals are inherited across exec; the child starts with an empty mask and
  // default handling of the four signals below.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;
#endif
  posix_spawnattr_setflags(&attr, flags);
  sigset_t none, defaults;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);

  std::string program = _program;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns the error number itself, so strerror takes `rc`, not errno.
  if (rc != 0) {
    Debug::LogError("Web.OpenURL: cannot start " + _program + " for '" + AddressForLog(url) +
                    "': " + std::strerror(rc));
    return false;
  }
  _children.push_back(pid);
  return true;
}

}  // namespace engine
