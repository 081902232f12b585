/*
 * Keeps the table of layer names in effect and replaces it from JSON. Readers go through names(),
 * which loads the default file on first use. Load turns a file into text, and LoadFromText checks
 * all of it before touching the table, so a refused file changes nothing. An explicit load or
 * UseDefaults() also marks the table as loaded, which keeps the default file from being read over
 * it later.
 */
#include "platform/physics/physics_layers.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/asset_root.h"
#include "platform/core/log.h"

namespace engine {
namespace {

PhysicsLayers::Names MakeDefaults() {
  PhysicsLayers::Names n;
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
  n[8] = "Stairs";
  n[9] = "Reward";
  n[10] = "Player";
  n[11] = "Ground";
  return n;
}

struct State {
  // Starts with the built-in names, so a missing or refused file still leaves a usable table.
  PhysicsLayers::Names names = MakeDefaults();
  bool loaded = false;
};

State& GetState() {
  static State state;
  return state;
}

void EnsureLoaded() {
  State& s = GetState();
  if (s.loaded) return;
  // Set before the file is tried, so a missing one is warned about once and not looked for on
  // every lookup.
  s.loaded = true;
  const std::string path = PhysicsLayers::DefaultPath();
  std::ifstream file(path);
  if (!file) {
    Debug::LogWarning("PhysicsLayers: no layer settings at '" + path + "'; using the built-in layers");
    return;
  }
  // A damaged file is reported by Load and leaves the built-in names.
  (void)PhysicsLayers::Load(path);
}

// Always returns false, so a caller can log and fail in one return statement.
bool Refuse(std::string_view source, const std::string& what) {
  Debug::LogError("PhysicsLayers: '" + std::string(source) + "' refused: " + what);
  return false;
}

}  // namespace

const PhysicsLayers::Names& PhysicsLayers::Defaults() {
  static const Names defaults = MakeDefaults();
  return defaults;
}

const PhysicsLayers::Names& PhysicsLayers::names() {
  EnsureLoaded();
  return GetState().names;
}

int PhysicsLayers::Find(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const Names& n = names();
  for (int i = 0; i < kCount; ++i)
    if (n[i] == name) return i;
  return -1;
}

std::string PhysicsLayers::DefaultPath() {
  return (DefaultAssetRoot() / "settings" / "physics_layers.json").string();
}

void PhysicsLayers::UseDefaults() {
  State& s = GetState();
  s.loaded = true;
  s.names = MakeDefaults();
}

bool PhysicsLayers::Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    // A failed explicit load counts as loaded too; otherwise the next lookup would go on to read
    // the default file.
    GetState().loaded = true;
    return Refuse(path, "the file cannot be opened");
  }
  std::ostringstream text;
  text << file.rdbuf();
  return LoadFromText(text.str(), path);
}

bool PhysicsLayers::LoadFromText(std::string_view text, std::string_view source) {
  State& s = GetState();
  s.loaded = true;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Refuse(source, "not valid JSON");
  if (!doc.is_object() || !doc.contains("layers")) return Refuse(source, "expected an object with a \"layers\" array");
  const nlohmann::json& layers = doc["layers"];
  if (!layers.is_array()) return Refuse(source, "\"layers\" is not an array");
  // Checked before the copy below, which would run past the fixed array.
  if (layers.size() > static_cast<std::size_t>(kCount))
    return Refuse(source, "\"layers\" has " + std::to_string(layers.size()) + " entries, at most 32 are allowed");

  Names parsed;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const std::string where = "layer " + std::to_string(i);
    if (!layers[i].is_string()) return Refuse(source, where + " is not a string");
    parsed[i] = layers[i].get<std::string>();
  }
  const Names& builtIn = Defaults();
  // A list that is too short fails here as well: with three entries, layer 4 stays empty and is
  // not "Water".
  for (int i : {0, 1, 2, 4, 5})
    if (parsed[i] != builtIn[i])
      return Refuse(source, "layer " + std::to_string(i) + " is built in and must be named \"" + builtIn[i] + "\"");
  // Compares each pair once, so the message names the later layer as the repeat. Unnamed layers
  // may repeat.
  for (int i = 0; i < kCount; ++i)
    for (int j = 0; j < i; ++j)
      if (!parsed[i].empty() && parsed[i] == parsed[j])
        return Refuse(source, "layer " + std::to_string(i) + " repeats the name \"" + parsed[i] + "\" of layer " +
                                  std::to_string(j));
  s.names = std::move(parsed);
  return true;
}

}  // namespace engine
