#pragma once
// RemoteConfigPlatformBase: one remote-configuration platform behind the
// RemoteConfigManager, chosen by full type name
// (Settings::RemoteConfigPlatformTypeName). A platform writes fetched
// values into the static fields of the remote-value classes before it
// calls RemoteFetched().
//
// The common machinery it offers:
//   GetStaticTypesWithAttribute  the static classes carrying the marker, in
//                                registration order
//   GetDefaultValuesDictionary   key (field name) -> default, in field
//                                order: bools as the integer 0/1, strings
//                                as text ("" for none), arrays as text;
//                                other types unconverted; a duplicate key
//                                is one error line and the first default
//                                stays
//   GetArrayDefaultData          an array as text, elements joined by '_'
//                                (bools "1"/"0", numbers in the C locale,
//                                strings trimmed)
//   ParseArrayData               the inverse: "" gives an empty array;
//                                pieces are split at every '_'; bool, int
//                                and float pieces lose all whitespace (a
//                                bool is true exactly when it reads as 1),
//                                string pieces are trimmed. A number that
//                                does not parse, or does not fit, reads
//                                as 0 (false).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/reflect/type_info.h"
#include "platform/reflect/variant.h"

namespace Quorvel::MarketingSDK::Core {

class Settings;

using RemoteDefaults = std::vector<std::pair<std::string, engine::Variant>>;

class RemoteConfigPlatformBase {
 public:
  static constexpr char ArraySeperatorChar = '_';

  RemoteConfigPlatformBase(engine::Component& monoHandler, const Core::Settings& settings)
      : _monoHandler(monoHandler), _settings(settings) {}
  virtual ~RemoteConfigPlatformBase() = default;
  RemoteConfigPlatformBase(const RemoteConfigPlatformBase&) = delete;

  // `firstSessionTime` in the yyMMddHHmm form.
  virtual void SetUserProperties(bool isFirstSession, long long firstSessionTime, const std::string& lastExperimentID) {}
  virtual void Initialize(bool dataSharable) = 0;
  virtual void DataSharableChanged(bool dataSharable) = 0;

  bool IsInitialized() const { return _isInitialized; }
  bool IsRemoteFetched() const { return _isRemoteFetched; }
  bool IsLoadingCompleted() const { return _isLoadingCompleted; }
  engine::Component& MonoHandler() const { return _monoHandler; }
  const Core::Settings& Settings() const { return _settings; }

  void InitializeFinished() {
    _isInitialized = true;
    OnInitializeFinished.Invoke();
  }
  void RemoteFetched() {
    _isRemoteFetched = true;
    OnRemoteFetched.Invoke();
  }
  void SetLoadingCompleted() { _isLoadingCompleted = true; }

  static std::vector<const engine::TypeInfo*> GetStaticTypesWithAttribute(const engine::TypeInfo& attributeType);
  static RemoteDefaults GetDefaultValuesDictionary(const std::vector<const engine::FieldInfo*>& fieldInfos);
  static std::string GetArrayDefaultData(const engine::FieldInfo& fieldInfo);
  // A list Variant of the field's element type; None for an unsupported
  // field type.
  static engine::Variant ParseArrayData(const engine::FieldInfo& fieldInfo, std::string_view arrayData);
  // The public static fields of every remote-value class, class by class.
  static std::vector<const engine::FieldInfo*> RemoteFields();

  engine::Event<> OnInitializeFinished;
  engine::Event<> OnRemoteFetched;

 private:
  engine::Component& _monoHandler;
  const Core::Settings& _settings;
  bool _isInitialized = false;
  bool _isRemoteFetched = false;
  bool _isLoadingCompleted = false;
};

}  // namespace Quorvel::MarketingSDK::Core
