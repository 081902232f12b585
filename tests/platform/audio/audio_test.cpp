/*
 * Checks sound in two parts: the plain arithmetic of gain and pan, then sources, voices and music
 * running in a test world. The playback tests share a fixture that picks SDL's audio driver
 * through the environment, builds the world and borrows its audio system, so the driver must be
 * chosen before the world exists. A source's time follows the stepped frames, which lets a test
 * reach a clip's end without waiting for it. Busy voice counts and captured log lines show what
 * the audio system did.
 */
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/spatial_mix.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "tests/support/test_world.h"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioRolloffMode;
using engine::AudioSource;
using engine::AudioSystem;
using engine::SpatialSettings;
using testing_support::TestWorld;

// --- Spatial mix --------------------------------------------------------

TEST(SpatialMix, DistanceGainFollowsTheRolloffCurve) {
  struct Case {
    AudioRolloffMode mode;
    float distance;
    float expected;
  };
  // Both curves stay at 1 up to the minimum distance of 2. Beyond it the logarithmic one is
  // minimum / distance, so 2 / 8 = 0.25 and 2 / 100 = 0.02. The linear one falls to zero at 100:
  // (100 - 51) / (100 - 2) = 0.5.
  const Case cases[] = {
      {AudioRolloffMode::Logarithmic, 0.5f, 1.0f},  {AudioRolloffMode::Logarithmic, 2.0f, 1.0f},
      {AudioRolloffMode::Logarithmic, 8.0f, 0.25f}, {AudioRolloffMode::Logarithmic, 100.0f, 0.02f},
      // held from maxDistance on
      {AudioRolloffMode::Logarithmic, 1000.0f, 0.02f},
      {AudioRolloffMode::Linear, 2.0f, 1.0f},       {AudioRolloffMode::Linear, 51.0f, 0.5f},
      {AudioRolloffMode::Linear, 100.0f, 0.0f},     {AudioRolloffMode::Linear, 1000.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SpatialSettings s{1.0f, c.mode, 2.0f, 100.0f};
    EXPECT_NEAR(engine::DistanceGain(c.distance, s), c.expected, 1e-5f)
        << (c.mode == AudioRolloffMode::Linear ? "linear" : "log") << " at " << c.distance;
  }
}

TEST(SpatialMix, BlendsTwoDAndThreeDAndPansBySide) {
  // The second vector is the listener's right-hand direction, so a source on +x pans fully right
  // and one on +z stays centred.
  engine::ListenerPose listener{{0, 0, 0}, {1, 0, 0}};
  SpatialSettings threeD{1.0f, AudioRolloffMode::Logarithmic, 1.0f, 500.0f};

  auto right = engine::ComputeSpatialMix(threeD, {4, 0, 0}, &listener);
  EXPECT_NEAR(right.gain, 0.25f, 1e-5f);
  EXPECT_NEAR(right.pan, 1.0f, 1e-5f);
  auto ahead = engine::ComputeSpatialMix(threeD, {0, 0, 4}, &listener);
  EXPECT_NEAR(ahead.pan, 0.0f, 1e-5f);

  // Half blend mixes the flat gain of 1 with the 3D gain of 1 / 4, giving 0.625. The pan is scaled
  // by the same share, so a source fully to the left ends at -0.5 and not -1.
  SpatialSettings half = threeD;
  half.spatialBlend = 0.5f;
  auto blended = engine::ComputeSpatialMix(half, {-4, 0, 0}, &listener);
  EXPECT_NEAR(blended.gain, 0.5f + 0.5f * 0.25f, 1e-5f);
  EXPECT_NEAR(blended.pan, -0.5f, 1e-5f);

  // Default settings are fully 2D: neither the distance of 400 nor the side changes gain or pan.
  SpatialSettings twoD{};
  EXPECT_EQ(engine::ComputeSpatialMix(twoD, {400, 0, 0}, &listener), (engine::SpatialMix{1.0f, 0.0f}));
  // Without a listener only the 2D share is heard.
  EXPECT_EQ(engine::ComputeSpatialMix(twoD, {4, 0, 0}, nullptr), (engine::SpatialMix{1.0f, 0.0f}));
  // With no listener the gain is 1 minus the blend: 0 for a 3D source, 0.5 for a half-blended one.
  EXPECT_NEAR(engine::ComputeSpatialMix(threeD, {4, 0, 0}, nullptr).gain, 0.0f, 1e-6f);
  EXPECT_NEAR(engine::ComputeSpatialMix(half, {4, 0, 0}, nullptr).gain, 0.5f, 1e-6f);
}

// --- Playback -----------------------------------------------------------

// Opens the world's audio with the SDL driver `driver` (restored afterwards).
class AudioTest : public ::testing::Test {
 protected:
  explicit AudioTest(const char* driver = "dummy") {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Kept apart from the string so that a variable that was unset is removed again afterwards,
    // not set to an empty value.
    _hadDriver = old != nullptr;
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    if (old) _oldDriver = old;
    setenv("SDL_AUDIODRIVER", driver, 1);
    world = std::make_unique<TestWorld>();
    audio = &world->world().GetService<AudioSystem>();
  }
  ~AudioTest() override {
    // The world goes first, so its audio shuts down under the same driver setting it was opened
    // with. The audio pointer is dead from here on.
    world.reset();
    if (_hadDriver)
      setenv("SDL_AUDIODRIVER", _oldDriver.c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

  AudioSource& MakeSource(const char* clipName) {
    auto& source = world->Create("Speaker").AddComponent<AudioSource>();
    // EXPECT rather than ASSERT, since ASSERT can only be used in functions returning void.
    EXPECT_TRUE(source.SetClip(clipName));
    return source;
  }

  std::unique_ptr<TestWorld> world;
  // Borrowed from the world, so valid only as long as the world lives.
  AudioSystem* audio = nullptr;

 private:
  bool _hadDriver = false;
  std::string _oldDriver;
};

TEST_F(AudioTest, DummyDriverOpensAndClipsLoadWithTheirLength) {
  ASSERT_TRUE(audio->isDeviceOpen());
  auto coin = AudioClip::Load("coin");
  ASSERT_TRUE(coin);
  EXPECT_TRUE(coin->hasSamples());
  EXPECT_GT(coin->length(), 0.3f);
  EXPECT_LT(coin->length(), 1.0f);
  // The name works with or without its extension.
  EXPECT_EQ(AudioClip::Load("coin.wav")->length(), coin->length());
  EXPECT_EQ(AudioClip::Load("coin"), coin) << "clips are cached by name";
}

TEST_F(AudioTest, BadOrMissingSoundNamesAreRefusedWithAnError) {
  // Covers names that climb out of the sound folder, an absolute path, malformed names and a
  // well-formed name that has no file.
  for (const char* name : {"../CMakeLists", "/etc/passwd", "sounds/../../x", "no such", "", "a//b", "missing_clip"}) {
    // Cleared each round, so the count of 1 below belongs to this name alone.
    world->ClearLogs();
    EXPECT_EQ(AudioClip::Load(name), nullptr) << name;
    EXPECT_EQ(world->CountLogs("AudioClip: cannot load sound"), 1) << name;
  }
  auto& source = world->Create().AddComponent<AudioSource>();
  EXPECT_FALSE(source.SetClip("missing_clip"));
  EXPECT_EQ(source.clip, nullptr);
}

TEST_F(AudioTest, PlayRunsToTheClipsEndThenStops) {
  auto& source = MakeSource("tap");
  const float length = source.clip->length();
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(audio->busyVoiceCount(), 1);
  world->Step();
  // One frame after Play the source stands exactly one frame delta into the clip.
  EXPECT_NEAR(source.time(), world->delta, 1e-4f);
  // The extra 0.05 s carries the source past the end whatever the rounding of frames. A finished
  // source reads time 0 again.
  world->StepSeconds(length + 0.05f);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
}

TEST_F(AudioTest, LoopWrapsAndStopEndsIt) {
  auto& source = MakeSource("tap");
  const float length = source.clip->length();
  source.loop = true;
  source.Play();
  // Three and a half lengths wrap three times and end about halfway through the fourth pass, so
  // the time must still be below one length.
  world->StepSeconds(length * 3.5f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_LT(source.time(), length);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio->busyVoiceCount(), 0);
}

TEST_F(AudioTest, TimeSetBeforePlayIsTheStartOffset) {
  auto& source = MakeSource("drum_roll");
  const float length = source.clip->length();
  source.SetTime(1.0f);
  source.Play();
  EXPECT_NEAR(source.time(), 1.0f, 1e-6f);
  world->StepSeconds(length - 1.0f + 0.05f);
  EXPECT_FALSE(source.isPlaying()) << "started 1 s in, it ends 1 s early";

  source.Play();
  EXPECT_EQ(source.time(), 0.0f) << "the offset is used once";

  world->ClearLogs();
  // The source is playing again here, so a position beyond the end logs one line and finishes it.
  source.SetTime(length + 5);
  EXPECT_EQ(world->CountLogs("AudioSource.SetTime"), 1);
  EXPECT_FALSE(source.isPlaying()) << "seeking a playing clip to its end finishes it";
}

TEST_F(AudioTest, OneShotsOverlapAndStopSilencesEverything) {
  auto& source = MakeSource("drum_roll");
  auto coin = AudioClip::Load("coin");
  source.Play();
  source.PlayOneShot(coin);
  source.PlayOneShot(coin, 0.5f);
  // One voice for Play and one for each one-shot, since one-shots neither replace the main sound
  // nor each other.
  EXPECT_EQ(audio->busyVoiceCount(), 3);
  EXPECT_TRUE(source.isPlaying());
  source.Stop();
  EXPECT_EQ(audio->busyVoiceCount(), 0);
}

TEST_F(AudioTest, DisablingOrDestroyingASourceStopsItsVoices) {
  auto& a = MakeSource("drum_roll");
  auto& b = MakeSource("drum_roll");
  a.Play();
  // A one-shot is used here to show that destruction ends those voices too, not just the one
  // started by Play.
  b.PlayOneShot(b.clip);
  a.SetEnabled(false);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_EQ(audio->busyVoiceCount(), 1);
  engine::Destroy(b.gameObject());
  // Destroy takes effect at the end of the frame, so b's voice is free only after this step, and b
  // must not be used any more.
  world->Step();
  EXPECT_EQ(audio->busyVoiceCount(), 0);
  world->Step();  // the system no longer refers to the destroyed source
}

TEST_F(AudioTest, PlayingADisabledSourceIsRefused) {
  auto& source = MakeSource("coin");
  source.SetEnabled(false);
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(world->CountLogs("is disabled or inactive"), 1);
}

TEST_F(AudioTest, VoicesRunOutWithOneWarning) {
  auto& source = MakeSource("drum_roll");
  // No frame is stepped in between, so the five requests beyond the limit find every voice taken.
  // They are dropped with a single warning, not five.
  for (int i = 0; i < AudioSystem::kVoiceCount + 5; ++i) source.PlayOneShot(source.clip);
  EXPECT_EQ(audio->busyVoiceCount(), AudioSystem::kVoiceCount);
  EXPECT_EQ(world->CountLogs("voices are busy"), 1);
}

TEST_F(AudioTest, FramesFasterThanRealTimeFreeVoicesByTheirOwnClock) {
  // Frames stepped back to back pass far faster than the mixer drains the
  // dummy device, as in a headless run: the voice must still come free
  // once the frames' own time is past the sound and the slack.
  auto& source = MakeSource("drum_roll");
  const float length = source.clip->length();
  const auto start = std::chrono::steady_clock::now();
  source.PlayOneShot(source.clip);
  // Stops at the sound's length, still inside the slack, so the voice should be held.
  world->StepSeconds(length);
  const std::chrono::duration<float> real = std::chrono::steady_clock::now() - start;
  // Only meaningful while the mixer cannot have played the sound out yet.
  if (real.count() < 0.5f * length) EXPECT_EQ(audio->busyVoiceCount(), 1) << "freed before the sound's end";
  world->StepSeconds(AudioSystem::kVoiceEndSlack + 0.05f);
  EXPECT_EQ(audio->busyVoiceCount(), 0);
  // Filling every voice proves that none leaked: one still held would make the last request log
  // the warning.
  for (int i = 0; i < AudioSystem::kVoiceCount; ++i) source.PlayOneShot(source.clip);
  EXPECT_EQ(world->CountLogs("voices are busy"), 0) << "every voice was free again";
}

TEST_F(AudioTest, ThreeDSoundFollowsTheActiveListener) {
  auto& ears = world->Create("Ears").AddComponent<AudioListener>();
  auto& source = MakeSource("drum_roll");
  source.spatialBlend = 1;
  source.transform().SetPosition({10, 0, 0});
  auto& music = MakeSource("drum_roll");  // 2D
  source.Play();
  music.Play();
  world->Step();
  // At distance 10 the logarithmic gain is 1 / 10. The mix is read after a step because the frame
  // is what computes it.
  EXPECT_NEAR(source.currentMix().gain, 0.1f, 1e-4f);
  EXPECT_NEAR(source.currentMix().pan, 1.0f, 1e-4f);

  // A listener far away (the recording's mute trick) hears no 3D sound.
  auto& far = world->Create("FarEars").AddComponent<AudioListener>();
  far.transform().SetPosition({10000, 10000, 10000});
  world->Step();
  EXPECT_EQ(audio->activeListener(), &far);
  // The logarithmic curve holds its last gain beyond the maximum distance, so the test asks for
  // nearly silent rather than exactly 0.
  EXPECT_LT(source.currentMix().gain, 0.005f);
  EXPECT_EQ(music.currentMix(), (engine::SpatialMix{1.0f, 0.0f}));

  engine::Destroy(far.gameObject());
  // The far listener goes at the end of the first frame, so the second is the one sure to mix with
  // the remaining listener.
  world->Step(2);
  EXPECT_EQ(audio->activeListener(), &ears);
  EXPECT_NEAR(source.currentMix().gain, 0.1f, 1e-4f);
}

TEST_F(AudioTest, ACopiedSourceStartsStopped) {
  auto& source = MakeSource("drum_roll");
  source.loop = true;
  source.Play();
  engine::GameObject* copy = engine::Instantiate(source.gameObject());
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<AudioSource>();
  EXPECT_FALSE(copied->isPlaying());
  EXPECT_TRUE(copied->loop);
  EXPECT_EQ(copied->clip, source.clip);
  // Settings and clip are copied but playback is not, so the only busy voice is the original's.
  EXPECT_EQ(audio->busyVoiceCount(), 1);
}

TEST_F(AudioTest, MusicPlaysByAssetName) {
  EXPECT_TRUE(audio->PlayMusic("success", false, 0.2f));
  EXPECT_TRUE(audio->isMusicPlaying());
  audio->StopMusic();
  EXPECT_FALSE(audio->isMusicPlaying());
  EXPECT_FALSE(audio->PlayMusic("no_such_track"));
  EXPECT_EQ(world->CountLogs("cannot find music 'no_such_track'"), 1);
}

// No device at all: one line, then everything works silently.
class NoAudioDeviceTest : public AudioTest {
 protected:
  // SDL has no driver of this name, so opening the device fails and the silent path is taken.
  NoAudioDeviceTest() : AudioTest("no_such_audio_driver") {}
};

TEST_F(NoAudioDeviceTest, RunsSilentAndHarmless) {
  EXPECT_FALSE(audio->isDeviceOpen());
  EXPECT_EQ(world->CountLogs("running silent"), 1);
  auto& source = MakeSource("tap");
  EXPECT_FALSE(source.clip->hasSamples());
  EXPECT_GT(source.clip->length(), 0.0f) << "the length is read from the file";
  source.Play();
  source.PlayOneShot(AudioClip::Load("coin"));
  // The source keeps its own playing state and time without a voice, so game code that waits for a
  // sound to end works the same on a silent machine.
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(audio->busyVoiceCount(), 0);
  world->StepSeconds(source.clip->length() + 0.05f);
  EXPECT_FALSE(source.isPlaying());
  // The result says that the track was accepted, not that it can be heard.
  EXPECT_TRUE(audio->PlayMusic("success"));
  EXPECT_FALSE(audio->isMusicPlaying());
  audio->StopMusic();
  // Still the one line from opening: none of the calls above reported the lack of a device again.
  EXPECT_EQ(world->CountLogs("running silent"), 1);
  EXPECT_EQ(world->CountLogs(engine::LogType::Error), 0);
}

}  // namespace
