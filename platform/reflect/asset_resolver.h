#pragma once
// AssetResolver: how a data file's references to assets ("prefab:levels/leg_01",
// "asset:levels/level_01") become objects. The resource cache implements it;
// tests use a map.

#include <string>
#include <string_view>

namespace engine {

class Object;

class AssetResolver {
 public:
  virtual ~AssetResolver() = default;
  // The object behind `scheme`:`name` ("prefab" gives a template's root
  // GameObject, "asset" a settings asset), loading it when needed. The
  // result stays alive at least as long as the loaded file that refers to
  // it is in use. On failure returns nullptr and sets `error` to what went
  // wrong ("no asset named ..."; the nested file's own message when that
  // file is bad).
  virtual Object* Resolve(std::string_view scheme, std::string_view name, std::string& error) = 0;
  // The text of the data file `name` ("levels/can_base"), for template
  // instances. False with `error` set when there is none or it cannot be
  // read; by default no file can.
  virtual bool ReadDataFile(std::string_view name, std::string& text, std::string& error) {
    (void)name;
    (void)text;
    error = "no data files can be read here";
    return false;
  }
};

}  // namespace engine
