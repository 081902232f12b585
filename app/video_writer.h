#pragma once
// VideoWriter: an MP4 file with an H.264 video track (libx264, yuv420p) and
// an AAC audio track (FFmpeg's own encoder, stereo 44.1 kHz), through
// Debian's FFmpeg libraries. Frames arrive one by one at a fixed frame rate;
// the sound track arrives as float stereo samples, in any amount, alongside.
//
//   VideoWriter writer;
//   if (!writer.Open("out.mp4", 540, 960, 60, error)) ...   // nothing written yet
//   writer.AddFrame(image);            // RGBA, bottom row first, the size given
//   writer.AddAudio(left, right, n);   // n samples per channel at kSampleRate
//   writer.Close(error);               // flushes both encoders, writes the index
//
// The same frames and samples give the same file (no time stamps or other
// run-dependent data are written). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace app {

class VideoWriter {
 public:
  static constexpr int kSampleRate = 44100;

  VideoWriter();
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;

  // False, with the reason in `error`, when an encoder is missing, the size
  // is odd or the file cannot be created.
  bool Open(const std::string& path, int width, int height, int framesPerSecond, std::string& error);
  // False, with the reason, when the image has another size or encoding fails.
  bool AddFrame(const engine::Image& frame, std::string& error);
  bool AddAudio(const float* left, const float* right, int samples, std::string& error);
  // Flushes and closes; the audio is padded with silence to the video's length.
  bool Close(std::string& error);

  int framesWritten() const { return _frames; }
  double secondsWritten() const;

 private:
  struct State;
  bool EncodeAudioFrames(bool flush, std::string& error);
  std::unique_ptr<State> _state;
  int _frames = 0;
  int _fps = 60;
};

}  // namespace app
