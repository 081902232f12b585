/*
 * Bridges asynchronous signals to the main loop through one flag that the handler sets and Take
 * clears.
 */
#include "platform/window/quit_signals.h"

#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t g_quitSignal = 0;
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};
bool g_installed = false;

void OnQuitSignal(int) { g_quitSignal = 1; }

}  // namespace

void QuitSignals::Install() {
  // Without this check a second Install would save OnQuitSignal as the previous handler, and
  // Restore would put that back.
  if (g_installed) return;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &g_previousInt);
  sigaction(SIGTERM, &action, &g_previousTerm);
  g_installed = true;
  g_quitSignal = 0;
}

void QuitSignals::Restore() {
  if (!g_installed) return;
  sigaction(SIGINT, &g_previousInt, nullptr);
  sigaction(SIGTERM, &g_previousTerm, nullptr);
  g_installed = false;
}

bool QuitSignals::Take() {
  if (!g_quitSignal) return false;
  g_quitSignal = 0;
  return true;
}

}  // namespace engine
