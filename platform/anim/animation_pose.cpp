/*
 * Blends clips onto the objects of a hierarchy. AddClip resolves curve paths to tracks, one per
 * transform or float property, which are shared by the clips added to the pose. For each blend,
 * Begin starts a new stamp, Accumulate adds weighted samples to the tracks, and Apply writes the
 * result. The first Touch of a track in a blend records the object's current values as its base,
 * which fills in for missing components and missing weight.
 */
#include "platform/anim/animation_pose.h"

#include <cassert>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

namespace {

float Sample(const AnimationCurve* curve, float time, float fallback) {
  return curve ? curve->Evaluate(time) : fallback;
}

}  // namespace

// Clears the bindings but keeps them in _clips, so that AddClip can reuse their storage.
// _clipCount, not _clips.size(), tells how many are in use.
void AnimationPose::Clear() {
  _transforms.clear();
  _floats.clear();
  for (int i = 0; i < _clipCount; ++i) {
    _clips[i].transforms.clear();
    _clips[i].floats.clear();
  }
  _clipCount = 0;
  _missingCurves = 0;
}

// The curve count is enough for either track list, since one curve leads to at most one track.
void AnimationPose::Reserve(std::size_t curves, std::size_t clips) {
  _transforms.reserve(curves);
  _floats.reserve(curves);
  _clips.reserve(clips);
}

// A single destroyed target makes this false. Accumulate and Apply skip such tracks by themselves.
bool AnimationPose::TracksAlive() const {
  for (const TransformTrack& t : _transforms)
    if (!t.transform) return false;
  for (const FloatTrack& f : _floats)
    if (!f.component) return false;
  return true;
}

// Clips that animate the same transform get the same track, which is what lets their weights add
// up. An index is returned because a pointer would dangle when the vector grows.
int AnimationPose::TransformTrackFor(Transform& t) {
  for (std::size_t i = 0; i < _transforms.size(); ++i)
    if (_transforms[i].transform.Id() == t.GetInstanceId()) return static_cast<int>(i);
  TransformTrack track;
  track.transform = Ref<Transform>(t);
  _transforms.push_back(track);
  return static_cast<int>(_transforms.size()) - 1;
}

int AnimationPose::FloatTrackFor(Component& c, const AnimatedFloatAccessor* accessor) {
  // The accessor is part of the key: two properties of one component need separate tracks.
  for (std::size_t i = 0; i < _floats.size(); ++i)
    if (_floats[i].component.Id() == c.GetInstanceId() && _floats[i].accessor == accessor)
      return static_cast<int>(i);
  FloatTrack track;
  track.component = Ref<Component>(c);
  track.accessor = accessor;
  _floats.push_back(track);
  return static_cast<int>(_floats.size()) - 1;
}

namespace {

// Why a curve was skipped, for the warning line.
enum class Missing { Object, Property, MixedRotation };

std::string DescribeMissing(const ClipCurve& c, Missing why) {
  switch (why) {
    case Missing::Object: return "'" + c.path + "'";
    case Missing::Property: return "'" + c.path + "' property '" + c.propertyName + "'";
    case Missing::MixedRotation: return "'" + c.path + "' (quaternion and Euler curves mixed)";
  }
  return {};
}

}  // namespace

// Binds a clip and returns the index that Accumulate expects. The binding stores pointers to the
// clip's curves, so the clip must stay alive and its curve list unchanged while the binding is in
// use. Curves that cannot be bound are counted and skipped; the clip gets an index even if none
// could be.
int AnimationPose::AddClip(const AnimationClip& clip, GameObject& root, PoseOwner owner, bool reportMissing) {
  // A slot left over from before Clear is reused; a new one is made only when all are taken.
  if (_clipCount == static_cast<int>(_clips.size())) _clips.emplace_back();
  ClipBinding& binding = _clips[_clipCount];
  binding.transforms.clear();
  binding.floats.clear();
  // At most one entry per curve.
  binding.transforms.reserve(clip.curves().size());
  binding.floats.reserve(clip.curves().size());
  const ClipCurve* firstMissing = nullptr;
  Missing firstWhy = Missing::Object;
  int missingCount = 0;
  // Keeps only the first failure for the text and counts the rest, so three failures log one line
  // ending in "and 2 more".
  auto report = [&](const ClipCurve& c, Missing why) {
    if (missingCount++ == 0) {
      firstMissing = &c;
      firstWhy = why;
    }
  };
  for (const ClipCurve& c : clip.curves()) {
    Transform* target = c.path.empty() ? &root.transform() : root.transform().Find(c.path);
    if (!target) {
      report(c, Missing::Object);
      continue;
    }
    if (c.property == ClipProperty::Float) {
      const AnimatedFloatAccessor* accessor = AnimatedProperties::Find(c.propertyName);
      Component* component = accessor ? accessor->find(target->gameObject()) : nullptr;
      if (!component) {
        report(c, Missing::Property);
        continue;
      }
      binding.floats.push_back({FloatTrackFor(*component, accessor), &c.curve});
      continue;
    }
    int track = TransformTrackFor(*target);
    TransformEntry* entry = nullptr;
    // Curves for one object are gathered into one entry of this clip, so PositionX and PositionY
    // are sampled together as a single vector.
    for (auto& e : binding.transforms)
      if (e.track == track) entry = &e;
    if (!entry) {
      binding.transforms.push_back({});
      entry = &binding.transforms.back();
      entry->track = track;
    }
    // Subtracting the first enumerator of a group gives the component index, e.g. ScaleY minus
    // ScaleX is 1. This relies on each group being declared consecutively in ClipProperty.
    auto p = static_cast<int>(c.property);
    switch (c.property) {
      case ClipProperty::PositionX: case ClipProperty::PositionY: case ClipProperty::PositionZ:
        entry->position[p - static_cast<int>(ClipProperty::PositionX)] = &c.curve;
        entry->hasPosition = true;
        break;
      case ClipProperty::RotationX: case ClipProperty::RotationY: case ClipProperty::RotationZ:
      case ClipProperty::RotationW:
        // Euler and quaternion curves share the rotation slots, so an entry can hold only one
        // kind. The kind that comes first in the clip wins and later curves of the other kind are
        // reported.
        if (entry->rotationMode == RotationMode::Euler) {
          report(c, Missing::MixedRotation);
          break;
        }
        entry->rotationMode = RotationMode::Quaternion;
        // W lands in slot 3, after x, y and z; Accumulate puts it first again for the Quaternion
        // constructor.
        entry->rotation[p - static_cast<int>(ClipProperty::RotationX)] = &c.curve;
        break;
      case ClipProperty::EulerX: case ClipProperty::EulerY: case ClipProperty::EulerZ:
        if (entry->rotationMode == RotationMode::Quaternion) {
          report(c, Missing::MixedRotation);
          break;
        }
        entry->rotationMode = RotationMode::Euler;
        entry->rotation[p - static_cast<int>(ClipProperty::EulerX)] = &c.curve;
        break;
      case ClipProperty::ScaleX: case ClipProperty::ScaleY: case ClipProperty::ScaleZ:
        entry->scale[p - static_cast<int>(ClipProperty::ScaleX)] = &c.curve;
        entry->hasScale = true;
        break;
      case ClipProperty::Float:
        break;
    }
  }
  _missingCurves += missingCount;
  if (missingCount > 0 && reportMissing) {
    std::string who(owner.kind);
    if (owner.object) who += " on '" + owner.object->name() + "'";
    Debug::LogWarning(who + ": clip '" + clip.name + "' animates " + DescribeMissing(*firstMissing, firstWhy) +
                      (missingCount > 1 ? " and " + std::to_string(missingCount - 1) + " more" : std::string()) +
                      ", not found below '" + root.name() + "'; skipped");
  }
  return _clipCount++;
}

// Changing the stamp makes the sums of all tracks stale at once, without a loop over them; Touch
// resets each one when it is next used. Without this call Accumulate would add to the previous
// blend.
void AnimationPose::Begin() { ++_stamp; }

// Returns whether the target is alive. Only the first call in a blend looks it up, reads the base
// and zeroes the sums; later calls reuse the outcome, so the clips of a blend share one base.
bool AnimationPose::Touch(TransformTrack& track) {
  if (track.stamp == _stamp) return track.live != nullptr;
  track.stamp = _stamp;
  track.live = track.transform.Get();
  if (!track.live) return false;
  track.basePosition = track.live->localPosition();
  track.baseRotation = track.live->localRotation();
  track.baseScale = track.live->localScale();
  track.position = Vector3(0);
  track.scale = Vector3(0);
  // All zeros rather than the identity, because this is a running sum and an identity start would
  // pull the result towards no rotation.
  track.rotation = Quaternion(0, 0, 0, 0);
  track.positionWeight = track.rotationWeight = track.scaleWeight = 0;
  return true;
}

bool AnimationPose::Touch(FloatTrack& track) {
  if (track.stamp == _stamp) return track.live != nullptr;
  track.stamp = _stamp;
  track.live = track.component.Get();
  if (!track.live) return false;
  track.base = track.accessor->get(*track.live);
  track.value = 0;
  track.weight = 0;
  return true;
}

void AnimationPose::Accumulate(int clipIndex, float time, float weight) {
  assert(clipIndex >= 0 && clipIndex < clipCount() && "AnimationPose::Accumulate: clip index from AddClip expected");
  // Leaves before touching any track, so a clip without weight has no effect on what Apply writes.
  if (weight <= 0) return;
  const ClipBinding& binding = _clips[clipIndex];
  for (const TransformEntry& e : binding.transforms) {
    TransformTrack& t = _transforms[e.track];
    if (!Touch(t)) continue;
    if (e.hasPosition) {
      // Components without a curve sample as the base value, so a clip with only a PositionY curve
      // leaves x and z where they were.
      Vector3 p(Sample(e.position[0], time, t.basePosition.x), Sample(e.position[1], time, t.basePosition.y),
                Sample(e.position[2], time, t.basePosition.z));
      t.position += weight * p;
      t.positionWeight += weight;
    }
    if (e.rotationMode != RotationMode::None) {
      Quaternion q;
      if (e.rotationMode == RotationMode::Euler) {
        // The base rotation is converted to Euler angles only when an axis lacks a curve and needs
        // it.
        bool partial = !e.rotation[0] || !e.rotation[1] || !e.rotation[2];
        Vector3 base = partial ? math::ToEuler(t.baseRotation) : Vector3(0);
        q = math::FromEuler({Sample(e.rotation[0], time, base.x), Sample(e.rotation[1], time, base.y),
                             Sample(e.rotation[2], time, base.z)});
      } else {
        q = Quaternion(Sample(e.rotation[3], time, t.baseRotation.w), Sample(e.rotation[0], time, t.baseRotation.x),
                       Sample(e.rotation[1], time, t.baseRotation.y), Sample(e.rotation[2], time, t.baseRotation.z));
        float len = glm::length(q);
        // Separately interpolated components rarely have unit length, so they are normalized; a
        // length near zero holds no usable direction and falls back to the base.
        q = len > 1e-8f ? q / len : t.baseRotation;
      }
      // q and -q are the same rotation, but summed with opposite signs they would cancel. Flipping
      // to the side of the base keeps the samples of all clips consistent.
      if (glm::dot(q, t.baseRotation) < 0) q = -q;
      t.rotation += weight * q;
      t.rotationWeight += weight;
    }
    if (e.hasScale) {
      Vector3 s(Sample(e.scale[0], time, t.baseScale.x), Sample(e.scale[1], time, t.baseScale.y),
                Sample(e.scale[2], time, t.baseScale.z));
      t.scale += weight * s;
      t.scaleWeight += weight;
    }
  }
  for (const FloatEntry& e : binding.floats) {
    FloatTrack& f = _floats[e.track];
    if (!Touch(f)) continue;
    f.value += weight * e.curve->Evaluate(time);
    f.weight += weight;
  }
}

// Writes the blend, with weight fading from the base values to the full result. Weights that sum
// to less than 1 are topped up with the base: base 10 and one clip at 0.25 with value 2 give 0.5 +
// 7.5 = 8, and a weight of 0.5 then writes 9. Larger sums are averaged: values 2 and 4 at weight 1
// each give 3.
void AnimationPose::Apply(float weight) {
  if (weight <= 0) return;
  weight = weight > 1 ? 1 : weight;
  for (TransformTrack& t : _transforms) {
    // A track with an older stamp was not touched in this blend, so its sums are stale and its
    // object is left alone.
    if (t.stamp != _stamp || !t.live) continue;
    // A transform destroyed by a float setter during this blend is skipped.
    if (!t.transform) continue;
    if (t.positionWeight > 0) {
      Vector3 p = t.positionWeight < 1 ? t.position + (1 - t.positionWeight) * t.basePosition
                                       : t.position / t.positionWeight;
      t.live->SetLocalPosition(weight < 1 ? glm::mix(t.basePosition, p, weight) : p);
    }
    if (t.rotationWeight > 0) {
      // Sums above 1 need no division here, since the normalization below removes the scale.
      Quaternion q = t.rotationWeight < 1 ? t.rotation + (1 - t.rotationWeight) * t.baseRotation : t.rotation;
      float len = glm::length(q);
      q = len > 1e-8f ? q / len : t.baseRotation;
      t.live->SetLocalRotation(weight < 1 ? glm::slerp(t.baseRotation, q, weight) : q);
    }
    if (t.scaleWeight > 0) {
      Vector3 s = t.scaleWeight < 1 ? t.scale + (1 - t.scaleWeight) * t.baseScale : t.scale / t.scaleWeight;
      t.live->SetLocalScale(weight < 1 ? glm::mix(t.baseScale, s, weight) : s);
    }
  }
  for (FloatTrack& f : _floats) {
    // The reference is tested again right before the raw pointer is used, because an earlier
    // setter in this loop may have destroyed the component.
    if (f.stamp != _stamp || !f.live || !f.component) continue;
    float v = f.weight < 1 ? f.value + (1 - f.weight) * f.base : f.value / f.weight;
    f.accessor->set(*f.live, weight < 1 ? f.base + (v - f.base) * weight : v);
  }
}

}  // namespace engine
