/*
 * Checks meshes, bounds, shaders, materials, their components and textures through their CPU-side
 * data, without drawing a frame. Much of it concerns sharing: primitives and shaders come back as
 * the same object on every lookup tested, and a component hands out its own copy only when
 * material() or mesh() is called. Refused input has to leave the earlier data as it was and log an
 * exact message, which the tests count through a TestWorld created before the calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "tests/support/test_world.h"

namespace {

using engine::Bounds;
using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::PrimitiveType;
using engine::Vector3;

// size is the full extent along each axis, not the half-size that Bounds stores, and is 0 along
// the thin axis of a flat shape.
struct PrimitiveCase {
  PrimitiveType type;
  const char* name;
  Vector3 size;
};

TEST(Primitives, AreClosedConvexShapesFacingOutwardWithTheDocumentedSize) {
  const PrimitiveCase cases[] = {
      {PrimitiveType::Cube, "Cube", {1, 1, 1}},         {PrimitiveType::Sphere, "Sphere", {1, 1, 1}},
      {PrimitiveType::Capsule, "Capsule", {1, 2, 1}},   {PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}},
      {PrimitiveType::Plane, "Plane", {10, 0, 10}},     {PrimitiveType::Quad, "Quad", {1, 1, 0}},
  };
  for (const PrimitiveCase& c : cases) {
    // The reference is used for the rest of the loop body, so it depends on the primitive staying
    // alive beyond this statement.
    const Mesh& mesh = *Mesh::Primitive(c.type);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mesh.name, c.name);
    EXPECT_EQ(mesh.bounds().center, Vector3(0));
    EXPECT_NEAR(mesh.bounds().size().x, c.size.x, 1e-4f);
    EXPECT_NEAR(mesh.bounds().size().y, c.size.y, 1e-4f);
    EXPECT_NEAR(mesh.bounds().size().z, c.size.z, 1e-4f);
    // These are fatal because the loop below looks up normals by vertex index.
    ASSERT_EQ(mesh.normals().size(), mesh.vertices().size());
    ASSERT_EQ(mesh.uv().size(), mesh.vertices().size());
    ASSERT_GT(mesh.indexCount(), 0);
    // Every triangle's front (cross(b - a, c - a)) agrees with the stored
    // normals and, the shapes being convex, points away from the centre.
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    // Counting yields one failure per shape instead of one per triangle.
    int wrong = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
      Vector3 a = v[t[i]], b = v[t[i + 1]], cc = v[t[i + 2]];
      Vector3 face = glm::cross(b - a, cc - a);
      // The sum is left unnormalized, as only the sign of the dot product matters.
      Vector3 normal = mesh.normals()[t[i]] + mesh.normals()[t[i + 1]] + mesh.normals()[t[i + 2]];
      Vector3 centroid = (a + b + cc) / 3.0f;
      // Using <= also counts a degenerate triangle, whose cross product is zero.
      if (glm::dot(face, normal) <= 0) ++wrong;
      // Plane and Quad pass through the centre, so their centroids lie in the face and the dot
      // product would be 0 even with correct winding.
      if (c.type != PrimitiveType::Plane && c.type != PrimitiveType::Quad && glm::dot(face, centroid) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_EQ(glm::normalize(Mesh::Primitive(PrimitiveType::Plane)->normals()[0]), Vector3(0, 1, 0));
  EXPECT_EQ(glm::normalize(Mesh::Primitive(PrimitiveType::Quad)->normals()[0]), Vector3(0, 0, -1));
}

TEST(Mesh, BuiltByCodeWithRecalculatedNormals) {
  Mesh mesh;
  mesh.name = "Ramp";
  mesh.SetVertices({{0, 0, 0}, {0, 1, 1}, {1, 0, 0}});
  // Vertices have to be set first, because indices are checked against the vertex count.
  ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
  mesh.RecalculateNormals();
  // cross((0,1,1), (1,0,0)) = (0, 1, -1): facing up and towards -z.
  Vector3 expected = glm::normalize(Vector3(0, 1, -1));
  for (const Vector3& n : mesh.normals()) EXPECT_NEAR(glm::length(n - expected), 0, 1e-5f);
  // The bounds follow from the vertices with no separate call to update them.
  EXPECT_EQ(mesh.bounds(), Bounds::FromMinMax({0, 0, 0}, {1, 1, 1}));
}

TEST(Mesh, RefusesChannelsAndTrianglesThatDoNotFit) {
  testing_support::TestWorld tw;
  Mesh mesh;
  mesh.name = "Broken";
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // This valid list is the baseline that the refused calls must not disturb.
  ASSERT_TRUE(mesh.SetTriangles({0, 2, 1}));
  // With three vertices the highest valid index is 2.
  EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
  EXPECT_FALSE(mesh.SetTriangles({0, 1}));
  EXPECT_FALSE(mesh.SetNormals({{0, 0, 1}}));
  EXPECT_FALSE(mesh.SetColors({Color{}, Color{}}));
  EXPECT_EQ(mesh.triangles(), (std::vector<std::uint32_t>{0, 2, 1}));  // unchanged
  EXPECT_TRUE(mesh.normals().empty());
  EXPECT_EQ(tw.CountLogs("Mesh 'Broken': triangle index 3 names no vertex"), 1);
  EXPECT_EQ(tw.CountLogs("Mesh 'Broken': 2 triangle indices is not a multiple of 3"), 1);
  EXPECT_EQ(tw.CountLogs("Mesh 'Broken': 1 normals for 3 vertices"), 1);
  EXPECT_EQ(tw.CountLogs("Mesh 'Broken': 2 colors for 3 vertices"), 1);
}

TEST(Bounds, TransformedBoxHoldsTheRotatedCorners) {
  Bounds unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  // The rightmost factor applies first: scale, then rotate, then move. Scaling gives half-sizes of
  // (1, 0.5, 0.5), and turning by 45 degrees about y mixes x and z into 0.707 + 0.354 = 1.061
  // while y stays 0.5.
  engine::Matrix4 m = glm::translate(engine::Matrix4(1), Vector3(1, 2, 3)) *
                      glm::mat4_cast(engine::math::AngleAxis(45, {0, 1, 0})) *
                      glm::scale(engine::Matrix4(1), Vector3(2, 1, 1));
  Bounds b = unit.Transformed(m);
  EXPECT_NEAR(b.center.x, 1, 1e-5f);
  EXPECT_NEAR(b.center.z, 3, 1e-5f);
  // x half-size: 1 * cos45 + 0.5 * sin45.
  EXPECT_NEAR(b.extents.x, 1.5f * std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
}

TEST(Shader, FindsBuiltinsAndRefusesUnknownNames) {
  testing_support::TestWorld tw;
  for (const char* name : {"Quorvel/Lit", "Quorvel/Unlit", "Quorvel/Unlit/Transparent"}) {
    auto shader = engine::Shader::Find(name);
    ASSERT_TRUE(shader) << name;
    EXPECT_EQ(shader->name(), name);
  }
  // Equal pointers mean that both lookups returned one shared instance.
  EXPECT_EQ(engine::Shader::Find("Quorvel/Lit"), engine::Shader::Find("Quorvel/Lit"));
  EXPECT_TRUE(engine::Shader::Find("Quorvel/Lit")->desc().lit);
  EXPECT_EQ(engine::Shader::Find("Quorvel/Unlit/Transparent")->renderQueue(), engine::kTransparentQueue);
  EXPECT_EQ(engine::Shader::Find("Nope/Shader"), nullptr);
  EXPECT_EQ(Material::Create("Nope/Shader"), nullptr);
  // One message comes from Shader::Find itself and one from Material::Create, which also reports
  // an unknown name this way.
  EXPECT_EQ(tw.CountLogs("Shader::Find: no shader named 'Nope/Shader'"), 2);
}

TEST(Material, StartsWithShaderDefaultsAndKeepsAnyNamedInput) {
  auto material = Material::Create("Quorvel/Lit");
  ASSERT_TRUE(material);
  EXPECT_EQ(material->color(), (Color{1, 1, 1, 1}));
  EXPECT_TRUE(material->HasProperty("_Glossiness"));
  EXPECT_EQ(material->mainTextureScale(), engine::Vector2(1, 1));
  EXPECT_EQ(material->mainTexture(), engine::Texture2D::whiteTexture());
  // A name the shader does not declare is absent until the first Set call stores it.
  EXPECT_FALSE(material->HasProperty("_Progress"));

  material->SetFloat("_Progress", 0.25f);
  material->SetVector("_SpriteRect", {0.1f, 0.2f, 0.3f, 0.4f});
  material->SetInt("_Stencil", 3);
  material->SetMainTextureOffset({0.5f, 0});
  EXPECT_TRUE(material->HasProperty("_Progress"));
  EXPECT_EQ(material->GetFloat("_Progress"), 0.25f);
  EXPECT_EQ(material->GetVector("_SpriteRect"), engine::Vector4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(material->GetInt("_Stencil"), 3);
  // Scale sits in x and y and offset in z and w, so the default scale (1, 1) and the offset set
  // above read back as (1, 1, 0.5, 0).
  EXPECT_EQ(material->GetVector("_MainTex_ST"), engine::Vector4(1, 1, 0.5f, 0));
  // Reading an unset colour gives all zeros, alpha included, and not white.
  EXPECT_EQ(material->GetColor("_Unset"), (Color{0, 0, 0, 0}));
  // The queue comes from the shader until SetRenderQueue overrides it.
  EXPECT_EQ(material->renderQueue(), engine::kGeometryQueue);
  material->SetRenderQueue(3100);
  EXPECT_EQ(material->renderQueue(), 3100);

  // Switching shader keeps values and adds the new shader's defaults.
  material->SetShader(engine::Shader::Find("Quorvel/Unlit"));
  EXPECT_EQ(material->GetFloat("_Progress"), 0.25f);
  EXPECT_EQ(material->GetFloat("_Glossiness"), 0.2f);
}

TEST(MeshRenderer, MaterialIsCopiedPerObjectOnRequest) {
  testing_support::TestWorld tw;
  auto shared = Material::Create("Quorvel/Unlit");
  shared->SetColor(Color{1, 0, 0, 1});
  engine::GameObject& a = tw.Create("A");
  auto& ra = a.AddComponent<engine::MeshRenderer>(shared);
  engine::GameObject& b = tw.Create("B");
  auto& rb = b.AddComponent<engine::MeshRenderer>(shared);

  // The first call copies the shared material and makes the copy this renderer's sharedMaterial as
  // well. Later calls return that same copy, and the renderer on A keeps the original.
  Material* own = rb.material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(rb.material(), own);  // made once
  own->SetColor(Color{0, 1, 0, 1});
  EXPECT_EQ(shared->color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(ra.sharedMaterial(), shared);
  EXPECT_EQ(rb.sharedMaterial().get(), own);

  // A copy of b shares b's material until it asks for its own.
  engine::GameObject* c = engine::Instantiate(b);
  ASSERT_NE(c, nullptr);
  auto* rc = c->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(rc->sharedMaterial().get(), own);
  // The material belongs to b's renderer, so c's renderer makes a copy on its first request, with
  // the current green colour and not the original red.
  EXPECT_NE(rc->material(), own);
  EXPECT_EQ(rc->material()->color(), (Color{0, 1, 0, 1}));

  rb.SetSharedMaterial(shared);
  // Assigning a shared material ends the use of the earlier copy, so the next request copies
  // again.
  EXPECT_NE(rb.material(), shared.get());  // a new copy of the new shared material
  EXPECT_EQ(rb.material()->color(), (Color{1, 0, 0, 1}));
}

TEST(MeshFilter, MeshIsCopiedPerObjectOnRequest) {
  testing_support::TestWorld tw;
  engine::GameObject& go = engine::CreatePrimitive(PrimitiveType::Cube, "Box", Color{0, 0, 1, 1});
  auto* filter = go.GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->sharedMesh(), Mesh::Primitive(PrimitiveType::Cube));
  Mesh* own = filter->mesh();
  EXPECT_NE(own, Mesh::Primitive(PrimitiveType::Cube).get());
  // Emptying the copy would also empty the primitive for every other user if the two shared data.
  own->SetVertices({});
  EXPECT_GT(Mesh::Primitive(PrimitiveType::Cube)->vertexCount(), 0);
  EXPECT_EQ(go.GetComponent<engine::MeshRenderer>()->sharedMaterial()->color(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(go.GetComponent<engine::MeshRenderer>()->sharedMaterial()->shader()->name(), "Quorvel/Lit");
}

TEST(Texture2D, LoadsImageFilesBottomRowFirst) {
  testing_support::TestWorld tw;
  engine::Image image;
  image.width = 2;
  image.height = 2;
  // Bottom row red, green; top row blue, white (half transparent).
  image.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  // The file is removed before the load is asserted, so a failed load leaves nothing in the
  // temporary directory.
  const std::string path = (std::filesystem::temp_directory_path() / "quorvel_texture_test.png").string();
  ASSERT_TRUE(image.WritePng(path));
  auto texture = engine::Texture2D::Load(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(texture->GetPixel(0, 0), (Color{1, 0, 0, 1}));
  EXPECT_EQ(texture->GetPixel(1, 0), (Color{0, 1, 0, 1}));
  EXPECT_EQ(texture->GetPixel(0, 1), (Color{0, 0, 1, 1}));
  EXPECT_NEAR(texture->GetPixel(1, 1).a, 128 / 255.0f, 1e-6f);
  // Column 2 lies outside a texture two pixels wide and reads as transparent black.
  EXPECT_EQ(texture->GetPixel(2, 0), (Color{0, 0, 0, 0}));

  EXPECT_FALSE(engine::Texture2D::Load("/nonexistent/sprite.png"));
  EXPECT_EQ(tw.CountLogs("Texture2D::Load: cannot read image '/nonexistent/sprite.png'"), 1);
  texture->name = "tiny";
  // Two by two pixels with 4 bytes each need 16 bytes. The short array is refused and the loaded
  // pixels stay.
  texture->SetRawData({1, 2, 3});
  EXPECT_EQ(tw.CountLogs("Texture2D 'tiny': SetRawData got 3 bytes for a 2x2 texture (needs 16)"), 1);
  EXPECT_EQ(texture->GetPixel(0, 0), (Color{1, 0, 0, 1}));
}

}  // namespace
