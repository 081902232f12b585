// The web build's video writer and sound track: a page cannot record
// (--record is a desktop option), so opening a video fails with a reason.
#include "app/sound_track.h"
#include "app/video_writer.h"

namespace app {

namespace {
constexpr const char* kNoVideo = "recording a video is not available in the browser";
}

struct VideoWriter::State {};

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;
bool VideoWriter::Open(const std::string&, int, int, int, std::string& error) {
  error = kNoVideo;
  return false;
}
bool VideoWriter::AddFrame(const engine::Image&, std::string& error) {
  error = kNoVideo;
  return false;
}
bool VideoWriter::AddAudio(const float*, const float*, int, std::string& error) {
  error = kNoVideo;
  return false;
}
bool VideoWriter::Close(std::string& error) {
  error = kNoVideo;
  return false;
}
double VideoWriter::secondsWritten() const { return 0; }

bool SoundTrack::Start(std::string_view, float, std::string& error) {
  error = kNoVideo;
  return false;
}
bool SoundTrack::MixUntil(double, VideoWriter&, std::string& error) {
  error = kNoVideo;
  return false;
}
const SoundTrack::Pcm* SoundTrack::Decode(std::string_view, std::string& error) {
  error = kNoVideo;
  return nullptr;
}

}  // namespace app
