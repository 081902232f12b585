// MeshBuilder: every solid comes out closed towards the outside (each
// triangle faces away from the solid's centre), placed by the matrix, with
// one colour per part and texture coordinates inside the chosen area.

#include "platform/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace engine {
namespace {

struct SolidCase {
  const char* name;
  std::function<void(MeshBuilder&)> add;  // one solid around (0, 0, 0)
};

TEST(MeshBuilderTest, EverySolidFacesOutwardAndKeepsItsColour) {
  const Color red{1, 0, 0, 1};
  const SolidCase cases[] = {
      {"box", [&](MeshBuilder& b) { b.Box({0, 0, 0}, {0.4f, 0.2f, 0.6f}, red); }},
      {"rounded box", [&](MeshBuilder& b) { b.RoundedBox({0, 0, 0}, {0.4f, 0.3f, 0.2f}, 0.05f, red); }},
      {"cylinder", [&](MeshBuilder& b) { b.Cylinder({0, 0, 0}, 0.2f, 0.1f, 0.3f, red); }},
      {"wedge", [&](MeshBuilder& b) { b.Wedge({0, 0, 0}, 0.3f, 0.1f, 60, red); }},
      {"ellipsoid", [&](MeshBuilder& b) { b.Ellipsoid({0, 0, 0}, {0.3f, 0.1f, 0.2f}, red); }},
      {"tube", [&](MeshBuilder& b) { b.Tube({{-0.3f, 0, 0}, {0, 0.05f, 0}, {0.3f, 0, 0}}, {0.05f, 0.08f, 0.05f}, red); }},
  };
  for (const SolidCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeshBuilder b;
    // Turned and moved: the windings must follow the matrix.
    const Vector3 center{1, 2, 3};
    b.SetMatrix(MeshBuilder::Pose(center, {30, 45, 10}, Vector3(2)));
    c.add(b);
    auto mesh = b.Build(c.name);
    EXPECT_EQ(b.vertexCount(), 0) << "Build leaves the builder empty";
    ASSERT_GT(mesh->triangles().size(), 0u);
    const auto& v = mesh->vertices();
    Vector3 mid{0};
    for (const Vector3& p : v) mid += p;
    mid /= static_cast<float>(v.size());
    const auto& t = mesh->triangles();
    int inward = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
      const Vector3 a = v[t[i]], b2 = v[t[i + 1]], c2 = v[t[i + 2]];
      const Vector3 n = glm::cross(b2 - a, c2 - a);
      // Faces through the centre (a wedge's cuts) count as outward within rounding.
      if (glm::dot(glm::normalize(n), (a + b2 + c2) / 3.0f - center) < -1e-4f) ++inward;
    }
    EXPECT_EQ(inward, 0);
    EXPECT_LT(glm::distance(mid, center), 0.7f) << "placed by the matrix";
    ASSERT_EQ(mesh->colors().size(), v.size());
    for (const Color& col : mesh->colors()) EXPECT_EQ(col, red);
    for (const Vector3& n : mesh->normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f);
  }
}

TEST(MeshBuilderTest, TextureCoordinatesStayInTheChosenArea) {
  MeshBuilder b;
  b.SetUVArea({0.5f, 0.25f, 0.75f, 0.5f});
  b.Cylinder({0, 0, 0}, 0.1f, 0.1f, 0.2f, Color{});
  b.Box({0, 0, 0}, Vector3(0.1f), Color{}, {0, 0, 0.5f, 1});
  auto mesh = b.Build("uv");
  for (const Vector2& uv : mesh->uv()) {
    EXPECT_GE(uv.x, 0.5f - 1e-5f);
    EXPECT_LE(uv.x, 0.75f + 1e-5f);
    EXPECT_GE(uv.y, 0.25f - 1e-5f);
    EXPECT_LE(uv.y, 0.5f + 1e-5f);
  }
}

}  // namespace
}  // namespace engine
