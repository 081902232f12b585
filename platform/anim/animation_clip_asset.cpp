/*
 * Turns the curve data read from an asset file into a shared AnimationClip. OnLoaded checks each
 * curve and key, adds a located message for each problem it finds, and publishes the clip only if
 * it added none. clip() hands out that one object and fills in a missing name on first use.
 */
#include "platform/anim/animation_clip_asset.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {

// to_string writes six decimals, so 1.5 arrives as "1.500000" and leaves as "1.5". The point stops
// the trimming of zeros, which is why 100 stays "100".
std::string Number(float v) {
  std::string text = std::to_string(v);
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClipAsset::clip() const {
  if (_clip && _clip->name.empty()) {
    const std::string& asset = assetName();
    // Without a slash rfind returns npos, and adding 1 wraps it to 0, so the whole name is taken;
    // "Clips/Walk" gives "Walk".
    _clip->name = asset.substr(asset.rfind('/') + 1);
  }
  return _clip;
}

void AnimationClipAsset::OnLoaded(std::vector<LoadProblem>& problems) {
  auto clip = std::make_shared<AnimationClip>(name);
  clip->wrapMode = wrapMode;
  // The list may already hold problems from elsewhere, so success is judged by whether it grew
  // during this call.
  const std::size_t before = problems.size();
  for (std::size_t c = 0; c < curves.size(); ++c) {
    const ClipCurveData& data = curves[c];
    const std::string at = "curves[" + std::to_string(c) + "]";
    if (data.property == ClipProperty::Float && data.propertyName.empty())
      problems.push_back({at + ".propertyName", "a Float curve names the property it drives (\"CanvasGroup.alpha\")"});
    // The clip's setters would silently replace the earlier curve, so duplicates are caught here.
    // Looking only at earlier curves reports each pair once, on the later curve.
    for (std::size_t other = 0; other < c; ++other) {
      const ClipCurveData& o = curves[other];
      const bool sameValue = o.path == data.path && o.property == data.property &&
                             (data.property != ClipProperty::Float || o.propertyName == data.propertyName);
      if (sameValue) {
        problems.push_back({at, "drives the same value as curves[" + std::to_string(other) + "] (path '" + data.path +
                                    "')"});
        break;
      }
    }
    if (data.keys.empty()) problems.push_back({at + ".keys", "a curve needs at least one key"});
    AnimationCurve curve;
    for (std::size_t k = 0; k < data.keys.size(); ++k) {
      const std::vector<float>& key = data.keys[k];
      const std::string atKey = at + ".keys[" + std::to_string(k) + "]";
      if (key.size() != 2 && key.size() != 4) {
        problems.push_back({atKey, "expected [time, value] or [time, value, inTangent, outTangent], got " +
                                       std::to_string(key.size()) + " numbers"});
        continue;
      }
      if (!std::isfinite(key[0]) || key[0] < 0) {
        problems.push_back({atKey, "the time " + Number(key[0]) + " is not a number of seconds from 0"});
        continue;
      }
      const Keyframe frame = key.size() == 4 ? Keyframe(key[0], key[1], key[2], key[3]) : Keyframe(key[0], key[1]);
      // The Keyframe overload keeps the tangents as written, flat for a two-number key; the
      // overload taking time and value would derive them from the neighbours.
      if (curve.AddKey(frame) < 0) {
        // Finds the earlier key to name in the message: with times 0, 0.5, 0 the third key is
        // reported as taken by keys[0]. The size test comes first so that key[0] is not read from
        // an empty list.
        std::size_t first = 0;
        while (first < k && !(data.keys[first].size() >= 2 && data.keys[first][0] == key[0])) ++first;
        problems.push_back({atKey, "the time " + Number(key[0]) + " is taken by keys[" + std::to_string(first) + "]"});
      }
    }
    if (data.property == ClipProperty::Float)
      clip->SetFloatCurve(data.path, data.propertyName, std::move(curve));
    else
      clip->SetCurve(data.path, data.property, std::move(curve));
  }
  // After a problem _clip stays as it was, so players are not handed a partly built clip.
  if (problems.size() == before) _clip = std::move(clip);
}

}  // namespace engine
