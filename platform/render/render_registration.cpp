// Data-file names of the renderer's components. A mesh filter takes a
// primitive by name; a mesh renderer takes its shader by name and a colour,
// which build the material its copies share:
//
//   {"type": "MeshFilter", "fields": {"primitive": "Cube"}},
//   {"type": "MeshRenderer", "fields": {"shader": "Quorvel/Lit", "color": "#F2B84B"}}

#include "platform/reflect/type_builder.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"

namespace engine {
namespace {

constexpr const char* kDefaultShader = "Quorvel/Lit";

// Finds the type by comparing mesh pointers, so it relies on Mesh::Primitive giving the same mesh
// for the same type. A filter with no mesh, or with one that is not a primitive, reads as Cube.
PrimitiveType PrimitiveOf(const MeshFilter& filter) {
  for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                          PrimitiveType::Cube, PrimitiveType::Plane, PrimitiveType::Quad})
    if (filter.sharedMesh() == Mesh::Primitive(t)) return t;
  return PrimitiveType::Cube;
}

// The renderer's own material: made on first use from the default shader.
Material& OwnMaterial(MeshRenderer& renderer) {
  // A renderer that already has a material keeps it, so a colour set through it also shows on
  // other renderers sharing that material.
  if (!renderer.sharedMaterial()) renderer.SetSharedMaterial(Material::Create(kDefaultShader));
  return *renderer.sharedMaterial();
}

}  // namespace

QUORVEL_ENUM(PrimitiveType, "PrimitiveType", Sphere, Capsule, Cylinder, Cube, Plane, Quad);
QUORVEL_ENUM(CameraClearFlags, "CameraClearFlags", SolidColor, Gradient, Depth, Nothing);
QUORVEL_ENUM(LightShadows, "LightShadows", None, Hard, Soft);

QUORVEL_TYPE(Camera, "Camera") {
  QUORVEL_FIELDS(type, fieldOfView, nearClipPlane, farClipPlane, orthographic, orthographicSize, depth, clearFlags,
                 backgroundColor, backgroundBottomColor, cullingMask);
  // Units are attached by field name, so each string has to match a name listed in QUORVEL_FIELDS
  // above.
  type.UnitOf("fieldOfView", "deg");
  type.UnitOf("nearClipPlane", "m");
  type.UnitOf("farClipPlane", "m");
  type.UnitOf("orthographicSize", "m");
  type.UnitOf("depth", "order");
  type.UnitOf("cullingMask", "layer mask");
}

QUORVEL_TYPE(Light, "Light") {
  QUORVEL_FIELDS(type, color, intensity, shadows, shadowStrength, shadowBias);
  type.UnitOf("intensity", "x");
  type.UnitOf("shadowStrength", "0..1");
  type.UnitOf("shadowBias", "m");
}

// The mesh is exposed as a primitive type rather than as a field: reading goes through
// PrimitiveOf, writing puts the shared primitive mesh in the filter.
QUORVEL_TYPE(MeshFilter, "MeshFilter") {
  type.Property(
      "primitive", [](const MeshFilter& f) { return PrimitiveOf(f); },
      [](MeshFilter& f, PrimitiveType t) { f.SetSharedMesh(Mesh::Primitive(t)); });
}

QUORVEL_TYPE(MeshRenderer, "MeshRenderer") {
  type.Property(
          "shader",
          [](const MeshRenderer& r) {
            const auto& m = r.sharedMaterial();
            // Without a material the default shader's name is reported, the same one OwnMaterial
            // would use, and reading creates nothing.
            return m && m->shader() ? m->shader()->name() : std::string(kDefaultShader);
          },
          [](MeshRenderer& r, std::string name) -> std::string {
            // The returned string is the error message; an empty one means success. An unknown
            // name leaves the current material untouched.
            if (!Shader::Exists(name)) return "unknown shader '" + name + "'";
            // The colour is carried over to the new material, so "color" and "shader" may be set
            // in either order. With "color" first, OwnMaterial makes a default material holding
            // it, and this setter then copies it across. Other values of the old material are not
            // copied.
            Color color = r.sharedMaterial() ? r.sharedMaterial()->color() : Color{};
            auto material = Material::Create(name);
            material->SetColor(color);
            r.SetSharedMaterial(std::move(material));
            return {};
          })
      .Property(
          "color", [](const MeshRenderer& r) { return r.sharedMaterial() ? r.sharedMaterial()->color() : Color{}; },
          [](MeshRenderer& r, Color c) { OwnMaterial(r).SetColor(c); });
}

}  // namespace engine
