/*
 * Implements the parts of the recording platforms that do not fit in the header: tracking live
 * instances, turning longer calls into text, and registering the types. The SDK can create these
 * platforms from the type names in its settings, so tests do not construct them. Constructors
 * publish the instance through static pointers and destructors withdraw it.
 */
#include "tests/libs/marketing_sdk/core/recording_platforms.h"

#include <algorithm>

#include "libs/marketing_sdk/core/settings.h"
#include "platform/reflect/type_builder.h"

namespace sdk_test {

using SdkSettings = Quorvel::MarketingSDK::Core::Settings;

RecordingAppTrackingPlatform::RecordingAppTrackingPlatform(engine::Component& m, const SdkSettings& s)
    : AppTrackingPlatformBase(m, s) {
  last = this;
}
RecordingAppTrackingPlatform::~RecordingAppTrackingPlatform() {
  // The pointer is cleared only if it still refers to this object, so an older platform that dies
  // late does not wipe out a newer one.
  if (last == this) last = nullptr;
}

RecordingAnalyticsPlatform::RecordingAnalyticsPlatform(engine::Component& m, const SdkSettings& s, bool late)
    : AnalyticsPlatformBase(m, s), _late(late) {
  all.push_back(this);
}
// Removal is by address, so other recorders that are still alive keep their places in the list.
RecordingAnalyticsPlatform::~RecordingAnalyticsPlatform() { std::erase(all, this); }

void RecordingAnalyticsPlatform::LogGenericEventWithParams(const std::string& key,
                                                           const AnalyticsParameters& parameters) {
  std::string line = "event " + key;
  // Parameters follow in their own order, so key "k" with a = 1 and b = 2 becomes "event k a=1
  // b=2".
  for (const auto& [name, value] : parameters) line += " " + name + "=" + value.ToString();
  calls.push_back(line);
}

void RecordingAnalyticsPlatform::LogLevelEvent(int index, const std::string& id, LevelStatus status,
                                               std::optional<float> time, const AnalyticsParameters& parameters) {
  // The time is cut to four characters, not rounded: 12.5 turns into "12.500000" and then "12.5".
  // A call without a time reads "absent", which keeps it apart from a time of zero.
  std::string line = "level " + std::to_string(index) + " " + id + " " +
                     Quorvel::MarketingSDK::Core::LevelStatusName(status) + " time=" +
                     (time ? std::to_string(*time).substr(0, 4) : std::string("absent"));
  for (const auto& [name, value] : parameters) line += " " + name + "=" + value.ToString();
  calls.push_back(line);
}

RelayAdPlatform::RelayAdPlatform(engine::Component& m, const SdkSettings& s) : AdPlatformBase(m, s) { last = this; }
RelayAdPlatform::~RelayAdPlatform() {
  if (last == this) last = nullptr;
}

QUORVEL_TYPE(RecordingAppTrackingPlatform, "Tests.RecordingAppTrackingPlatform") {
  type.Base<Quorvel::MarketingSDK::Core::AppTrackingPlatformBase>().Constructor<engine::Component&, const SdkSettings&>();
}
// Registered with two arguments, so the third constructor parameter keeps its default and the
// platform is ready at once.
QUORVEL_TYPE(RecordingAnalyticsPlatform, "Tests.RecordingAnalyticsPlatform") {
  type.Base<Quorvel::MarketingSDK::Core::AnalyticsPlatformBase>().Constructor<engine::Component&, const SdkSettings&>();
}
QUORVEL_TYPE(LateAnalyticsPlatform, "Tests.LateAnalyticsPlatform") {
  type.Base<RecordingAnalyticsPlatform>().Constructor<engine::Component&, const SdkSettings&>();
}
QUORVEL_TYPE(RelayAdPlatform, "Tests.RelayAdPlatform") {
  type.Base<Quorvel::MarketingSDK::Core::AdPlatformBase>().Constructor<engine::Component&, const SdkSettings&>();
}

}  // namespace sdk_test
