#include "platform/fx/confetti.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/fx/particle_shaders.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_system_renderer.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;
constexpr float kDrag = 1.2f;  // per second; with gravity it sets the settling speed

Color Hex(unsigned rgb) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1.0f};
}

}  // namespace

const std::vector<Color>& DefaultConfettiPalette() {
  static const std::vector<Color> palette = {Hex(0xff4d6d), Hex(0xffbe0b), Hex(0x3a86ff), Hex(0x06d6a0),
                                             Hex(0x8338ec), Hex(0xfb5607), Hex(0xff70a6), Hex(0x70d6ff)};
  return palette;
}

void ConfigureConfetti(ParticleSystem& system, const ConfettiOptions& options) {
  // The area: the element's rectangle, or the reference layout around the origin.
  float width = options.width, height = options.height;
  float centreX = 0, top = (height > 0 ? height : kReferenceHeight) * 0.5f;
  const auto* rect = dynamic_cast<const RectTransform*>(&system.transform());
  if (rect && (width <= 0 || height <= 0)) {
    const Rect r = rect->rect();
    if (width <= 0) width = r.width;
    if (height <= 0) height = r.height;
    centreX = r.x + r.width * 0.5f;
    top = r.y + r.height;
  }
  if (width <= 0) width = kReferenceWidth;
  if (height <= 0) height = kReferenceHeight;
  const float piece = std::max(options.pieceSize, 0.001f);
  const float fall = std::max(options.fallSpeed, 0.001f);

  system.looping = true;
  system.duration = 3600.0f;  // one cycle per start: the burst fires once
  system.startDelay = 0;
  system.simulationSpace = ParticleSimulationSpace::Local;
  system.rateOverTime = std::max(0.0f, options.rate);
  system.bursts.clear();
  if (options.burst > 0) system.bursts.push_back({0.0f, options.burst, 1, 0.1f});

  system.shape = ParticleShape{};
  system.shape.type = ParticleShapeType::Edge;
  system.shape.radius = width * 0.5f;
  system.shape.position = {centreX, top + piece, 0};
  system.shape.rotation = {0, 0, 180};  // the edge emits along -y: downwards
  system.shape.randomDirectionAmount = 0.35f;

  // Pieces settle at fallSpeed: gravity g against drag d gives g / d.
  system.drag = kDrag;
  system.gravityModifier = fall * kDrag / kParticleGravity;
  system.startSpeed = {0.15f * fall, 0.5f * fall};
  // Long enough to cross the area: the fall at the settling speed plus the
  // time it takes to reach it.
  const float crossing = (height + 2 * piece) / fall + 1.0f / kDrag * 0.7f;
  system.startLifetime = {crossing * 0.9f, crossing * 1.05f};
  system.startSize = {0.6f * piece, 1.4f * piece};
  system.startRotation = {0.0f, 360.0f};
  system.angularVelocity = {-200.0f, 200.0f};
  system.tumbleSpeed = {180.0f, 720.0f};
  system.startColor = MinMaxColor{};
  system.startColor.palette = options.palette.empty() ? DefaultConfettiPalette() : options.palette;
  system.colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {0.85f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
  system.sizeOverLifetime.clear();
  system.maxParticles =
      static_cast<int>(std::ceil(system.rateOverTime * system.startLifetime.max)) + std::max(0, options.burst) + 16;

  if (auto* renderer = system.gameObject().GetComponent<ParticleSystemRenderer>()) {
    Material& material = *renderer->sharedMaterial();
    if (material.mainTexture() == DefaultParticleTexture()) material.SetMainTexture(Texture2D::whiteTexture());
  }
}

}  // namespace engine
