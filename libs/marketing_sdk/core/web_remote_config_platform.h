#pragma once
// WebRemoteConfigPlatform: remote values from a JSON document at the
// settings' RemoteConfigURL ("Quorvel.MarketingSDK.Core.RemoteConfig.
// WebRemoteConfigPlatform" in RemoteConfigPlatformTypeName).
//
// Document: one JSON object, key = field name of a remote-value class,
//   {"InterstitialCooldown": 10, "TargetFrameRate": 30, "ExperimentID": "b",
//    "BannerConversionValueFactors": [0.3, 0.2]}
// bool fields take true/false or 0/1; int fields an integer that fits;
// float fields any number; string fields a string; array fields a JSON
// array of their element type or the array text of the defaults table
// ("0.3_0.2"). Every other key, and a value of the wrong type, keeps the
// field's default with one error line naming the key.
//
// Fetch: on Initialize. https:// and http:// go through the engine's HTTP
// GET (Settings::RemoteConfigTimeout for the whole exchange, the
// connection within min(5 s, timeout), Settings::RemoteConfigMaxBytes for
// the body, no downgrade from https to http on redirects); file:// reads an
// absolute path with the same size cap. The fields are written, then
// RemoteFetched() is called. A failed fetch or a document that is not a
// JSON object keeps every default with one error line (the address without
// its query and user info) and reports nothing fetched, so the game's
// loading screen waits its one extension and goes on. An empty address
// keeps the defaults and reports fetched at once.

#include <string>
#include <string_view>

#include "libs/marketing_sdk/core/remote_config_platform_base.h"
#include "platform/routine/routine.h"
#include "platform/services/http_get.h"

namespace Quorvel::MarketingSDK::Core {

class WebRemoteConfigPlatform : public RemoteConfigPlatformBase {
 public:
  WebRemoteConfigPlatform(engine::Component& monoHandler, const Core::Settings& settings);
  ~WebRemoteConfigPlatform() override;

  void Initialize(bool dataSharable) override;
  void DataSharableChanged(bool) override {}

  // Writes the values of `document` into the remote fields; the number of
  // values applied, or -1 when the document is not a JSON object (one
  // error line each way; nothing is written then).
  static int ApplyDocument(std::string_view document, std::string_view source);

 private:
  engine::Routine Fetch(engine::HttpGetHandle request);
  void Finish(std::string_view document, std::string_view source);

  engine::HttpGetHandle _request;
};

}  // namespace Quorvel::MarketingSDK::Core
