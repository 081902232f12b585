#pragma once
// Asset: base of settings assets, records read from a data file in assets/
// into their registered type and shared by everything that loads them by
// name. The resource cache owns assets; others hold Ref<T> to them.

#include <string>

#include "platform/core/object.h"

namespace engine {

class Asset : public Object {
 public:
  Asset() = default;
  Asset(const Asset&) = default;
  ~Asset() override = default;

  // The name it was loaded under ("MarketingSettings", "levels/level_01").
  const std::string& assetName() const { return _assetName; }
  void SetAssetName(std::string name) { _assetName = std::move(name); }

 private:
  std::string _assetName;
};

}  // namespace engine
