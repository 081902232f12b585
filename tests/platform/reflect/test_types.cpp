/*
 * Binds the test types to dotted names in the reflection registry: each QUORVEL_TYPE block uses
 * `type` to describe what can be reached by name, such as fields, methods, a base or constructors.
 * The registry and catalogue tests look types up by these exact strings and also check the order
 * of fields and subclasses, so renaming or reordering entries changes their results. Calls() holds
 * the one log that the Recorder methods append to and the method test compares.
 */
#include "tests/platform/reflect/test_types.h"

#include "platform/reflect/type_builder.h"

namespace reflect_test {

// The static local is built on the first call, so the log exists whenever a method first writes to
// it. It is returned by reference so that a test can clear it as well as read it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

QUORVEL_ENUM(Mood, "Quorvel.Tests.Mood", Calm, Happy, Angry);

QUORVEL_TYPE(Answer, "Quorvel.Tests.Answer") { QUORVEL_FIELDS(type, next, text, mood, delays, onSelect); }

// `alive` is not listed, and the field test expects a lookup of it to give null. `version` is
// const, so it can be read by name but not written.
QUORVEL_TYPE(Mover, "Quorvel.Tests.Mover") {
  QUORVEL_FIELDS(type, speed, count, stamp, loop, label, mood, tint, offset, turn, target, prefab, partner,
                 waypoints, answers, names, flags, onArrive, version);
}

QUORVEL_TYPE(FastMover, "Quorvel.Tests.FastMover") {
  // Mover's fields come in through the base, ahead of `boost`, so they are not listed again here.
  type.Base<Mover>();
  QUORVEL_FIELDS(type, boost);
}

QUORVEL_TYPE(Link, "Quorvel.Tests.Link") {
  QUORVEL_REQUIRED_FIELDS(type, name);
  QUORVEL_FIELDS(type, weight);
}

QUORVEL_TYPE(Anchor, "Quorvel.Tests.Anchor") {
  QUORVEL_REQUIRED_FIELDS(type, target);
  type.Field("reach", &Anchor::reach).Unit("m");
  QUORVEL_FIELDS(type, links);
}

QUORVEL_TYPE(Recorder, "Quorvel.Tests.Recorder") {
  // Play is overloaded, so its plain address would be ambiguous: each cast picks one signature.
  // Revert is private and can be named here only because of QUORVEL_REFLECTED in the class.
  type.Method("Ping", &Recorder::Ping)
      .Method("Count", &Recorder::Count)
      .Method("Scale", &Recorder::Scale)
      .Method("Flag", &Recorder::Flag)
      .Method("Say", &Recorder::Say)
      .Method("Shout", &Recorder::Shout)
      .Method("Feel", &Recorder::Feel)
      .Method("Look", &Recorder::Look)
      .Method("Meet", &Recorder::Meet)
      .Method("Twice", &Recorder::Twice)
      .Method("Play", static_cast<void (Recorder::*)()>(&Recorder::Play))
      .Method("Play", static_cast<void (Recorder::*)(const std::string&)>(&Recorder::Play))
      .StaticMethod("Announce", &Recorder::Announce)
      .Method("Revert", &Recorder::Revert);
}

QUORVEL_TYPE(PlatformSettings, "Quorvel.Tests.PlatformSettings") { QUORVEL_FIELDS(type, id); }

QUORVEL_TYPE(AdPlatformBase, "Quorvel.Tests.Ads.AdPlatformBase") {}

QUORVEL_TYPE(Unrelated, "Quorvel.Tests.Unrelated") {}

QUORVEL_TYPE(RemoteConfigDefinitionClassAttribute, "Quorvel.Tests.RemoteConfigDefinitionClassAttribute") {}

QUORVEL_TYPE(RemoteValues, "Quorvel.Tests.RemoteValues") {
  type.StaticClass()
      .Attribute<RemoteConfigDefinitionClassAttribute>()
      .StaticField("TargetFrameRate", &RemoteValues::TargetFrameRate)
      .StaticField("Ratio", &RemoteValues::Ratio)
      .StaticField("Enabled", &RemoteValues::Enabled)
      .StaticField("Label", &RemoteValues::Label)
      .StaticField("Steps", &RemoteValues::Steps)
      .StaticField("DefaultMood", &RemoteValues::DefaultMood)
      .StaticField("Fixed", &RemoteValues::Fixed);
}

QUORVEL_TYPE(PlainStatics, "Quorvel.Tests.PlainStatics") {
  type.StaticClass().StaticField("Value", &PlainStatics::Value);
}

QUORVEL_TYPE(Tuning, "Quorvel.Tests.Tuning") {
  QUORVEL_FIELDS(type, level, gravity, prefab, mover, ids);
  // The catalogue prints "(secret)" for this field where the default of 0 would otherwise stand.
  type.Field("pin", &Tuning::pin).Secret();
  type.Field("stages", &Tuning::stages).OmitUnloadable();
}

}  // namespace reflect_test

namespace Quorvel::Tests::Ads {

// Registered before LoudAdPlatform, and InheritedTypes reports subclasses in that order. The
// constructor arguments match by position: component first, then settings.
QUORVEL_TYPE(DummyAdPlatform, "Quorvel.Tests.Ads.DummyAdPlatform") {
  type.Base<reflect_test::AdPlatformBase>().Constructor<engine::Component&, reflect_test::PlatformSettings&>();
}

QUORVEL_TYPE(LoudAdPlatform, "Quorvel.Tests.Ads.LoudAdPlatform") {
  type.Base<DummyAdPlatform>().Constructor<engine::Component&, reflect_test::PlatformSettings&>();
}

}  // namespace Quorvel::Tests::Ads
