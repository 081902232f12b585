/*
 * Mixes sound in software: the Mix_ functions store what to play in the single State behind S(),
 * and the device callback reads it to fill each output buffer. Since both sides share that State,
 * the functions that touch channels or music hold a Lock while they do. Files are decoded and
 * converted whole at load time, so the callback just scales and adds samples. Mix_AllocateChannels
 * must run before Mix_PlayChannel, which refuses an index outside the vector, and nothing is heard
 * until Mix_OpenAudio has started the device.
 */
#pragma once
// The web build's mixer: the part of the mixer interface AudioSystem uses,
// over SDL2's own audio device (which the browser drives through Web Audio).
// cmake/Web.cmake puts this folder on the include path of the web build
// only; the desktop uses Debian's SDL2_mixer.
//
// Output is signed 16-bit stereo at 44100 Hz. Chunks are in that format
// (Mix_LoadWAV converts); channels play a chunk with a volume (0..128) and
// a left/right gain (0..255); the music is one more channel of its own.
// Everything runs on the main thread; the device callback takes the device
// lock like any other SDL audio callback.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#define MIX_MAX_VOLUME 128
#define MIX_DEFAULT_FREQUENCY 44100
#define MIX_DEFAULT_FORMAT AUDIO_S16SYS

// allocated marks abuf as owned by the chunk, which makes Mix_FreeChunk free it. alen counts
// bytes, four to a stereo frame.
struct Mix_Chunk {
  int allocated = 0;
  Uint8* abuf = nullptr;
  Uint32 alen = 0;
  Uint8 volume = MIX_MAX_VOLUME;
};
struct Mix_Music {
  Mix_Chunk chunk;
};

namespace web_mixer {

struct Channel {
  const Mix_Chunk* chunk = nullptr;
  Uint32 position = 0;  // bytes into the chunk
  int loops = 0;        // further plays; -1 forever
  int volume = MIX_MAX_VOLUME;
  int left = 255, right = 255;
};

// The loudness of music is musicVolume, which Callback passes to MixChannel; the volume inside the
// music Channel is not used for it.
struct State {
  SDL_AudioDeviceID device = 0;
  std::vector<Channel> channels;
  Channel music;
  int musicVolume = MIX_MAX_VOLUME;
  std::string error;
};
// A static inside an inline function is one object for the whole program, so each source file
// including this header reaches the same State.
inline State& S() {
  static State state;
  return state;
}

// Adds one channel's samples onto what out already holds. The outer loop goes round again when the
// chunk ends inside the buffer, so a looping sound continues in the very next frame without a gap.
// position must never pass alen, or the unsigned bytesLeft would wrap.
inline void MixChannel(Channel& c, int volume, Sint16* out, int frames) {
  int written = 0;
  while (c.chunk && written < frames) {
    const Uint32 bytesLeft = c.chunk->alen - c.position;
    const int n = std::min<int>(frames - written, static_cast<int>(bytesLeft / 4));
    const auto* in = reinterpret_cast<const Sint16*>(c.chunk->abuf + c.position);
    const int gl = volume * c.left, gr = volume * c.right;  // 128 * 255 at most
    for (int i = 0; i < n; ++i) {
      Sint16* o = out + 2 * (written + i);
      // Full volume and gain give 128 * 255 / (128 * 255), leaving the sample unchanged; volume 64
      // turns 1000 into 500. The product stays within an int (32768 * 32640), and the clamp makes
      // loud sums saturate instead of wrapping round.
      o[0] = static_cast<Sint16>(std::clamp(o[0] + in[2 * i] * gl / (MIX_MAX_VOLUME * 255), -32768, 32767));
      o[1] = static_cast<Sint16>(std::clamp(o[1] + in[2 * i + 1] * gr / (MIX_MAX_VOLUME * 255), -32768, 32767));
    }
    written += n;
    c.position += static_cast<Uint32>(n) * 4;
    // Less than one whole frame is left, so this play is over. With loops 2 the chunk starts again
    // twice, three plays in all; -1 is never counted down and repeats until halted.
    if (c.position + 4 > c.chunk->alen) {
      if (c.loops == 0) {
        c.chunk = nullptr;
      } else {
        if (c.loops > 0) --c.loops;
        c.position = 0;
        // A chunk too short for one frame would leave written unchanged and keep a looping channel
        // in this loop forever.
        if (c.chunk->alen < 4) c.chunk = nullptr;
      }
    }
  }
}

inline void Callback(void*, Uint8* stream, int len) {
  // MixChannel adds to the buffer, so it must start as silence; it also stays silent when nothing
  // plays.
  std::memset(stream, 0, static_cast<std::size_t>(len));
  auto* out = reinterpret_cast<Sint16*>(stream);
  const int frames = len / 4;
  State& s = S();
  for (Channel& c : s.channels) MixChannel(c, c.volume, out, frames);
  MixChannel(s.music, s.musicVolume, out, frames);
}

// Keeps the callback out for the lifetime of the object. Before a device is open no callback runs,
// so there is nothing to lock.
struct Lock {
  Lock() { if (S().device) SDL_LockAudioDevice(S().device); }
  ~Lock() { if (S().device) SDL_UnlockAudioDevice(S().device); }
};

}  // namespace web_mixer

inline const char* Mix_GetError() { return web_mixer::S().error.c_str(); }

// The format and channels arguments are not used, because MixChannel handles 16-bit stereo alone.
// Passing 0 as the last argument of SDL_OpenAudioDevice allows no changes, so SDL converts for the
// hardware and the callback still gets the layout asked for.
inline int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize) {
  auto& s = web_mixer::S();
  SDL_AudioSpec want{}, have{};
  want.freq = frequency;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(chunkSize);
  want.callback = web_mixer::Callback;
  s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!s.device) {
    s.error = SDL_GetError();
    return -1;
  }
  // SDL opens devices paused; without this the callback would never be called.
  SDL_PauseAudioDevice(s.device, 0);
  return 0;
}
inline int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
  *frequency = MIX_DEFAULT_FREQUENCY;
  *format = AUDIO_S16SYS;
  *channels = 2;
  return 1;
}
inline void Mix_CloseAudio() {
  auto& s = web_mixer::S();
  if (s.device) SDL_CloseAudioDevice(s.device);
  s.device = 0;
}
// Replaces all channels with default ones, which stops their sounds and resets volume and panning.
// The lock matters because the vector may move its storage while the callback walks it.
inline int Mix_AllocateChannels(int count) {
  web_mixer::Lock lock;
  web_mixer::S().channels.assign(static_cast<std::size_t>(count), {});
  return count;
}

// Decodes a WAV file into the output format; nullptr (and Mix_GetError) when it cannot.
inline Mix_Chunk* Mix_LoadWAV(const char* path) {
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path, &wav, &buffer, &bytes)) {
    web_mixer::S().error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 2, MIX_DEFAULT_FREQUENCY) < 0) {
    web_mixer::S().error = SDL_GetError();
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  cvt.len = static_cast<int>(bytes);
  // SDL_ConvertAudio works in place, and the data may grow on the way, so the buffer is len_mult
  // times the input size.
  cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(cvt.len_mult)));
  std::memcpy(cvt.buf, buffer, bytes);
  SDL_FreeWAV(buffer);
  if (SDL_ConvertAudio(&cvt) != 0) {
    web_mixer::S().error = SDL_GetError();
    SDL_free(cvt.buf);
    return nullptr;
  }
  auto* chunk = new Mix_Chunk;
  chunk->allocated = 1;
  chunk->abuf = cvt.buf;
  // Rounds down to whole stereo frames: 1003 bytes become 1000.
  chunk->alen = static_cast<Uint32>(cvt.len_cvt) & ~3u;
  return chunk;
}
inline void Mix_FreeChunk(Mix_Chunk* chunk) {
  if (!chunk) return;
  if (chunk->allocated) SDL_free(chunk->abuf);
  delete chunk;
}

// Restarts the channel from the beginning, replacing whatever it played, but keeps its volume and
// panning from earlier calls. A negative channel is an error here, not a request for a free one.
inline int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
  web_mixer::Lock lock;
  auto& channels = web_mixer::S().channels;
  if (channel < 0 || channel >= static_cast<int>(channels.size()) || !chunk || chunk->alen < 4) {
    web_mixer::S().error = "no such channel or an empty chunk";
    return -1;
  }
  auto& c = channels[static_cast<std::size_t>(channel)];
  c.chunk = chunk;
  c.position = 0;
  c.loops = loops;
  return channel;
}
// A negative channel halts all of them; an index past the end matches none and still returns 0.
inline int Mix_HaltChannel(int channel) {
  web_mixer::Lock lock;
  auto& channels = web_mixer::S().channels;
  for (int i = 0; i < static_cast<int>(channels.size()); ++i)
    if (channel < 0 || channel == i) channels[static_cast<std::size_t>(i)].chunk = nullptr;
  return 0;
}
inline int Mix_Playing(int channel) {
  web_mixer::Lock lock;
  auto& channels = web_mixer::S().channels;
  if (channel < 0 || channel >= static_cast<int>(channels.size())) return 0;
  return channels[static_cast<std::size_t>(channel)].chunk != nullptr;
}
inline int Mix_Volume(int channel, int volume) {
  web_mixer::Lock lock;
  auto& channels = web_mixer::S().channels;
  if (channel >= 0 && channel < static_cast<int>(channels.size()))
    channels[static_cast<std::size_t>(channel)].volume = std::clamp(volume, 0, MIX_MAX_VOLUME);
  return volume;
}
inline int Mix_SetPanning(int channel, Uint8 left, Uint8 right) {
  web_mixer::Lock lock;
  auto& channels = web_mixer::S().channels;
  if (channel < 0 || channel >= static_cast<int>(channels.size())) return 0;
  channels[static_cast<std::size_t>(channel)].left = left;
  channels[static_cast<std::size_t>(channel)].right = right;
  return 1;
}

// Copying the chunk copies the pointer, not the samples. Plain delete then drops just the struct,
// where Mix_FreeChunk would also free the samples the music needs.
inline Mix_Music* Mix_LoadMUS(const char* path) {
  Mix_Chunk* chunk = Mix_LoadWAV(path);
  if (!chunk) return nullptr;
  auto* music = new Mix_Music{*chunk};
  delete chunk;  // its samples now belong to the music
  return music;
}
inline void Mix_HaltMusic() {
  web_mixer::Lock lock;
  web_mixer::S().music.chunk = nullptr;
}
// The music is detached under the lock before its samples are freed, so the callback cannot read
// them afterwards. The inner braces release the lock before the freeing.
inline void Mix_FreeMusic(Mix_Music* music) {
  if (!music) return;
  {
    web_mixer::Lock lock;
    if (web_mixer::S().music.chunk == &music->chunk) web_mixer::S().music.chunk = nullptr;
  }
  SDL_free(music->chunk.abuf);
  delete music;
}
inline int Mix_PlayMusic(Mix_Music* music, int loops) {
  if (!music || music->chunk.alen < 4) {
    web_mixer::S().error = "empty music";
    return -1;
  }
  web_mixer::Lock lock;
  auto& m = web_mixer::S().music;
  m.chunk = &music->chunk;
  m.position = 0;
  // Here loops counts total plays while Channel counts further ones: 3 becomes 2, and both 1 and 0
  // become 0, a single play.
  m.loops = loops < 0 ? -1 : std::max(0, loops - 1);
  return 0;
}
inline int Mix_SetMusicPosition(double seconds) {
  web_mixer::Lock lock;
  auto& m = web_mixer::S().music;
  if (!m.chunk) return -1;
  // Truncating to whole frames before multiplying by 4 keeps the position on a frame boundary: 1.5
  // seconds is 66150 frames, byte 264600. A time past the end is held at the end, where the next
  // MixChannel call loops or stops.
  const auto byte = static_cast<Uint32>(std::max(0.0, seconds) * MIX_DEFAULT_FREQUENCY) * 4;
  m.position = std::min(byte, m.chunk->alen & ~3u);
  return 0;
}
inline int Mix_PlayingMusic() {
  web_mixer::Lock lock;
  return web_mixer::S().music.chunk != nullptr;
}
// A negative volume changes nothing and just reads the current value.
inline int Mix_VolumeMusic(int volume) {
  web_mixer::Lock lock;
  if (volume >= 0) web_mixer::S().musicVolume = std::clamp(volume, 0, MIX_MAX_VOLUME);
  return web_mixer::S().musicVolume;
}
