// A data file naming a shader that does not exist is refused with the
// file, object and field, for every component that takes a shader by name.

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/reflect/data_file.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

namespace {

std::string Object(const std::string& component) {
  return R"({"kind": "template", "root": {"name": "Level", "children": [{"name": "Box", "components": [)" + component +
         "]}]}}";
}

TEST(UnknownShader, RefusesTheFileNamingObjectAndField) {
  testing_support::TestWorld tw;
  struct Case {
    std::string component;
    std::string message;
  };
  for (const Case& c : {
           Case{R"({"type": "MeshRenderer", "fields": {"shader": "Quorvel/Unlt", "color": "#FF0000"}})",
                "level.json: object 'Level/Box', field 'MeshRenderer.shader': unknown shader 'Quorvel/Unlt'"},
           Case{R"({"type": "RectTransform"}, {"type": "Image", "fields": {"shader": "quorvel/unlit"}})",
                "level.json: object 'Level/Box', field 'Image.shader': unknown shader 'quorvel/unlit'"},
       }) {
    engine::DataFileResult r = engine::DataFile::Parse(Object(c.component), "level.json", nullptr);
    EXPECT_EQ(r.error, c.message);
    EXPECT_TRUE(r.content.objects.empty());
  }
  EXPECT_EQ(tw.logs().size(), 0u);  // the message is the caller's to write, once

  // Known names still build their material; "" is the default UI material.
  engine::DataFileResult ok = engine::DataFile::Parse(
      Object(R"({"type": "MeshRenderer", "fields": {"shader": "Quorvel/Unlit", "color": "#FF0000"}})"), "level.json",
      nullptr);
  ASSERT_TRUE(ok.ok()) << ok.error;
  const auto* renderer = ok.content.objects[0]->children()[0]->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(renderer && renderer->sharedMaterial());
  EXPECT_EQ(renderer->sharedMaterial()->shader()->name(), "Quorvel/Unlit");
  EXPECT_EQ(renderer->sharedMaterial()->color().r, 1.0f);
  engine::DataFileResult empty =
      engine::DataFile::Parse(Object(R"({"type": "RectTransform"}, {"type": "Image", "fields": {"shader": ""}})"),
                              "level.json", nullptr);
  EXPECT_TRUE(empty.ok()) << empty.error;
}

}  // namespace
