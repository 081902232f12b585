/*
 * Keeps the application and screen facts in one AppState, which the static getters and setters of
 * Application and Screen share. Nothing here acts on the values: Quit, for one, raises a flag that
 * stays up until ClearQuit.
 */
#include "platform/core/application.h"

namespace engine {
namespace {

struct AppState {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string productName = "Quorvel Game";
  bool headless = false;
  int targetFrameRate = -1;
  bool quit = false;
  int width = 540, height = 960;
  float dpi = Screen::kDefaultDpi;
  Rect safeArea{};
};

// Built on first use, so static initialisers in other source files can already call the getters
// and setters.
AppState& S() {
  static AppState state;
  return state;
}

}  // namespace

RuntimePlatform Application::platform() { return S().platform; }
void Application::SetPlatform(RuntimePlatform p) { S().platform = p; }
NetworkReachability Application::internetReachability() { return S().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { S().reachability = r; }
const std::string& Application::productName() { return S().productName; }
bool Application::isHeadless() { return S().headless; }
void Application::SetHeadless(bool headless) { S().headless = headless; }
int Application::targetFrameRate() { return S().targetFrameRate; }
// Zero and negative rates are all stored as -1, leaving readers one value to test for the platform
// default.
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps <= 0 ? -1 : fps; }
void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }
void Application::ClearQuit() { S().quit = false; }

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
Rect Screen::safeArea() {
  const Rect& r = S().safeArea;
  // An area without width or height counts as unset, and the full-screen answer then follows later
  // SetSize calls: {0, 0, 540, 960} at the default size.
  if (r.width <= 0 || r.height <= 0) return {0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
  return r;
}
void Screen::SetSize(int width, int height) {
  S().width = width;
  S().height = height;
}
void Screen::SetDpi(float dpi) { S().dpi = dpi > 0 ? dpi : kDefaultDpi; }
void Screen::SetSafeArea(Rect area) { S().safeArea = area; }

}  // namespace engine
