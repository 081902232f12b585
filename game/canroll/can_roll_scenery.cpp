/*
 * Builds a level's backdrop out of primitive meshes when the component awakes. Build creates one
 * "Scenery" child, and the theme switch fills it, partly with flat pieces placed directly and
 * partly with props that get a group of their own. Positions derive from the lane fields, with z
 * running along the lane and the floor's top at y = 0. Variation comes from Wobble and the row
 * index, not from random numbers, so the same fields give the same layout.
 */
#include "game/canroll/can_roll_scenery.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using namespace engine;

QUORVEL_ENUM(CanRollScenery::Theme, "CanRollScenery.Theme", Park, Diner, Alley, Beach);
QUORVEL_TYPE(CanRollScenery, "CanRollScenery") {
  QUORVEL_FIELDS(type, theme, laneStart, laneEnd, laneHalfWidth);
  type.UnitOf("laneStart", "m").UnitOf("laneEnd", "m").UnitOf("laneHalfWidth", "m");
}

namespace {

using P = PrimitiveType;

constexpr float kPinDeckHeight = 1.12f;  // metres, the top of the shipped lanes' end board (lane 0.62 + board 0.5)

// Creates a new material on each call, and hands back null if the shader yields none.
std::shared_ptr<Material> Paint(const char* hex, const char* shader = "Quorvel/Lit") {
  std::shared_ptr<Material> material = Material::Create(shader);
  if (!material) return material;
  unsigned r = 0, g = 0, b = 0, a = 255;
  // The count of pairs read tells whether an alpha was given: "#FFF2C440" reads 4, so alpha is
  // 64/255, about 0.25; six digits read 3 and stay opaque.
  const int n = std::sscanf(hex, "#%02x%02x%02x%02x", &r, &g, &b, &a);
  material->SetColor(Color{r / 255.0f, g / 255.0f, b / 255.0f, n == 4 ? a / 255.0f : 1.0f});
  return material;
}
// Unlit, so bulbs, panes and neon keep their colour whatever the scene's lighting.
std::shared_ptr<Material> Glow(const char* hex) { return Paint(hex, "Quorvel/Unlit"); }
// For colours with an alpha pair, which need the transparent shader to show what lies behind.
std::shared_ptr<Material> Haze(const char* hex) { return Paint(hex, "Quorvel/Unlit/Transparent"); }

// Builds primitives under one parent; shadows only for what stands tall.
struct Kit {
  Transform& root;

  // The group's origin is the prop's anchor; parts under it use local coordinates and turn with
  // its yaw, given in degrees.
  Transform& Group(const std::string& name, Vector3 at, float yaw = 0) const {
    Transform& t = GameObject::Create(name, &root).transform();
    t.SetLocalPosition(at);
    t.SetLocalEulerAngles({0, yaw, 0});
    return t;
  }
  // Static because the parent may be a prop's group or the root itself. Scales follow the
  // primitives' own sizes: cubes and spheres measure 1 unit across, but a cylinder is 2 tall, so
  // its y scale is half the wanted height.
  static Transform& Part(Transform& parent, P shape, Vector3 at, Vector3 scale, const std::shared_ptr<Material>& m,
                         Vector3 euler = Vector3(0), bool shadow = true) {
    GameObject& part = GameObject::Create("Part", &parent);
    part.transform().SetLocalPosition(at);
    part.transform().SetLocalEulerAngles(euler);
    part.transform().SetLocalScale(scale);
    part.AddComponent<MeshFilter>(Mesh::Primitive(shape));
    auto& renderer = part.AddComponent<MeshRenderer>(m);
    renderer.castShadows = shadow;
    return part.transform();
  }
  // For unrotated pieces directly under the root that cast no shadow, such as floors, walls and
  // signs.
  Transform& Flat(P shape, Vector3 at, Vector3 scale, const std::shared_ptr<Material>& m) const {
    return Part(root, shape, at, scale, m, Vector3(0), false);
  }
};

// Index 0 gives 0 and index 1 about 0.21. Callers add different offsets to the index so that
// neighbouring props vary separately.
float Wobble(int i) { return std::sin(static_cast<float>(i) * 12.9898f) * 0.5f; }  // -0.5..0.5, fixed per index

void Tree(const Kit& kit, Vector3 at, int i) {
  const auto trunk = Paint("#8A5A3B");
  const auto leaves = Paint("#5DAE4F");
  const auto leavesLight = Paint("#7CC45E");
  Transform& t = kit.Group("Tree", at, 40.0f * i);
  // Between 1.3 and 1.9. The crown is placed relative to h, so it covers the trunk's top at either
  // extreme.
  const float h = 1.6f + Wobble(i) * 0.6f;
  Kit::Part(t, P::Cylinder, {0, h * 0.5f, 0}, {0.22f, h * 0.5f, 0.22f}, trunk);
  Kit::Part(t, P::Sphere, {0, h + 0.35f, 0}, {1.5f, 1.3f, 1.5f}, leaves);
  Kit::Part(t, P::Sphere, {0.35f, h + 0.8f, 0.1f}, {1.0f, 0.9f, 1.0f}, leavesLight);
  Kit::Part(t, P::Sphere, {-0.4f, h + 0.6f, -0.15f}, {0.9f, 0.8f, 0.9f}, leavesLight);
}

void Bush(const Kit& kit, Vector3 at, int i) {
  const auto leaves = Paint("#4E9E48");
  const auto flower = Paint("#F7A1C4");
  Transform& t = kit.Group("Bush", at);
  const float s = 0.7f + Wobble(i) * 0.3f;
  // The sphere's underside falls just below the ground, which leaves no gap. The flowers' offsets
  // are multiples of s as well, so they stay at the surface for every bush size.
  Kit::Part(t, P::Sphere, {0, s * 0.35f, 0}, {s, s * 0.75f, s}, leaves);
  Kit::Part(t, P::Sphere, {s * 0.3f, s * 0.6f, s * 0.25f}, Vector3(0.12f), flower, Vector3(0), false);
  Kit::Part(t, P::Sphere, {-s * 0.25f, s * 0.55f, s * 0.3f}, Vector3(0.1f), flower, Vector3(0), false);
}

void Lamp(const Kit& kit, Vector3 at, const char* bulb, const char* pool, float height = 2.4f) {
  const auto post = Paint("#3B3B45");
  Transform& t = kit.Group("Lamp", at);
  Kit::Part(t, P::Cylinder, {0, height * 0.5f, 0}, {0.08f, height * 0.5f, 0.08f}, post);
  Kit::Part(t, P::Cylinder, {0, height + 0.05f, 0}, {0.3f, 0.03f, 0.3f}, post);
  Kit::Part(t, P::Sphere, {0, height - 0.05f, 0}, Vector3(0.26f), Glow(bulb), Vector3(0), false);
  Kit::Part(t, P::Sphere, {0, height - 0.05f, 0}, Vector3(0.55f), Haze(pool), Vector3(0), false);
  // The light pool lies from 0.008 to 0.016, clear of the floor's top at 0, so the two surfaces do
  // not flicker against each other.
  Kit::Part(t, P::Cylinder, {0, 0.012f, 0}, {2.2f, 0.004f, 2.2f}, Haze(pool), Vector3(0), false);
}

void Palm(const Kit& kit, Vector3 at, int i) {
  const auto trunk = Paint("#B0814F");
  const auto leaf = Paint("#3FA34D");
  Transform& t = kit.Group("Palm", at, 70.0f * i);
  // Between 2 and 10. Segment k tilts by lean * k / 3 degrees, so a lean of 6 bends the trunk
  // through 0, 2, 4, 6, 8 and 10 degrees.
  float lean = 6.0f + Wobble(i) * 8.0f;
  Vector3 top(0);
  for (int k = 0; k < 6; ++k) {
    const float a = glm::radians(lean * static_cast<float>(k) / 3.0f);
    Kit::Part(t, P::Cylinder, top + Vector3(std::sin(a) * 0.22f, 0.22f, 0), {0.2f - k * 0.012f, 0.24f, 0.2f - k * 0.012f},
              trunk, {0, 0, -lean * k / 3.0f});
    // Moves the joint 0.45 along the tilted segment, which is 0.48 long, so segments overlap and
    // hide the bend. After the loop, top is where the crown is attached.
    top += Vector3(std::sin(a) * 0.45f, std::cos(a) * 0.45f, 0);
  }
  // Six leaves, 60 degrees apart (1.047 radians). The yaw is negative because a positive one turns
  // +x towards -z, while the offsets go round towards +z; equal signs would set the leaves across
  // their own direction.
  for (int k = 0; k < 6; ++k)
    Kit::Part(t, P::Sphere, top + Vector3(0.55f * std::cos(k * 1.047f), -0.1f, 0.55f * std::sin(k * 1.047f)),
              {1.3f, 0.08f, 0.38f}, leaf, {0, -60.0f * k, -18});
  Kit::Part(t, P::Sphere, top + Vector3(0, -0.12f, 0), Vector3(0.28f), Paint("#6B4A2E"));
}

void Parasol(const Kit& kit, Vector3 at, const char* cloth) {
  const auto pole = Paint("#F4F4F4");
  Transform& t = kit.Group("Parasol", at, 25);
  Kit::Part(t, P::Cylinder, {0, 1.0f, 0}, {0.05f, 1.0f, 0.05f}, pole);
  // A flattened sphere centred on the pole's tip, so the pole ends inside the cloth.
  Kit::Part(t, P::Sphere, {0, 2.0f, 0}, {1.9f, 0.45f, 1.9f}, Paint(cloth));
  Kit::Part(t, P::Cube, {0.6f, 0.12f, 0.7f}, {0.6f, 0.06f, 1.3f}, Paint("#F7F0E0"), {0, 15, 0});
}

void Stool(const Kit& kit, Vector3 at) {
  const auto chrome = Paint("#C9CED6");
  const auto seat = Paint("#E2574C");
  Transform& t = kit.Group("Stool", at);
  Kit::Part(t, P::Cylinder, {0, 0.36f, 0}, {0.07f, 0.36f, 0.07f}, chrome);
  Kit::Part(t, P::Cylinder, {0, 0.02f, 0}, {0.4f, 0.02f, 0.4f}, chrome);
  // The seat spans 0.70 to 0.82 and the post ends at 0.72, inside it.
  Kit::Part(t, P::Cylinder, {0, 0.76f, 0}, {0.48f, 0.06f, 0.48f}, seat);
}

void Cabinet(const Kit& kit, Vector3 at, float yaw, const char* screen, const char* body) {
  // The front is local +z, so the caller's yaw has to turn that side to the lane: 90 for a cabinet
  // on the left, -90 on the right.
  Transform& t = kit.Group("Arcade", at, yaw);
  Kit::Part(t, P::Cube, {0, 0.9f, 0}, {0.8f, 1.8f, 0.7f}, Paint(body));
  // The back of this thin panel meets the body's front face at 0.35, so the screen stands just
  // proud of it.
  Kit::Part(t, P::Cube, {0, 1.25f, 0.36f}, {0.6f, 0.45f, 0.02f}, Glow(screen), Vector3(0), false);
  Kit::Part(t, P::Cube, {0, 1.72f, 0.36f}, {0.7f, 0.12f, 0.02f}, Glow("#FFE066"), Vector3(0), false);
  Kit::Part(t, P::Cube, {0, 0.85f, 0.38f}, {0.7f, 0.05f, 0.2f}, Paint("#2A2340"));
}

// A bowling pin `size` times the standard 0.6 m.
void Pin(const Kit& kit, Vector3 at, float size) {
  const auto white = Paint("#F8F8F8");
  const auto red = Paint("#D8343C");
  Transform& t = kit.Group("Pin", at);
  // Scaling the group, not each part, keeps the proportions and leaves the foot at `at`; 1.35
  // makes the pin 0.81 m tall.
  t.SetLocalScale(Vector3(size));
  Kit::Part(t, P::Sphere, {0, 0.22f, 0}, {0.22f, 0.4f, 0.22f}, white);
  Kit::Part(t, P::Sphere, {0, 0.5f, 0}, {0.12f, 0.2f, 0.12f}, white);
  Kit::Part(t, P::Cylinder, {0, 0.4f, 0}, {0.135f, 0.02f, 0.135f}, red);
}

}  // namespace

void CanRollScenery::Awake() {
  // An existing "Scenery" child is kept as it is, so no second set is built over it.
  if (!transform().Find("Scenery")) Build();
}

void CanRollScenery::Build() {
  Transform& root = GameObject::Create("Scenery", &transform()).transform();
  const Kit kit{root};
  const float z0 = laneStart, z1 = laneEnd;
  // Together with mid this runs the floor from 4 before the lane's start to 12 past its end: a
  // lane from 0 to 12 gives length 28, centre 10, and a floor from -4 to 24.
  const float length = z1 - z0 + 16.0f;  // the floor runs on past the backdrop
  const float mid = (z0 + z1) * 0.5f + 4.0f;
  const float side = laneHalfWidth + 1.3f;  // props stand this far from the lane's centre
  // Counts rows in the themes' prop loops, where it feeds Wobble and picks alternating colours.
  int i = 0;
  switch (theme) {
    case Theme::Park: {
      kit.Flat(P::Cube, {0, -0.05f, mid}, {40, 0.1f, length}, Paint("#8CC96B"));
      kit.Flat(P::Cube, {0, 0.003f, z0 + 1.6f}, {3.2f, 0.006f, 3.2f}, Paint("#E3D3B0"));  // the thrower's patch
      // The right-hand trees stand 1.6 further on, half a row, and use other indices, so the two
      // sides do not mirror each other.
      for (float z = z0 + 1.0f; z < z1 + 2.0f; z += 3.2f, ++i) {
        Tree(kit, {-side - 1.4f - Wobble(i) * 0.6f, 0, z + Wobble(i + 7)}, i);
        Tree(kit, {side + 1.5f + Wobble(i + 3) * 0.6f, 0, z + 1.6f + Wobble(i + 5)}, i + 11);
        Bush(kit, {-side + 0.1f, 0, z + 1.5f}, i);
        Bush(kit, {side - 0.1f, 0, z + 0.3f}, i + 4);
      }
      // Closes the view past the lane's end: a hedge from x = -4 to 4, with taller trees behind it
      // from -6 to 6.
      for (int k = 0; k < 9; ++k) Bush(kit, {-4.0f + k * 1.0f, 0, z1 + 2.2f + Wobble(k) * 0.3f}, k + 20);
      for (int k = 0; k < 5; ++k) Tree(kit, {-6.0f + k * 3.0f, 0, z1 + 5.0f + Wobble(k) * 1.5f}, k + 30);
      for (float z = z0 + 3.0f; z < z1; z += 5.5f) {
        Lamp(kit, {-side + 0.2f, 0, z}, "#FFF2C4", "#FFF2C440");
        Lamp(kit, {side - 0.2f, 0, z + 2.75f}, "#FFF2C4", "#FFF2C440");
      }
      break;
    }
    case Theme::Diner: {
      const auto tileA = Paint("#F4F1EA"), tileB = Paint("#3A4A6B");
      kit.Flat(P::Cube, {0, -0.05f, mid}, {40, 0.1f, length}, tileA);
      // Lays dark tiles on the light floor wherever x + z is even. Testing the lowest bit also
      // works for negative sums, so the chequer carries on unbroken through zero.
      for (int x = -6; x <= 6; ++x)
        for (int z = static_cast<int>(z0) - 1; z < static_cast<int>(z1) + 8; ++z)
          if (((x + z) & 1) == 0) kit.Flat(P::Cube, {x * 1.0f, 0.002f, z * 1.0f}, {1.0f, 0.004f, 1.0f}, tileB);
      const auto wall = Paint("#F2B8A0"), trim = Paint("#E2574C"), pane = Glow("#CDEBFA");
      // sx mirrors one wall to both sides, and subtracting sx times an offset always moves towards
      // the lane. The wall's face is 0.1 from its centre, so trim at 0.11 shows in front of it.
      for (float sx : {-1.0f, 1.0f}) {
        const float x = sx * (side + 2.2f);
        kit.Flat(P::Cube, {x, 1.6f, mid}, {0.2f, 3.2f, length}, wall);
        kit.Flat(P::Cube, {x - sx * 0.11f, 0.5f, mid}, {0.02f, 0.12f, length}, trim);
        for (float z = z0 + 1.0f; z < z1 + 3.0f; z += 2.6f) {
          kit.Flat(P::Cube, {x - sx * 0.11f, 1.75f, z}, {0.02f, 1.3f, 1.7f}, pane);
          // At 0.12, against the pane's 0.11, so the bar stands out in front of the glass.
          kit.Flat(P::Cube, {x - sx * 0.12f, 1.75f, z}, {0.02f, 1.3f, 0.06f}, trim);
        }
      }
      kit.Flat(P::Cube, {0, 1.6f, z1 + 3.0f}, {14, 3.2f, 0.2f}, wall);
      // The sign is layered towards the thrower: wall face at z1 + 2.9, panel at 2.88, stripe at
      // 2.86. Equal depths would make the layers fight.
      kit.Flat(P::Cube, {0, 2.2f, z1 + 2.88f}, {3.6f, 0.7f, 0.02f}, Glow("#FFD166"));
      kit.Flat(P::Cube, {0, 2.2f, z1 + 2.86f}, {3.2f, 0.12f, 0.02f}, Glow("#E2574C"));
      for (float z = z0 + 2.0f; z < z1 + 1.0f; z += 1.8f, ++i) {
        Stool(kit, {-side + 0.15f, 0, z});
        Stool(kit, {side - 0.15f, 0, z + 0.9f});
      }
      // Over the far part of the lane only: near the thrower they would hang in front of the camera.
      for (float z = z0 + 7.0f; z < z1 + 2.0f; z += 3.5f) {
        Transform& lamp = kit.Group("PendantLamp", {0, 3.1f, z});
        Kit::Part(lamp, P::Cylinder, {0, 0.2f, 0}, {0.02f, 0.3f, 0.02f}, Paint("#3B3B45"), Vector3(0), false);
        Kit::Part(lamp, P::Sphere, {0, -0.1f, 0}, {0.45f, 0.3f, 0.45f}, Paint("#E2574C"), Vector3(0), false);
        Kit::Part(lamp, P::Sphere, {0, -0.22f, 0}, Vector3(0.22f), Glow("#FFF2C4"), Vector3(0), false);
        // A faint shaft of light, about 10% opaque, reaching from 2.9 down to 0.3 above the floor.
        Kit::Part(lamp, P::Cylinder, {0, -1.5f, 0}, {1.6f, 1.3f, 1.6f}, Haze("#FFF2C41A"), Vector3(0), false);
      }
      break;
    }
    case Theme::Alley: {
      kit.Flat(P::Cube, {0, -0.05f, mid}, {40, 0.1f, length}, Paint("#2E2648"));
      const char* neon[] = {"#FF4FD8", "#4FE3FF", "#FFE066"};
      for (float sx : {-1.0f, 1.0f}) {
        // mid - 4 is the lane's true middle, so each strip runs 1 past both ends of the lane.
        kit.Flat(P::Cube, {sx * (side - 0.6f), 0.02f, mid - 4.0f}, {0.08f, 0.03f, z1 - z0 + 2.0f},
                 Glow(neon[sx < 0 ? 0 : 1]));
        const float x = sx * (side + 2.6f);
        kit.Flat(P::Cube, {x, 2.0f, mid}, {0.2f, 4.0f, length}, Paint("#7A66C8"));
        for (float y : {0.8f, 2.6f}) kit.Flat(P::Cube, {x - sx * 0.11f, y, mid}, {0.03f, 0.06f, length}, Glow(neon[2]));
      }
      // The right-hand screen takes the next colour in the cycle, so the two cabinets of a row
      // never match.
      for (float z = z0 + 2.0f; z < z1 + 1.0f; z += 2.2f, ++i) {
        Cabinet(kit, {-side - 1.2f, 0, z}, 90, neon[i % 3], "#5B3FA0");
        Cabinet(kit, {side + 1.2f, 0, z + 1.1f}, -90, neon[(i + 1) % 3], "#A03F7A");
      }
      kit.Flat(P::Cube, {0, 2.0f, z1 + 3.0f}, {14, 4.0f, 0.2f}, Paint("#9C8AE0"));
      // The pins stand on a deck as high as the top of the lane's end board
      // (kPinDeckHeight), so they show over it from the thrower's camera on.
      kit.Flat(P::Cube, {0, kPinDeckHeight * 0.5f, z1 + 1.65f}, {3.6f, kPinDeckHeight, 2.5f}, Paint("#2A2152"));
      kit.Flat(P::Cube, {0, kPinDeckHeight + 0.01f, z1 + 0.42f}, {3.6f, 0.03f, 0.05f}, Glow(neon[1]));
      // Ten pins in a triangle with its point to the thrower. Row k holds k + 1 pins, centred by
      // the k * 0.5 shift: row 3 stands at x = -0.825, -0.275, 0.275 and 0.825.
      for (int k = 0; k < 4; ++k)
        for (int j = 0; j <= k; ++j) Pin(kit, {(j - k * 0.5f) * 0.55f, kPinDeckHeight, z1 + 0.85f + k * 0.5f}, 1.35f);
      kit.Flat(P::Cube, {0, 2.6f, z1 + 2.88f}, {4.0f, 0.5f, 0.02f}, Glow("#FF4FD8"));
      for (float z = z0 + 2.0f; z < z1 + 2.0f; z += 4.0f)
        kit.Flat(P::Cylinder, {0, 0.01f, z}, {3.0f, 0.004f, 3.0f}, Haze("#4FE3FF22"));
      break;
    }
    case Theme::Beach: {
      kit.Flat(P::Cube, {0, -0.05f, mid}, {40, 0.1f, length}, Paint("#F3DDA6"));
      // The sea's top is at 0.03, above the sand that runs on beneath it, so the water hides the
      // sand. The surf and the haze lie slightly higher again for the same reason.
      kit.Flat(P::Cube, {-side - 9.0f, -0.02f, mid + 10.0f}, {16, 0.1f, length + 30.0f}, Paint("#4FB6E8"));
      for (float z = z0; z < z1 + 20.0f; z += 2.5f)
        kit.Flat(P::Cube, {-side - 1.2f, 0.04f, z}, {0.5f, 0.02f, 1.6f}, Paint("#F8F8F8"));  // the surf's edge
      kit.Flat(P::Cube, {-side - 5.0f, 0.035f, mid + 10.0f}, {4.0f, 0.02f, length + 30.0f}, Haze("#FFFFFF40"));
      for (float z = z0 + 1.0f; z < z1 + 4.0f; z += 3.4f, ++i) {
        Palm(kit, {side + 1.3f + Wobble(i) * 0.5f, 0, z}, i);
        // A parasol stands in every second row, with its colour alternating: rows 0 and 4 are red,
        // rows 2 and 6 blue.
        if (i % 2 == 0) Parasol(kit, {side + 3.0f, 0, z + 1.7f}, i % 4 == 0 ? "#E2574C" : "#4FB6E8");
        Palm(kit, {-side - 0.3f, 0, z + 1.7f}, i + 9);
      }
      for (int k = 0; k < 4; ++k) Palm(kit, {-3.0f + k * 2.2f, 0, z1 + 4.0f + Wobble(k)}, k + 20);
      // Its radius equals its height above the sand, 0.25, so the ball rests on the ground. Part
      // is used here, not Flat, so that it casts a shadow.
      Kit::Part(root, P::Sphere, {side + 0.9f, 0.25f, z0 + 3.5f}, Vector3(0.5f), Paint("#FFE066"));
      break;
    }
  }
}
