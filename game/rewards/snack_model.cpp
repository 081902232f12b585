/*
 * Models a snack from simple shapes at creation and puts the result on its own object. Soda and
 * Chips only append coloured parts to the builder they are given; Awake picks one of them, builds
 * a single mesh and adds the filter, the renderer and the scale. The colours travel with the
 * parts, so one material serves them all.
 */
#include "game/rewards/snack_model.h"

#include <cmath>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using namespace engine;

namespace {

// Below 1 k darkens, above 1 it brightens with each channel capped: 0.86 x 1.6 = 1.376 becomes 1.
// Alpha is kept.
Color Shade(Color c, float k) { return {std::fmin(c.r * k, 1.0f), std::fmin(c.g * k, 1.0f), std::fmin(c.b * k, 1.0f), c.a}; }

void Soda(MeshBuilder& b, Color body, Color label) {
  const float r = 0.034f;
  // Each cylinder is placed by its centre, so stacked parts must agree: the base spans 0 to 0.008,
  // the body 0.008 to 0.108, the shoulder up to 0.148, the neck up to 0.176. Changing one height
  // means moving everything above it.
  b.Cylinder({0, 0.004f, 0}, r * 0.9f, r, 0.008f, Shade(body, 0.8f), 20);
  b.Cylinder({0, 0.058f, 0}, r, r, 0.1f, body, 20);
  // Label and stripe are 3 % and 4 % wider than the body so that their surfaces do not coincide
  // with it or each other.
  b.Cylinder({0, 0.07f, 0}, r * 1.03f, r * 1.03f, 0.045f, label, 20);
  b.Cylinder({0, 0.07f, 0}, r * 1.04f, r * 1.04f, 0.008f, Shade(body, 1.1f), 20);
  b.Cylinder({0, 0.128f, 0}, r, r * 0.42f, 0.04f, body, 20);
  b.Cylinder({0, 0.162f, 0}, r * 0.42f, r * 0.38f, 0.028f, body, 16);
  b.Cylinder({0, 0.181f, 0}, r * 0.45f, r * 0.45f, 0.012f, Color{0.95f, 0.95f, 0.97f, 1}, 16);
  // A highlight along the glass.
  b.Box({r * 0.62f, 0.1f, -r * 0.62f}, {r * 0.12f, 0.07f, r * 0.12f}, Shade(body, 1.6f));
}

void Chips(MeshBuilder& b, Color bag, Color label) {
  const float w = 0.13f, h = 0.17f, d = 0.05f;
  // The bag is modelled around its centre, then tilted by 12 degrees and raised to 0.095; parts up
  // to the next SetMatrix share this pose.
  b.SetMatrix(MeshBuilder::Pose({0, h * 0.5f + 0.01f, 0}, {-12, 0, 0}));
  b.Ellipsoid({0, 0, 0}, {w * 0.52f, h * 0.47f, d * 0.5f}, bag, 14);
  b.RoundedBox({0, 0, 0}, {w, h * 0.82f, d * 0.55f}, d * 0.25f, bag, 3);
  // The sides are the bottom and top seams. i - 3 centres the seven ridges, and a width of w / 8
  // at a spacing of w / 7 leaves gaps between them.
  for (float side : {-1.0f, 1.0f}) {
    // Crimped seams: a row of small ridges.
    for (int i = 0; i < 7; ++i)
      b.Box({(i - 3) * w / 7.0f, side * h * 0.47f, 0}, {w / 8.0f, 0.018f, 0.006f + 0.003f * (i % 2)}, Shade(bag, 0.85f));
  }
  b.Ellipsoid({0, 0.01f, d * 0.27f}, {w * 0.34f, w * 0.3f, 0.008f}, label, 12);
  b.Ellipsoid({0, 0.01f, d * 0.28f}, {w * 0.2f, w * 0.16f, 0.008f}, Color{0.98f, 0.78f, 0.25f, 1}, 10);
  b.Box({0, -h * 0.28f, d * 0.28f}, {w * 0.7f, 0.018f, 0.004f}, Shade(bag, 0.7f));
  b.SetMatrix(Matrix4(1.0f));
  const Color chip{0.98f, 0.82f, 0.38f, 1};
  // The angle step of 1.7 radians scatters the chips around a point in front of the bag, each
  // 0.004 higher than the last and tilted the other way.
  for (int i = 0; i < 4; ++i) {
    const float a = 1.3f + 1.7f * i;
    b.SetMatrix(MeshBuilder::Pose({std::sin(a) * 0.09f, 0.005f + 0.004f * i, 0.06f + std::cos(a) * 0.03f},
                                  {18.0f * (i % 2 ? 1 : -1), 50.0f * i, 10}));
    b.Ellipsoid({0, 0, 0}, {0.02f, 0.004f, 0.016f}, chip, 6);
  }
  b.SetMatrix(Matrix4(1.0f));
}

}  // namespace

void SnackModel::Awake() {
  // Leaving here also skips the material and the scaling, so an object with its own mesh is not
  // touched at all.
  if (GetComponent<MeshFilter>()) return;
  if (kind != Reward::RewardType::Soda && kind != Reward::RewardType::Cips) return;
  MeshBuilder b;
  if (kind == Reward::RewardType::Soda) Soda(b, color, labelColor);
  else Chips(b, color, labelColor);
  auto mesh = b.Build(kind == Reward::RewardType::Soda ? "Soda" : "Chips");
  gameObject().AddComponent<MeshFilter>(std::move(mesh));
  // Without a material the object keeps its mesh but gets no renderer.
  if (auto material = Material::Create("Quorvel/Lit")) {
    material->SetFloat("_Glossiness", kind == Reward::RewardType::Soda ? 0.7f : 0.45f);
    gameObject().AddComponent<MeshRenderer>(std::move(material));
  }
  // Multiplies the scale already set on the object: 2 with size 1.5 gives 3.
  if (size != 1.0f) transform().SetLocalScale(transform().localScale() * size);
}

QUORVEL_TYPE(SnackModel, "SnackModel") {
  QUORVEL_FIELDS(type, kind, size, color, labelColor);
  type.UnitOf("size", "x");
}
