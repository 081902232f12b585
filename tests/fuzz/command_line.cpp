// The command line over arbitrary arguments (the input split at NUL and
// newline bytes): parsing returns options or an error text, never both,
// and the options it returns are in range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\0' || c == '\n') args.emplace_back();
    else args.back() += c;
  }
  if (size == 0) args.clear();
  app::ParseResult result = app::ParseCommandLine(args);
  if (result.options.has_value() == !result.error.empty()) std::abort();
  if (result.options) {
    const app::Options& o = *result.options;
    if (o.frames < -1 || o.autoplay < -1) std::abort();
    if (!(o.dt > 0.0f)) std::abort();
    if (o.windowWidth <= 0 || o.windowHeight <= 0) std::abort();
  }
  return 0;
}
