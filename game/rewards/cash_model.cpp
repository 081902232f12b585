/*
 * Paints one small texture in code and builds a pile of boxes and coins that draw from different
 * areas of it. Printed notes use the large upper area, stack sides use the stripes, and bands and
 * coins use the white patch, where their own colour shows unchanged. Awake places each piece by
 * setting the builder's matrix before adding shapes at the origin. Scatter comes from sines of the
 * index, so equal settings give equal piles.
 */
#include "game/rewards/cash_model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"

using namespace engine;

namespace {

constexpr int kWidth = 128, kHeight = 80;
constexpr int kNoteBottom = 16;  // rows below hold the white patch and the paper edges
// Texture areas (u0, v0, u1, v1).
constexpr Vector4 kNoteArea{0, kNoteBottom / float(kHeight), 1, 1};
// Lies inside the white left half of the strip, about columns 6 to 51 and rows 2 to 12, so
// sampling at its rim does not pick up stripes or the note.
constexpr Vector4 kWhiteArea{0.05f, 0.03f, 0.4f, 0.15f};
constexpr Vector4 kEdgeArea{0.55f, 0.0f, 0.95f, 0.19f};

const Color kPaper{0.62f, 0.80f, 0.56f, 1};
const Color kInk{0.20f, 0.45f, 0.28f, 1};
const Color kPale{0.85f, 0.93f, 0.80f, 1};

// Paints in layers: for each pixel a later test overwrites the colour chosen by an earlier one, so
// the order of the tests decides what lies on top.
void PaintNote(Texture2D& t) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      Color c{1, 1, 1, 1};
      if (y < kNoteBottom) {
        // Left: white; right: the edges of stacked notes, pale and green in turn.
        if (x >= kWidth / 2) c = (y / 2) % 2 ? kPale : Color{0.48f, 0.70f, 0.46f, 1};
      } else {
        const int nx = x, ny = y - kNoteBottom;  // note pixel, 128 x 64
        // Distance to the nearest border, 0 on the outermost pixels: 0 to 2 make the thick frame
        // and 6 a thin inner line.
        const int edge = std::min({nx, ny, kWidth - 1 - nx, 63 - ny});
        c = kPaper;
        if (edge < 3) c = kInk;
        else if (edge == 6) c = kInk;
        // The oval with a portrait in the middle.
        const float ox = (nx - 64) / 17.0f, oy = (ny - 32) / 22.0f;
        // Below 1 is inside the ellipse; the band from 0.82 to 1 becomes its outline.
        const float oval = ox * ox + oy * oy;
        if (oval < 1.0f) c = kPale;
        if (oval >= 0.82f && oval < 1.0f) c = kInk;
        const float hx = (nx - 64) / 6.0f, hy = (ny - 36) / 7.0f;
        if (hx * hx + hy * hy < 1.0f) c = Color{0.42f, 0.62f, 0.44f, 1};
        // The shoulders are an ellipse cut off at row 24, which leaves a pale gap below the head.
        const float bx = (nx - 64) / 11.0f, by = (ny - 20) / 8.0f;
        if (bx * bx + by * by < 1.0f && ny < 24) c = Color{0.42f, 0.62f, 0.44f, 1};
        // Round seals left and right.
        for (int cx : {24, 104}) {
          const float sx = (nx - cx) / 9.0f, sy = (ny - 32) / 9.0f;
          const float seal = sx * sx + sy * sy;
          // An outer ring and a centre dot, with the paper showing between them.
          if (seal < 1.0f && (seal > 0.55f || seal < 0.15f)) c = kInk;
        }
        // Value blocks in the corners: a "1" and two "0"s, drawn as bars and rings.
        for (auto [cx, cy] : {std::pair{15, 52}, std::pair{113, 12}}) {
          if (nx >= cx - 7 && nx <= cx - 6 && ny >= cy - 4 && ny <= cy + 4) c = kInk;
          for (int d : {0, 6}) {
            // The zeros are centred at cx - 1 and cx + 5, so they stand to the right of the bar at
            // cx - 7.
            const float rx = (nx - (cx + d - 1)) / 2.6f, ry = (ny - cy) / 4.6f;
            const float ring = rx * rx + ry * ry;
            if (ring < 1.0f && ring > 0.35f) c = kInk;
          }
        }
      }
      t.SetPixel(x, y, c);
    }
}

// A bundle of notes on the builder's current matrix, resting on y = 0.
void Bundle(MeshBuilder& b, float length, float width, float height, Color band) {
  b.Box({0, height * 0.5f, 0}, {length, height, width}, Color{1, 1, 1, 1}, kEdgeArea);
  b.Box({0, height + 0.0008f, 0}, {length * 1.005f, 0.0016f, width * 1.005f}, Color{1, 1, 1, 1}, kNoteArea);
  // The band encloses the stack. Its top is at height + 0.0026 and the printed note's at height +
  // 0.0016, so it shows 1 mm above the note.
  b.Box({0, height * 0.5f + 0.0006f, 0}, {length * 0.2f, height + 0.004f, width + 0.004f}, band, kWhiteArea);
}

}  // namespace

const std::shared_ptr<Texture2D>& CashModel::NoteTexture() {
  // The first caller paints the picture; the static then keeps it alive for the rest of the
  // program, whether or not a pile still uses it.
  static const std::shared_ptr<Texture2D> texture = [] {
    auto t = std::make_shared<Texture2D>(kWidth, kHeight);
    PaintNote(*t);
    return t;
  }();
  return texture;
}

void CashModel::Awake() {
  if (GetComponent<MeshFilter>()) return;
  const float length = std::max(noteLength, 0.02f);
  const float width = length * 0.43f;
  const float height = std::max(bundleHeight, 0.004f);
  const int count = std::clamp(static_cast<int>(bundles), 1, 12);
  MeshBuilder b;

  // A lone bundle ignores looseNotes and coins and is not turned.
  if (count == 1) {
    Bundle(b, length, width, height, bandColor);
  } else {
    // Layers of three, two, one..., each turned across the one below.
    int placed = 0;
    for (int layer = 0; placed < count; ++layer) {
      // Six bundles lie as 3, 2, 1; twelve go on with single ones, nine layers in all. Without the
      // minimum of 1 the fourth layer would be empty and the loop would never reach count.
      const int inLayer = std::max(3 - layer, 1);
      const bool across = layer % 2 == 1;
      for (int i = 0; i < inLayer && placed < count; ++i, ++placed) {
        // Centres the row on the origin with gaps of 8% of a width: three bundles sit at -1.08, 0
        // and 1.08 widths.
        const float offset = (i - (inLayer - 1) * 0.5f) * width * 1.08f;
        const float yaw = (across ? 90.0f : 0.0f) + 7.0f * std::sin(placed * 2.3f);
        const Vector3 at = across ? Vector3(offset, layer * height, 0) : Vector3(0, layer * height, offset);
        b.SetMatrix(MeshBuilder::Pose(at, {0, yaw, 0}));
        Bundle(b, length, width, height, bandColor);
      }
    }
    const int notes = std::clamp(static_cast<int>(looseNotes), 0, 6);
    for (int i = 0; i < notes; ++i) {
      const float a = 0.9f + 2.4f * i;
      // Each note lies 1 mm higher than the one before, so overlapping notes do not share a
      // surface.
      const Vector3 at{std::sin(a) * length * 0.85f, 0.002f + 0.001f * i, std::cos(a) * length * 0.75f};
      b.SetMatrix(MeshBuilder::Pose(at, {i % 2 ? 4.0f : -3.0f, 40.0f * a, 0}));
      b.Box({0, 0, 0}, {length, 0.0016f, width}, Color{1, 1, 1, 1}, kNoteArea);
    }
    // The cylinder calls below pass no texture area, so the builder's own is set for the coins.
    b.SetUVArea(kWhiteArea);
    const int coinCount = std::clamp(static_cast<int>(coins), 0, 8);
    for (int i = 0; i < coinCount; ++i) {
      const float a = 2.1f + 1.9f * i;
      const Vector3 at{std::sin(a) * length * 0.75f, 0.003f + 0.0045f * (i % 2), std::cos(a) * length * 0.6f};
      b.SetMatrix(MeshBuilder::Pose(at, {i % 3 ? 0.0f : 12.0f, 0, 0}));
      b.Cylinder({0, 0, 0}, length * 0.11f, length * 0.11f, 0.0045f, Color{0.98f, 0.78f, 0.22f, 1}, 16);
      // The narrower disc rises 0.65 mm above the first one and leaves that as the coin's rim.
      b.Cylinder({0, 0.0005f, 0}, length * 0.075f, length * 0.075f, 0.0048f, Color{0.93f, 0.66f, 0.14f, 1}, 16);
    }
  }
  b.SetMatrix(Matrix4(1.0f));
  b.SetUVArea({0, 0, 1, 1});

  gameObject().AddComponent<MeshFilter>(b.Build("CashPile"));
  if (auto material = Material::Create("Quorvel/Lit")) {
    material->SetMainTexture(NoteTexture());
    material->SetFloat("_Glossiness", 0.15f);
    gameObject().AddComponent<MeshRenderer>(std::move(material));
  }
}

QUORVEL_TYPE(CashModel, "CashModel") {
  QUORVEL_FIELDS(type, bundles, looseNotes, coins, noteLength, bundleHeight, bandColor);
  type.UnitOf("noteLength", "m").UnitOf("bundleHeight", "m");
  type.UnitOf("bundles", "count");
  type.UnitOf("looseNotes", "count");
  type.UnitOf("coins", "count");
}
