#pragma once
// SdkFixture: a test world with an in-memory store and a settings asset of
// the test's own, written to a fresh assets folder (the SDK's templates and
// the sprites they use are linked in from the source tree), and the facade
// built on demand.

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <string>

#include <nlohmann/json.hpp>

#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/services/player_prefs.h"
#include "platform/services/resources.h"
#include "tests/support/test_world.h"

namespace sdk_test {

namespace fs = std::filesystem;
using Quorvel::MarketingSDK::Core::MarketingSDK;
using Quorvel::MarketingSDK::Core::SDKLog;
using Quorvel::MarketingSDK::Core::LogLevel;

class SdkFixture {
 public:
  // `fields` override the shipped asset's fields.
  // `openStore` false: the test keeps a store of its own open across fixtures.
  explicit SdkFixture(const nlohmann::json& fields = nlohmann::json::object(), bool openStore = true)
      : _ownsStore(openStore) {
    if (openStore) engine::PlayerPrefs::OpenInMemory();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    root = fs::temp_directory_path() / ("sdk-test-" + std::to_string(::getpid()) + "-" + std::to_string(++Serial()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path source = QUORVEL_SOURCE_DIR "/assets";
    fs::create_directory_symlink(source / "sdk", root / "sdk");
    fs::create_directory_symlink(source / "sprites", root / "sprites");
    std::ifstream in(source / "MarketingSettings.json");
    nlohmann::json asset = nlohmann::json::parse(in);
    asset["fields"]["LogLevel"] = "Debug";
    for (auto it = fields.begin(); it != fields.end(); ++it) asset["fields"][it.key()] = *it;
    WriteSettings(asset);
    engine::Resources::SetRoot(root);
  }

  ~SdkFixture() {
    // The facade goes before its settings.
    if (MarketingSDK* sdk = MarketingSDK::Instance()) engine::DestroyImmediate(sdk->gameObject());
    engine::Resources::SetRoot(QUORVEL_SOURCE_DIR "/assets");
    if (_ownsStore) engine::PlayerPrefs::Close();
    engine::Time::SetTimeScale(1);
    SDKLog::SetLogLevel(LogLevel::Error);
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  void WriteSettings(const nlohmann::json& asset) const {
    std::ofstream(root / "MarketingSettings.json") << asset.dump(1);
  }

  // The facade on a root object, woken as a loaded scene wakes it.
  MarketingSDK& Build() {
    engine::GameObject& object = world.Create("MarketingSDK");
    return object.AddComponent<MarketingSDK>();
  }

  // Lines containing `text`, in order of writing.
  std::vector<std::string> Lines(std::string_view text) const {
    std::vector<std::string> out;
    for (const auto& line : world.logs())
      if (line.text.find(text) != std::string::npos) out.push_back(line.text);
    return out;
  }

 private:
  bool _ownsStore;
  std::unique_ptr<testing_support::TestWorld> _world = std::make_unique<testing_support::TestWorld>();

 public:
  testing_support::TestWorld& world = *_world;
  fs::path root;

 private:
  static int& Serial() {
    static int serial = 0;
    return serial;
  }
};

}  // namespace sdk_test
