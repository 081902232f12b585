#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/services/recording_browser.h"
#include "platform/services/web.h"
#include "platform/services/web_address.h"
#include "platform/services/xdg_open_launcher.h"
#include "tests/support/test_world.h"

namespace {

using engine::RecordingBrowser;
using engine::Web;
using engine::XdgOpenLauncher;
using testing_support::TestWorld;

TEST(Web, OnlyHttpAndHttpsAddressesAreOpened) {
  TestWorld world;
  auto& browser = Web::Current().UseLauncher<RecordingBrowser>();
  const char* refused[] = {
      "",
      "ftp://example.com/file",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "mailto:someone@example.com",
      "data:text/html,<b>hi</b>",
      "//example.com/no-scheme",
      "example.com",
      "httpx://example.com",
      "http:/example.com",
      "http://",
      "https://:443/no-host",
      "https://user@/no-host",
      "https://example.com/a b",
      "https://example.com/\n--new-window",
      "-https://example.com",
  };
  for (const char* url : refused) {
    world.ClearLogs();
    EXPECT_FALSE(engine::OpenURL(url)) << url;
    EXPECT_EQ(world.CountLogs(engine::LogType::Error), 1) << url;
    EXPECT_EQ(world.CountLogs("Web.OpenURL: refused"), 1) << url;
  }
  EXPECT_FALSE(engine::OpenURL(std::string(engine::kMaxWebAddressLength, 'a').replace(0, 8, "https://")
                                   .append("x")));
  EXPECT_TRUE(browser.opened.empty());

  const std::vector<std::string> accepted = {
      "https://example.com/terms",
      "http://example.com:8080/privacy?lang=en#top",
      "HTTPS://EXAMPLE.COM",
      "https://user@example.com/",
  };
  for (const auto& url : accepted) EXPECT_TRUE(engine::OpenURL(url)) << url;
  EXPECT_EQ(browser.opened, accepted) << "addresses are passed on unchanged";
}

TEST(WebAddress, LogLinesShowNoUserInfoQueryOrFragment) {
  struct Case {
    const char* url;
    const char* shown;
  };
  const Case cases[] = {
      {"https://example.com/terms", "https://example.com/terms"},
      {"https://example.com/v1/config?token=s3cret&x=1", "https://example.com/v1/config?..."},
      {"https://user:pa55@example.com:8443/a", "https://example.com:8443/a"},
      {"http://key@example.com?k=s3cret", "http://example.com?..."},
      {"https://example.com/page#access_token=s3cret", "https://example.com/page?..."},
      {"ftp://me:pa55@host/x?y", "ftp://host/x?..."},
      {"no scheme?pa55", "no scheme?..."},
      {"https://example.com/a\nb", "https://example.com/a?b"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::AddressForLog(c.url), c.shown) << c.url;
  EXPECT_EQ(engine::AddressForLog("https://example.com/\x01"), "https://example.com/?");

  TestWorld world;
  Web::Current().UseLauncher<RecordingBrowser>();
  EXPECT_FALSE(engine::OpenURL("javascript://user:pa55@x/?token=s3cret"));
  ASSERT_EQ(world.CountLogs("Web.OpenURL: refused"), 1);
  EXPECT_EQ(world.CountLogs("pa55"), 0);
  EXPECT_EQ(world.CountLogs("s3cret"), 0);
}

TEST(Web, HeadlessRunsOpenNoBrowser) {
  TestWorld world;  // headless
  EXPECT_TRUE(engine::OpenURL("https://example.com/terms"));
  EXPECT_EQ(world.CountLogs("Web: headless run; not opening https://example.com/terms"), 1);
}

// The launcher starts the program itself: no shell ever sees the address.
class XdgOpenLauncherTest : public ::testing::Test {
 protected:
  XdgOpenLauncherTest() {
    dir = std::filesystem::temp_directory_path() / ("quorvel_open_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    program = dir / "fake-opener";
    std::ofstream script(program);
    // Writes its argument count and each argument on a line of its own.
    script << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"" << (dir / "args").string()
           << "\"\n";
    script.close();
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  ~XdgOpenLauncherTest() override { std::filesystem::remove_all(dir); }

  std::vector<std::string> RecordedArgs() {
    std::ifstream in(dir / "args");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TestWorld world;
  std::filesystem::path dir, program;
};

TEST_F(XdgOpenLauncherTest, TheAddressIsTheProgramsOneArgument) {
  XdgOpenLauncher& launcher = Web::Current().UseLauncher<XdgOpenLauncher>(program.string());
  const std::string url = "https://example.com/a;touch${IFS}pwned;$(touch${IFS}pwned2)&b='c'|d`id`";
  ASSERT_TRUE(engine::OpenURL(url));
  EXPECT_EQ(launcher.WaitForAll(), 1);
  EXPECT_EQ(RecordedArgs(), (std::vector<std::string>{"1", url}));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned2"));
}

TEST_F(XdgOpenLauncherTest, AMissingOpenerIsReported) {
  Web::Current().UseLauncher<XdgOpenLauncher>((dir / "no-such-opener").string());
  EXPECT_FALSE(engine::OpenURL("https://example.com/"));
  EXPECT_EQ(world.CountLogs("Web.OpenURL: cannot start"), 1);
}

}  // namespace
