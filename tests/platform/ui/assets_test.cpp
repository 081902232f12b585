/*
 * Checks that sprites, fonts and whole UI objects load from names and data files, and that bad
 * ones come back as null. Each test gets a fresh temporary folder holding one generated PNG, and
 * the global resource root points there until teardown puts the earlier root back. Tests write
 * settings files beside the image, load by a name relative to the root and without extension, then
 * compare the result and the log lines counted by the test world.
 */
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/game_object.h"
#include "platform/reflect/data_file.h"
#include "platform/services/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::Resources;
using engine::Sprite;

// An assets folder of its own with one 8 x 4 sprite: red on top, blue below.
class UIAssetsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep folders apart when several test processes run at the
    // same time.
    root = fs::temp_directory_path() / ("ui_assets_" + std::to_string(::getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "sprites");
    // The vector starts zeroed, so green stays 0 although the loop writes only the other three
    // channels.
    std::vector<std::uint8_t> rgba(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) {
        // Four bytes per pixel, rows from the top: pixel (3, 2) starts at byte (2 * 8 + 3) * 4 =
        // 76.
        std::uint8_t* p = &rgba[(y * 8 + x) * 4];
        p[0] = y < 2 ? 255 : 0;
        p[2] = y < 2 ? 0 : 255;
        p[3] = 255;
      }
    ASSERT_TRUE(stbi_write_png((root / "sprites/box.png").c_str(), 8, 4, 4, rgba.data(), 8 * 4));
    // The root is shared by the whole process, so the old value has to be read before it is
    // replaced.
    previousRoot = Resources::Root();
    Resources::SetRoot(root);
  }
  void TearDown() override {
    // The root is put back before the folder goes, so it does not stay pointed at a deleted path.
    Resources::SetRoot(previousRoot);
    fs::remove_all(root);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next load. The parent folder must already exist, because a file stream does not create it.
  void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(root / path) << text; }

  testing_support::TestWorld tw;
  fs::path root, previousRoot;
};

TEST_F(UIAssetsTest, SpritesLoadByNameWithTheirSettingsFile) {
  WriteFile("sprites/box.sprite", "# nine-slice\nborder 1 1 2 1\npixelsPerUnit 50\n");
  Sprite* sprite = Sprite::Load("sprites/box");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->size(), engine::Vector2(8, 4));
  EXPECT_EQ(sprite->border(), engine::Vector4(1, 1, 2, 1));
  EXPECT_EQ(sprite->pixelsPerUnit(), 50);
  // Rows are stored bottom-up: the blue half is at y 0 and 1.
  EXPECT_EQ(sprite->texture()->GetPixel(0, 0).b, 1);
  EXPECT_EQ(sprite->texture()->GetPixel(0, 3).r, 1);
  // A second load gives the same pointer, not an equal copy.
  EXPECT_EQ(Sprite::Load("sprites/box"), sprite);
  EXPECT_EQ(tw.CountLogs(engine::LogType::Error), 0);
}

TEST_F(UIAssetsTest, MissingAndBadSpritesAreRefusedWithOneLine) {
  EXPECT_EQ(Sprite::Load("sprites/none"), nullptr);
  EXPECT_EQ(tw.CountLogs("sprites/none"), 1);
  // Two numbers where the border takes four: the whole sprite is refused, not loaded with a
  // default border, and the log names the file and line.
  WriteFile("sprites/box.sprite", "border 1 1\n");
  EXPECT_EQ(Sprite::Load("sprites/box"), nullptr);
  EXPECT_EQ(tw.CountLogs("box.sprite line 1"), 1);
  // Here the file is found but does not decode, a different failure from the missing name above.
  WriteFile("sprites/junk.png", "not a png");
  EXPECT_EQ(Sprite::Load("sprites/junk"), nullptr);
  EXPECT_EQ(tw.CountLogs("sprites/junk.png"), 1);
  // A name that climbs out of the root with ".." gives null as well.
  EXPECT_EQ(Sprite::Load("../etc/passwd"), nullptr);
}

TEST_F(UIAssetsTest, FontsLoadByNameFromTheAssetsOrTheSystem) {
  ASSERT_NE(engine::Font::Default(), nullptr);
  EXPECT_EQ(engine::Font::Load("DejaVuSans"), engine::Font::Default());
  EXPECT_NE(engine::Font::Load("DejaVuSans-Bold"), nullptr);
  EXPECT_EQ(engine::Font::Load("NoSuchFont"), nullptr);
  EXPECT_EQ(tw.CountLogs("no font 'NoSuchFont'"), 1);
  // A name with path parts is refused as invalid, with another message than the one for a font
  // that is not found.
  EXPECT_EQ(engine::Font::Load("../fonts/x"), nullptr);
  EXPECT_EQ(tw.CountLogs("not a valid font name"), 1);
}

TEST_F(UIAssetsTest, UIObjectsComeFromDataFiles) {
  const char* text = R"({
    "kind": "template",
    "root": {
      "name": "Panel",
      "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -40], "anchorMin": [0, 1], "anchorMax": [1, 1],
                                             "pivot": [0.5, 1], "sizeDelta": [-20, 120]}},
        {"type": "Image", "fields": {"sprite": "sprite:sprites/box", "type": "Sliced", "color": "#FF000080"}}
      ],
      "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform"},
          {"type": "Text", "fields": {"text": "Play", "font": "DejaVuSans-Bold", "fontSize": 64,
                                      "alignment": "MiddleCenter", "raycastTarget": false}}]},
        {"name": "Go", "components": [
          {"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "fields": {"transition": "SpriteSwap", "interactable": false,
                                        "colors": {"pressedColor": "#808080"}}}]},
        {"name": "Sound", "components": [
          {"type": "RectTransform"}, {"type": "Image"}, {"type": "Toggle", "fields": {"isOn": true}}]}
      ]
    }
  })";
  // The resolver lets references such as "sprite:sprites/box" in the text become loaded assets.
  auto result = engine::DataFile::Parse(text, "ui_panel.json", &Resources::Resolver());
  ASSERT_TRUE(result.ok()) << result.error;
  engine::GameObject* panel = engine::Instantiate(*result.content.objects.front());
  ASSERT_NE(panel, nullptr);
  // The cast succeeds only if the listed RectTransform has become the object's own transform.
  auto* rt = dynamic_cast<engine::RectTransform*>(&panel->transform());
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchoredPosition(), engine::Vector2(0, -40));
  EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 1));
  EXPECT_EQ(rt->sizeDelta(), engine::Vector2(-20, 120));
  auto* image = panel->GetComponent<engine::UIImage>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->sprite(), Sprite::Load("sprites/box"));
  EXPECT_EQ(image->type(), engine::UIImage::Type::Sliced);
  // The last two hex digits of #FF000080 are the alpha: 80 hex is 128, so about 0.502.
  EXPECT_NEAR(image->color().a, 128 / 255.0f, 1e-3f);
  auto* label = panel->transform().Find("Label")->gameObject().GetComponent<engine::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Play");
  EXPECT_EQ(label->font(), engine::Font::Load("DejaVuSans-Bold"));
  EXPECT_EQ(label->alignment(), engine::TextAnchor::MiddleCenter);
  EXPECT_FALSE(label->raycastTarget);
  auto* button = panel->transform().Find("Go")->gameObject().GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->interactable());
  EXPECT_EQ(button->transition, engine::Selectable::Transition::SpriteSwap);
  EXPECT_NEAR(button->colors.pressedColor.r, 128 / 255.0f, 1e-3f);
  // The data names no target graphic, so the button has taken the Image on its own object.
  EXPECT_EQ(button->targetGraphic.Get(), button->GetComponent<engine::Graphic>());
  EXPECT_TRUE(panel->transform().Find("Sound")->gameObject().GetComponent<engine::Toggle>()->isOn());
}

}  // namespace
