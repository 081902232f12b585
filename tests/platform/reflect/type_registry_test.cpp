/*
 * Checks the reflection registry and the type catalogue against the types in test_types.h. The
 * tests find a TypeInfo by name or by C++ type, then follow it to bases, attributes, fields,
 * methods and constructors, reading and writing through Variant values and comparing with the real
 * C++ objects. The catalogue tests at the end look for exact text in the generated listing and in
 * the list of fields without a unit. Static fields and the Calls() log outlive a single test, so a
 * test that writes them restores or clears them.
 */
#include "platform/reflect/type_registry.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/reflect/type_catalogue.h"
#include "tests/platform/reflect/test_types.h"
#include "tests/support/test_world.h"

using namespace engine;
using namespace reflect_test;

namespace {

const TypeInfo& TypeNamed(std::string_view name) {
  const TypeInfo* t = TypeRegistry::Find(name);
  EXPECT_NE(t, nullptr) << name;
  return *t;
}

TEST(TypeRegistry, FindsTypesByFullDottedNameOnly) {
  const TypeInfo* dummy = TypeRegistry::Find("Quorvel.Tests.Ads.DummyAdPlatform");
  ASSERT_NE(dummy, nullptr);
  EXPECT_EQ(dummy->fullName(), "Quorvel.Tests.Ads.DummyAdPlatform");
  EXPECT_EQ(dummy->name(), "DummyAdPlatform");
  EXPECT_EQ(dummy, TypeRegistry::Of<Quorvel::Tests::Ads::DummyAdPlatform>());
  // An engine type registered without a namespace: its full name is the bare class name.
  EXPECT_EQ(TypeRegistry::Find("GameObject"), TypeRegistry::Of<GameObject>());

  // Covers the near misses: an empty name, the short name alone, wrong case, a namespace without a
  // type, a trailing dot and a name nobody registered.
  for (const char* unknown : {"", "DummyAdPlatform", "Quorvel.Tests.Ads.dummyadplatform", "Quorvel.Tests.Ads",
                              "Quorvel.Tests.Ads.DummyAdPlatform.", "No.Such.Type"})
    EXPECT_EQ(TypeRegistry::Find(unknown), nullptr) << unknown;
  // An unregistered C++ type gives null, so Of can be used to ask whether a type is known.
  EXPECT_EQ(TypeRegistry::Of<int>(), nullptr);
}

TEST(TypeRegistry, ShortNamesResolveOnlyWhenUnique) {
  EXPECT_EQ(TypeRegistry::FindByShortName("Mover"), TypeRegistry::Of<Mover>());
  // A full dotted name is accepted here as well as a short one.
  EXPECT_EQ(TypeRegistry::FindByShortName("Quorvel.Tests.Mover"), TypeRegistry::Of<Mover>());
  // Starts as true so that the check below proves the call wrote false: a name that matches
  // nothing is missing, not ambiguous.
  bool ambiguous = true;
  EXPECT_EQ(TypeRegistry::FindByShortName("Nothing", &ambiguous), nullptr);
  EXPECT_FALSE(ambiguous);
}

TEST(TypeRegistry, BaseChainAndSubclassTests) {
  const TypeInfo& loud = TypeNamed("Quorvel.Tests.Ads.LoudAdPlatform");
  const TypeInfo& dummy = TypeNamed("Quorvel.Tests.Ads.DummyAdPlatform");
  const TypeInfo& base = TypeNamed("Quorvel.Tests.Ads.AdPlatformBase");
  // Bases are compared by address, which works because the registry keeps one TypeInfo for each
  // type.
  EXPECT_EQ(loud.base(), &dummy);
  EXPECT_EQ(dummy.base(), &base);
  EXPECT_EQ(base.base(), nullptr);
  // LoudAdPlatform reaches the base through DummyAdPlatform, so the test has to walk the chain and
  // not just look at the direct base.
  EXPECT_TRUE(loud.IsSubclassOf(base));
  EXPECT_FALSE(base.IsSubclassOf(loud));
  EXPECT_FALSE(base.IsSubclassOf(base));  // strict
  // Is() differs from IsSubclassOf() in counting the type itself.
  EXPECT_TRUE(base.Is(base));
  EXPECT_TRUE(base.isAbstract());

  // Inherited types: strict subclasses in registration order.
  std::vector<const TypeInfo*> platforms = TypeRegistry::InheritedTypes(base);
  // The abstract base is not in its own list, while the indirect subclass LoudAdPlatform is.
  EXPECT_EQ(platforms, (std::vector<const TypeInfo*>{&dummy, &loud}));

  // Component types get Component as base unless they name their own.
  const TypeInfo& fast = TypeNamed("Quorvel.Tests.FastMover");
  EXPECT_EQ(fast.base(), TypeRegistry::Of<Mover>());
  EXPECT_EQ(TypeRegistry::Of<Mover>()->base(), TypeRegistry::Of<Component>());
  // The chain runs from FastMover through Mover and Component up to Object.
  EXPECT_TRUE(fast.IsSubclassOf(*TypeRegistry::Of<Object>()));
  EXPECT_TRUE(fast.isComponent());
  EXPECT_TRUE(TypeRegistry::Of<Tuning>()->isAsset());
  EXPECT_EQ(TypeRegistry::Of<Transform>()->base(), TypeRegistry::Of<Component>());
}

TEST(TypeRegistry, MarkerAttributesAndStaticClasses) {
  const TypeInfo& marker = TypeNamed("Quorvel.Tests.RemoteConfigDefinitionClassAttribute");
  const TypeInfo& remote = TypeNamed("Quorvel.Tests.RemoteValues");
  EXPECT_TRUE(remote.HasAttribute(marker));
  EXPECT_TRUE(remote.isStaticClass());
  EXPECT_FALSE(TypeNamed("Quorvel.Tests.PlainStatics").HasAttribute(marker));
  // PlainStatics is a static class too but lacks the marker, so the list holds RemoteValues alone.
  EXPECT_EQ(TypeRegistry::StaticTypesWithAttribute(marker), (std::vector<const TypeInfo*>{&remote}));
  EXPECT_EQ(remote.Construct(nullptr, 0), nullptr);  // never constructed
}

TEST(TypeRegistry, StaticFieldsRoundTripThroughTheVariable) {
  const TypeInfo& remote = TypeNamed("Quorvel.Tests.RemoteValues");
  const FieldInfo* fps = remote.FindStaticField("TargetFrameRate");
  ASSERT_NE(fps, nullptr);
  EXPECT_EQ(fps->type().kind, ValueKind::Int);
  // Expects the starting value of 60, so it relies on every test leaving TargetFrameRate as it
  // found it.
  EXPECT_EQ(fps->GetValue(), Variant(60));

  // Written by name, seen in the C++ variable; written in C++, read by name.
  EXPECT_TRUE(fps->SetValue(Variant(30)));
  EXPECT_EQ(RemoteValues::TargetFrameRate, 30);
  RemoteValues::TargetFrameRate = 45;
  EXPECT_EQ(fps->GetValue(), Variant(45));
  // Put back by hand because the variable lives on after this test.
  RemoteValues::TargetFrameRate = 60;

  const FieldInfo* steps = remote.FindStaticField("Steps");
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(steps->type().Name(), "list of float");
  // This copy serves twice: to restore the list, and further down to show that a refused write
  // changed nothing.
  std::vector<float> saved = RemoteValues::Steps;
  // The list mixes a floating value and an integer; each element is converted to float on its own.
  EXPECT_TRUE(steps->SetValue(Variant(std::vector<Variant>{1.0, 2})));
  EXPECT_EQ(RemoteValues::Steps, (std::vector<float>{1.0f, 2.0f}));
  RemoteValues::Steps = saved;

  // Values that do not fit leave the variable alone.
  const FieldInfo* ratio = remote.FindStaticField("Ratio");
  const FieldInfo* label = remote.FindStaticField("Label");
  const FieldInfo* mood = remote.FindStaticField("DefaultMood");
  EXPECT_FALSE(ratio->SetValue(Variant("fast")));
  // An int field refuses a number with a fraction instead of cutting it to 1.
  EXPECT_FALSE(fps->SetValue(Variant(1.5)));
  // 2^40 is 1,099,511,627,776, while a 32-bit int ends at 2,147,483,647. The value is made 64 bits
  // wide before the shift, since shifting a plain int that far is undefined.
  EXPECT_FALSE(fps->SetValue(Variant(std::int64_t{1} << 40)));
  EXPECT_FALSE(label->SetValue(Variant(3)));
  // The first element fits and the second does not. The write must fail as a whole: Steps still
  // equals `saved` below, with no half-converted list left behind.
  EXPECT_FALSE(steps->SetValue(Variant(std::vector<Variant>{1.0, "x"})));
  EXPECT_FALSE(mood->SetValue(Variant("Sad")));
  // The largest finite float is about 3.4e38, so 1e39 would turn into infinity if it were simply
  // converted.
  EXPECT_FALSE(ratio->SetValue(Variant(1e39)));  // beyond float
  EXPECT_FALSE(mood->SetValue(Variant(std::int64_t{1} << 40)));  // beyond the enum's int
  EXPECT_EQ(RemoteValues::Ratio, 0.5f);
  EXPECT_EQ(RemoteValues::DefaultMood, Mood::Happy);
  EXPECT_EQ(RemoteValues::Steps, saved);
  EXPECT_TRUE(ratio->SetValue(Variant(2)));  // an integer fits a float
  EXPECT_EQ(RemoteValues::Ratio, 2.0f);
  RemoteValues::Ratio = 0.5f;
  // Enum fields accept the name of a value; "Sad" was refused above because Mood has no such name.
  EXPECT_TRUE(mood->SetValue(Variant("Angry")));
  EXPECT_EQ(RemoteValues::DefaultMood, Mood::Angry);
  RemoteValues::DefaultMood = Mood::Happy;

  const FieldInfo* fixed = remote.FindStaticField("Fixed");
  // A const variable is still registered and readable, and only writing is refused.
  EXPECT_TRUE(fixed->canRead());
  EXPECT_FALSE(fixed->canWrite());
  EXPECT_FALSE(fixed->SetValue(Variant(9)));
  EXPECT_EQ(remote.FindStaticField("Unknown"), nullptr);
  // The read-only field Fixed is included in the seven.
  EXPECT_EQ(remote.staticFields().size(), 7u);
}

TEST(TypeRegistry, ConstructsByNameWithDeclaredArguments) {
  testing_support::TestWorld world;
  GameObject& hostObject = world.Create("Host");
  Recorder& host = hostObject.AddComponent<Recorder>();  // any component serves as host
  PlatformSettings settings{"game-1"};

  // The constructor is declared with Component&, and a Recorder is accepted for it because it
  // derives from Component.
  auto platform = TypeRegistry::Create<AdPlatformBase>("Quorvel.Tests.Ads.LoudAdPlatform", host, settings);
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->Kind(), "loud");
  // The same address shows that the host went through as a reference and was not copied on the
  // way.
  EXPECT_EQ(platform->host, &host);
  EXPECT_EQ(platform->settings->id, "game-1");

  // Unknown name: the fallback; unknown fallback too: empty.
  auto fallback = TypeRegistry::CreateOrFallback<AdPlatformBase>("Real.Ads.Platform",
                                                                 "Quorvel.Tests.Ads.DummyAdPlatform", host, settings);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->Kind(), "dummy");
  EXPECT_EQ(TypeRegistry::CreateOrFallback<AdPlatformBase>("Real.Ads.Platform", "", host, settings), nullptr);
  EXPECT_EQ(TypeRegistry::CreateOrFallback<AdPlatformBase>("Real.Ads.Platform", "Also.Missing", host, settings),
            nullptr);
  // Create has no second name to try, so an unknown type simply gives an empty result.
  EXPECT_EQ(TypeRegistry::Create<AdPlatformBase>("Real.Ads.Platform", host, settings), nullptr);

  // Arguments that fit no constructor, an abstract type: empty, no crash.
  EXPECT_EQ(TypeRegistry::Create<AdPlatformBase>("Quorvel.Tests.Ads.DummyAdPlatform", settings, host), nullptr);
  // Calling without arguments fails too: the platform has no default constructor.
  EXPECT_EQ(TypeRegistry::Create<AdPlatformBase>("Quorvel.Tests.Ads.DummyAdPlatform"), nullptr);
  EXPECT_EQ(TypeRegistry::Create<AdPlatformBase>("Quorvel.Tests.Ads.AdPlatformBase", host, settings), nullptr);
  // None of the failures so far may log an error. This has to be checked before the next case,
  // which does log one.
  EXPECT_EQ(world.CountLogs(LogType::Error), 0);

  // A type that is not a T: an error line, empty.
  EXPECT_EQ(TypeRegistry::Create<Unrelated>("Quorvel.Tests.Ads.DummyAdPlatform", host, settings), nullptr);
  // Here the type exists and the arguments fit, but the result could not be held as the requested
  // type. That is reported, unlike an unknown name.
  EXPECT_EQ(world.CountLogs("is not a Quorvel.Tests.Unrelated"), 1);

  // Default constructors are registered by themselves.
  auto plain = TypeRegistry::Create<PlatformSettings>("Quorvel.Tests.PlatformSettings");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->id, "default");
}

TEST(TypeRegistry, PublicFieldsOfComponentsIncludingInheritedOnes) {
  const TypeInfo& fast = *TypeRegistry::Of<FastMover>();
  std::vector<std::string> names;
  for (const FieldInfo* f : fast.fields()) names.push_back(f->name());
  // Base types' fields first: Component's property, Mover's fields, then FastMover's own.
  ASSERT_GE(names.size(), 3u);
  // The order is part of the contract: the property from Component leads and the most derived
  // field, `boost`, comes last.
  EXPECT_EQ(names.front(), "enabled");
  EXPECT_EQ(names.back(), "boost");

  struct Expect {
    const char* field;
    const char* type;
    bool writable;
  };
  // One row for each kind of type name: plain values, an enum, a reference, a list of records and
  // an event. `version` is the row that must not be writable, because it is const.
  for (const Expect& e : {Expect{"speed", "float", true}, Expect{"mood", "enum Quorvel.Tests.Mood", true},
                          Expect{"target", "Transform reference", true},
                          Expect{"answers", "list of Quorvel.Tests.Answer", true},
                          Expect{"onArrive", "designer event", true}, Expect{"version", "int", false},
                          Expect{"boost", "float", true}}) {
    const FieldInfo* f = fast.FindField(e.field);
    ASSERT_NE(f, nullptr) << e.field;
    EXPECT_EQ(f->type().Name(), e.type) << e.field;
    EXPECT_EQ(f->canWrite(), e.writable) << e.field;
  }
  // A public member that was never registered stays invisible to reflection.
  EXPECT_EQ(fast.FindField("alive"), nullptr);
  // Field names are case-sensitive, like type names.
  EXPECT_EQ(fast.FindField("Speed"), nullptr);
}

TEST(TypeRegistry, FieldValuesOfAnObjectSeenAsItsDynamicType) {
  testing_support::TestWorld world;
  GameObject& object = world.Create("Runner");
  FastMover& fast = object.AddComponent<FastMover>();
  // The object is passed on as its base type so that InstancePtr::Of has to find the dynamic type.
  // Otherwise `boost` could not be found on it.
  Component& asComponent = fast;

  InstancePtr self = InstancePtr::Of(asComponent);
  ASSERT_TRUE(self);
  EXPECT_EQ(self.type, TypeRegistry::Of<FastMover>());
  EXPECT_TRUE(self.type->FindField("speed")->SetValue(self, Variant(4.5)));
  // The integer 3 is converted to the float field.
  EXPECT_TRUE(self.type->FindField("boost")->SetValue(self, Variant(3)));
  EXPECT_TRUE(self.type->FindField("target")->SetValue(self, Variant(&object.transform())));
  EXPECT_FALSE(self.type->FindField("partner")->SetValue(self, Variant(&object.transform())));  // not a Mover
  EXPECT_EQ(fast.speed, 4.5f);
  EXPECT_EQ(fast.boost, 3.0f);
  EXPECT_EQ(fast.target.Get(), &object.transform());
  // 4.5 is exact both as a float and as a double, so the comparison needs no tolerance.
  EXPECT_EQ(self.type->FindField("speed")->GetValue(self), Variant(4.5f));

  // Properties of engine types go through their getters and setters.
  InstancePtr transform = InstancePtr::Of(object.transform());
  EXPECT_TRUE(transform.type->FindField("localPosition")->SetValue(transform, Variant(Vector3(1, 2, 3))));
  EXPECT_EQ(object.transform().localPosition(), Vector3(1, 2, 3));
  InstancePtr go = InstancePtr::Of(object);
  EXPECT_FALSE(go.type->FindField("activeSelf")->SetValue(go, Variant(false)));  // read-only
  EXPECT_EQ(go.type->FindField("name")->GetValue(go), Variant("Runner"));
}

TEST(TypeRegistry, MethodsByNameWithOneArgumentOfEachKind) {
  testing_support::TestWorld world;
  // The log is shared by the whole process, so lines from earlier tests must go first.
  Calls().clear();
  // The object names lead the logged lines, so a call that reached the wrong Recorder shows up as
  // "B." instead of "A.".
  GameObject& a = world.Create("A");
  GameObject& b = world.Create("B");
  Recorder& ra = a.AddComponent<Recorder>();
  Recorder& rb = b.AddComponent<Recorder>();
  InstancePtr self = InstancePtr::Of(ra);
  const TypeInfo& type = *self.type;

  struct Call {
    const char* method;
    Variant argument;
    bool called;
  };
  // Ten rows must be called and four refused. An argument that does not fit makes Invoke return
  // false without running the method, so the log below has to hold exactly ten lines in the order
  // of the rows.
  const Call calls[] = {
      {"Ping", {}, true},
      {"Count", 3, true},
      {"Scale", 0.5, true},
      {"Flag", true, true},
      {"Say", "hi", true},
      {"Shout", "hey", true},
      {"Feel", "Angry", true},
      {"Look", Variant(&b.transform()), true},
      {"Look", Variant(), true},  // a null pointer
      {"Meet", Variant(&rb), true},
      {"Count", "three", false},            // does not fit
      {"Ping", 1, false},                   // takes no argument
      {"Meet", Variant(), false},           // a reference needs an object
      {"Look", Variant(&rb), false},        // not a Transform
  };
  for (const Call& c : calls) {
    const MethodInfo* m = type.FindMethod(c.method);
    ASSERT_NE(m, nullptr) << c.method;
    EXPECT_EQ(m->Invoke(self, c.argument), c.called) << c.method << " " << c.argument.ToString();
  }
  // "Feel 2" shows that the name "Angry" became the enum value, and "Look null" that an empty
  // argument became a null pointer.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Ping", "A.Count 3", "A.Scale 0.500000", "A.Flag true", "A.Say hi",
                                               "A.Shout hey", "A.Feel 2", "A.Look B", "A.Look null", "A.Meet B"}));

  // Overloads are told apart by the argument; results come back.
  Calls().clear();
  // Play exists twice, so the kind of the argument is given to FindMethod to choose between the
  // overloads.
  EXPECT_TRUE(type.FindMethod("Play", Variant::Kind::None)->Invoke(self));
  EXPECT_TRUE(type.FindMethod("Play", Variant::Kind::String)->Invoke(self, "Jump"));
  // No overload takes a bool, and the lookup gives null instead of settling for another one.
  EXPECT_EQ(type.FindMethod("Play", Variant::Kind::Bool), nullptr);
  Variant result;
  // 21 goes in and 2 * 21 = 42 comes back through the last parameter.
  EXPECT_TRUE(type.FindMethod("Twice")->Invoke(self, 21, &result));
  EXPECT_EQ(result, Variant(42));
  EXPECT_TRUE(type.FindMethod("Announce")->Invoke({}, 7));  // static: no target needed
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Play", "A.Play Jump", "Recorder::Announce 7"}));

  // Unknown methods, missing targets.
  EXPECT_EQ(type.FindMethod("Nope"), nullptr);
  // An instance method without a target returns false and does not run.
  EXPECT_FALSE(type.FindMethod("Ping")->Invoke({}));
  // Mover and Recorder both derive from Component but not from each other, so neither sees the
  // other's methods.
  EXPECT_EQ(TypeRegistry::Of<Mover>()->FindMethod("Ping"), nullptr);
}

}  // namespace

TEST(TypeCatalogue, ListsFieldsWithTypeUnitDefaultAndRequiredAndEnumValues) {
  testing_support::TestWorld world;
  const std::string catalogue = engine::TypeCatalogue();
  // Each entry must occur in the catalogue character for character, including the empty cells. The
  // first one spans several lines, which also fixes the order: heading, table header, the
  // inherited `enabled`, then `target`.
  for (const char* line : {
           "### Quorvel.Tests.Anchor (component)\n\n| field | type | unit | default | required |\n|---|---|---|---|---|\n"
           "| `enabled` | bool |  | true |  |\n| `target` | Transform reference |  | null | yes |\n",
           "| `reach` | float | m | 1 |  |\n",
           "### Quorvel.Tests.Link (record)\n",
           "| `name` | string |  | \"\" | yes |\n",
           "### Quorvel.Tests.Mood (enum)\n\n`Calm`, `Happy`, `Angry`\n",
           "| `pin` | int |  | (secret) |  |\n",
       })
    EXPECT_NE(catalogue.find(line), std::string::npos) << line;
  // Read-only fields are not written by data files: not listed.
  EXPECT_EQ(catalogue.find("`version`"), std::string::npos);
}

namespace {
// Lists of numbers need a unit too; lists of names do not.
struct Samples {
  std::vector<float> values;
  std::vector<std::string> tags;
};
// Adds one numeric list and one text list, neither with a unit, for the test below.
QUORVEL_TYPE(Samples, "Quorvel.Tests.Samples") { QUORVEL_FIELDS(type, values, tags); }
}  // namespace

TEST(TypeCatalogue, FlagsNumericFieldsWithoutAUnitOnceUnderTheirDeclaringType) {
  const std::vector<std::string> missing = engine::FieldsMissingUnits();
  // Entries have the form "Type.field (kind)" and must match in full.
  auto listed = [&](const std::string& field) {
    return std::find(missing.begin(), missing.end(), field) != missing.end();
  };
  // stamp is a std::int64_t and is shown as "long"; vectors, quaternions and lists of numbers
  // count as numeric.
  for (const char* field : {"Quorvel.Tests.Mover.speed (float)", "Quorvel.Tests.Mover.count (int)",
                            "Quorvel.Tests.Mover.stamp (long)", "Quorvel.Tests.Mover.offset (Vector3)",
                            "Quorvel.Tests.Mover.turn (Quaternion)", "Quorvel.Tests.FastMover.boost (float)",
                            "Quorvel.Tests.Samples.values (list of float)"})
    EXPECT_TRUE(listed(field)) << field;
  for (const std::string& field : missing) {
    // A unit registered, a field that is no number, a read-only field, and
    // the base's fields again under a subclass: none is listed.
    EXPECT_EQ(field.find("Quorvel.Tests.Anchor.reach"), std::string::npos);
    // speed belongs to Mover and must appear under that name only, not again under its subclass.
    EXPECT_EQ(field.find("Quorvel.Tests.FastMover.speed"), std::string::npos);
    // The trailing space matches the gap before the "(kind)" part, so the whole field name is
    // compared and not just its beginning.
    for (const char* notNumeric : {".loop ", ".label ", ".mood ", ".tint ", ".target ", ".names ", ".flags ",
                                   ".version ", ".tags ", ".answers "})
      EXPECT_EQ(field.find(std::string("Quorvel.Tests.Mover") + notNumeric), std::string::npos) << field;
    EXPECT_EQ(field.find("Quorvel.Tests.Samples.tags"), std::string::npos);
  }
}
