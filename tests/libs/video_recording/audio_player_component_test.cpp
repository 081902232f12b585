/*
 * Exercises the feature that plays a timed list of clips plus one music track, and its choice of
 * audio listener. The fixture records each reported playback with its frame and offset, so the
 * tests compare a log instead of sound. Settings are written before the host is placed, and the
 * world is then stepped frame by frame to reach the due times. The feature either uses the scene's
 * listener or makes its own far away, when muting is asked for or no listener exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/video_recording/audio_player_component.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "tests/libs/video_recording/recording_fixture.h"

namespace video_recording_test {
namespace {

using Quorvel::Creative::VideoRecording::AudioPlayerComponent;
using Quorvel::Creative::VideoRecording::MusicClip;

class AudioPlayerTest : public RecordingTest {
 protected:
  AudioPlayerTest() {
    settings.enableAudioPlayer = true;
    // The frame number is taken inside the callback, so it tells when the clip started and not
    // when the test looks at the log.
    AudioPlayerComponent::PlaybackObserver() = [this](const engine::AudioClip& clip, float offset) {
      played.push_back({clip.name(), engine::Time::frameCount(), offset});
    };
  }
  // The observer is static and captures this, so it has to be cleared before the fixture goes
  // away, or a later playback would call into a destroyed object.
  ~AudioPlayerTest() override { AudioPlayerComponent::PlaybackObserver() = nullptr; }

  struct Play {
    std::string clip;
    int frame;
    float offset;
  };
  std::vector<Play> played;
};

TEST_F(AudioPlayerTest, PlaysEachScheduledClipOnceWhenDueAndTheMusicFromItsStartTime) {
  // Entries are time_index pairs split by bars. Spaces are ignored, "bad" has no pair, and index 9
  // lies outside the clip list, so two of the four remain: clip 0 at 0 s and clip 1 at 0.5 s.
  settings.audioPlayerData = "0_0| 0.5 _ 1 |bad|1_9";
  settings.audioPlayerMusic = MusicClip::FunInaBottle;
  settings.audioPlayerMusicPrewarm = 12;
  CreativeVideoRecording& host = PlaceHost();
  world.Step(45);
  auto* player = host.Feature<AudioPlayerComponent>();
  ASSERT_EQ(player->audioDatas().size(), 2u);
  // Two scheduled clips plus the music, which is started first.
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].clip, "music/FunInaBottle");
  EXPECT_NEAR(played[0].offset, 12.0f, 1e-4f);
  EXPECT_EQ(played[1].clip, settings.audioPlayerSettings.audioClips[0]);
  EXPECT_EQ(played[1].frame, 1);  // 0_0: the host's first frame of updates
  EXPECT_EQ(played[2].clip, settings.audioPlayerSettings.audioClips[1]);
  EXPECT_EQ(played[2].frame, 30);  // the first frame at or after 0.5 s
  EXPECT_TRUE(player->musicSource()->isPlaying());
  // 45 frames of 1/60 s are 0.75 s, so the music stands near 12.75 s. The tolerance is a little
  // more than one frame.
  EXPECT_NEAR(player->musicSource()->time(), 12.0f + 45 * kFrame, 0.02f);
  EXPECT_FALSE(player->musicSource()->loop);
}

TEST_F(AudioPlayerTest, MutingReplacesTheScenesListenerByOneFarAwayBelowTheHost) {
  settings.audioPlayerMute3DGameAudio = true;
  engine::GameObject& camera = world.Create("Main Camera");
  engine::Ref<engine::AudioListener> gameListener(camera.AddComponent<engine::AudioListener>());
  CreativeVideoRecording& host = PlaceHost();
  world.Step(2);
  // The Ref turns false once its component is destroyed, so the old listener is really gone and
  // not just disabled.
  EXPECT_FALSE(gameListener);
  auto* player = host.Feature<AudioPlayerComponent>();
  ASSERT_NE(player->audioListener(), nullptr);
  engine::GameObject& holder = player->audioListener()->gameObject();
  EXPECT_EQ(holder.name(), "Audio Player");
  EXPECT_EQ(holder.parent(), &host.gameObject());
  EXPECT_EQ(holder.transform().localPosition(), engine::Vector3(10000));
  EXPECT_EQ(&player->audioSource()->gameObject(), &holder);
  EXPECT_NE(player->audioSource(), player->musicSource());
  EXPECT_TRUE(played.empty());  // no music, nothing scheduled
}

TEST_F(AudioPlayerTest, WithoutMuteTheScenesListenerIsUsedAndASceneLoadRebuildsAroundTheNewOne) {
  settings.audioPlayerData = "1_2";
  engine::GameObject& camera = world.Create("Main Camera");
  auto& gameListener = camera.AddComponent<engine::AudioListener>();
  CreativeVideoRecording& host = PlaceHost();
  world.Step();
  auto* player = host.Feature<AudioPlayerComponent>();
  EXPECT_EQ(player->audioListener(), &gameListener);
  // The source for scheduled clips sits on the listener's object, so it disappears with that
  // camera and has to be rebuilt after a scene load.
  EXPECT_EQ(&player->audioSource()->gameObject(), &camera);

  engine::SceneManager::Register(8, "next", [](engine::Scene& scene) {
    scene.AddRoot(engine::GameObject::CreateDetached("Next Camera"))
        .AddComponent<engine::AudioListener>();
    return true;
  });
  // Only a few frames have run, so the entry due at 1 s is still waiting when the scene changes.
  engine::SceneManager::LoadScene(8);
  world.Step(2);
  ASSERT_NE(player->audioListener(), nullptr);
  EXPECT_EQ(player->audioListener()->gameObject().name(), "Next Camera");
  ASSERT_NE(player->audioSource(), nullptr);
  world.Step(60);
  ASSERT_EQ(played.size(), 1u);  // the waiting entry plays on the rebuilt source
  EXPECT_EQ(played[0].clip, settings.audioPlayerSettings.audioClips[2]);
}

TEST_F(AudioPlayerTest, WithoutAnyListenerTheFarObjectIsMadeAnyway) {
  CreativeVideoRecording& host = PlaceHost();
  world.Step();
  auto* player = host.Feature<AudioPlayerComponent>();
  ASSERT_NE(player->audioListener(), nullptr);
  EXPECT_EQ(player->audioListener()->gameObject().transform().localPosition(), engine::Vector3(10000));
  EXPECT_FALSE(player->musicSource()->isPlaying());  // music None
}

}  // namespace
}  // namespace video_recording_test
