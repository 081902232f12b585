#pragma once
// ShinyEffect: a band of light that sweeps across a UI graphic, drawn by
// the shader "Quorvel/UI/Shiny" (registered by this library, see
// shiny_shader.cpp). While the effect is enabled its graphic draws with
// effectMaterial() (the shared shine material unless one is set); the
// graphic's own material comes back when it is disabled.
//
// Vertex step: every vertex gets its place along the sweep direction (the
// graphic's rectangle turned by `rotation` degrees, projected on that
// direction and normalised to 0..1) and the band's settings, packed into
// its second texture channel (uv1) as exact integers below 2^24:
//   uv1.x = round(place x 4095) + 4096 x round(brightness x 63)
//           + 262144 x round(highlight x 63)
//   uv1.y = round(location x 4095) + 4096 x round(width x 63)
//           + 262144 x round(softness x 63)
// Band: centred at mix(-width, 1 + width, location) of the path, `width`
// wide, its edges fading over `softness` of its half width; it adds
// brightness x (the pixel's colour mixed towards white by `highlight`).
//
// Setters clamp to the ranges below and mark the vertices dirty; rotation
// is not clamped and a value within 1e-5 of the current one is ignored.
// `alpha` is the same value as `brightness` (its older name).
//
// Play(duration, updateMode) sweeps location from 0 to 1 over `duration`
// seconds of game time (UpdateMode::Normal) or real time (Unscaled), in
// Update; a new Play restarts the sweep. Main thread only.

#include <memory>

#include "platform/render/material.h"
#include "platform/ui/mesh_effect.h"

namespace Quorvel::UI::Widgets {

class ShinyEffect : public engine::MeshEffect {
 public:
  static constexpr const char* kShaderName = "Quorvel/UI/Shiny";
  enum class UpdateMode { Normal, Unscaled };

  ShinyEffect() = default;
  ShinyEffect(const ShinyEffect& other);

  float m_Location = 0.0f;    // 0..1, default 0: where the band stands on its path
  float m_Width = 0.25f;      // 0..1, default 0.25: band width, share of the path
  float m_Softness = 1.0f;    // 0.01..1, default 1: share of the half width that fades
  float m_Brightness = 1.0f;  // 0..1, default 1
  float m_Rotation = 0.0f;    // degrees -180..180, default 0 (left to right)
  float m_Highlight = 1.0f;   // 0..1, default 1: 1 white light, 0 the pixel's own colour
  std::shared_ptr<engine::Material> m_EffectMaterial;  // none: the shared shine material

  float location() const { return m_Location; }
  void SetLocation(float value);
  float width() const { return m_Width; }
  void SetWidth(float value);
  float softness() const { return m_Softness; }
  void SetSoftness(float value);
  float brightness() const { return m_Brightness; }
  void SetBrightness(float value);
  float alpha() const { return m_Brightness; }
  void SetAlpha(float value) { SetBrightness(value); }
  float highlight() const { return m_Highlight; }
  void SetHighlight(float value);
  float rotation() const { return m_Rotation; }
  void SetRotation(float value);
  const std::shared_ptr<engine::Material>& effectMaterial() const;
  void SetEffectMaterial(std::shared_ptr<engine::Material> material);

  void Play() { Play(1.0f); }
  void Play(float duration, UpdateMode updateMode = UpdateMode::Normal);
  bool isPlaying() const { return _playing; }

  void ModifyMesh(engine::VertexList& mesh) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Changed(float& field, float value);

  bool _playing = false;
  float _playTime = 0;  // seconds into the sweep
  float _playDuration = 1;
  UpdateMode _updateMode = UpdateMode::Normal;
  std::shared_ptr<engine::Material> _graphicMaterial;  // the graphic's own, while the effect draws
  bool _materialApplied = false;
};

// Registers "Quorvel/UI/Shiny" (once; the effect does it on first need).
void RegisterShinyShader();

}  // namespace Quorvel::UI::Widgets
