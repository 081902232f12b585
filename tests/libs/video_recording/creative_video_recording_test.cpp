/*
 * Follows the recording host through its life: creating its features, being the only instance,
 * surviving scene loads and coping with absent settings. The host fills a fixed array of feature
 * slots when it is created, while the objects those features need appear only once the world
 * steps. Instance() is static state shared by all hosts, so a second host has to give way to the
 * first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <typeinfo>

#include "libs/video_recording/audio_player_component.h"
#include "libs/video_recording/end_card_component.h"
#include "libs/video_recording/pointer_visual_component.h"
#include "libs/video_recording/post_processing_component.h"
#include "libs/video_recording/tag_line_component.h"
#include "libs/video_recording/utilities_component.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "tests/libs/video_recording/recording_fixture.h"

namespace video_recording_test {
namespace {

using namespace Quorvel::Creative::VideoRecording;

TEST_F(RecordingTest, DefaultSettingsCreateSixFeaturesInOrderAndChangeNothing) {
  // Counted beforehand so that the later comparison shows what the host added, whatever canvases
  // were already there.
  const std::size_t canvasesBefore = engine::Canvas::allCanvases().size();
  CreativeVideoRecording& host = PlaceHost();
  host.transform().SetLocalPosition({1, 2, 3});  // reset again only at creation; the host stays where code puts it
  ASSERT_EQ(CreativeVideoRecording::Instance(), &host);
  const auto& all = host.allComponents();
  const std::type_info* order[] = {&typeid(TagLineComponent), &typeid(PointerVisualComponent),
                                   &typeid(PostProcessingComponent), &typeid(AudioPlayerComponent),
                                   &typeid(EndCardComponent), &typeid(UtilitiesComponent)};
  for (int i = 0; i < CreativeVideoRecording::kComponentCount; ++i) {
    ASSERT_NE(all[i], nullptr);
    // typeid on the dereferenced pointer gives the object's own class and not the base the slot is
    // declared with, so a feature in the wrong slot is caught.
    EXPECT_EQ(typeid(*all[i]), *order[i]) << "slot " << i;
  }
  world.Step(5);
  for (const auto& c : all) EXPECT_EQ(c->MonoHandler(), &host);
  EXPECT_TRUE(host.gameObject().children().empty());  // no overlay, no audio object
  EXPECT_EQ(engine::Canvas::allCanvases().size(), canvasesBefore);
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0);
}

TEST_F(RecordingTest, CreationResetsThePoseAndKeepsTheHostAcrossSceneLoads) {
  engine::GameObject& object = world.Create("Recording");
  object.transform().SetLocalPosition({4, 5, 6});
  object.transform().SetLocalScale(engine::Vector3(3));
  auto& host = object.AddComponent<CreativeVideoRecording>();
  EXPECT_EQ(host.transform().localPosition(), engine::Vector3(0));
  EXPECT_EQ(host.transform().localScale(), engine::Vector3(1));

  // Turned on after the component was added and still effective, because the overlay is built
  // during the next step and not at creation.
  settings.enableTagLine = true;
  world.Step();
  ASSERT_EQ(object.children().size(), 1u);
  // The Ref would turn false if the scene load destroyed the overlay, so it shows that the host's
  // children survive along with it.
  engine::Ref<engine::GameObject> overlay(*object.children().front());
  engine::SceneManager::Register(7, "empty", [](engine::Scene&) { return true; });
  engine::SceneManager::LoadScene(7);
  world.Step();
  EXPECT_EQ(CreativeVideoRecording::Instance(), &host);
  EXPECT_TRUE(overlay);
}

TEST_F(RecordingTest, ASecondHostIsSwitchedOffAtOnceAndFreedWithOneWarning) {
  CreativeVideoRecording& first = PlaceHost("First");
  engine::GameObject& secondObject = world.Create("Second");
  engine::Ref<engine::GameObject> second(secondObject);
  auto& duplicate = secondObject.AddComponent<CreativeVideoRecording>();
  // Switching off happens inside AddComponent, before any step, while the object itself is freed
  // only in the following step.
  EXPECT_FALSE(secondObject.activeInHierarchy());
  // Find skips inactive objects, so other code can't pick up the duplicate in the meantime.
  EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
  EXPECT_TRUE(duplicate.allComponents()[0] == nullptr);
  world.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(CreativeVideoRecording::Instance(), &first);
  EXPECT_EQ(world.CountLogs(CreativeVideoRecording::kDuplicateWarning), 1);
  // The total equals the count of the duplicate warning above, so nothing else was warned about.
  EXPECT_EQ(world.CountLogs(engine::LogType::Warning), 1);
}

TEST_F(RecordingTest, WithoutASettingsAssetTheHostStaysInert) {
  // With no settings object handed in, the host has to look for the asset under the Resources
  // root, which is pointed at an empty folder below.
  CreativeVideoRecording::UseSettings(nullptr);
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "quorvel-no-recording-settings";
  std::filesystem::create_directories(empty);
  // The root is shared by the whole process, so it is kept here and put back before the second
  // lookup.
  const std::filesystem::path root = engine::Resources::Root();
  engine::Resources::SetRoot(empty);
  CreativeVideoRecording& host = PlaceHost();
  world.Step(3);
  // Three frames but one error: the host does not search and complain again on each update.
  EXPECT_EQ(world.CountLogs(CreativeVideoRecording::kMissingSettingsError), 1);
  EXPECT_EQ(CreativeVideoRecording::Instance(), nullptr);
  for (const auto& c : host.allComponents()) EXPECT_EQ(c, nullptr);
  EXPECT_TRUE(host.gameObject().activeInHierarchy());  // stays in the scene
  // A later host finds the asset once it is there: a miss is not remembered.
  engine::Resources::SetRoot(root);
  CreativeVideoRecording::PrepareSettingsLoading();
  EXPECT_NE(CreativeVideoRecording::Settings(), nullptr);
  // Drops the asset loaded here so that it does not carry over into later tests.
  CreativeVideoRecording::ClearSettingsCache();
}

}  // namespace
}  // namespace video_recording_test
