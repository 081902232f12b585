#pragma once
// RecordingBrowser: a browser launcher for tests; it keeps every address it
// was asked to open and starts nothing.

#include <string>
#include <vector>

#include "platform/services/web.h"

namespace engine {

class RecordingBrowser : public BrowserLauncher {
 public:
  bool Launch(const std::string& url) override {
    opened.push_back(url);
    return true;
  }

  std::vector<std::string> opened;
};

}  // namespace engine
