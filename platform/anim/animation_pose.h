#pragma once
// AnimationPose: the clips of one player (an animator or a legacy
// animation) bound to its rig, and the blend buffer that mixes them.
//
// Binding resolves every curve of a clip once: the object at the curve's
// path and, for float curves, the component and accessor of the registered
// property. Each blend then runs without allocating:
//   Begin(); Accumulate(clip, time, weight)...; Apply(weight);
// A value touched by the blend becomes
//   sum(w_i * v_i) + (1 - sum w_i) * base   when the weights add up to < 1,
//   sum(w_i * v_i) / sum w_i                 otherwise,
// where base is the value the object had when the blend first touched it
// (rotations blend as aligned, normalised quaternions); Apply(weight) then
// mixes that with the base by `weight`. Values no clip of the blend
// touches are left as they are.
//
// A bound clip must outlive the pose and stay unchanged (players compare
// AnimationClip::version() and rebind). Clear keeps the pose's storage, so
// binding again (after parts were added to the rig) allocates nothing once
// Reserve made room for every curve. Main thread only.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/anim/animated_property.h"
#include "platform/anim/animation_clip.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace engine {

// Who binds, as warning lines name it: "<kind> on '<object>'", or the kind
// alone without an object.
struct PoseOwner {
  std::string_view kind;
  const GameObject* object = nullptr;
};

class AnimationPose {
 public:
  // Forgets the bound clips; keeps the storage for the next binding.
  void Clear();
  // Room for `clips` clips of `curves` curves in all, so that binding them
  // (again) allocates nothing.
  void Reserve(std::size_t curves, std::size_t clips);
  // Binds `clip` to the rig below `root`. Curves whose object or property
  // is missing are skipped; with `reportMissing`, one warning line per clip
  // names `owner`, the clip and the first missing path (the only text built).
  // Returns the clip's index.
  int AddClip(const AnimationClip& clip, GameObject& root, PoseOwner owner, bool reportMissing = true);
  int clipCount() const { return _clipCount; }
  // Curves skipped by the AddClip calls since Clear.
  int missingCurves() const { return _missingCurves; }
  // Every bound object and component is still alive.
  bool TracksAlive() const;

  void Begin();
  // Adds clip `clipIndex` sampled at `time` seconds with `weight` (> 0).
  void Accumulate(int clipIndex, float time, float weight);
  // Writes the blend; `weight` in [0, 1] mixes it with the base values.
  void Apply(float weight = 1);

 private:
  enum class RotationMode : std::uint8_t { None, Quaternion, Euler };
  struct TransformTrack {
    Ref<Transform> transform;
    Transform* live = nullptr;  // resolved for the current blend only
    std::uint32_t stamp = 0;
    Vector3 basePosition{0}, baseScale{1};
    Quaternion baseRotation{1, 0, 0, 0};
    Vector3 position{0}, scale{0};
    Quaternion rotation{0, 0, 0, 0};
    float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;
  };
  struct FloatTrack {
    Ref<Component> component;
    const AnimatedFloatAccessor* accessor = nullptr;
    Component* live = nullptr;
    std::uint32_t stamp = 0;
    float base = 0, value = 0, weight = 0;
  };
  struct TransformEntry {
    int track = 0;
    const AnimationCurve* position[3] = {};
    const AnimationCurve* rotation[4] = {};  // x y z w, or Euler x y z
    const AnimationCurve* scale[3] = {};
    RotationMode rotationMode = RotationMode::None;
    bool hasPosition = false, hasScale = false;
  };
  struct FloatEntry {
    int track = 0;
    const AnimationCurve* curve = nullptr;
  };
  struct ClipBinding {
    std::vector<TransformEntry> transforms;
    std::vector<FloatEntry> floats;
  };

  int TransformTrackFor(Transform& t);
  int FloatTrackFor(Component& c, const AnimatedFloatAccessor* accessor);
  bool Touch(TransformTrack& track);
  bool Touch(FloatTrack& track);

  std::vector<TransformTrack> _transforms;
  std::vector<FloatTrack> _floats;
  std::vector<ClipBinding> _clips;  // the first _clipCount are bound; the rest keep their storage
  int _clipCount = 0;
  int _missingCurves = 0;
  std::uint32_t _stamp = 0;
};

}  // namespace engine
