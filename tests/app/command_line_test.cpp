/*
 * Feeds argument lists to app::ParseCommandLine and looks at the two sides of its result: options
 * when the list is accepted, an error text when it is refused. One test covers the values stored,
 * one an option whose argument may be left out, and one a table of lists that must fail. The lists
 * hold only the arguments, without a program name.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

TEST(CommandLine, ParsesEveryOption) {
  auto r = app::ParseCommandLine({"--headless", "--frames", "600", "--dt", "0.02", "--seed", "9", "--data-dir", "/tmp/d",
                                  "--autoplay", "6", "--input-script", "in.txt", "--screenshot", "out.png",
                                  "--log-file", "log.txt", "--trace", "--window", "720x1280", "--record", "out.mp4",
                                  "--save-input", "taps.txt", "--recording-settings", "rec.json", "--watch"});
  // Stops the test here on a refusal, since the next line dereferences the optional.
  ASSERT_TRUE(r.options) << r.error;
  const app::Options& o = *r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 600);
  EXPECT_FLOAT_EQ(o.dt, 0.02f);
  EXPECT_EQ(o.seed, 9u);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.autoplay, 6);
  EXPECT_EQ(o.inputScript, "in.txt");
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.logFile, "log.txt");
  EXPECT_TRUE(o.trace);
  EXPECT_EQ(o.windowWidth, 720);
  EXPECT_EQ(o.windowHeight, 1280);
  EXPECT_EQ(o.record, "out.mp4");
  EXPECT_EQ(o.saveInput, "taps.txt");
  EXPECT_EQ(o.recordingSettings, "rec.json");
  EXPECT_TRUE(o.watch);
}

TEST(CommandLine, CheckDataTakesAnOptionalFolder) {
  struct Case {
    std::vector<std::string> args;
    std::string dir;
    bool headless;
  };
  // The third case shows that a following option is not swallowed as the folder: the folder stays
  // empty and --headless still takes effect.
  for (const Case& c : {Case{{"--check-data"}, "", false}, Case{{"--check-data", "tests/data/broken"}, "tests/data/broken", false},
                        Case{{"--check-data", "--headless"}, "", true}}) {
    auto r = app::ParseCommandLine(c.args);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->checkData);
    EXPECT_EQ(r.options->checkDataDir, c.dir);
    EXPECT_EQ(r.options->headless, c.headless);
  }
}

TEST(CommandLine, RefusesBadInput) {
  // The table mixes unknown options, absent values, numbers out of range and trailing characters
  // as in 12x. The nan entry matters because nan <= 0 is false, so a plain range check would let
  // it through.
  const std::vector<std::vector<std::string>> bad = {
      {"--no-such-option"}, {"--frames"},        {"--frames", "-3"},   {"--frames", "12x"},
      {"--dt", "0"},        {"--dt", "nan"},     {"--seed", "-1"},     {"--autoplay", "0"},
      {"--window", "540"},  {"--window", "1x1"}, {"--data-dir", ""},   {"headless"},
      {"--record", "out.mp4"},  // a video needs the fixed frame time of a headless run
      {"--headless", "--record"}, {"--save-input"}, {"--recording-settings", ""},
      {"--missing-units"},  // a mode of --list-types
  };
  for (const auto& args : bad) {
    auto r = app::ParseCommandLine(args);
    EXPECT_FALSE(r.options) << args[0];
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace
