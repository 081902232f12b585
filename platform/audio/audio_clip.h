#pragma once
// AudioClip: a short sound loaded whole by asset name from assets/sounds/
// ("coin" reads assets/sounds/coin.wav). Clips are shared and immutable;
// whoever plays one keeps it alive while it sounds.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // `samples` are in the open device's format (`frameBytes` bytes per
  // sample frame); empty when no device was open when the clip loaded.
  AudioClip(std::string name, float length, std::vector<std::uint8_t> samples, int frameBytes, int frequency);

  const std::string& name() const { return _name; }
  // Seconds; 0 when the length could not be read without a device.
  float length() const { return _length; }
  bool hasSamples() const { return !_samples.empty(); }
  const std::vector<std::uint8_t>& samples() const { return _samples; }
  int frameBytes() const { return _frameBytes; }
  int frequency() const { return _frequency; }

  // The clip `name` from the current world's audio system (loaded once,
  // then cached). nullptr, with an error line, when it cannot be loaded.
  static std::shared_ptr<const AudioClip> Load(std::string_view name);

 private:
  std::string _name;
  float _length;
  std::vector<std::uint8_t> _samples;
  int _frameBytes;
  int _frequency;
};

// Root of the asset tree: DefaultAssetRoot() (platform/core/asset_root.h).
std::filesystem::path AssetsRoot();

// The file of sound asset `name`: a path relative to assets/sounds/ made of
// letters, digits, '_', '-', '.' and '/', without ".." parts; the extension
// may be left out (.wav, then .ogg, are tried). Empty, with the reason in
// `error`, when the name is refused or no such file exists.
std::filesystem::path FindSoundAsset(std::string_view name, std::string* error);

}  // namespace engine
