// quorvel-game --record, run as a program: the file read back with
// libavformat has both tracks, the window's size and one video frame per
// game frame; its last frame matches the --screenshot of the same frame;
// the same input gives the same bytes; bad paths fail with exit code 1.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

// Passed to the game as --frames and expected back as the number of video frames. The saved input
// checked below reaches frame 14, so the run must be longer than that.
constexpr int kFrames = 24;

fs::path Scratch() {
  // The process id keeps test programs running at the same time out of each other's folders.
  fs::path dir = fs::temp_directory_path() / ("quorvel-record-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

const std::string kTaps = QUORVEL_SOURCE_DIR "/tests/app/scripts/record_taps.txt";

// Runs the game headless for kFrames frames with the short recording
// settings, the input script `taps` and `extra` options; its exit code.
int RunGame(const fs::path& dir, const std::string& extra, const std::string& taps = kTaps) {
  const std::string here = QUORVEL_SOURCE_DIR "/tests/app";
  // The command goes through a shell, so callers must quote the paths they put in extra. Each run
  // overwrites err.txt, which therefore holds the messages of the latest run only.
  const std::string command = std::string("\"") + QUORVEL_GAME + "\" --headless --frames " + std::to_string(kFrames) +
                              " --seed 5 --data-dir \"" + (dir / "data").string() + "\" --recording-settings " + here +
                              "/recording/short_recording.json --input-script \"" + taps + "\" " + extra + " >/dev/null 2>\"" + (dir / "err.txt").string() +
                              "\"";
  // Each run starts without the game data of the one before; leftover state could change the
  // picture and break the comparisons between runs.
  fs::remove_all(dir / "data");
  const int status = std::system(command.c_str());
  // system returns a wait status, not the exit code. A game ended by a signal gives -1, which
  // matches neither the 0 nor the 1 the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& path) {
  // Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Video {
  int width = 0, height = 0, videoFrames = 0;
  bool hasAudio = false;
  std::string audioCodec;
  double audioLevel = 0;              // mean absolute sample value of the decoded sound track
  std::vector<std::uint8_t> lastRgb;  // the last frame, RGB, top row first
};

// Reads `path` with libavformat and decodes both tracks.
Video ReadVideo(const fs::path& path) {
  Video v;
  AVFormatContext* format = nullptr;
  // On failure the caller gets an empty Video, whose zero frames then fail the test's checks.
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return v;
  avformat_find_stream_info(format, nullptr);
  const int vi = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int ai = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  // Slot 0 is for video and slot 1 for audio. A track that is not found leaves its slot null, and
  // the loops below skip it.
  AVCodecContext* decoders[2] = {nullptr, nullptr};
  for (int k = 0; k < 2; ++k) {
    const int index = k == 0 ? vi : ai;
    if (index < 0) continue;
    const AVCodecParameters* par = format->streams[index]->codecpar;
    decoders[k] = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
    avcodec_parameters_to_context(decoders[k], par);
    avcodec_open2(decoders[k], nullptr, nullptr);
  }
  v.hasAudio = ai >= 0;
  if (ai >= 0) v.audioCodec = avcodec_get_name(format->streams[ai]->codecpar->codec_id);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  double levelSum = 0;
  long long levelCount = 0;
  // One packet may yield no frame or several, so this takes frames until the decoder has none
  // ready. Slot 0 counts pictures, slot 1 adds up sound.
  auto drain = [&](int k) {
    while (avcodec_receive_frame(decoders[k], frame) >= 0) {
      if (k == 0) {
        ++v.videoFrames;
        v.width = frame->width;
        v.height = frame->height;
        // Every picture replaces the one before, so the last decoded frame is what remains.
        v.lastRgb.assign(static_cast<std::size_t>(frame->width) * frame->height * 3, 0);
        SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                         frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr,
                                         nullptr);
        std::uint8_t* planes[1] = {v.lastRgb.data()};
        // Rows are packed without padding, the same layout stb_image returns, so the test can
        // compare the two buffers byte by byte.
        const int strides[1] = {frame->width * 3};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
        sws_freeContext(sws);
      } else if (frame->format == AV_SAMPLE_FMT_FLTP) {
        // In planar float each channel has its own plane, and only the first is measured. Absolute
        // values are summed because positive and negative samples would otherwise cancel out.
        const auto* left = reinterpret_cast<const float*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i) levelSum += std::abs(left[i]);
        levelCount += frame->nb_samples;
      }
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    const int k = packet->stream_index == vi ? 0 : packet->stream_index == ai ? 1 : -1;
    if (k >= 0 && decoders[k] && avcodec_send_packet(decoders[k], packet) >= 0) drain(k);
    // Done for skipped packets too, since each read hands over a reference that has to be
    // released.
    av_packet_unref(packet);
  }
  for (int k = 0; k < 2; ++k)
    if (decoders[k]) {
      // A null packet tells the decoder that the input has ended, so it gives out the frames it
      // still holds. Without this the count could fall short and lastRgb could be an earlier
      // frame.
      avcodec_send_packet(decoders[k], nullptr);
      drain(k);
      avcodec_free_context(&decoders[k]);
    }
  v.audioLevel = levelCount ? levelSum / static_cast<double>(levelCount) : 0;
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&format);
  return v;
}

class RecordTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(dir); }
  // Set up anew for each test, because the fixture is constructed per test. TearDown removes the
  // folder, so files do not carry over.
  fs::path dir = Scratch();
};

TEST_F(RecordTest, TheFileHoldsEveryFrameAtTheWindowSizeAndItsLastFrameIsTheScreenshot) {
  ASSERT_EQ(RunGame(dir, "--record \"" + (dir / "a.mp4").string() + "\""), 0) << ReadAll(dir / "err.txt");
  // Video and screenshot come from two separate runs. Comparing them relies on the same seed and
  // taps producing the same frames.
  ASSERT_EQ(RunGame(dir, "--screenshot \"" + (dir / "shot.png").string() + "\""), 0) << ReadAll(dir / "err.txt");
  const Video v = ReadVideo(dir / "a.mp4");
  EXPECT_EQ(v.videoFrames, kFrames);
  EXPECT_EQ(v.width, 540);
  EXPECT_EQ(v.height, 960);
  EXPECT_TRUE(v.hasAudio);
  EXPECT_EQ(v.audioCodec, "aac");
  EXPECT_GT(v.audioLevel, 0.001) << "the music and the two clips should be heard";

  int w = 0, h = 0, channels = 0;
  // The last argument forces three channels even if the file has alpha; channels only reports what
  // the file held.
  stbi_uc* shot = stbi_load((dir / "shot.png").c_str(), &w, &h, &channels, 3);
  ASSERT_NE(shot, nullptr);
  // These must stop the test, because the loop below uses one index for both buffers.
  ASSERT_EQ(w, v.width);
  ASSERT_EQ(h, v.height);
  ASSERT_EQ(v.lastRgb.size(), static_cast<std::size_t>(w) * h * 3);
  double squared = 0;
  for (std::size_t i = 0; i < v.lastRgb.size(); ++i) {
    const double d = static_cast<double>(v.lastRgb[i]) - shot[i];
    squared += d * d;
  }
  stbi_image_free(shot);
  const double mse = squared / static_cast<double>(v.lastRgb.size());
  // Video compression loses detail, so the pictures are compared by signal-to-noise ratio. The
  // limit of 32 dB allows a mean squared error of about 41, or roughly 6.4 levels out of 255.
  // Identical pictures would divide by zero and get 99 instead.
  const double psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
  EXPECT_GT(psnr, 32.0) << "frame " << kFrames << " of the video against the screenshot of that frame";
}

// Files a and b come from the same script, and c from the input saved during a. All three use the
// fixed seed in RunGame, so any difference points to the game, the encoder or the saved script.
TEST_F(RecordTest, TheSameInputAndSeedGiveTheSameFileAndASavedSessionReplaysIt) {
  const fs::path saved = dir / "saved.txt";
  ASSERT_EQ(RunGame(dir, "--record \"" + (dir / "a.mp4").string() + "\" --save-input \"" + saved.string() + "\""), 0)
      << ReadAll(dir / "err.txt");
  ASSERT_EQ(RunGame(dir, "--record \"" + (dir / "b.mp4").string() + "\""), 0) << ReadAll(dir / "err.txt");
  // The session's own input, written and played back, makes the same video.
  ASSERT_EQ(RunGame(dir, "--record \"" + (dir / "c.mp4").string() + "\"", saved.string()), 0)
      << ReadAll(dir / "err.txt");
  const std::string a = ReadAll(dir / "a.mp4");
  // Unreadable files read as empty strings, and three of those would be equal, so this check keeps
  // the comparisons meaningful.
  EXPECT_FALSE(a.empty());
  // Compared inside EXPECT_TRUE so that a failure does not print whole video files.
  EXPECT_TRUE(a == ReadAll(dir / "b.mp4"));
  EXPECT_TRUE(a == ReadAll(dir / "c.mp4"));
  const std::string script = ReadAll(saved);
  // The line breaks at both ends pin complete lines: without the first, a search for 3 down would
  // also match 13 down.
  for (const char* line : {"\n3 down 100 200\n", "\n6 move 300 500\n", "\n9 up 300 500\n", "\n14 down 400 700\n"})
    EXPECT_NE(script.find(line), std::string::npos) << line << " in:\n" << script;
}

TEST_F(RecordTest, AnUnwritablePathFailsWithExitCodeOneAndSaysWhy) {
  // Expecting exactly 1 separates a reported error from a crash, which RunGame returns as -1.
  EXPECT_EQ(RunGame(dir, "--record /nonexistent-dir/x.mp4"), 1);
  EXPECT_NE(ReadAll(dir / "err.txt").find("cannot write the video file '/nonexistent-dir/x.mp4'"), std::string::npos)
      << ReadAll(dir / "err.txt");
  EXPECT_EQ(RunGame(dir, "--save-input /nonexistent-dir/taps.txt"), 1);
  // The second run has rewritten err.txt, so this message cannot come from the failed recording
  // above.
  EXPECT_NE(ReadAll(dir / "err.txt").find("cannot write the input script"), std::string::npos);
}

}  // namespace
