/*
 * Checks that the recording settings reach the camera as post-processing effects. The host's
 * feature reserves an unnamed physics layer, puts a volume with the effect profile on it below the
 * host, and adds a layer component to the camera whose mask selects that layer. The volume stays
 * with the host, while the layer component moves to whichever camera ends up on screen, so several
 * tests change cameras and step the world. UpdateVolumeSystem has to run before a layer's blended
 * settings are read.
 */
#include "libs/video_recording/post_processing_component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/post_process_render_context.h"
#include "platform/render/sobel_outline.h"
#include "tests/libs/video_recording/recording_fixture.h"

namespace {

using engine::Color;
using engine::PostProcessLayer;
using Quorvel::Creative::VideoRecording::PostProcessingComponent;
using video_recording_test::CreativeVideoRecording;
using video_recording_test::RecordingTest;

TEST(PostProcessingComponent, ReservesTheFirstUnnamedLayerFromEight) {
  engine::PhysicsLayers::Names names = engine::PhysicsLayers::Defaults();
  // Cleared by hand so that the result does not depend on which names the defaults hold from 8
  // upwards.
  for (int i = 8; i < 32; ++i) names[i].clear();
  EXPECT_EQ(PostProcessingComponent::FindEmptyLayerIndex(names), 8);
  names[8] = "Stairs";
  names[9] = "Reward";
  // 8 and 9 are now taken, so the search moves on to 10.
  EXPECT_EQ(PostProcessingComponent::FindEmptyLayerIndex(names), 10);
  names[3] = "";  // a free built-in slot below 8 is never used
  EXPECT_EQ(PostProcessingComponent::FindEmptyLayerIndex(names), 10);
  for (int i = 8; i < 32; ++i) names[i] = "L" + std::to_string(i);
  // With 8 to 31 all named there is nothing to reserve, and -1 says so.
  EXPECT_EQ(PostProcessingComponent::FindEmptyLayerIndex(names), -1);
  names[31].clear();
  // 31 is the last usable layer and is part of the search.
  EXPECT_EQ(PostProcessingComponent::FindEmptyLayerIndex(names), 31);
}

class PostProcessingTest : public RecordingTest {
 protected:
  PostProcessingTest() { settings.enablePostProcessing = true; }

  engine::GameObject& PlaceCamera(const char* name = "Main Camera") {
    engine::GameObject& object = world.Create(name);
    // Camera::main() finds the camera by this tag. Without it the feature would not see this as
    // the main camera.
    object.SetTag("MainCamera");
    object.AddComponent<engine::Camera>();
    return object;
  }
  PostProcessingComponent* Feature(CreativeVideoRecording& host) { return host.Feature<PostProcessingComponent>(); }
};

TEST_F(PostProcessingTest, TheVolumeGoesOnTheReservedLayerAndTheMainCameraGetsALayerComponentForIt) {
  settings.enableVignette = true;
  engine::GameObject& camera = PlaceCamera();
  CreativeVideoRecording& host = PlaceHost();
  world.Step();

  PostProcessingComponent* feature = Feature(host);
  // Asked after the host has made its reservation and still expected to give the same number, so
  // reserving a layer must not give it a name.
  const int reserved = PostProcessingComponent::FindEmptyLayerIndex();
  ASSERT_GE(reserved, 8);
  EXPECT_EQ(feature->postProcessLayerIndex(), reserved);
  ASSERT_NE(feature->postProcessVolume(), nullptr);
  engine::GameObject& volume = feature->postProcessVolume()->gameObject();
  EXPECT_EQ(volume.parent(), &host.gameObject());
  EXPECT_EQ(volume.layer(), reserved);

  auto* layer = camera.GetComponent<PostProcessLayer>();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(feature->postProcessLayer(), layer);
  // volumeLayer is a bit mask while layer() is an index: layer 8 gives the mask 1 << 8 = 256.
  EXPECT_EQ(layer->volumeLayer, 1 << reserved);
  // The trigger decides from where volumes are judged, so it has to be the camera's own transform.
  EXPECT_EQ(layer->volumeTrigger.Get(), &camera.transform());
  EXPECT_NE(layer->resources.Get(), nullptr);  // the asset the settings name

  // The volume reaches the camera through that mask.
  layer->UpdateVolumeSystem();
  // These are the values after blending, not the profile's own, so a wrong mask or layer would
  // show here as a disabled vignette.
  const auto* vignette = layer->GetSettings<engine::Vignette>();
  ASSERT_NE(vignette, nullptr);
  EXPECT_TRUE(vignette->enabled.value);
  EXPECT_FLOAT_EQ(vignette->intensity.value, settings.vignetteIntensity);

  // The feature keeps looking at the camera while it runs, so further steps must find the existing
  // volume and layer component and reuse them.
  world.Step(3);  // nothing is added twice
  EXPECT_EQ(host.gameObject().children().size(), 1u);
  EXPECT_EQ(camera.GetComponents<PostProcessLayer>().size(), 1u);
}

TEST_F(PostProcessingTest, SettingsArriveAsOverriddenParametersOfTheSharedProfile) {
  // Nearly all the numbers below differ from one another, so a value copied into the wrong
  // parameter shows up. Depth of field gets its values but is not switched on.
  settings.enableColorGrading = true;
  settings.colorGradingColorFilter = Color{1, 0.5f, 0.25f, 1};
  settings.colorGradingHueShift = 30;
  settings.colorGradingSaturation = -40;
  settings.colorGradingBrightness = 15;
  settings.colorGradingContrast = 25;
  settings.enableAmbientOcclusion = true;
  settings.ambientOcclusionIntensity = 1.5f;
  settings.ambientOcclusionRadius = 0.75f;
  settings.ambientOcclusionColor = Color{0.2f, 0, 0, 1};
  settings.depthOfFieldFocusDistance = 3;
  settings.depthOfFieldAperture = 1.4f;
  settings.depthOfFieldFocalLength = 85;
  settings.enableMotionBlur = true;
  settings.motionBlurShutterAngle = 180;
  settings.enableVignette = true;
  settings.vignetteColor = Color{0, 0, 0.3f, 1};
  settings.vignetteIntensity = 0.55f;
  settings.vignetteSmoothness = 0.35f;
  settings.enableSobelOutline = true;
  settings.sobelOutlineResolution = 0.9f;
  settings.sobelOutlineColor = Color{0.1f, 0.2f, 0.3f, 0.8f};
  PlaceCamera();
  CreativeVideoRecording& host = PlaceHost();
  world.Step();
  ASSERT_NE(Feature(host)->postProcessVolume(), nullptr);
  engine::PostProcessProfile* profile = Feature(host)->postProcessVolume()->sharedProfile.Get();
  ASSERT_NE(profile, nullptr);
  // Fetched by type, unlike the built-in effects, which are members of the profile. It can
  // therefore be null and is checked first.
  auto* outline = profile->GetSetting<engine::SobelOutline>();
  ASSERT_NE(outline, nullptr);

  struct Row {
    const char* parameter;
    bool overridden;
    float value, expected;
  };
  // The parameters have different value types. Casting to float lets one table hold them all, with
  // a bool enabled compared as 1 or 0.
  auto row = [](const char* name, const auto& p, float expected) {
    return Row{name, p.overrideState, static_cast<float>(p.value), expected};
  };
  const auto& cg = profile->colorGrading;
  const auto& ao = profile->ambientOcclusion;
  const auto& dof = profile->depthOfField;
  const auto& vg = profile->vignette;
  const std::vector<Row> rows = {
      row("colorGrading.enabled", cg.enabled, 1),
      row("colorGrading.hueShift", cg.hueShift, 30),
      row("colorGrading.saturation", cg.saturation, -40),
      row("colorGrading.brightness", cg.brightness, 15),
      row("colorGrading.contrast", cg.contrast, 25),
      row("ambientOcclusion.enabled", ao.enabled, 1),
      row("ambientOcclusion.intensity", ao.intensity, 1.5f),
      row("ambientOcclusion.radius", ao.radius, 0.75f),
      row("depthOfField.enabled", dof.enabled, 0),  // off in the settings: overridden off
      row("depthOfField.focusDistance", dof.focusDistance, 3),
      row("depthOfField.aperture", dof.aperture, 1.4f),
      row("depthOfField.focalLength", dof.focalLength, 85),
      row("motionBlur.enabled", profile->motionBlur.enabled, 1),
      row("motionBlur.shutterAngle", profile->motionBlur.shutterAngle, 180),
      row("vignette.enabled", vg.enabled, 1),
      row("vignette.intensity", vg.intensity, 0.55f),
      row("vignette.smoothness", vg.smoothness, 0.35f),
      row("sobelOutline.enabled", outline->enabled, 1),
      row("sobelOutline.sobelResolution", outline->sobelResolution, 0.9f),
  };
  for (const Row& r : rows) {
    // Blending takes over only overridden parameters, so a correct value without the override flag
    // would have no effect on the picture.
    EXPECT_TRUE(r.overridden) << r.parameter;
    EXPECT_FLOAT_EQ(r.value, r.expected) << r.parameter;
  }
  // The parameter is held by reference, which is fine because the profile outlives the loop.
  struct ColorRow {
    const char* parameter;
    const engine::ColorParameter& p;
    Color expected;
  };
  for (const ColorRow& r : {ColorRow{"colorGrading.colorFilter", cg.colorFilter, settings.colorGradingColorFilter},
                            ColorRow{"ambientOcclusion.color", ao.color, settings.ambientOcclusionColor},
                            ColorRow{"vignette.color", vg.color, settings.vignetteColor},
                            ColorRow{"sobelOutline.outlineColor", outline->outlineColor, settings.sobelOutlineColor}}) {
    EXPECT_TRUE(r.p.overrideState) << r.parameter;
    EXPECT_EQ(r.p.value, r.expected) << r.parameter;
  }
  EXPECT_FALSE(profile->vignette.center.overrideState);  // no setting for it: the effect's default stays
}

// The enabled flag is passed on as set, and the effect itself decides against drawing when the
// outline's alpha is 0.
TEST_F(PostProcessingTest, AnOutlineWithTransparentColourIsNotDrawnEvenWhenEnabled) {
  settings.enableSobelOutline = true;
  settings.sobelOutlineColor = Color{0, 0, 0, 0};
  engine::GameObject& camera = PlaceCamera();
  PlaceHost();
  world.Step();
  auto* layer = camera.GetComponent<PostProcessLayer>();
  ASSERT_NE(layer, nullptr);
  layer->UpdateVolumeSystem();
  const auto* outline = layer->GetSettings<engine::SobelOutline>();
  ASSERT_NE(outline, nullptr);
  // Still enabled after blending, so the refusal below comes from the colour and not from the
  // switch.
  EXPECT_TRUE(outline->enabled.value);
  engine::PostProcessRenderContext context;
  EXPECT_FALSE(outline->IsEnabledAndSupported(context));
}

TEST_F(PostProcessingTest, AfterASceneLoadTheNewMainCameraGetsTheLayerComponentAgain) {
  PlaceCamera("First Camera");
  CreativeVideoRecording& host = PlaceHost();
  world.Step();
  PostProcessingComponent* feature = Feature(host);
  // A Ref turns empty if the volume is destroyed, so the comparison at the end can't pass with a
  // stale pointer.
  engine::Ref<engine::PostProcessVolume> volume(feature->postProcessVolume());
  ASSERT_TRUE(volume);

  engine::SceneManager::Register(9, "next", [](engine::Scene& scene) {
    // Created detached and then added as a root, so the camera belongs to the scene being loaded
    // and not to the one being left.
    engine::GameObject& next = scene.AddRoot(engine::GameObject::CreateDetached("Next Camera"));
    next.SetTag("MainCamera");
    next.AddComponent<engine::Camera>();
    return true;
  });
  engine::SceneManager::LoadScene(9);
  world.Step(2);

  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(camera->gameObject().name(), "Next Camera");
  auto* layer = camera->gameObject().GetComponent<PostProcessLayer>();
  ASSERT_NE(layer, nullptr);
  // The first camera went with its scene, so the feature has to drop its old layer component and
  // add one to the new main camera.
  EXPECT_EQ(feature->postProcessLayer(), layer);
  EXPECT_EQ(layer->volumeLayer, 1 << feature->postProcessLayerIndex());
  EXPECT_EQ(layer->volumeTrigger.Get(), &camera->transform());
  EXPECT_EQ(feature->postProcessVolume(), volume.Get());  // the volume lives on below the host
}

// A camera takes over when it is drawn after the main one, clears the colours below it and fills
// the whole screen. Effects left on the main camera would then be painted over.
TEST_F(PostProcessingTest, ACameraThatCoversTheMainOneCarriesTheLayerComponentWhileItLives) {
  engine::GameObject& main = PlaceCamera();
  CreativeVideoRecording& host = PlaceHost();
  world.Step();
  ASSERT_NE(main.GetComponent<PostProcessLayer>(), nullptr);

  struct Case {
    const char* name;
    float depth;
    engine::CameraClearFlags clear;
    engine::Rect rect;
    bool takesOver;
  };
  // Each rejected case breaks just one of the conditions: a lower depth, a clear that keeps the
  // colours, or a rect that covers only the right half.
  const Case cases[] = {
      {"drawn_later_over_the_screen", 1, engine::CameraClearFlags::Gradient, {0, 0, 1, 1}, true},
      {"drawn_before", -1, engine::CameraClearFlags::SolidColor, {0, 0, 1, 1}, false},
      {"keeps_the_colour_below", 1, engine::CameraClearFlags::Depth, {0, 0, 1, 1}, false},
      {"part_of_the_screen", 1, engine::CameraClearFlags::SolidColor, {0.5f, 0, 0.5f, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // It gets no MainCamera tag, so Camera::main() still means the first camera and only the
    // covering rule can move the component.
    engine::GameObject& other = world.Create("Level Camera");
    auto& camera = other.AddComponent<engine::Camera>();
    camera.depth = c.depth;
    camera.clearFlags = c.clear;
    camera.rect = c.rect;
    world.Step();
    // In the rejected cases the component has to stay where it was, on the main camera.
    engine::GameObject& carrier = c.takesOver ? other : main;
    EXPECT_EQ(&Feature(host)->postProcessLayer()->gameObject(), &carrier);
    EXPECT_EQ(Feature(host)->postProcessLayer()->volumeTrigger.Get(), &carrier.transform());
    // Removing the camera returns the feature to the main one, so each case starts from the same
    // state.
    engine::Destroy(other);
    world.Step(2);  // back on the main camera, and only there
    // The component may be taken off the main camera and put back, but a second one must not pile
    // up there.
    EXPECT_EQ(main.GetComponents<PostProcessLayer>().size(), 1u);
    EXPECT_EQ(Feature(host)->postProcessLayer(), main.GetComponent<PostProcessLayer>());
  }
}

TEST_F(PostProcessingTest, WithoutAMainCameraTheLayerComponentIsAddedOnceOneAppears) {
  CreativeVideoRecording& host = PlaceHost();
  world.Step(2);
  // A missing camera is not an error; the feature waits and looks again in later frames.
  EXPECT_EQ(Feature(host)->postProcessLayer(), nullptr);
  engine::GameObject& camera = PlaceCamera();
  // A single step after the camera appears is enough.
  world.Step();
  EXPECT_NE(camera.GetComponent<PostProcessLayer>(), nullptr);
}

TEST_F(PostProcessingTest, WithPostProcessingOffNothingIsAdded) {
  // The fixture switches the feature on, so it is switched off again here. The vignette stays on
  // to show that a single effect does not bring the feature to life.
  settings.enablePostProcessing = false;
  settings.enableVignette = true;
  engine::GameObject& camera = PlaceCamera();
  CreativeVideoRecording& host = PlaceHost();
  world.Step(3);
  EXPECT_EQ(camera.GetComponent<PostProcessLayer>(), nullptr);
  EXPECT_TRUE(host.gameObject().children().empty());
  // -1 means that no layer was reserved.
  EXPECT_EQ(Feature(host)->postProcessLayerIndex(), -1);
  EXPECT_EQ(Feature(host)->postProcessVolume(), nullptr);
}

}  // namespace
