/*
 * Encodes RGBA images and float stereo samples into an MP4 file with H.264 video and AAC audio.
 * Open builds both encoders, the file and the reusable frames, and must succeed before AddFrame or
 * AddAudio is called. Pictures are converted and encoded one by one, while sound waits in a queue
 * until it fills an encoder frame; both go through State::Encode, which drains the packets into
 * the file. Close pads the sound, flushes both encoders and finishes the file, so a recording is
 * complete only after it succeeds.
 */
#include "app/video_writer.h"

#include <algorithm>
#include <cstring>

#include "app/ffmpeg_library.h"

namespace app {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  Ffmpeg().av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

// Owns everything one recording allocates. The pointers start null and the FFmpeg free functions
// accept null, so a half-built State can be destroyed at any step of Open. The two streams belong
// to the format context and are freed with it.
struct VideoWriter::State {
  std::string path;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  SwsContext* scale = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  bool headerWritten = false;
  bool fileOpen = false;
  std::vector<float> pendingLeft, pendingRight;  // samples not yet in a full AAC frame
  std::int64_t audioSamples = 0;                 // samples sent to the encoder
  int width = 0, height = 0;

  ~State() {
    Ffmpeg().sws_freeContext(scale);
    Ffmpeg().av_frame_free(&picture);
    Ffmpeg().av_frame_free(&sound);
    Ffmpeg().av_packet_free(&packet);
    Ffmpeg().avcodec_free_context(&video);
    Ffmpeg().avcodec_free_context(&audio);
    if (format) {
      // Freeing the format context does not close its output, so the file is closed first, while
      // pb can still be reached.
      if (fileOpen) Ffmpeg().avio_closep(&format->pb);
      Ffmpeg().avformat_free_context(format);
    }
  }

  // Sends `frame` (nullptr: flush) to `codec` and writes the packets out.
  bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string& error) {
    int r = Ffmpeg().avcodec_send_frame(codec, frame);
    if (r < 0) {
      error = std::string("encoding failed: ") + AvError(r);
      return false;
    }
    // One frame in may give no packet or several, since an encoder can hold frames back. EAGAIN
    // means it wants more input and EOF that a flush is complete; both end the loop normally.
    while ((r = Ffmpeg().avcodec_receive_packet(codec, packet)) >= 0) {
      // The muxer may change a stream's time base when the header is written, so times are
      // converted here: frame 2 at 1/30 becomes 1024 at 1/15360.
      Ffmpeg().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // This call takes over the packet's data and leaves the packet blank, so the same one can be
      // filled again.
      r = Ffmpeg().av_interleaved_write_frame(format, packet);
      if (r < 0) {
        error = "cannot write to '" + path + "': " + AvError(r);
        return false;
      }
    }
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF) {
      error = std::string("encoding failed: ") + AvError(r);
      return false;
    }
    return true;
  }
};

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;

double VideoWriter::secondsWritten() const { return static_cast<double>(_frames) / _fps; }

bool VideoWriter::Open(const std::string& path, int width, int height, int framesPerSecond, std::string& error) {
  if (width <= 0 || height <= 0 || width % 2 || height % 2) {
    error = "the video size " + std::to_string(width) + "x" + std::to_string(height) +
            " must be even in both directions (H.264 4:2:0)";
    return false;
  }
  if (!LoadFfmpeg(error)) return false;
  Ffmpeg().av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not ours to print
  const AVCodec* h264 = Ffmpeg().avcodec_find_encoder_by_name("libx264");
  if (!h264) {
    error = "the H.264 encoder libx264 is not in this FFmpeg (Debian's libavcodec59 has it)";
    return false;
  }
  const AVCodec* aac = Ffmpeg().avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!aac) {
    error = "the AAC encoder is not in this FFmpeg";
    return false;
  }
  // Built locally and moved to _state only once everything works; an early return frees what
  // exists so far.
  auto s = std::make_unique<State>();
  s->path = path;
  s->width = width;
  s->height = height;
  // At least 1, because _fps is a divisor in the time bases, in secondsWritten and in Close.
  _fps = std::max(1, framesPerSecond);
  int r = Ffmpeg().avformat_alloc_output_context2(&s->format, nullptr, "mp4", path.c_str());
  if (r < 0 || !s->format) {
    error = "cannot make an MP4 file: " + AvError(r);
    return false;
  }
  // No creation time or encoder version string: the same input gives the same bytes.
  s->format->flags |= AVFMT_FLAG_BITEXACT;

  s->video = Ffmpeg().avcodec_alloc_context3(h264);
  s->video->width = width;
  s->video->height = height;
  s->video->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one frame, so AddFrame can use the plain frame number as timestamp.
  s->video->time_base = AVRational{1, _fps};
  s->video->framerate = AVRational{_fps, 1};
  // Sets a key frame at least every two seconds, for example every 60 frames at 30 a second.
  s->video->gop_size = _fps * 2;
  // MP4 keeps the codec setup in the file header, so the encoder must put it in its extradata. The
  // flag has to be set before avcodec_open2, and the parameters are copied to the stream after it,
  // when the extradata exists.
  s->video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER | AV_CODEC_FLAG_BITEXACT;
  Ffmpeg().av_opt_set(s->video->priv_data, "preset", "veryfast", 0);
  Ffmpeg().av_opt_set(s->video->priv_data, "crf", "18", 0);
  if ((r = Ffmpeg().avcodec_open2(s->video, h264, nullptr)) < 0) {
    error = "cannot start the H.264 encoder: " + AvError(r);
    return false;
  }
  s->videoStream = Ffmpeg().avformat_new_stream(s->format, nullptr);
  Ffmpeg().avcodec_parameters_from_context(s->videoStream->codecpar, s->video);
  s->videoStream->time_base = s->video->time_base;
  s->videoStream->avg_frame_rate = AVRational{_fps, 1};

  s->audio = Ffmpeg().avcodec_alloc_context3(aac);
  s->audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
  s->audio->sample_rate = kSampleRate;
  Ffmpeg().av_channel_layout_default(&s->audio->ch_layout, 2);
  s->audio->bit_rate = 160000;
  s->audio->time_base = AVRational{1, kSampleRate};
  s->audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER | AV_CODEC_FLAG_BITEXACT;
  if ((r = Ffmpeg().avcodec_open2(s->audio, aac, nullptr)) < 0) {
    error = "cannot start the AAC encoder: " + AvError(r);
    return false;
  }
  s->audioStream = Ffmpeg().avformat_new_stream(s->format, nullptr);
  Ffmpeg().avcodec_parameters_from_context(s->audioStream->codecpar, s->audio);
  s->audioStream->time_base = s->audio->time_base;

  // The file is opened only after both encoders have started, so a missing or failing encoder
  // leaves an existing file untouched.
  if ((r = Ffmpeg().avio_open(&s->format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
    error = "cannot write the video file '" + path + "': " + AvError(r);
    return false;
  }
  s->fileOpen = true;
  if ((r = Ffmpeg().avformat_write_header(s->format, nullptr)) < 0) {
    error = "cannot write to '" + path + "': " + AvError(r);
    return false;
  }
  s->headerWritten = true;

  s->picture = Ffmpeg().av_frame_alloc();
  s->picture->format = AV_PIX_FMT_YUV420P;
  s->picture->width = width;
  s->picture->height = height;
  Ffmpeg().av_frame_get_buffer(s->picture, 0);
  s->sound = Ffmpeg().av_frame_alloc();
  s->sound->format = AV_SAMPLE_FMT_FLTP;
  s->sound->sample_rate = kSampleRate;
  Ffmpeg().av_channel_layout_copy(&s->sound->ch_layout, &s->audio->ch_layout);
  // The encoder sets frame_size when it opens and expects that many samples per channel in each
  // frame.
  s->sound->nb_samples = s->audio->frame_size;
  Ffmpeg().av_frame_get_buffer(s->sound, 0);
  s->packet = Ffmpeg().av_packet_alloc();
  s->scale = Ffmpeg().sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                            SWS_BICUBIC | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!s->scale) {
    error = "cannot convert frames to YUV";
    return false;
  }
  _state = std::move(s);
  _frames = 0;
  return true;
}

bool VideoWriter::AddFrame(const engine::Image& frame, std::string& error) {
  State& s = *_state;
  if (frame.width != s.width || frame.height != s.height) {
    error = "frame " + std::to_string(_frames + 1) + " is " + std::to_string(frame.width) + "x" +
            std::to_string(frame.height) + ", the video " + std::to_string(s.width) + "x" + std::to_string(s.height);
    return false;
  }
  // The encoder may still refer to the previous picture; this gives the frame a buffer of its own
  // in that case, so a held-back picture is not overwritten.
  if (Ffmpeg().av_frame_make_writable(s.picture) < 0) {
    error = "out of memory";
    return false;
  }
  // The image is bottom row first: start at its last row and step backwards.
  const int stride = frame.width * 4;
  // A 4x2 image has a stride of 16 bytes: reading starts at byte 16 and the stride of -16 leads to
  // byte 0, which turns the picture upright.
  const std::uint8_t* top = frame.rgba.data() + static_cast<std::size_t>(stride) * (frame.height - 1);
  const std::uint8_t* planes[1] = {top};
  const int strides[1] = {-stride};
  Ffmpeg().sws_scale(s.scale, planes, strides, 0, frame.height, s.picture->data, s.picture->linesize);
  s.picture->pts = _frames;
  if (!s.Encode(s.video, s.videoStream, s.picture, error)) return false;
  ++_frames;
  return true;
}

bool VideoWriter::AddAudio(const float* left, const float* right, int samples, std::string& error) {
  State& s = *_state;
  s.pendingLeft.insert(s.pendingLeft.end(), left, left + samples);
  s.pendingRight.insert(s.pendingRight.end(), right, right + samples);
  return EncodeAudioFrames(false, error);
}

// Cuts the queue into full encoder frames. With 1500 samples waiting and a frame size of 1024, one
// frame goes out and 476 samples stay; with flush they go out too, followed by 548 zeros. The loop
// tests the left queue only, so both queues must have equal length.
bool VideoWriter::EncodeAudioFrames(bool flush, std::string& error) {
  State& s = *_state;
  const std::size_t frameSize = static_cast<std::size_t>(s.audio->frame_size);
  while (s.pendingLeft.size() >= frameSize || (flush && !s.pendingLeft.empty())) {
    const std::size_t n = std::min(frameSize, s.pendingLeft.size());
    if (Ffmpeg().av_frame_make_writable(s.sound) < 0) {
      error = "out of memory";
      return false;
    }
    auto* l = reinterpret_cast<float*>(s.sound->data[0]);
    auto* r = reinterpret_cast<float*>(s.sound->data[1]);
    // Clearing first makes the rest of a short last frame silent instead of repeating older
    // samples.
    std::fill(l, l + frameSize, 0.0f);
    std::fill(r, r + frameSize, 0.0f);
    std::copy_n(s.pendingLeft.begin(), n, l);
    std::copy_n(s.pendingRight.begin(), n, r);
    s.pendingLeft.erase(s.pendingLeft.begin(), s.pendingLeft.begin() + static_cast<std::ptrdiff_t>(n));
    s.pendingRight.erase(s.pendingRight.begin(), s.pendingRight.begin() + static_cast<std::ptrdiff_t>(n));
    // The timestamp counts samples, as the audio time base is one sample; padding counts as well.
    s.sound->pts = s.audioSamples;
    s.audioSamples += static_cast<std::int64_t>(frameSize);
    if (!s.Encode(s.audio, s.audioStream, s.sound, error)) return false;
  }
  return true;
}

bool VideoWriter::Close(std::string& error) {
  // Closing with nothing open succeeds, so a second call does no harm.
  if (!_state) return true;
  State& s = *_state;
  bool ok = true;
  // Silence up to the video's end, so both tracks are equally long.
  const std::int64_t wanted = static_cast<std::int64_t>(_frames) * kSampleRate / _fps;
  const std::int64_t have = s.audioSamples + static_cast<std::int64_t>(s.pendingLeft.size());
  if (wanted > have) {
    s.pendingLeft.resize(s.pendingLeft.size() + static_cast<std::size_t>(wanted - have), 0.0f);
    s.pendingRight.resize(s.pendingLeft.size(), 0.0f);
  }
  // The queued samples must go in before the null frames below, because an encoder takes no more
  // input once it is flushed.
  ok = EncodeAudioFrames(true, error);
  if (ok) ok = s.Encode(s.video, s.videoStream, nullptr, error);
  if (ok) ok = s.Encode(s.audio, s.audioStream, nullptr, error);
  if (ok && s.headerWritten) {
    // The trailer completes the MP4 index, so it comes after the last packets and before the reset
    // closes the file.
    const int r = Ffmpeg().av_write_trailer(s.format);
    if (r < 0) {
      error = "cannot finish '" + s.path + "': " + AvError(r);
      ok = false;
    }
  }
  // Runs after a failure too, so the file is closed and the encoders are freed either way.
  _state.reset();
  return ok;
}

}  // namespace app
