#pragma once
// ReadJson: parses JSON text into an ordered_json (members in file order)
// with a bound on nesting. It never recurses, takes time and memory linear
// in the text (also for objects with many members), and on failure says
// where in the document it stopped, so that the caller can name the object
// and field in its own terms.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One step from a container to a member (`key`) or an element (`index`).
struct JsonStep {
  bool isIndex = false;
  std::string key;
  std::size_t index = 0;
};

struct JsonReadError {
  enum class Kind { Syntax, NumberOutOfRange, TooDeep };
  Kind kind = Kind::Syntax;
  // Syntax: "parse error at line 2, column 11: syntax error while parsing
  // object key - unexpected ']'; expected string literal", never the text
  // last read (it may be part of a secret value).
  // NumberOutOfRange: "the number 1e400 is out of range".
  // TooDeep: "values nested deeper than 256 levels".
  std::string what;
  // The steps from the top value to the value that failed (for syntax
  // errors: to the container being read).
  std::vector<JsonStep> path;
};

// Parses `text` (one JSON value, nothing after it). Containers nested
// deeper than `maxDepth` (the top value is level 1) are refused. A key
// written twice in one object keeps its first place and its last value.
// On failure returns false; `root` then holds what was read so far, with
// every container along `error.path` in it.
bool ReadJson(std::string_view text, int maxDepth, nlohmann::ordered_json& root, JsonReadError& error);

}  // namespace engine
