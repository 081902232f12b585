/*
 * Maps Ease values to their data-file names and back through one table indexed by the enum's
 * numeric value.
 */
#include "platform/tween/ease.h"

#include <cstring>
#include <iterator>

namespace engine {

namespace {
// Must follow the order of Ease: InQuad has value 4 and index 4 here.
constexpr const char* kNames[] = {"Linear",    "InSine",  "OutSine",  "InOutSine",  "InQuad",
                                  "OutQuad",   "InOutQuad", "InCubic", "OutCubic",  "InOutCubic",
                                  "InCirc",    "OutCirc", "InOutCirc", "Curve"};
}  // namespace

const char* EaseName(Ease ease) {
  auto i = static_cast<std::size_t>(ease);
  return i < std::size(kNames) ? kNames[i] : "Unknown";
}

bool ParseEase(const char* name, Ease& out) {
  if (!name) return false;
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (std::strcmp(kNames[i], name) == 0) {
      out = static_cast<Ease>(i);
      return true;
    }
  // `out` keeps its old value here.
  return false;
}

}  // namespace engine
