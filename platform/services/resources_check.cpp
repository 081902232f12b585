/*
 * Lists the data files below a folder, then loads them one by one through Resources and gathers
 * their messages into one report. The root is set before the first Check, because names resolve
 * below it. A folder that cannot be read adds an error but counts no bad file.
 */
#include "platform/services/resources_check.h"

#include <algorithm>
#include <system_error>

#include "platform/services/resources.h"

namespace engine {
namespace {

constexpr const char* kLayersFile = "settings/physics_layers.json";

// The data files below `root` by asset name ("levels/leg_01"), sorted.
std::vector<std::string> DataFileNames(const std::filesystem::path& root, std::vector<std::string>& errors) {
  std::vector<std::string> names;
  std::error_code ec;
  auto it = std::filesystem::recursive_directory_iterator(root, std::filesystem::directory_options::skip_permission_denied, ec);
  if (ec) {
    errors.push_back(root.string() + ": cannot be read: " + ec.message());
    return names;
  }
  for (auto end = std::filesystem::recursive_directory_iterator(); it != end; it.increment(ec)) {
    if (ec) {
      errors.push_back(root.string() + ": cannot be read in full: " + ec.message());
      break;
    }
    // Kept apart from `ec`, so an entry whose type cannot be read is skipped without ending the
    // walk.
    std::error_code fileError;
    if (!it->is_regular_file(fileError) || it->path().extension() != ".json") continue;
    std::string name = it->path().lexically_relative(root).generic_string();
    if (name == kLayersFile) continue;
    // Cuts the five characters of ".json": "levels/leg_01.json" becomes "levels/leg_01", the form
    // Check takes.
    names.push_back(name.substr(0, name.size() - 5));
  }
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

DataCheckReport CheckDataFolder(const std::filesystem::path& root) {
  DataCheckReport report;
  Resources::SetRoot(root);
  for (const std::string& name : DataFileNames(root, report.errors)) {
    ++report.files;
    std::vector<std::string> lines = Resources::Check(name);
    if (lines.empty()) continue;
    ++report.badFiles;
    report.errors.insert(report.errors.end(), lines.begin(), lines.end());
  }
  return report;
}

}  // namespace engine
