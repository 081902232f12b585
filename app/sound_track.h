#pragma once
// SoundTrack: the recording's sound track mixed offline, without a sound
// device: clips (sound assets, assets/sounds/) are decoded once to float
// stereo at VideoWriter::kSampleRate through libswresample, and every clip
// started is added from the moment it starts until it ends, clipped to
// [-1, 1]. Time is the video's: MixUntil(t) hands the writer every sample up
// to t seconds, and Start places a clip at the end of what was mixed so far.
// Main thread only.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class VideoWriter;

class SoundTrack {
 public:
  // Starts the sound asset `name`, `offsetSeconds` into it, at the current
  // mix position. False, with the reason, when the clip cannot be decoded.
  bool Start(std::string_view name, float offsetSeconds, std::string& error);
  // Mixes up to `seconds` of video and hands the samples to `writer`.
  bool MixUntil(double seconds, VideoWriter& writer, std::string& error);

  std::int64_t samplesMixed() const { return _mixed; }

  struct Pcm {
    std::vector<float> left, right;
  };
  // The decoded clip, cached; nullptr with the reason in `error`.
  const Pcm* Decode(std::string_view name, std::string& error);

 private:
  struct Voice {
    const Pcm* pcm;
    std::size_t position;
  };
  std::map<std::string, std::unique_ptr<Pcm>, std::less<>> _clips;
  std::vector<Voice> _voices;
  std::int64_t _mixed = 0;
  std::vector<float> _left, _right;
};

}  // namespace app
