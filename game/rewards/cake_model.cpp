/*
 * Models a wedge or a whole cake by stacking solids from the bottom up, with a running height y
 * that hands the top of one piece to the next. Rosette and Cherry each take the point their
 * decoration rests on, so they are called with y once the icing has been added to it. Decorations
 * scale with the radius, and colours are stored per shape in the single mesh that is built at the
 * end.
 */
#include "game/rewards/cake_model.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using namespace engine;

namespace {

constexpr float kPi = 3.14159265358979f;

Color Shade(Color c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }

void Rosette(MeshBuilder& b, Vector3 at, float size, Color cream) {
  b.Ellipsoid(at + Vector3(0, size * 0.45f, 0), Vector3(size, size * 0.75f, size), cream, 6);
  b.Ellipsoid(at + Vector3(0, size * 1.1f, 0), Vector3(size * 0.55f), cream, 5);
}

// Adds a small pale blob as a highlight and a stem that thins as it bends towards +x.
void Cherry(MeshBuilder& b, Vector3 at, float size, Color berry) {
  b.Ellipsoid(at + Vector3(0, size, 0), Vector3(size), berry, 8);
  b.Ellipsoid(at + Vector3(size * -0.35f, size * 1.4f, size * 0.5f), Vector3(size * 0.22f), Shade(berry, 1.6f), 4);
  b.Tube({at + Vector3(0, size * 1.8f, 0), at + Vector3(size * 0.3f, size * 2.6f, 0),
          at + Vector3(size * 0.9f, size * 3.1f, 0)},
         {size * 0.12f, size * 0.1f, size * 0.08f}, Color{0.35f, 0.55f, 0.2f, 1}, 5);
}

}  // namespace

void CakeModel::Awake() {
  if (GetComponent<MeshFilter>()) return;
  const float r = std::max(radius, 0.01f);
  // The lower bound also keeps the division by n below valid: layers = 0 builds one layer.
  const int n = std::clamp(static_cast<int>(layers), 1, 4);
  const float fill = height * 0.12f;                        // cream between layers
  // Sponge and cream together fill height exactly. With the defaults, fill is 0.0132 and each of
  // two sponges 0.0484; the icing's 0.0176 comes on top, 0.1276 in all.
  const float sponge = (height - fill * (n - 1)) / static_cast<float>(n);
  const float icing = height * 0.16f;
  MeshBuilder b;

  if (slice) {
    const float degrees = 55;
    // Centres sponge, cream and icing on the origin; the rosette and cherry are not counted.
    const float base = -(height + icing) * 0.5f;
    float y = base;
    for (int i = 0; i < n; ++i) {
      b.Wedge({0, y + sponge * 0.5f, 0}, r, sponge, degrees, spongeColor);
      y += sponge;
      if (i + 1 < n) {
        b.Wedge({0, y + fill * 0.5f, 0}, r * 1.01f, fill, degrees, creamColor);
        y += fill;
      }
    }
    b.Wedge({0, y + icing * 0.5f, 0}, r * 1.03f, icing, degrees, icingColor);
    y += icing;
    Rosette(b, {0, y, r * 0.78f}, r * 0.13f, creamColor);
    // Raised by a fifth of the radius so that the cherry sits on the rosette, not inside it.
    Cherry(b, {0, y + r * 0.2f, r * 0.78f}, r * 0.11f, berryColor);
  } else {
    float y = 0;
    if (plate) {
      b.Cylinder({0, 0.004f, 0}, r * 1.12f, r * 1.45f, 0.008f, Color{0.97f, 0.97f, 0.99f, 1}, 32);
      b.Cylinder({0, 0.009f, 0}, r * 1.3f, r * 1.3f, 0.002f, Color{0.88f, 0.90f, 0.95f, 1}, 32);
      // The two discs fill 0 to 0.008 and 0.008 to 0.01, so the cake starts on top of them. The
      // plate's thickness does not scale with the cake.
      y = 0.01f;
    }
    for (int i = 0; i < n; ++i) {
      b.Cylinder({0, y + sponge * 0.5f, 0}, r, r, sponge, i % 2 ? Shade(spongeColor, 0.93f) : spongeColor, 32);
      y += sponge;
      if (i + 1 < n) {
        b.Cylinder({0, y + fill * 0.5f, 0}, r * 1.015f, r * 1.015f, fill, creamColor, 32);
        y += fill;
      }
    }
    b.Cylinder({0, y + icing * 0.5f, 0}, r * 1.03f, r * 1.02f, icing, icingColor, 32);
    // Drips of icing down the side, of uneven length.
    const int drips = 16;
    for (int i = 0; i < drips; ++i) {
      const float a = 2 * kPi * i / drips;
      const Vector3 dir{std::sin(a), 0, std::cos(a)};
      // Between 0.8 and 2.4 icing heights. The sine of the index stands in for chance, so a cake
      // gets the same drips every time.
      const float length = icing * (0.8f + 1.6f * (0.5f + 0.5f * std::sin(i * 2.7f)));
      // y is still the icing's underside here, so drips start halfway up its side; y may only be
      // advanced after this loop.
      const Vector3 top = dir * (r * 1.03f) + Vector3(0, y + icing * 0.5f, 0);
      const Vector3 end = top - Vector3(0, length, 0);
      b.Tube({top, end}, {r * 0.07f, r * 0.06f}, icingColor, 6);
      b.Ellipsoid(end, Vector3(r * 0.075f), icingColor, 5);
    }
    y += icing;
    const int rosettes = 10;
    for (int i = 0; i < rosettes; ++i) {
      // The half step puts the first rosette at 18 degrees and the others 36 degrees apart.
      const float a = 2 * kPi * (i + 0.5f) / rosettes;
      const Vector3 at{std::sin(a) * r * 0.8f, y, std::cos(a) * r * 0.8f};
      Rosette(b, at, r * 0.12f, creamColor);
      if (i % 2 == 0) b.Ellipsoid(at + Vector3(0, r * 0.24f, 0), Vector3(r * 0.07f), berryColor, 6);
    }
    Cherry(b, {r * 0.3f, y, -r * 0.2f}, r * 0.14f, berryColor);
    if (candle) {
      const float h = r * 0.9f;
      // Four bands of a quarter height each, blue first, then white in turn.
      for (int s = 0; s < 4; ++s)
        b.Cylinder({-r * 0.15f, y + h * (s + 0.5f) / 4, r * 0.1f}, r * 0.045f, r * 0.045f, h / 4,
                   s % 2 ? Color{1, 1, 1, 1} : Color{0.35f, 0.65f, 0.95f, 1}, 10);
      b.Tube({{-r * 0.15f, y + h, r * 0.1f}, {-r * 0.15f, y + h + r * 0.06f, r * 0.1f}}, {r * 0.01f, r * 0.01f},
             Color{0.2f, 0.2f, 0.2f, 1}, 4);
      b.Ellipsoid({-r * 0.15f, y + h + r * 0.13f, r * 0.1f}, Vector3(r * 0.045f, r * 0.09f, r * 0.045f),
                  Color{1.0f, 0.78f, 0.25f, 1}, 6);
    }
  }

  gameObject().AddComponent<MeshFilter>(b.Build(slice ? "CakeSlice" : "Cake"));
  if (auto material = Material::Create("Quorvel/Lit")) {
    material->SetFloat("_Glossiness", 0.35f);
    gameObject().AddComponent<MeshRenderer>(std::move(material));
  }
}

QUORVEL_TYPE(CakeModel, "CakeModel") {
  QUORVEL_FIELDS(type, radius, height, layers, slice, plate, candle, spongeColor, creamColor, icingColor, berryColor);
  type.UnitOf("radius", "m").UnitOf("height", "m");
  type.UnitOf("layers", "count");
}
