/*
 * Holds the quality values in one process-wide record and brings numbers into range as they are
 * set, so readers need no checks of their own.
 */
#include "platform/render/quality_settings.h"

#include <algorithm>

namespace engine {
namespace {

struct Quality {
  ShadowQuality shadows = ShadowQuality::All;
  float shadowDistance = 40.0f;
  int shadowResolution = 1024;
  int antiAliasing = 4;
};

Quality& Q() {
  static Quality q;
  return q;
}

}  // namespace

ShadowQuality QualitySettings::shadows() { return Q().shadows; }
void QualitySettings::SetShadows(ShadowQuality quality) { Q().shadows = quality; }
float QualitySettings::shadowDistance() { return Q().shadowDistance; }
// A negative distance becomes 0, which RenderSystem::RenderShadows takes as no shadows.
void QualitySettings::SetShadowDistance(float metres) { Q().shadowDistance = std::max(metres, 0.0f); }
int QualitySettings::shadowResolution() { return Q().shadowResolution; }
void QualitySettings::SetShadowResolution(int texels) { Q().shadowResolution = std::clamp(texels, 256, 8192); }
int QualitySettings::antiAliasing() { return Q().antiAliasing; }
// The first threshold reached wins: 100 gives 8, 6 gives 4, and 1 or a negative count gives 0.
void QualitySettings::SetAntiAliasing(int samples) {
  Q().antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}
void QualitySettings::ResetToDefaults() { Q() = Quality{}; }

}  // namespace engine
