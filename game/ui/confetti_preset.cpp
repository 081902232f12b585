/*
 * Copies the authored values into one options object and applies it to the particle system on the
 * same object. This happens once, at wake, so later edits to the fields do nothing by themselves.
 * Without a particle system it quietly does nothing.
 */
#include "game/ui/confetti_preset.h"

#include "platform/core/game_object.h"
#include "platform/fx/confetti.h"
#include "platform/fx/particle_system.h"
#include "platform/reflect/type_builder.h"

void ConfettiPreset::Awake() {
  auto* system = GetComponent<engine::ParticleSystem>();
  if (!system) return;
  engine::ConfettiOptions options;
  options.pieceSize = pieceSize;
  options.fallSpeed = fallSpeed;
  options.rate = rate;
  options.burst = burst;
  engine::ConfigureConfetti(*system, options);
}

QUORVEL_TYPE(ConfettiPreset, "ConfettiPreset") {
  QUORVEL_FIELDS(type, pieceSize, fallSpeed, rate, burst);
  type.UnitOf("pieceSize", "px");
  type.UnitOf("fallSpeed", "px/s");
  type.UnitOf("rate", "1/s");
  type.UnitOf("burst", "count");
}
