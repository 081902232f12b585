#pragma once
// Asset: base of settings assets, records read from a data file in assets/
// into their registered type and shared by everything that loads them by
// name. The resource cache owns assets; others hold Ref<T> to them.

#include <string>
#include <vector>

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

  // A fault found when the loader finishes an asset: `field` is the path of
  // the field below the asset ("layers[0].states[2].motion"), empty for the
  // asset as a whole.
  struct LoadProblem {
    std::string field;
    std::string message;
  };
  // Called by the data-file loader once every field of the file is set and
  // every reference resolved, and only when the file has no error so far:
  // the asset builds what it derives from its fields and appends one
  // problem per fault. Any problem refuses the file; each is reported as
  // "file: asset Type, field 'path': message".
  virtual void OnLoaded(std::vector<LoadProblem>& problems) {}

 private:
  std::string _assetName;
};

}  // namespace engine
