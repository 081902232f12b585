/*
 * Collects the active stair children of the holder as plain boxes, sorts them from foot to top and
 * builds one mesh from them. Each step adds its own boards, carpet and baluster, while the post
 * and handrail follow once the loop is done and depend on the sorted order. All measures are in
 * the holder's local space, because they come from the children's local positions and scales.
 */
#include "game/legchallenge/staircase.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using namespace engine;

namespace {

Color Shade(Color c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }

// Reads a stair as an unrotated unit cube, so its local scale is its size; the front is the low z
// side.
struct Step {
  Vector3 center, size;
  float top() const { return center.y + size.y * 0.5f; }
  float front() const { return center.z - size.z * 0.5f; }
};

// A cylinder lying along x.
void RodAlongX(MeshBuilder& b, Vector3 at, float radius, float length, Color color) {
  // The quarter turn about z lays the upright cylinder along x. The matrix stays in force for
  // later shapes, so it is put back to identity afterwards.
  b.SetMatrix(MeshBuilder::Pose(at, {0, 0, 90}));
  b.Cylinder({0, 0, 0}, radius, radius, length, color, 10);
  b.SetMatrix(Matrix4(1.0f));
}

}  // namespace

void Staircase::Awake() {
  if (GetComponent<MeshFilter>()) return;
  std::vector<Step> steps;
  for (int i = 0; i < transform().childCount(); ++i) {
    Transform* child = &transform().GetChild(i);
    GameObject& stair = child->gameObject();
    if (stair.tag() != "Stairs" || !stair.activeSelf()) continue;
    steps.push_back({child->localPosition(), child->localScale()});
    if (auto* renderer = stair.GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
  }
  // The banister code below calls front() and back(), which need at least one step.
  if (steps.empty()) return;
  // Ascending z is the climbing order: the newel post takes the first step and the handrail joins
  // its points in this sequence.
  std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.center.z < b.center.z; });

  MeshBuilder b;
  // Snaps to three values: 0.7 becomes 1, while exactly 0.5 or -0.5 means no rail.
  const float rail = railSide > 0.5f ? 1.0f : railSide < -0.5f ? -1.0f : 0.0f;
  for (const Step& s : steps) {
    // A low step gets a thinner tread: 0.05 high gives 0.02 instead of 0.024, so some riser always
    // remains below it.
    const float t = std::min(0.024f, s.size.y * 0.4f);
    const float o = std::max(nosing, 0.0f);
    // Riser and body.
    b.Box(s.center - Vector3(0, t * 0.5f, 0), s.size - Vector3(0.002f, t, 0.002f), riserColor);
    b.Box({s.center.x, s.top() - s.size.y * 0.5f, s.front() + 0.001f}, {s.size.x, 0.02f, 0.004f}, Shade(riserColor, 0.85f));
    // Tread board with its rounded nosing.
    b.Box({s.center.x, s.top() - t * 0.5f, s.center.z - o * 0.5f}, {s.size.x + 0.01f, t, s.size.z + o}, treadColor);
    RodAlongX(b, {s.center.x, s.top() - t * 0.5f, s.front() - o}, t * 0.5f, s.size.x + 0.01f, Shade(treadColor, 1.05f));
    if (carpetWidth > 0) {
      const float w = std::min(carpetWidth, s.size.x);
      const float below = s.size.y - t;
      // The runner ends flush with the step's back and 2 cm short of the tread's front edge.
      b.Box({s.center.x, s.top() + 0.003f, s.center.z - o * 0.5f + 0.01f}, {w, 0.006f, s.size.z + o - 0.02f}, carpetColor);
      b.Box({s.center.x, s.top() - t - below * 0.5f + 0.003f, s.front() - 0.004f}, {w, below, 0.008f}, Shade(carpetColor, 0.9f));
      RodAlongX(b, {s.center.x, s.top() - t - 0.006f, s.front() - 0.012f}, 0.006f, w + 0.05f, Color{0.93f, 0.74f, 0.30f, 1});
      // Bands near the edges of the runner.
      for (float side : {-1.0f, 1.0f})
        b.Box({s.center.x + side * (w * 0.5f - 0.03f), s.top() + 0.0065f, s.center.z - o * 0.5f + 0.01f},
              {0.018f, 0.002f, s.size.z + o - 0.03f}, Color{0.93f, 0.80f, 0.52f, 1});
    }
    if (rail != 0) {
      // Half the board's 0.024 thickness puts its inner face exactly on the stair's side.
      const float x = s.center.x + rail * (s.size.x * 0.5f + 0.012f);
      b.Box({x, s.center.y, s.center.z}, {0.024f, s.size.y + 0.04f, s.size.z + 0.002f}, Shade(riserColor, 0.92f));
      b.Cylinder({s.center.x + rail * (s.size.x * 0.5f - 0.05f), s.top() + railHeight * 0.5f, s.center.z}, 0.014f, 0.014f,
                 railHeight, Shade(railColor, 1.15f), 8);
    }
  }
  if (rail != 0) {
    // The post and handrail take x from the first step alone, so they line up with the balusters
    // when the stairs share centre and width.
    const float x = steps.front().center.x + rail * (steps.front().size.x * 0.5f - 0.05f);
    const float footZ = steps.front().front() + 0.03f;
    const float floorY = steps.front().center.y - steps.front().size.y * 0.5f;
    // Newel post with a round cap at the foot.
    b.Box({x, floorY + (railHeight + 0.12f) * 0.5f, footZ}, {0.07f, railHeight + 0.12f, 0.07f}, railColor);
    b.Ellipsoid({x, floorY + railHeight + 0.15f, footZ}, Vector3(0.05f), Shade(railColor, 1.1f), 8);
    // Starts 4 cm below the post's top, so the rail's end is hidden inside the post.
    std::vector<Vector3> points{{x, floorY + railHeight + 0.08f, footZ}};
    for (const Step& s : steps) points.push_back({x, s.top() + railHeight, s.center.z});
    const Step& last = steps.back();
    // Carries the rail on from the last tread's middle to its back edge.
    points.push_back({x, last.top() + railHeight, last.center.z + last.size.z * 0.5f});
    std::vector<float> radii(points.size(), 0.025f);
    b.Tube(points, radii, railColor, 10);
  }

  gameObject().AddComponent<MeshFilter>(b.Build("Staircase"));
  if (auto material = Material::Create("Quorvel/Lit")) {
    material->SetFloat("_Glossiness", 0.3f);
    gameObject().AddComponent<MeshRenderer>(std::move(material));
  }
}

QUORVEL_TYPE(Staircase, "Staircase") {
  QUORVEL_FIELDS(type, treadColor, riserColor, carpetColor, railColor, carpetWidth, nosing, railSide, railHeight);
  type.UnitOf("carpetWidth", "m").UnitOf("nosing", "m").UnitOf("railSide", "-1, 0, 1").UnitOf("railHeight", "m");
}
