#pragma once
// CakeModel: gives its object a modelled cake at creation (Awake): a mesh
// made by MeshBuilder, drawn with one white Lit material through the mesh's
// vertex colours, so animators may scale or move the object as a whole.
//   * whole (default): a plate, `layers` sponge layers with cream between
//     them, an icing top with drips down the side, a ring of cream rosettes
//     with berries, a cherry and a striped candle with its flame;
//   * slice: a wedge of the same cake (sponge, cream and icing showing on
//     the cut faces, a rosette and the cherry on top), the piece that flies.
// The cake stands on the object's origin (its base at y = 0); the slice is
// centred on it. An object that already has a MeshFilter keeps it (a copy
// of a built cake is not built twice).

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

class CakeModel : public engine::Component {
 public:
  float radius = 0.11f;        // metres, the sponge's radius, default 0.11
  float height = 0.11f;        // metres, sponge and cream up to the icing, default 0.11
  std::int32_t layers = 2;     // sponge layers, 1 to 4, default 2
  bool slice = false;          // a wedge instead of the whole cake, default false
  bool plate = true;           // a plate under the whole cake, default true
  bool candle = true;          // a candle on the whole cake, default true
  engine::Color spongeColor{0.96f, 0.80f, 0.55f, 1};  // default golden sponge
  engine::Color creamColor{1.0f, 0.97f, 0.93f, 1};    // default whipped cream
  engine::Color icingColor{0.96f, 0.58f, 0.72f, 1};   // default strawberry pink
  engine::Color berryColor{0.85f, 0.12f, 0.20f, 1};   // default cherry red

  void Awake() override;
};
