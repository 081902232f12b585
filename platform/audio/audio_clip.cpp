/*
 * Builds clip objects and turns asset names into file paths under the sounds folder. Load only
 * forwards to the current world's AudioSystem, whose LoadClip calls back to FindSoundAsset here to
 * check the name and locate the file.
 */
#include "platform/audio/audio_clip.h"

#include <cstdlib>
#include <utility>

#include "platform/audio/audio_system.h"
#include "platform/core/asset_root.h"
#include "platform/core/world.h"

namespace engine {

AudioClip::AudioClip(std::string name, float length, std::vector<std::uint8_t> samples, int frameBytes,
                     int frequency)
    : _name(std::move(name)),
      _length(length),
      _samples(std::move(samples)),
      _frameBytes(frameBytes),
      _frequency(frequency) {}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view name) {
  return World::Current().GetService<AudioSystem>().LoadClip(name);
}

std::filesystem::path AssetsRoot() { return DefaultAssetRoot(); }

namespace {

bool IsSafeAssetName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.' || c == '/';
    if (!ok) return false;
  }
  // No empty, "." or ".." path parts.
  std::size_t start = 0;
  // For "a/b" the parts are 0..1 and 2..3, then start is 4, past the size of 3, and the loop ends.
  // "a//b" gives an empty part and is refused.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::filesystem::path FindSoundAsset(std::string_view name, std::string* error) {
  if (!IsSafeAssetName(name)) {
    if (error) *error = "not a valid sound asset name";
    return {};
  }
  std::filesystem::path base = AssetsRoot() / "sounds" / std::filesystem::path(std::string(name));
  // With an error code, a failed file query reads as "not a file" instead of throwing.
  std::error_code ec;
  if (base.has_extension() && std::filesystem::is_regular_file(base, ec)) return base;
  for (const char* ext : {".wav", ".ogg"}) {
    std::filesystem::path candidate = base;
    // Appending keeps dots that belong to the name: "step.1" becomes "step.1.wav", where replacing
    // the extension would lose the ".1".
    candidate += ext;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  if (error) *error = "no such file under " + (AssetsRoot() / "sounds").string();
  return {};
}

}  // namespace engine
