// make_sounds: writes the game's short sound effects as 16-bit mono WAV files
// at 22050 Hz. Every sound is synthesised here from oscillators and seeded
// noise, so the output is the same on every run and nothing is downloaded.
//
//   make_sounds [OUTPUT_DIR]     (default: assets/sounds of the source tree)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;  // -1..1

// Small deterministic noise source (xorshift32).
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : _state(seed ? seed : 1) {}
  double Next() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<double>(_state) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t _state;
};

Samples Silence(double seconds) { return Samples(static_cast<std::size_t>(seconds * kRate), 0.0); }

// Adds `part` into `out` starting at `atSeconds`, growing `out` as needed.
void Mix(Samples& out, const Samples& part, double atSeconds, double gain = 1.0) {
  std::size_t start = static_cast<std::size_t>(atSeconds * kRate);
  if (out.size() < start + part.size()) out.resize(start + part.size(), 0.0);
  for (std::size_t i = 0; i < part.size(); ++i) out[start + i] += part[i] * gain;
}

// A tone with a few harmonics, a short attack and an exponential decay.
// `decay`: seconds for the level to fall to 1/e.
Samples Tone(double hz, double seconds, double decay, std::vector<double> harmonics = {1.0}) {
  Samples s = Silence(seconds);
  const double attack = 0.004;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (std::size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(2 * kPi * hz * (h + 1) * t);
    double env = std::min(1.0, t / attack) * std::exp(-t / decay);
    double release = std::min(1.0, (seconds - t) / 0.01);  // no click at the end
    s[i] = v * env * release;
  }
  return s;
}

// A tone whose pitch glides from `fromHz` to `toHz` over its length.
Samples Glide(double fromHz, double toHz, double seconds, double decay, std::vector<double> harmonics) {
  Samples s = Silence(seconds);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double hz = fromHz + (toHz - fromHz) * (t / seconds);
    phase += 2 * kPi * hz / kRate;
    double v = 0;
    for (std::size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(phase * (h + 1));
    // A slow vibrato gives the sad trombone its wobble.
    v *= 0.85 + 0.15 * std::sin(2 * kPi * 6.0 * t);
    double env = std::min(1.0, t / 0.01) * std::exp(-t / decay) * std::min(1.0, (seconds - t) / 0.03);
    s[i] = v * env;
  }
  return s;
}

// Noise through a one-pole low-pass whose cut-off follows `cutoffHz(t)`,
// shaped by `envelope(t)`.
Samples FilteredNoise(double seconds, std::uint32_t seed, const std::function<double(double)>& cutoffHz,
                      const std::function<double(double)>& envelope) {
  Samples s = Silence(seconds);
  Noise noise(seed);
  double low = 0, band = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double a = 1.0 - std::exp(-2 * kPi * cutoffHz(t) / kRate);
    low += a * (noise.Next() - low);
    band += 0.5 * (low - band);  // a second pole softens the hiss
    s[i] = (low - 0.5 * band) * envelope(t);
  }
  return s;
}

Samples Tap() {
  Samples s = Tone(1800, 0.045, 0.008, {1.0, 0.3});
  Mix(s, FilteredNoise(0.01, 7, [](double) { return 6000.0; }, [](double t) { return 1.0 - t / 0.01; }), 0, 0.5);
  return s;
}

Samples Coin() {
  Samples s;
  Mix(s, Tone(987.77, 0.09, 0.5, {1.0, 0.0, 0.25}), 0.0);    // B5
  Mix(s, Tone(1318.51, 0.45, 0.15, {1.0, 0.0, 0.25}), 0.08);  // E6
  return s;
}

Samples Success() {
  const double notes[] = {523.25, 659.25, 783.99, 1046.50};  // C5 E5 G5 C6
  Samples s;
  for (int i = 0; i < 4; ++i) {
    bool last = i == 3;
    Mix(s, Tone(notes[i], last ? 0.55 : 0.16, last ? 0.3 : 0.12, {1.0, 0.4, 0.15}), i * 0.11);
  }
  Mix(s, Tone(523.25, 0.55, 0.35, {1.0, 0.3}), 0.33, 0.5);  // the chord's root under the last note
  return s;
}

Samples Fail() {
  Samples s;
  Mix(s, Glide(392.0, 370.0, 0.28, 0.6, {1.0, 0.5, 0.3}), 0.0);   // G4
  Mix(s, Glide(349.2, 330.0, 0.28, 0.6, {1.0, 0.5, 0.3}), 0.3);   // F4
  Mix(s, Glide(311.1, 233.1, 0.55, 0.5, {1.0, 0.5, 0.3}), 0.6);   // E-flat 4 falling
  return s;
}

Samples Whoosh() {
  const double length = 0.45;
  return FilteredNoise(
      length, 11, [length](double t) { return 300.0 + 2500.0 * std::sin(kPi * t / length); },
      [length](double t) { return 1.6 * std::pow(std::sin(kPi * t / length), 2.0); });
}

Samples DrumRoll() {
  Samples s;
  // Snare strokes that come faster and louder, then a final accent.
  double t = 0, gap = 0.09;
  std::uint32_t seed = 100;
  while (t < 1.0) {
    double level = 0.35 + 0.45 * (t / 1.0);
    Samples hit = FilteredNoise(0.06, seed++, [](double) { return 3500.0; },
                                [](double x) { return std::exp(-x / 0.018); });
    Mix(hit, Tone(190, 0.06, 0.02), 0, 0.6);
    Mix(s, hit, t, level);
    t += gap;
    gap = std::max(0.035, gap * 0.93);
  }
  Samples accent = FilteredNoise(0.25, 999, [](double) { return 5000.0; },
                                 [](double x) { return std::exp(-x / 0.08); });
  Mix(accent, Tone(130, 0.25, 0.08), 0, 0.8);
  Mix(s, accent, 1.02, 1.0);
  return s;
}

// Scales the loudest sample to `peak` and writes a 16-bit mono PCM WAV.
bool WriteWav(const std::filesystem::path& path, Samples s, double peak = 0.85, int rate = kRate) {
  double loudest = 0;
  for (double v : s) loudest = std::max(loudest, std::abs(v));
  if (loudest > 0)
    for (double& v : s) v *= peak / loudest;
  // A 10 ms fade-out, so no sound ends on a click.
  const std::size_t fade = std::min<std::size_t>(s.size(), static_cast<std::size_t>(rate / 100));
  for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fade;

  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
  };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);         // fmt chunk size
  u16(1);          // PCM
  u16(1);          // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 2));  // bytes per second
  u16(2);          // bytes per frame
  u16(16);         // bits per sample
  out.write("data", 4);
  u32(dataBytes);
  for (double v : s) {
    long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
  }
  return static_cast<bool>(out);
}

// --- Game sounds: the answer, the step, the can rolling and the menu music.

// An answer chosen on the audition: a soft two-note "pop" upwards.
Samples AnswerChosen() {
  Samples s;
  Mix(s, Tone(659.25, 0.07, 0.05, {1.0, 0.2}), 0.0);          // E5
  Mix(s, Tone(987.77, 0.16, 0.06, {1.0, 0.2}), 0.05, 0.8);    // B5
  return s;
}

// The foot coming down on a stair: a low thud with a short scuff.
Samples Step() {
  Samples s = Glide(140.0, 70.0, 0.16, 0.05, {1.0, 0.3});
  Mix(s, FilteredNoise(0.08, 23, [](double) { return 1200.0; }, [](double t) { return std::exp(-t / 0.02); }), 0,
      0.7);
  return s;
}

// The can rolling on the ground: one second of low rumble with the can's
// rattle once a turn, made to loop (it starts and ends at the same level).
Samples CanRoll() {
  const double length = 1.0;
  Samples s = FilteredNoise(length, 31, [](double) { return 260.0; }, [](double) { return 1.0; });
  const double turns = 4;  // rattles per loop
  for (int i = 0; i < turns; ++i) {
    Samples rattle = FilteredNoise(0.05, 40 + i, [](double) { return 2500.0; },
                                   [](double t) { return std::exp(-t / 0.012); });
    Mix(s, rattle, (i + 0.5) * length / turns, 0.35);
  }
  // A 20 ms cross-fade of the end into the start, so the loop has no seam.
  const std::size_t fade = kRate / 50;
  for (std::size_t i = 0; i < fade; ++i) {
    const double w = static_cast<double>(i) / fade;
    s[i] = s[i] * w + s[s.size() - fade + i] * (1.0 - w);
  }
  s.resize(s.size() - fade);
  return s;
}

// The menu's music: four bars at 112 beats a minute (C, A minor, F, G),
// bass on the beats, a plucked chord on the off-beats and a little tune on
// top; 8.57 s that loop.
Samples MenuMusic() {
  const double beat = 60.0 / 112.0;
  const double bars[4][3] = {{261.63, 329.63, 392.00},   // C
                             {220.00, 261.63, 329.63},   // A minor
                             {174.61, 220.00, 261.63},   // F
                             {196.00, 246.94, 293.66}};  // G
  const double tune[16] = {783.99, 659.25, 587.33, 659.25, 659.25, 523.25, 587.33, 523.25,
                           698.46, 659.25, 587.33, 523.25, 587.33, 659.25, 587.33, 493.88};
  Samples s = Silence(16 * beat);
  for (int bar = 0; bar < 4; ++bar) {
    for (int b = 0; b < 4; ++b) {
      const double at = (bar * 4 + b) * beat;
      Mix(s, Tone(bars[bar][0] / 2, beat * 0.9, 0.25, {1.0, 0.5, 0.2}), at, 0.55);
      for (double hz : bars[bar]) Mix(s, Tone(hz, beat * 0.45, 0.08, {1.0, 0.3}), at + beat / 2, 0.18);
      Mix(s, Tone(tune[bar * 4 + b], beat * 0.8, 0.2, {1.0, 0.25, 0.1}), at, 0.32);
    }
  }
  s.resize(static_cast<std::size_t>(16 * beat * kRate));  // tails past the loop end are cut
  return s;
}

// Writes the game sounds above into `dir`; false (with the reason on
// stderr) when one cannot be written.
bool WriteGameSounds(const std::filesystem::path& dir) {
  struct GameSound {
    const char* name;
    Samples (*make)();
    double peak;
  };
  const GameSound sounds[] = {{"answer", AnswerChosen, 0.85}, {"step", Step, 0.85},
                              {"can_roll", CanRoll, 0.6},     {"menu_music", MenuMusic, 0.6}};
  for (const GameSound& e : sounds) {
    std::filesystem::path path = dir / (std::string(e.name) + ".wav");
    if (!WriteWav(path, e.make(), e.peak)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      return false;
    }
    std::printf("%s (%ju bytes)\n", path.c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(path)));
  }
  return true;
}

// --- Recording mode: the audio player's effects and music tracks -----------
// Effects go to assets/sounds/recording/, one music track per named value of
// the audio player's music list to assets/sounds/music/NAME.wav. A track is
// a seeded little band (drums, bass, chords, a melody) at 16 kHz, so twenty
// of them stay small; the seed, key, tempo and mode differ per track.
namespace recording {

constexpr int kMusicRate = 16000;
constexpr double kMusicSeconds = 18.0;

Samples Pop() {
  Samples s = Glide(300, 900, 0.09, 0.05, {1.0, 0.2});
  Mix(s, Tone(1200, 0.06, 0.02, {1.0}), 0.02, 0.4);
  return s;
}
Samples Swoosh() {
  return FilteredNoise(0.6, 21, [](double t) { return 500.0 + 4000.0 * std::sin(kPi * t / 0.6); },
                       [](double t) { return std::pow(std::sin(kPi * t / 0.6), 2.0); });
}
Samples Ding() { return Tone(1567.98, 0.9, 0.35, {1.0, 0.0, 0.3, 0.0, 0.1}); }
Samples Cheer() {
  Samples s = FilteredNoise(1.4, 33, [](double t) { return 1800.0 + 600.0 * std::sin(t * 9); },
                            [](double t) { return std::min(1.0, t / 0.15) * std::exp(-t / 0.9); });
  const double notes[] = {523.25, 659.25, 783.99};
  for (int i = 0; i < 3; ++i) Mix(s, Tone(notes[i], 0.5, 0.25, {1.0, 0.4}), 0.05 * i, 0.5);
  return s;
}

// A voice of the band at the music rate: a note `hz` for `seconds`.
Samples Note(double hz, double seconds, double decay, const std::vector<double>& harmonics) {
  Samples s(static_cast<std::size_t>(seconds * kMusicRate), 0.0);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kMusicRate, v = 0;
    for (std::size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(2 * kPi * hz * (h + 1) * t);
    s[i] = v * std::min(1.0, t / 0.006) * std::exp(-t / decay) * std::min(1.0, (seconds - t) / 0.01);
  }
  return s;
}

void MixAt(Samples& out, const Samples& part, double atSeconds, double gain) {
  std::size_t start = static_cast<std::size_t>(atSeconds * kMusicRate);
  for (std::size_t i = 0; i < part.size() && start + i < out.size(); ++i) out[start + i] += part[i] * gain;
}

Samples Track(std::uint32_t seed) {
  Noise random(seed * 7919u + 17u);
  auto pick = [&](int n) { return static_cast<int>((random.Next() * 0.5 + 0.5) * n) % n; };
  const double bpm = 92 + 8 * pick(7);
  const double beat = 60.0 / bpm;
  const bool minor = pick(3) == 0;
  const double root = 110.0 * std::pow(2.0, pick(7) / 12.0);  // A2 up to D#3
  const int major[] = {0, 2, 4, 5, 7, 9, 11}, minorScale[] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = minor ? minorScale : major;
  const int progressions[4][4] = {{0, 4, 5, 3}, {0, 3, 4, 4}, {0, 5, 3, 4}, {5, 3, 0, 4}};
  const int* chords = progressions[pick(4)];
  auto degreeHz = [&](int degree, int octave) {
    int semis = scale[((degree % 7) + 7) % 7] + 12 * (octave + degree / 7);
    return root * std::pow(2.0, semis / 12.0);
  };
  const std::vector<double> lead = pick(2) ? std::vector<double>{1.0, 0.5, 0.25} : std::vector<double>{1.0, 0.0, 0.33};
  Samples out(static_cast<std::size_t>(kMusicSeconds * kMusicRate), 0.0);
  Noise hiss(seed + 5);
  const int beats = static_cast<int>(kMusicSeconds / beat);
  for (int b = 0; b < beats; ++b) {
    const double t = b * beat;
    const int chord = chords[(b / 4) % 4];
    // Drums: kick on 1 and 3, snare on 2 and 4, hi-hat on every half beat.
    if (b % 2 == 0) MixAt(out, Note(55, 0.25, 0.08, {1.0}), t, 0.9);
    if (b % 2 == 1) {
      Samples snare(static_cast<std::size_t>(0.15 * kMusicRate));
      for (std::size_t i = 0; i < snare.size(); ++i)
        snare[i] = hiss.Next() * std::exp(-static_cast<double>(i) / kMusicRate / 0.04);
      MixAt(out, snare, t, 0.35);
    }
    for (int h = 0; h < 2; ++h) {
      Samples hat(static_cast<std::size_t>(0.04 * kMusicRate));
      for (std::size_t i = 0; i < hat.size(); ++i)
        hat[i] = hiss.Next() * std::exp(-static_cast<double>(i) / kMusicRate / 0.008);
      MixAt(out, hat, t + h * beat / 2, 0.12);
    }
    // Bass on the chord's root, chords on the first beat of each bar.
    MixAt(out, Note(degreeHz(chord, 0) / 2, beat * 0.9, 0.4, {1.0, 0.3}), t, 0.55);
    if (b % 4 == 0)
      for (int n : {0, 2, 4}) MixAt(out, Note(degreeHz(chord + n, 1), beat * 3.8, 1.2, {1.0, 0.2}), t, 0.16);
    // Melody: chord tones and steps on half beats, with rests.
    for (int h = 0; h < 2; ++h)
      if (pick(4) != 0) {
        int degree = chord + (pick(3) == 0 ? pick(7) : 2 * pick(3));
        MixAt(out, Note(degreeHz(degree, 2), beat * 0.45, 0.18, lead), t + h * beat / 2, 0.28);
      }
  }
  return out;
}

const char* const kMusicNames[] = {"Adventure", "CarpeDiem", "Chase", "CoolRock", "EnergeticRock", "FastGamePlay",
                                   "Fight", "FluffyDuck", "FunInaBottle", "FunnyDunkey", "FunPuzzle_1", "FunPuzzle_2",
                                   "HalloweenPumpkin", "HappiestMusicEver", "Happy_1", "Happy_2", "Happy_3", "Happy_4",
                                   "HeavenlyChoir", "Hubbub"};

bool Write(const std::filesystem::path& soundsDir) {
  std::error_code ec;
  std::filesystem::create_directories(soundsDir / "recording", ec);
  std::filesystem::create_directories(soundsDir / "music", ec);
  struct Effect {
    const char* name;
    Samples (*make)();
  };
  const Effect effects[] = {{"pop", Pop}, {"swoosh", Swoosh}, {"ding", Ding}, {"cheer", Cheer}};
  bool ok = true;
  for (const Effect& e : effects) {
    std::filesystem::path path = soundsDir / "recording" / (std::string(e.name) + ".wav");
    if (!WriteWav(path, e.make())) ok = false;
  }
  std::uint32_t seed = 1;
  for (const char* name : kMusicNames) {
    std::filesystem::path path = soundsDir / "music" / (std::string(name) + ".wav");
    if (!WriteWav(path, Track(seed++), 0.8, kMusicRate)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  std::printf("make_sounds: recording effects and %zu music tracks in %s\n", std::size(kMusicNames),
              soundsDir.c_str());
  return ok;
}

}  // namespace recording
// --- end of the recording mode sounds --------------------------------------

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::path(QUORVEL_SOURCE_DIR) / "assets" / "sounds";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "make_sounds: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  struct Entry {
    const char* name;
    Samples (*make)();
  };
  const Entry sounds[] = {{"tap", Tap},         {"coin", Coin},     {"success", Success},
                          {"fail", Fail},       {"whoosh", Whoosh}, {"drum_roll", DrumRoll}};
  for (const Entry& e : sounds) {
    std::filesystem::path path = dir / (std::string(e.name) + ".wav");
    if (!WriteWav(path, e.make())) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s (%ju bytes)\n", path.c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(path)));
  }
  if (!WriteGameSounds(dir)) return 1;
  return recording::Write(dir) ? 0 : 1;
}
