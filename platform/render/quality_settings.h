#pragma once
// QualitySettings: process-wide graphics quality, read by the render system
// every frame (a change takes effect on the next frame).

namespace engine {

enum class ShadowQuality {
  Disable,   // no shadows at all
  HardOnly,  // soft lights cast hard shadows
  All,       // hard and soft shadows
};

class QualitySettings {
 public:
  static ShadowQuality shadows();  // default All
  static void SetShadows(ShadowQuality quality);
  // Metres from the camera over which shadows are drawn; default 40.
  static float shadowDistance();
  static void SetShadowDistance(float metres);
  // Side of the square shadow map in texels; default 1024, clamped to
  // 256..8192.
  static int shadowResolution();
  static void SetShadowResolution(int texels);
  // Multisample anti-aliasing samples: 0 (off), 2, 4 (default) or 8; other
  // values round down to one of these and the driver may give fewer.
  static int antiAliasing();
  static void SetAntiAliasing(int samples);

  static void ResetToDefaults();
};

}  // namespace engine
