/*
 * Supplies the sample types that the reflection tests register and inspect: components, plain
 * records, an asset, static classes and a small hierarchy of ad platforms. The components and the
 * asset carry public fields of many kinds, while Recorder turns each logged call into a line in
 * Calls(), so a test can tell which method ran, on which object and with what argument. The
 * platform classes report through Kind() which one was built by name. Calls(), the static fields
 * and the LiveCount counter are shared by the whole process, so tests that change them have to
 * clear or restore them.
 */
#pragma once
// Types registered for the reflection tests (test_types.cpp).

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/reflect/asset.h"
#include "platform/reflect/designer_event.h"
#include "platform/reflect/reflected.h"

namespace reflect_test {

// Required fields: `target`, and `name` in each link.
struct Link {
  std::string name;
  int weight = 1;
};
class Anchor : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  float reach = 1.0f;  // metres
  std::vector<Link> links;
};

// Every call a test type receives, in order: "Recorder.Ping", "Recorder.Count 3".
std::vector<std::string>& Calls();

// The values are 0, 1 and 2 in this order. Recorder::Feel logs the number, so "Angry" passed by
// name appears as "Feel 2".
enum class Mood { Calm, Happy, Angry };

struct Answer {
  int next = 0;
  std::string text;
  Mood mood = Mood::Calm;
  std::vector<float> delays;
  engine::DesignerEvent onSelect;
};

// Counts the live instances of the type holding it (copies included).
struct LiveCount {
  LiveCount() { ++live; }
  // Copies have to count too because their destructors also run: an original and one copy make 2,
  // and destroying both brings the count back to 0.
  LiveCount(const LiveCount&) { ++live; }
  ~LiveCount() { --live; }
  // A single counter for all holders. A FastMover is counted as well, through its Mover part.
  static inline int live = 0;
};

class Mover : public engine::Component {
 public:

  float speed = 1.0f;  // metres per second
  int count = 0;
  std::int64_t stamp = 0;
  bool loop = false;
  std::string label;
  Mood mood = Mood::Calm;
  engine::Color tint;
  engine::Vector3 offset{0};
  engine::Quaternion turn{1, 0, 0, 0};
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::GameObject> prefab;
  engine::Ref<Mover> partner;
  std::vector<engine::Ref<engine::Transform>> waypoints;
  std::vector<Answer> answers;
  std::vector<std::string> names;
  std::vector<bool> flags;
  engine::DesignerEvent onArrive;
  const int version = 2;
  LiveCount alive;
};

class FastMover : public Mover {
 public:
  float boost = 2.0f;
};

class Recorder : public engine::Component {
  // Lets the registration in test_types.cpp take the address of the private Revert.
  QUORVEL_REFLECTED(Recorder);

 public:
  void Ping() { Calls().push_back(name() + ".Ping"); }
  void Count(int n) { Calls().push_back(name() + ".Count " + std::to_string(n)); }
  // std::to_string writes six decimals, so 0.5 is logged as "0.500000".
  void Scale(float f) { Calls().push_back(name() + ".Scale " + std::to_string(f)); }
  // The parentheses are needed because + binds tighter than ?:.
  void Flag(bool b) { Calls().push_back(name() + std::string(".Flag ") + (b ? "true" : "false")); }
  void Say(const std::string& s) { Calls().push_back(name() + ".Say " + s); }
  // A string_view is copied to a string first, since it cannot be relied on to join a std::string
  // with +.
  void Shout(std::string_view s) { Calls().push_back(name() + ".Shout " + std::string(s)); }
  void Feel(Mood m) { Calls().push_back(name() + ".Feel " + std::to_string(static_cast<int>(m))); }
  // A pointer parameter may be null and is then logged as "null". Meet takes a reference instead,
  // so a call without an object has to be refused before it gets there.
  void Look(engine::Transform* t) { Calls().push_back(name() + ".Look " + (t ? t->gameObject().name() : "null")); }
  void Meet(Recorder& other) { Calls().push_back(name() + ".Meet " + other.name()); }
  // Logs nothing: its result is checked through the out argument of Invoke.
  int Twice(int n) const { return 2 * n; }
  // Overloads: the argument picks one.
  void Play() { Calls().push_back(name() + ".Play"); }
  void Play(const std::string& clip) { Calls().push_back(name() + ".Play " + clip); }
  // There is no object whose name could lead the line, so it starts with the class name.
  static void Announce(int n) { Calls().push_back("Recorder::Announce " + std::to_string(n)); }

 private:
  void Revert() { Calls().push_back(name() + ".Revert"); }
};

// Plain classes built by name with constructor arguments.
struct PlatformSettings {
  std::string id = "default";
};

class AdPlatformBase {
 public:
  // Keeps only the addresses of both arguments and owns neither, so host and settings must outlive
  // the platform.
  AdPlatformBase(engine::Component& host, PlatformSettings& settings) : host(&host), settings(&settings) {}
  // Needed so that a derived platform held by a base pointer is destroyed as its own type.
  virtual ~AdPlatformBase() = default;
  // Pure, which makes the class abstract: building it by name must give an empty result.
  virtual std::string Kind() const = 0;
  engine::Component* host;
  PlatformSettings* settings;
};

class Unrelated {
 public:
  // Shares no base with the ad platforms, so asking for a platform as an Unrelated must fail.
  virtual ~Unrelated() = default;
};

struct RemoteConfigDefinitionClassAttribute {};

// Static class of remote values.
struct RemoteValues {
  // These variables keep what a test writes into them, so each test puts the starting values back.
  static inline int TargetFrameRate = 60;
  static inline float Ratio = 0.5f;
  static inline bool Enabled = true;
  static inline std::string Label = "a";
  static inline std::vector<float> Steps = {0.2f, 0.15f, 0.1f};
  static inline Mood DefaultMood = Mood::Happy;
  static inline const int Fixed = 3;
};

// A static class without the marker.
struct PlainStatics {
  static inline int Value = 1;
};

class Tuning : public engine::Asset {
 public:
  int level = 1;
  float gravity = -9.81f;  // m/s^2
  engine::Ref<engine::GameObject> prefab;
  engine::Ref<Mover> mover;
  std::vector<int> ids;
  int pin = 0;  // a secret: messages never show its value
  std::vector<engine::Ref<engine::GameObject>> stages;  // entries that cannot be loaded are left out
};

}  // namespace reflect_test

namespace Quorvel::Tests::Ads {

class DummyAdPlatform : public reflect_test::AdPlatformBase {
 public:
  using AdPlatformBase::AdPlatformBase;
  std::string Kind() const override { return "dummy"; }
};

// Two levels below AdPlatformBase, which lets the tests check indirect inheritance. Its second
// override of Kind() shows that the most derived class was really built.
class LoudAdPlatform : public DummyAdPlatform {
 public:
  using DummyAdPlatform::DummyAdPlatform;
  std::string Kind() const override { return "loud"; }
};

}  // namespace Quorvel::Tests::Ads
