/*
 * Turns sound assets into cached stereo float samples and mixes the started ones into blocks for
 * the video writer. Start decodes a clip on first use and adds a voice, which is a pointer into
 * the cache plus a read position; MixUntil then advances the voices up to the given video time and
 * passes the sum on. The running sample count _mixed is the only clock, so a clip begins where the
 * last MixUntil stopped.
 */
#include "app/sound_track.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "app/ffmpeg_library.h"
#include "app/video_writer.h"
#include "platform/audio/audio_clip.h"

namespace app {
namespace {

// Formats without a case here, big-endian ones among them, give AV_SAMPLE_FMT_NONE, which Decode
// turns into an error.
AVSampleFormat SdlFormat(SDL_AudioFormat f) {
  switch (f) {
    case AUDIO_U8: return AV_SAMPLE_FMT_U8;
    case AUDIO_S16LSB: return AV_SAMPLE_FMT_S16;
    case AUDIO_S32LSB: return AV_SAMPLE_FMT_S32;
    case AUDIO_F32LSB: return AV_SAMPLE_FMT_FLT;
    default: return AV_SAMPLE_FMT_NONE;
  }
}

// Joins message parts (plain appends: GCC 12 warns about chains of
// string + at -O2, falsely).
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out.append(part);
  return out;
}

}  // namespace

const SoundTrack::Pcm* SoundTrack::Decode(std::string_view name, std::string& error) {
  // Only successful decodes are stored, so a name that failed is tried again on the next call.
  if (auto it = _clips.find(name); it != _clips.end()) return it->second.get();
  std::string why;
  const std::filesystem::path path = engine::FindSoundAsset(name, &why);
  if (path.empty()) {
    error = Join({"sound '", name, "': ", why});
    return nullptr;
  }
  if (!LoadFfmpeg(error)) return nullptr;
  SDL_AudioSpec wav{};
  Uint8* bytes = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &bytes, &length)) {
    error = Join({"cannot decode '", path.string(), "': ", SDL_GetError()});
    return nullptr;
  }
  const AVSampleFormat format = SdlFormat(wav.format);
  if (format == AV_SAMPLE_FMT_NONE || wav.channels < 1 || wav.channels > 2) {
    SDL_FreeWAV(bytes);
    error = Join({"'", path.string(), "' is not 8/16/32-bit or float mono or stereo PCM"});
    return nullptr;
  }
  AVChannelLayout in{}, out{};
  Ffmpeg().av_channel_layout_default(&in, wav.channels);
  Ffmpeg().av_channel_layout_default(&out, 2);
  SwrContext* swr = nullptr;
  int r = Ffmpeg().swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLTP, VideoWriter::kSampleRate, &in, format, wav.freq, 0,
                              nullptr);
  if (r < 0 || Ffmpeg().swr_init(swr) < 0) {
    Ffmpeg().swr_free(&swr);
    SDL_FreeWAV(bytes);
    error = Join({"cannot resample '", path.string(), "'"});
    return nullptr;
  }
  const int frameBytes = Ffmpeg().av_get_bytes_per_sample(format) * wav.channels;
  // Counts samples per channel: 16-bit stereo has 2 * 2 = 4 bytes a frame, so 4000 bytes make
  // 1000. A partial frame at the end is dropped.
  const int inSamples = static_cast<int>(length / static_cast<Uint32>(frameBytes));
  const int capacity = static_cast<int>(Ffmpeg().swr_get_out_samples(swr, inSamples)) + 64;
  auto pcm = std::make_unique<Pcm>();
  pcm->left.resize(static_cast<std::size_t>(capacity));
  pcm->right.resize(static_cast<std::size_t>(capacity));
  std::uint8_t* planes[2] = {reinterpret_cast<std::uint8_t*>(pcm->left.data()),
                             reinterpret_cast<std::uint8_t*>(pcm->right.data())};
  const std::uint8_t* input[1] = {bytes};
  int produced = Ffmpeg().swr_convert(swr, planes, capacity, input, inSamples);
  if (produced >= 0) {
    std::uint8_t* tail[2] = {planes[0] + produced * sizeof(float), planes[1] + produced * sizeof(float)};
    // Null input drains what the resampler still holds back; without this call the end of the clip
    // could be lost. It writes behind the samples already produced, in each plane.
    const int more = Ffmpeg().swr_convert(swr, tail, capacity - produced, nullptr, 0);
    if (more > 0) produced += more;
  }
  Ffmpeg().swr_free(&swr);
  SDL_FreeWAV(bytes);
  if (produced < 0) {
    error = Join({"cannot resample '", path.string(), "'"});
    return nullptr;
  }
  pcm->left.resize(static_cast<std::size_t>(produced));
  pcm->right.resize(static_cast<std::size_t>(produced));
  const Pcm* result = pcm.get();
  // The map owns each Pcm through a unique_ptr, so its address holds as the map grows; voices and
  // callers rely on that.
  _clips.emplace(std::string(name), std::move(pcm));
  return result;
}

bool SoundTrack::Start(std::string_view name, float offsetSeconds, std::string& error) {
  const Pcm* pcm = Decode(name, error);
  if (!pcm) return false;
  const double offset = std::max(0.0, static_cast<double>(offsetSeconds)) * VideoWriter::kSampleRate;
  const auto position = static_cast<std::size_t>(std::llround(offset));
  // An offset at or past the end starts nothing yet still succeeds. Each stored voice thus has
  // samples left, which keeps the unsigned subtraction in MixUntil from wrapping.
  if (position < pcm->left.size()) _voices.push_back({pcm, position});
  return true;
}

bool SoundTrack::MixUntil(double seconds, VideoWriter& writer, std::string& error) {
  // Rounding the absolute time keeps errors from adding up: at 48000 Hz, steps of 1/7 s give
  // targets 6857, 13714, 20571 and 27429, so the fourth block is one sample longer.
  const auto target = static_cast<std::int64_t>(std::llround(seconds * VideoWriter::kSampleRate));
  if (target <= _mixed) return true;
  const auto n = static_cast<std::size_t>(target - _mixed);
  _left.assign(n, 0.0f);
  _right.assign(n, 0.0f);
  for (Voice& v : _voices) {
    const std::size_t count = std::min(n, v.pcm->left.size() - v.position);
    for (std::size_t i = 0; i < count; ++i) {
      _left[i] += v.pcm->left[v.position + i];
      _right[i] += v.pcm->right[v.position + i];
    }
    v.position += count;
  }
  std::erase_if(_voices, [](const Voice& v) { return v.position >= v.pcm->left.size(); });
  // Clamping waits until all voices are summed: 0.8 + 0.7 - 0.9 gives 0.6, while clamping after
  // each voice would give 0.1.
  for (std::size_t i = 0; i < n; ++i) {
    _left[i] = std::clamp(_left[i], -1.0f, 1.0f);
    _right[i] = std::clamp(_right[i], -1.0f, 1.0f);
  }
  _mixed = target;
  return writer.AddAudio(_left.data(), _right.data(), static_cast<int>(n), error);
}

}  // namespace app
