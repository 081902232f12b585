#pragma once
// Application and screen facts: what the game may ask of the platform it
// runs on. Headless runs and tests see fixed values that tests may set; the
// window backend keeps Screen up to date with the real window.

#include <string>

#include "platform/core/math.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGL };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

class Application {
 public:
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform p);
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);
  static const std::string& productName();
  static bool isHeadless();
  static void SetHeadless(bool headless);

  // Frames per second the windowed frame limiter aims at; -1 (default)
  // means the platform default (vsync / uncapped).
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Asks the main loop to stop after the current frame.
  static void Quit();
  static bool quitRequested();
  static void ClearQuit();
};

class Screen {
 public:
  static int width();
  static int height();
  // Dots per inch; kDefaultDpi where the platform reports none.
  static float dpi();
  // The part of the screen not covered by notches and bars, in pixels.
  static Rect safeArea();

  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void SetSafeArea(Rect area);  // an empty rect means the full screen

  static constexpr float kDefaultDpi = 160.0f;
};

}  // namespace engine
