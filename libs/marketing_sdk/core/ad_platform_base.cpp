/*
 * Gives fail reasons their text names and decides from screen size and density whether the device
 * is a tablet.
 */
#include "libs/marketing_sdk/core/ad_platform_base.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"

namespace Quorvel::MarketingSDK::Core {

const char* AdFailReasonName(AdFailReason reason) {
  switch (reason) {
    case AdFailReason::Unknown: return "Unknown";
    case AdFailReason::NotReady: return "NotReady";
    case AdFailReason::DisplayFailed: return "DisplayFailed";
    case AdFailReason::Offline: return "Offline";
  }
  // Reached only by a value outside the enumerators, such as one cast from an int.
  return "Unknown";
}

bool AdPlatformBase::IsTablet() {
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  if (std::max(width, height) < 800) return false;
  const auto platform = engine::Application::platform();
  if (platform != engine::RuntimePlatform::Android && platform != engine::RuntimePlatform::IPhonePlayer) return false;
  const float dpi = engine::Screen::dpi();
  // The density divides below, so without a positive value no diagonal can be computed. For
  // example, 1600 x 2560 at 320 dpi is 5 x 8 inches, a diagonal of about 9.4.
  if (dpi <= 0) return false;
  return std::sqrt(std::pow(width / dpi, 2.0f) + std::pow(height / dpi, 2.0f)) >= 6.5f;
}

}  // namespace Quorvel::MarketingSDK::Core
