#include "platform/services/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/reflect/type_builder.h"
#include "tests/support/test_world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace resources_test {

class Spinner : public Component {
 public:
  float speed = 90.0f;  // degrees per second
  Ref<GameObject> spawn;
};

class GameSettings : public Asset {
 public:
  int lives = 3;
  std::string title = "Game";
  Ref<Spinner> spinner;
};

class OtherSettings : public Asset {
 public:
  int value = 0;
};

QUORVEL_TYPE(Spinner, "Tests.Spinner") { QUORVEL_FIELDS(type, speed, spawn); }
QUORVEL_TYPE(GameSettings, "Tests.GameSettings") { QUORVEL_FIELDS(type, lives, title, spinner); }
QUORVEL_TYPE(OtherSettings, "Tests.OtherSettings") { QUORVEL_FIELDS(type, value); }

}  // namespace resources_test

namespace {

using resources_test::GameSettings;
using resources_test::OtherSettings;
using resources_test::Spinner;

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot = Resources::Root();
    std::string pattern = (fs::temp_directory_path() / "quorvel-assets-XXXXXX").string();
    root = mkdtemp(pattern.data());
    Resources::SetRoot(root);
  }
  void TearDown() override {
    Resources::SetRoot(savedRoot);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  }

  testing_support::TestWorld world;
  fs::path root;
  fs::path savedRoot;
};

TEST_F(ResourcesTest, LoadsSettingsAndTemplatesByNameAndCachesThem) {
  Write("levels/wheel.json", R"({"kind": "template", "root": {"name": "Wheel",
    "components": [{"type": "Spinner", "fields": {"speed": 45, "spawn": "prefab:levels/coin"}}]}})");
  Write("levels/coin.json", R"({"kind": "template", "root": {"name": "Coin"}})");
  Write("GameSettings.json", R"({"kind": "asset", "type": "Tests.GameSettings",
    "fields": {"lives": 5, "spinner": "prefab:levels/wheel"}})");

  auto* settings = Resources::Load<GameSettings>("GameSettings");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->lives, 5);
  EXPECT_EQ(settings->title, "Game");
  EXPECT_EQ(settings->assetName(), "GameSettings");
  EXPECT_EQ(Resources::Load<GameSettings>("GameSettings"), settings);  // cached

  GameObject* wheel = Resources::Load<GameObject>("levels/wheel");
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->scene(), nullptr);  // a template: never woken
  EXPECT_EQ(settings->spinner.Get(), wheel->GetComponent<Spinner>());
  EXPECT_EQ(Resources::Load<Spinner>("levels/wheel"), wheel->GetComponent<Spinner>());
  EXPECT_EQ(wheel->GetComponent<Spinner>()->spawn.Get(), Resources::Load<GameObject>("levels/coin"));

  GameObject* clone = Instantiate(*wheel);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, wheel);
  EXPECT_TRUE(clone->activeInHierarchy());
  EXPECT_EQ(clone->GetComponent<Spinner>()->speed, 45.0f);
  EXPECT_EQ(world.CountLogs(LogType::Error), 0);

  Ref<GameSettings> settingsRef(settings);
  Ref<Spinner> spinnerRef = settings->spinner;
  Resources::UnloadAll();
  EXPECT_FALSE(settingsRef);  // handles to unloaded assets read as empty
  EXPECT_FALSE(spinnerRef);
  EXPECT_TRUE(clone->GetComponent<Spinner>());  // clones belong to the scene
}

TEST_F(ResourcesTest, MissingOrMistypedAssetsGiveNothingQuietly) {
  Write("levels/coin.json", R"({"kind": "template", "root": {"name": "Coin"}})");
  Write("Other.json", R"({"kind": "asset", "type": "Tests.OtherSettings"})");
  EXPECT_EQ(Resources::Load<GameSettings>("Missing"), nullptr);
  EXPECT_EQ(Resources::Load<GameSettings>("levels/coin"), nullptr);  // a template, not settings
  EXPECT_EQ(Resources::Load<GameSettings>("Other"), nullptr);        // settings of another type
  EXPECT_NE(Resources::Load<OtherSettings>("Other"), nullptr);
  EXPECT_EQ(Resources::Load<Spinner>("levels/coin"), nullptr);        // no such component on the root
  EXPECT_EQ(Resources::Load<GameObject>("Other"), nullptr);
  EXPECT_EQ(world.logs().size(), 0u);
}

TEST_F(ResourcesTest, BadFilesAreReportedOnceWithTheNestedFileNamed) {
  Write("broken.json", R"({"kind": "asset", "type": "Tests.GameSettings", "fields": {"lives": "many"}})");
  Write("outer.json", R"({"kind": "asset", "type": "Tests.GameSettings", "fields": {"spinner": "prefab:inner"}})");
  Write("inner.json", R"({"kind": "template", "root": {"name": "Inner", "components": [{"type": "Spinnr"}]}})");
  Write("loop_a.json", R"({"kind": "template", "root": {"name": "A", "components": [{"type": "Spinner", "fields": {"spawn": "prefab:loop_b"}}]}})");
  Write("loop_b.json", R"({"kind": "template", "root": {"name": "B", "components": [{"type": "Spinner", "fields": {"spawn": "prefab:loop_a"}}]}})");

  EXPECT_EQ(Resources::Load<GameSettings>("broken"), nullptr);
  EXPECT_EQ(Resources::Load<GameSettings>("broken"), nullptr);
  EXPECT_EQ(world.CountLogs("broken.json: asset Tests.GameSettings, field 'lives': expected an int, got string \"many\""), 1);

  EXPECT_EQ(Resources::Load<GameSettings>("outer"), nullptr);
  EXPECT_EQ(world.CountLogs("outer.json: asset Tests.GameSettings, field 'spinner': cannot load 'prefab:inner': "
                            "inner.json: object 'Inner', field 'components[0].type': unknown component type 'Spinnr'"),
            1);

  EXPECT_EQ(Resources::Load<GameObject>("loop_a"), nullptr);
  EXPECT_EQ(world.CountLogs("cannot load 'prefab:loop_a': the files refer to each other in a cycle: loop_a -> loop_b -> loop_a"), 1);
  EXPECT_EQ(world.CountLogs(LogType::Error), 3);
}

TEST_F(ResourcesTest, NamesOutsideTheAssetsFolderAreRefused) {
  Write("ok.json", R"({"kind": "asset", "type": "Tests.OtherSettings"})");
  for (const char* bad : {"../ok", "/etc/passwd", "a/../ok", "a//b", "a\\b", "", "./ok", "ok/", "prefab:ok"}) {
    EXPECT_FALSE(Resources::IsValidName(bad)) << bad;
    EXPECT_EQ(Resources::Load(bad), nullptr) << bad;
  }
  EXPECT_EQ(world.CountLogs("Resources: refused the asset name"), 9);
  EXPECT_TRUE(Resources::IsValidName("levels/leg_01"));
  EXPECT_NE(Resources::Load<OtherSettings>("ok"), nullptr);
}

TEST_F(ResourcesTest, RegisteredLoadersServeOtherFiles) {
  Resources::RegisterLoader("note", ".txt", [](const fs::path& file, std::string& error) -> std::unique_ptr<Object> {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    if (text.empty()) {
      error = "empty note";
      return nullptr;
    }
    auto note = std::make_unique<OtherSettings>();
    note->value = static_cast<int>(text.size());
    return note;
  });
  Write("notes/hello.txt", "hello\n");
  Write("notes/empty.txt", "\n");
  Write("holder.json", R"({"kind": "template", "root": {"name": "H", "components": [{"type": "Spinner"}]}})");
  auto* note = dynamic_cast<OtherSettings*>(Resources::Load("note", "notes/hello"));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->value, 5);
  EXPECT_EQ(note->assetName(), "notes/hello");
  EXPECT_EQ(Resources::Load("note", "notes/empty"), nullptr);
  EXPECT_EQ(world.CountLogs("notes/empty.txt: empty note"), 1);
  EXPECT_EQ(Resources::Load("note", "notes/none"), nullptr);
  EXPECT_EQ(Resources::Load("sound", "notes/hello"), nullptr);
}

TEST_F(ResourcesTest, SceneFilesLoadByBuildIndexAndABadOneLeavesTheCurrentScene) {
  Write("scenes/game.json", R"({"kind": "scene", "name": "Game", "objects": [
    {"name": "Wheel", "components": [{"type": "Spinner", "fields": {"speed": 10}}]}, {"name": "Camera"}]})");
  Write("scenes/broken.json", R"({"kind": "scene", "objects": [{"name": "Wheel", "components": [{"type": "Spinner", "fields": {"speed": "x"}}]}]})");
  Resources::RegisterScene(40, "scenes/game");
  Resources::RegisterScene(41, "scenes/broken");
  Resources::RegisterScene(42, "scenes/missing");

  SceneManager::LoadScene(40);
  world.Step();
  Scene& scene = SceneManager::GetActiveScene();
  EXPECT_EQ(scene.name(), "game");
  EXPECT_EQ(scene.buildIndex(), 40);
  GameObject* wheel = GameObject::Find("Wheel");
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->GetComponent<Spinner>()->speed, 10.0f);

  SceneManager::LoadScene(41);
  world.Step();
  EXPECT_EQ(world.CountLogs("scenes/broken.json: object 'Wheel', field 'Spinner.speed': expected float, got string \"x\""), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 40);
  EXPECT_EQ(GameObject::Find("Wheel"), wheel);

  SceneManager::LoadScene(42);
  world.Step();
  EXPECT_EQ(world.CountLogs("scenes/missing.json: cannot be read"), 1);
  EXPECT_EQ(GameObject::Find("Wheel"), wheel);
}

// A template instanced by another, which a settings asset refers to; and
// an unrelated template, loaded too.
class ResourcesReloadTest : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    Base(10);
    Write("levels/wheel.json", R"({"kind": "template", "root": {"instance": "levels/base", "name": "Wheel",
      "overrides": {"": {"Spinner.speed": 15}}}})");
    Write("levels/plain.json", R"({"kind": "template", "root": {"instance": "levels/base", "name": "Plain"}})");
    Write("levels/coin.json", R"({"kind": "template", "root": {"name": "Coin"}})");
    Write("GameSettings.json", R"({"kind": "asset", "type": "Tests.GameSettings",
      "fields": {"lives": 5, "spinner": "prefab:levels/wheel"}})");
    settings = Resources::Load<GameSettings>("GameSettings");
    coin = Resources::Load<GameObject>("levels/coin");
    plain = Resources::Load<Spinner>("levels/plain");
    ASSERT_TRUE(settings && coin && plain && settings->spinner);
  }
  void Base(int speed, const std::string& extra = "") {
    Write("levels/base.json", R"({"kind": "template", "root": {"name": "Base", "components": [{"type": "Spinner",
      "fields": {"speed": )" + std::to_string(speed) + extra + "}}]}}");
  }

  GameSettings* settings = nullptr;
  GameObject* coin = nullptr;
  Spinner* plain = nullptr;
};

TEST_F(ResourcesReloadTest, AChangedTemplateReloadsWithEverythingBuiltFromIt) {
  Base(20);
  Ref<GameSettings> oldSettings(settings);
  Resources::ReloadResult result = Resources::Reload({"levels/base"});
  ASSERT_TRUE(result.ok()) << result.errors.front();
  EXPECT_EQ(result.reloaded, (std::vector<std::string>{"GameSettings", "levels/plain", "levels/wheel"}));
  EXPECT_TRUE(oldSettings);  // kept until the result lets go
  auto* reloaded = Resources::Load<GameSettings>("GameSettings");
  ASSERT_NE(reloaded, settings);
  ASSERT_TRUE(reloaded->spinner);
  EXPECT_EQ(reloaded->spinner->speed, 15.0f);  // the override still wins
  EXPECT_EQ(Resources::Load<Spinner>("levels/plain")->speed, 20.0f);
  EXPECT_EQ(Resources::Load<GameObject>("levels/coin"), coin);  // not built from it: the same copy
  result.previous.reset();
  EXPECT_FALSE(oldSettings);

  // Nothing loaded is built from it: nothing to do.
  Write("levels/unused.json", R"({"kind": "template", "root": {"name": "Unused"}})");
  Resources::ReloadResult none = Resources::Reload({"levels/unused"});
  EXPECT_TRUE(none.ok());
  EXPECT_TRUE(none.reloaded.empty());
  EXPECT_EQ(world.CountLogs(LogType::Error), 0);
}

TEST_F(ResourcesReloadTest, ABrokenChangeKeepsTheLastGoodCopies) {
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* error;
  };
  const Case cases[] = {
      {"a bad field", [&] { Base(0, R"(, "spawn": 3)"); },
       "levels/plain.json: object 'Plain', field 'Spinner.spawn': "},
      {"a cycle", [&] { Write("levels/base.json", R"({"kind": "template", "root": {"instance": "levels/plain"}})"); },
       "template instances form a cycle: levels/plain -> levels/base -> levels/plain"},
      {"a deleted file", [&] { fs::remove(root / "levels/base.json"); }, "levels/base"},
      {"not JSON", [&] { Write("levels/base.json", "{\"kind\": "); }, "levels/plain.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<GameSettings> kept(settings);
    c.change();
    Resources::ReloadResult result = Resources::Reload({"levels/base"});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.reloaded.empty());
    std::string all;
    for (const std::string& line : result.errors) all += line + "\n";
    EXPECT_NE(all.find(c.error), std::string::npos) << all;
    EXPECT_EQ(Resources::Load<GameSettings>("GameSettings"), settings);
    EXPECT_EQ(Resources::Load<Spinner>("levels/plain"), plain);
    EXPECT_TRUE(kept);
    EXPECT_EQ(world.CountLogs(LogType::Error), 0);  // the caller reports
  }
  // Fixed: it loads, and the files that were refused are read again.
  Base(30);
  Resources::ReloadResult fixed = Resources::Reload({"levels/base"});
  ASSERT_TRUE(fixed.ok());
  EXPECT_EQ(Resources::Load<Spinner>("levels/plain")->speed, 30.0f);
}

TEST_F(ResourcesReloadTest, AFileThatWasBadBeforeDoesNotHoldUpTheOthers) {
  Write("levels/odd.json", R"({"kind": "template", "root": {"instance": "levels/base", "name": "Odd",
    "overrides": {"": {"Spinner.speed": "fast"}}}})");
  EXPECT_EQ(Resources::Load<GameObject>("levels/odd"), nullptr);
  EXPECT_EQ(world.CountLogs(LogType::Error), 1);
  Base(40);
  Resources::ReloadResult result = Resources::Reload({"levels/base"});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(Resources::Load<Spinner>("levels/plain")->speed, 40.0f);
  EXPECT_EQ(Resources::Load<GameObject>("levels/odd"), nullptr);
  // Saved itself, it counts.
  EXPECT_FALSE(Resources::Reload({"levels/odd"}).ok());
}

}  // namespace
