#pragma once
// Options of the in-game debug panel: a named container of sliders, toggles
// and buttons, each reading and writing the game's value through the
// functions it was given. The panel calls them on the main thread whenever
// it shows or edits an option; whoever registers a container removes it
// before the values its functions reach are destroyed.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class DebugOptionKind { Slider, Toggle, Button };

class DebugOption {
 public:
  // A float between `min` and `max` (min <= max).
  static DebugOption Slider(std::string name, float min, float max, std::function<float()> get,
                            std::function<void(float)> set);
  static DebugOption Toggle(std::string name, std::function<bool()> get, std::function<void(bool)> set);
  static DebugOption Button(std::string name, std::function<void()> press);

  DebugOptionKind kind() const { return _kind; }
  const std::string& name() const { return _name; }
  float min() const { return _min; }
  float max() const { return _max; }

  // Slider only.
  float GetFloat() const;
  // Slider only; `value` is clamped to [min, max].
  void SetFloat(float value) const;
  // Toggle only.
  bool GetBool() const;
  void SetBool(bool value) const;
  // Button only.
  void Press() const;

  // The current value as shown: "0.50", "on"/"off", or "" for a button.
  std::string ValueText() const;

 private:
  DebugOption(DebugOptionKind kind, std::string name) : _kind(kind), _name(std::move(name)) {}

  DebugOptionKind _kind;
  std::string _name;
  float _min = 0, _max = 1;
  std::function<float()> _getFloat;
  std::function<void(float)> _setFloat;
  std::function<bool()> _getBool;
  std::function<void(bool)> _setBool;
  std::function<void()> _press;
};

class DebugOptionsContainer {
 public:
  explicit DebugOptionsContainer(std::string name) : _name(std::move(name)) {}

  const std::string& name() const { return _name; }
  const std::vector<DebugOption>& options() const { return _options; }
  // The option called `name`, or nullptr.
  const DebugOption* Find(std::string_view name) const;

  // Adds an option at the end; names are unique within a container.
  DebugOptionsContainer& Add(DebugOption option);
  DebugOptionsContainer& AddSlider(std::string name, float min, float max, std::function<float()> get,
                                   std::function<void(float)> set) {
    return Add(DebugOption::Slider(std::move(name), min, max, std::move(get), std::move(set)));
  }
  DebugOptionsContainer& AddToggle(std::string name, std::function<bool()> get, std::function<void(bool)> set) {
    return Add(DebugOption::Toggle(std::move(name), std::move(get), std::move(set)));
  }
  DebugOptionsContainer& AddButton(std::string name, std::function<void()> press) {
    return Add(DebugOption::Button(std::move(name), std::move(press)));
  }

 private:
  std::string _name;
  std::vector<DebugOption> _options;
};

}  // namespace engine
