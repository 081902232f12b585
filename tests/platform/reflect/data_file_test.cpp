/*
 * Checks how JSON text becomes game objects, scenes or assets, and which message each bad input
 * earns. The fixture hands the text to DataFile::Parse with an in-memory resolver, which supplies
 * referenced assets and the texts of instanced templates. A result carries the built content or a
 * list of errors whose first entry is repeated in error, and a refused file must leave no content
 * behind. Objects are built outside any scene; AddToScene is the separate step that puts a scene
 * file's roots into one. Many tests are tables of input and exact message, so rewording a message
 * means changing them too.
 */
#include "platform/reflect/data_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/reflect/layer_names.h"
#include "tests/platform/reflect/test_types.h"
#include "tests/support/test_world.h"

using namespace engine;
using namespace reflect_test;

namespace {

// Resolves "scheme:name" from a map the test fills.
class MapResolver : public AssetResolver {
 public:
  // Plain pointers that own nothing: whatever a test registers here has to stay alive for as long
  // as results that refer to it are used.
  std::map<std::string, Object*> assets;
  // On failure the text put into error ends up at the tail of the parser's message, as in "cannot
  // load 'prefab:levels/missing': no such asset".
  Object* Resolve(std::string_view scheme, std::string_view name, std::string& error) override {
    // The parser passes the two halves of a reference separately, so they are joined again to
    // match the map's keys: "prefab" and "levels/stage" look up "prefab:levels/stage".
    auto it = assets.find(std::string(scheme) + ":" + std::string(name));
    if (it == assets.end()) {
      error = "no such asset";
      return nullptr;
    }
    return it->second;
  }
};

// Also serves template texts by asset name, for instances.
class FileResolver : public MapResolver {
 public:
  // Keyed by the name an instance uses, such as "parts/mark", without the .json ending that some
  // messages add.
  std::map<std::string, std::string> files;
  // Returns false with a reason for an unknown name, and the parser appends that reason to "cannot
  // instance '...'". The text is copied out, so a test may replace an entry between two loads.
  bool ReadDataFile(std::string_view name, std::string& text, std::string& error) override {
    auto it = files.find(std::string(name));
    if (it == files.end()) {
      error = "no such template";
      return false;
    }
    text = it->second;
    return true;
  }
};

class DataFileTest : public ::testing::Test {
 protected:
  testing_support::TestWorld world;
  FileResolver resolver;

  // "t.json" is only a label here, as no such file is read. It begins each message, and without
  // its ending it is the template name "t" under which a text can instance itself.
  DataFileResult Parse(const std::string& text) { return DataFile::Parse(text, "t.json", &resolver); }

  // A template whose root "Level" has a child "Stage" with a Mover and a
  // Recorder, the Mover's fields given by `fields`.
  std::string Level(const std::string& fields, const std::string& extraComponents = "") {
    return R"({"kind": "template", "root": {"name": "Level", "children": [
      {"name": "Stage", "components": [
        {"type": "Mover", "fields": )" + fields + R"(},
        {"type": "Recorder"})" + extraComponents + R"(
      ], "children": [{"name": "Mark"}]}]}})";
  }
};

TEST_F(DataFileTest, BuildsADetachedTemplateWithAllKindsOfValues) {
  // Layer names are looked up through this function: "Stairs" becomes 9, and the -1 given for
  // other names stands for an unknown layer.
  LayerNames::SetLookup([](std::string_view name) { return name == "Stairs" ? 9 : -1; });  // the game's table
  // The target and waypoints name Goal, which is written after the component that refers to it.
  // Paths therefore have to be resolved once the whole tree exists, not while the fields are being
  // read.
  DataFileResult r = Parse(R"({"kind": "template", "root": {
    "name": "Level", "tag": "Finish", "layer": "Stairs", "active": false,
    "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
    "components": [{"type": "Quorvel.Tests.FastMover", "enabled": false, "fields": {
      "speed": 2.5, "count": 7, "stamp": 2503011230, "loop": true, "label": "go", "mood": "Happy",
      "tint": "#FF000080", "offset": [0, 1, 0], "turn": [0, 0, 0, 1], "boost": 4,
      "names": ["a", "b"], "flags": [true, false, true],
      "target": "Level/Goal", "partner": "Level", "waypoints": ["Level/Goal", "Level"],
      "answers": [{"next": 2, "text": "Yes", "mood": "Angry", "delays": [0.5, 1]}, {"text": "No"}]
    }}],
    "children": [{"name": "Goal", "layer": 4}]
  }})");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.content.kind, DataFileKind::Template);
  ASSERT_EQ(r.content.objects.size(), 1u);
  GameObject& level = *r.content.objects[0];
  EXPECT_EQ(level.scene(), nullptr);  // detached: never woke
  EXPECT_EQ(level.name(), "Level");
  EXPECT_EQ(level.tag(), "Finish");
  EXPECT_EQ(level.layer(), 9);
  EXPECT_FALSE(level.activeSelf());
  EXPECT_EQ(level.transform().localPosition(), Vector3(1, 2, 3));
  // Three numbers for a rotation are Euler angles in degrees, whereas the field "turn" takes the
  // four parts of a quaternion. The comparison has a tolerance because the angle passes through a
  // quaternion and back.
  EXPECT_NEAR(level.transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(level.transform().localScale(), Vector3(2));

  auto* m = level.GetComponent<FastMover>();
  ASSERT_NE(m, nullptr);
  GameObject& goal = *level.children()[0];
  EXPECT_EQ(goal.layer(), 4);
  EXPECT_FALSE(m->enabled());
  EXPECT_EQ(m->speed, 2.5f);
  EXPECT_EQ(m->count, 7);
  // 2503011230 is above the largest 32-bit int, 2147483647, so a reader that went through int
  // would spoil it.
  EXPECT_EQ(m->stamp, 2503011230);
  EXPECT_TRUE(m->loop);
  EXPECT_EQ(m->label, "go");
  EXPECT_EQ(m->mood, Mood::Happy);
  EXPECT_EQ(m->tint.r, 1.0f);
  // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, not exactly one
  // half.
  EXPECT_NEAR(m->tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(m->offset, Vector3(0, 1, 0));
  EXPECT_EQ(m->boost, 4.0f);
  EXPECT_EQ(m->names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(m->flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(m->target.Get(), &goal.transform());
  // The path names the object and the field's type picks the component. The field asks for a
  // Mover, and the FastMover on Level satisfies it.
  EXPECT_EQ(m->partner.Get(), m);  // a component reference: that component on the object
  ASSERT_EQ(m->waypoints.size(), 2u);
  EXPECT_EQ(m->waypoints[1].Get(), &level.transform());
  ASSERT_EQ(m->answers.size(), 2u);
  EXPECT_EQ(m->answers[0].next, 2);
  EXPECT_EQ(m->answers[0].mood, Mood::Angry);
  EXPECT_EQ(m->answers[0].delays, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(m->answers[1].text, "No");
  EXPECT_EQ(m->answers[1].next, 0);  // fields not written keep their defaults
  // The lookup is shared beyond this fixture, so it is taken out again before other tests run.
  LayerNames::SetLookup(nullptr);
}

TEST_F(DataFileTest, RefusesABadFileWithOneMessageAndBuildsNothing) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const std::string where = "t.json: object 'Level/Stage', field ";
  const Case cases[] = {
      {"unknown component", Level("{}", R"(, {"type": "Nope"})"),
       where + "'components[2].type': unknown component type 'Nope'"},
      {"not a component", Level("{}", R"(, {"type": "Quorvel.Tests.Answer"})"),
       where + "'components[2].type': type 'Quorvel.Tests.Answer' is not a component"},
      {"unknown field", Level(R"({"sped": 2})"), where + "'Mover.sped': unknown field of Quorvel.Tests.Mover"},
      {"read-only field", Level(R"({"version": 3})"), where + "'Mover.version': the field is read-only"},
      {"wrong value type", Level(R"({"speed": "fast"})"), where + "'Mover.speed': expected float, got string \"fast\""},
      {"fraction for an int", Level(R"({"count": 1.5})"), where + "'Mover.count': expected an int, got number 1.5"},
      {"vector of two", Level(R"({"offset": [1, 2]})"), where + "'Mover.offset': expected [x, y, z], got a list of 2"},
      {"enum by unknown name", Level(R"({"mood": "Sad"})"),
       where + "'Mover.mood': unknown value \"Sad\" of enum Quorvel.Tests.Mood (Calm, Happy, Angry)"},
      {"enum by number", Level(R"({"mood": 1})"), where + "'Mover.mood': expected a name of enum Quorvel.Tests.Mood, got number 1"},
      {"deep field", Level(R"({"answers": [{"next": 1}, {"nxt": 2}]})"),
       where + "'Mover.answers[1].nxt': unknown field of Quorvel.Tests.Answer"},
      {"dangling reference", Level(R"({"target": "Level/Missing"})"),
       where + "'Mover.target': no object at path 'Level/Missing' in this file"},
      {"reference without the component", Level(R"({"partner": "Level/Stage/Mark"})"),
       where + "'Mover.partner': object 'Level/Stage/Mark' has no Quorvel.Tests.Mover component"},
      {"unknown asset", Level(R"({"prefab": "prefab:levels/missing"})"),
       where + "'Mover.prefab': cannot load 'prefab:levels/missing': no such asset"},
      {"binding to an unknown method", Level(R"({"onArrive": [{"target": "Level/Stage", "component": "Recorder", "method": "Nope"}]})"),
       where + "'Mover.onArrive[0].method': Quorvel.Tests.Recorder has no method 'Nope'"},
      {"binding argument of the wrong type", Level(R"({"onArrive": [{"target": "Level/Stage", "component": "Recorder", "method": "Count", "argument": "x"}]})"),
       where + "'Mover.onArrive[0].argument': expected int, got string \"x\""},
      {"binding target without the component", Level(R"({"onArrive": [{"target": "Level", "component": "Recorder", "method": "Ping"}]})"),
       where + "'Mover.onArrive[0].target': object 'Level' has no Quorvel.Tests.Recorder component"},
      {"unknown object key", R"({"kind": "template", "root": {"name": "Level", "nmae": "x"}})",
       "t.json: object 'Level', field 'nmae': unknown key"},
      {"unknown layer", R"({"kind": "template", "root": {"name": "Level", "layer": "Nowhere"}})",
       "t.json: object 'Level', field 'layer': unknown layer \"Nowhere\""},
      {"layer out of range", R"({"kind": "template", "root": {"name": "Level", "layer": 32}})",
       "t.json: object 'Level', field 'layer': layer index must be 0 to 31, got 32"},
      {"unknown kind", R"({"kind": "level"})", "t.json: field 'kind': unknown kind \"level\" (expected template, scene or asset)"},
      {"not JSON", "{\"kind\": \"template\",\n \"root\": {]}",
       "t.json: not valid JSON: parse error at line 2, column 11: syntax error while parsing object key - "
       "unexpected ']'; expected string literal"},
  };
  for (const Case& c : cases) {
    // The live count is taken again for each case and compared while the result still exists.
    // Equality thus shows that components built before the mistake was found were destroyed inside
    // Parse, not later along with the result.
    const int before = LiveCount::live;
    DataFileResult r = Parse(c.text);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error, c.message) << c.name;
    EXPECT_TRUE(r.content.objects.empty()) << c.name;
    EXPECT_EQ(LiveCount::live, before) << c.name << ": a refused file left components alive";
  }
  // Parse only returns its message. If it logged as well, a caller that reports the error would
  // show it twice.
  EXPECT_EQ(world.logs().size(), 0u);  // the caller writes the message
}

// Two limits are told apart. A number that fits a double but not the field "does not fit", such as
// 1e39 for a float whose maximum is about 3.4e38. A number beyond double, such as 1e400, is "out
// of range" and is quoted as the file spells it, so 1E+400 keeps its capital. Messages for the
// asset's pin field leave the number out, so that its value does not reach a log.
TEST_F(DataFileTest, RefusesNumbersOutsideTheirFieldsRange) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const std::string where = "t.json: object 'Level/Stage', field ";
  // Several values are picked because a careless cast would make them look valid:
  // 18446744073709551615 cut to 32 bits is -1, and 4294967296 is 0. The others lie one step past a
  // limit, such as 2147483648 for an int or 9223372036854775808 for a long. For a list or vector,
  // the path names the element at fault, as in offset[1].
  const Case cases[] = {
      {"2^64-1 into an int", Level(R"({"count": 18446744073709551615})"),
       where + "'Mover.count': the number 18446744073709551615 does not fit an int (-2147483648 to 2147483647)"},
      {"2^31 into an int", Level(R"({"count": 2147483648})"),
       where + "'Mover.count': the number 2147483648 does not fit an int (-2147483648 to 2147483647)"},
      {"-2^31-1 into an int", Level(R"({"count": -2147483649})"),
       where + "'Mover.count': the number -2147483649 does not fit an int (-2147483648 to 2147483647)"},
      {"2^63 into a long", Level(R"({"stamp": 9223372036854775808})"),
       where + "'Mover.stamp': the number 9223372036854775808 does not fit a long (-9223372036854775808 to "
               "9223372036854775807)"},
      {"1e39 into a float", Level(R"({"speed": -1e39})"), where + "'Mover.speed': the number -1e+39 does not fit a float"},
      {"beyond double", Level(R"({"speed": 1e400})"), where + "'Mover.speed': the number 1e400 is out of range"},
      {"vector component", Level(R"({"offset": [0, 1e39, 0]})"),
       where + "'Mover.offset[1]': the number 1e+39 does not fit a float"},
      {"colour component beyond double", Level(R"({"tint": [1, 1, -1e999]})"),
       where + "'Mover.tint[2]': the number -1e999 is out of range"},
      {"zero quaternion", Level(R"({"turn": [0, 0, 0, 0]})"), where + "'Mover.turn': a quaternion of length 0 is no rotation"},
      {"list element in a record", Level(R"({"answers": [{"delays": [0.5, 1e39]}]})"),
       where + "'Mover.answers[0].delays[1]': the number 1e+39 does not fit a float"},
      {"beyond double in a record", Level(R"({"answers": [{"text": "a"}, {"delays": [1, 2, 3e999]}]})"),
       where + "'Mover.answers[1].delays[2]': the number 3e999 is out of range"},
      {"beyond double in the transform", R"({"kind": "template", "root": {"name": "Level", "transform": {"position": [0, 1e400, 0]}}})",
       "t.json: object 'Level', field 'transform.position[1]': the number 1e400 is out of range"},
      {"beyond double in an asset", R"({"kind": "asset", "type": "Tuning", "fields": {"ids": [1, 1E+400]}})",
       "t.json: asset Quorvel.Tests.Tuning, field 'ids[1]': the number 1E+400 is out of range"},
      {"secret beyond int", R"({"kind": "asset", "type": "Tuning", "fields": {"pin": 4294967296}})",
       "t.json: asset Quorvel.Tests.Tuning, field 'pin': the number does not fit an int (-2147483648 to 2147483647)"},
      {"secret beyond double", R"({"kind": "asset", "type": "Tuning", "fields": {"pin": 1e400}})",
       "t.json: asset Quorvel.Tests.Tuning, field 'pin': the number is out of range"},
      {"beyond double in a scene", R"({"kind": "scene", "objects": [{"name": "A"}, {"name": "B", "components": [
         {"type": "Mover", "fields": {"speed": 1e400}}]}]})",
       "t.json: object 'B', field 'Mover.speed': the number 1e400 is out of range"},
      {"layer index 2^64-1", R"({"kind": "template", "root": {"name": "Level", "layer": 18446744073709551615}})",
       "t.json: object 'Level', field 'layer': layer index must be 0 to 31, got 18446744073709551615"},
      {"binding argument beyond int", Level(R"({"onArrive": [{"target": "Level/Stage", "component": "Recorder", "method": "Count", "argument": 4294967296}]})"),
       where + "'Mover.onArrive[0].argument': expected int, got number 4294967296"},
  };
  for (const Case& c : cases) {
    DataFileResult r = Parse(c.text);
    EXPECT_EQ(r.error, c.message) << c.name;
    EXPECT_TRUE(r.content.objects.empty() && !r.content.asset) << c.name;
  }
  // The limits themselves still load.
  DataFileResult edge = Parse(Level(R"({"count": -2147483648, "stamp": -9223372036854775808, "speed": 3.4e38,
    "offset": [-3.4e38, 0, 3.4e38]})"));
  ASSERT_TRUE(edge.ok()) << edge.error;
  const Mover* m = edge.content.objects[0]->children()[0]->GetComponent<Mover>();
  EXPECT_EQ(m->count, std::numeric_limits<int>::min());
  EXPECT_EQ(m->stamp, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(m->speed, 3.4e38f);
}

// `depth` objects, each the only child of the one before, the last with `leaf` as its members.
std::string Nested(int depth, const std::string& leaf = "") {
  std::string text = R"({"kind": "template", "root": )";
  for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
  text += "{" + leaf + "}";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "}";
}

TEST_F(DataFileTest, RefusesDeepNestingWithoutRecursingIntoIt) {
  // Nested 100 objects deep (the root is level 1) loads; one more does not,
  // whether the nesting is shallow enough to be read or far too deep.
  DataFileResult ok = Parse(Nested(DataFile::kMaxObjectDepth - 1));
  ASSERT_TRUE(ok.ok()) << ok.error;
  // One wrapper more puts the innermost object on level 101. It has no name of its own, so the
  // message shows the default GameObject as the last step of the shortened path.
  DataFileResult justTooDeep = Parse(Nested(DataFile::kMaxObjectDepth));
  EXPECT_EQ(justTooDeep.error,
            "t.json: object 'N/N/N/N/.../N/N/N/GameObject (101 levels)': objects nested deeper than 100 levels");
  EXPECT_TRUE(justTooDeep.content.objects.empty());
  // 20,000 levels stop the reader before any object is built.
  EXPECT_EQ(Parse(Nested(20000)).error,
            "t.json: object 'N/N/N/N/.../N/N/N/N (101 levels)': objects nested deeper than 100 levels");

  // JSON values nested past the limit inside a field, or as the whole file.
  std::string lists = std::string(1000000, '[') + std::string(1000000, ']');
  DataFileResult field = Parse(Level(R"({"names": )" + lists + "}"));
  // The path of so deep a value would be very long, so the message prints only its beginning and
  // ends it with dots.
  EXPECT_EQ(field.error, "t.json: object 'Level/Stage', field 'Mover.names[0][0][0][0][0][0][0][0][0][0][0]...': "
                         "values nested deeper than 256 levels");
  DataFileResult top = Parse(lists);
  EXPECT_EQ(top.error, "t.json: field '[0][0][0][0][0][0][0][0][0][0][0][0]...': values nested deeper than 256 levels");
  std::string objects;
  // 300 nested objects pass the 256-level limit with little text, and show that it counts objects
  // as well as lists and that keys appear in the path.
  for (int i = 0; i < 300; ++i) objects += R"({"k": )";
  objects += "1" + std::string(300, '}');
  EXPECT_EQ(Parse(objects).error, "t.json: field 'k.k.k.k.k.k.k.k.k.k.k.k...': values nested deeper than 256 levels");
}

TEST_F(DataFileTest, RefusesOversizedFilesAndLines) {
  // Exactly the limit (whitespace in lines of 1000 bytes after the value) loads; one byte more does not.
  std::string big = Level("{}");
  const std::string blank = std::string(999, ' ') + "\n";
  while (big.size() + blank.size() <= DataFile::kMaxBytes) big += blank;
  // Fewer than 1000 bytes are left at this point, so a last unfinished line brings the text to
  // exactly kMaxBytes.
  big += std::string(DataFile::kMaxBytes - big.size(), ' ');
  EXPECT_TRUE(Parse(big).ok());
  big += ' ';
  EXPECT_EQ(Parse(big).error, "t.json: larger than 16777216 bytes, the limit of a data file");

  // The label alone fills the permitted line length, so the JSON around it on the same line pushes
  // the line over the limit.
  std::string longLine = Level(R"({"label": ")" + std::string(DataFile::kMaxLineLength, 'x') + R"("})");
  EXPECT_EQ(Parse(longLine).error, "t.json: line 3 is longer than 65536 bytes, the limit of a data file");

  // Reading stops at the limit: an endless device is refused like a big file.
  EXPECT_EQ(DataFile::Load("/dev/zero", "zero.json", &resolver).error,
            "zero.json: larger than 16777216 bytes, the limit of a data file");
  // Some systems let a folder be opened like a file and fail only on reading, hence a message of
  // its own for this case.
  EXPECT_EQ(DataFile::Load("/", "root.json", &resolver).error, "root.json: cannot be read: it is a folder");
}

TEST_F(DataFileTest, ReadsObjectsWithManyMembersAndRepeatedKeys) {
  // A key written twice keeps its first place and its last value.
  DataFileResult twice = Parse(Level(R"({"speed": 1, "count": 2, "speed": 3})"));
  ASSERT_TRUE(twice.ok()) << twice.error;
  EXPECT_EQ(twice.content.objects[0]->children()[0]->GetComponent<Mover>()->speed, 3.0f);

  // Many sibling objects, each found by its path; the first of equal paths wins.
  std::string children;
  // The newline after each child is needed: 20000 children on a single line would come to about
  // 300,000 bytes, well past the 65536 allowed. The trailing comma is fine because one more child
  // follows.
  for (int i = 0; i < 20000; ++i) children += R"({"name": "C)" + std::to_string(i) + "\"},\n";
  DataFileResult many = Parse(R"({"kind": "template", "root": {"name": "Level", "children": [)" + children +
                              R"({"name": "C7", "tag": "Second"}], "components": [{"type": "Mover", "fields": {
                              "waypoints": ["Level/C19999", "Level/C7", "Level/C0"]}}]}})");
  ASSERT_TRUE(many.ok()) << many.error;
  GameObject& level = *many.content.objects[0];
  const Mover* m = level.GetComponent<Mover>();
  ASSERT_EQ(m->waypoints.size(), 3u);
  EXPECT_EQ(m->waypoints[0]->gameObject().name(), "C19999");
  // Two children are called C7, the one at index 7 and the last one, which is tagged Second.
  // Comparing the address and then the tag shows that the path led to the earlier one.
  EXPECT_EQ(&m->waypoints[1]->gameObject(), level.children()[7].get());
  EXPECT_EQ(m->waypoints[1]->gameObject().tag(), "Untagged");
}

// References with a scheme go to the resolver and may point to objects of another parse result, so
// `prefab` has to outlive the asset's use. Without a resolver such a reference is an error, not a
// silent null.
TEST_F(DataFileTest, AssetReferencesResolveThroughTheResolver) {
  DataFileResult prefab = Parse(Level("{}"));
  ASSERT_TRUE(prefab.ok()) << prefab.error;
  GameObject& stage = *prefab.content.objects[0]->children()[0];
  resolver.assets["prefab:levels/stage"] = prefab.content.objects[0].get();
  // The Mover sits on Stage and not on the root Level, so the reference in the field "mover" needs
  // Stage itself registered as an asset. The resolver returns the object, and the parser then
  // takes the Mover from it.
  resolver.assets["prefab:levels/stage_only"] = &stage;

  DataFileResult r = Parse(R"({"kind": "asset", "type": "Tuning", "fields": {
    "level": 3, "ids": [4, 5], "prefab": "prefab:levels/stage", "mover": "prefab:levels/stage_only"}})");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.content.kind, DataFileKind::Asset);
  auto* tuning = dynamic_cast<Tuning*>(r.content.asset.get());
  ASSERT_NE(tuning, nullptr);
  EXPECT_EQ(tuning->level, 3);
  // Gravity is not written in the text, so this is the default of the type.
  EXPECT_EQ(tuning->gravity, -9.81f);
  EXPECT_EQ(tuning->ids, (std::vector<int>{4, 5}));
  EXPECT_EQ(tuning->prefab.Get(), prefab.content.objects[0].get());
  EXPECT_EQ(tuning->mover.Get(), stage.GetComponent<Mover>());

  struct Case {
    const char* text;
    const char* message;
  };
  // An asset file contains no objects, so a plain path such as "Level" can lead nowhere in it. A
  // component type is refused as the asset's type even though the name itself is known.
  for (const Case& c : {
           Case{R"({"kind": "asset", "type": "Mover"})", "t.json: field 'type': type 'Quorvel.Tests.Mover' is not an asset type"},
           Case{R"({"kind": "asset", "type": "Tuning", "fields": {"prefab": "Level"}})",
                "t.json: asset Quorvel.Tests.Tuning, field 'prefab': no object at path 'Level' in this file"},
           Case{R"({"kind": "asset", "type": "Tuning", "fields": {"level": "high"}})",
                "t.json: asset Quorvel.Tests.Tuning, field 'level': expected an int, got string \"high\""},
       }) {
    DataFileResult bad = Parse(c.text);
    EXPECT_EQ(bad.error, c.message);
    EXPECT_EQ(bad.content.asset, nullptr);
  }
  DataFileResult noResolver = DataFile::Parse(R"({"kind": "asset", "type": "Tuning", "fields": {"prefab": "prefab:x"}})",
                                              "t.json", nullptr);
  EXPECT_EQ(noResolver.error, "t.json: asset Quorvel.Tests.Tuning, field 'prefab': asset references cannot be loaded here ('prefab:x')");
}

// Reading goes on after a mistake, so one parse reports them all. Mistakes found while objects are
// built come first, in the order of the text; paths are checked after that, which is why the bad
// target on Stage comes after the errors of Side and Back. The short form in error is the first
// entry of the list.
TEST_F(DataFileTest, ListsEveryErrorOfAFileInFileOrder) {
  DataFileResult r = Parse(R"({"kind": "template", "root": {"name": "Level", "children": [
    {"name": "Stage", "components": [
      {"type": "Mover", "fields": {"speed": "fast", "count": 2, "target": "Level/Missing"}},
      {"type": "Nope"},
      {"type": "Recorder"}]},
    {"name": "Side", "nmae": "x"},
    {"name": "Back", "components": [{"type": "Mover", "fields": {"sped": 1}}]}]}})");
  EXPECT_FALSE(r.ok());
  const std::vector<std::string> expected = {
      "t.json: object 'Level/Stage', field 'Mover.speed': expected float, got string \"fast\"",
      "t.json: object 'Level/Stage', field 'components[1].type': unknown component type 'Nope'",
      "t.json: object 'Level/Side', field 'nmae': unknown key",
      "t.json: object 'Level/Back', field 'Mover.sped': unknown field of Quorvel.Tests.Mover",
      "t.json: object 'Level/Stage', field 'Mover.target': no object at path 'Level/Missing' in this file",
  };
  EXPECT_EQ(r.errors, expected);
  EXPECT_EQ(r.error, expected.front());
  EXPECT_TRUE(r.content.objects.empty());

  // A file with a great many errors lists the first hundred and counts the rest.
  std::string many = R"({"kind": "asset", "type": "Tuning", "fields": {"ids": [)";
  // All 150 elements are wrong, yet they share one list, which gives up at the first bad one.
  for (int i = 0; i < 150; ++i) many += std::string(i ? ", " : "") + "\"x\"";
  DataFileResult lots = Parse(many + "]}}");
  EXPECT_EQ(lots.errors.size(), 1u) << "a list stops at its first bad element";
  std::string fields = R"({"kind": "template", "root": {"name": "L", "components": [)";
  for (int i = 0; i < 150; ++i) fields += std::string(i ? ", " : "") + R"({"type": "Nope"})";
  DataFileResult capped = Parse(fields + "]}}");
  // Here the 150 errors are independent. The first 100 are kept and one closing line counts the
  // other 50, which makes 101 entries.
  ASSERT_EQ(capped.errors.size(), 101u);
  EXPECT_EQ(capped.errors.back(), "t.json: 50 more errors not shown");
}

TEST_F(DataFileTest, RequiredFieldsMustBeWrittenAndNotNull) {
  auto anchor = [](const std::string& fields) {
    // The argument is pasted right after the type, so it is either empty, for a component with no
    // fields object at all, or starts with a comma.
    return R"({"kind": "template", "root": {"name": "Level", "children": [{"name": "Hook", "components": [
      {"type": "Anchor")" + fields + "}]}]}}";
  };
  DataFileResult good = Parse(anchor(R"(, "fields": {"target": "Level", "links": [{"name": "a"}]})"));
  ASSERT_TRUE(good.ok()) << good.error;

  const std::string where = "t.json: object 'Level/Hook', field ";
  struct Case {
    std::string fields;
    std::vector<std::string> errors;
  };
  // Leaving a required field out and writing null have different messages. The rule also reaches
  // into records, where links[1] lacks its name. In the last case the mistake in a written field
  // is listed before the missing one, since what is absent can only be known once the written
  // fields have been read.
  const Case cases[] = {
      {"", {where + "'Anchor.target': missing (a required field)"}},
      {R"(, "fields": {"reach": 2})", {where + "'Anchor.target': missing (a required field)"}},
      {R"(, "fields": {"target": null})", {where + "'Anchor.target': null, but the field is required"}},
      {R"(, "fields": {"target": "Level", "links": [{"name": "a"}, {"weight": 2}]})",
       {where + "'Anchor.links[1].name': missing (a required field)"}},
      {R"(, "fields": {"reach": "far"})",
       {where + "'Anchor.reach': expected float, got string \"far\"", where + "'Anchor.target': missing (a required field)"}},
  };
  for (const Case& c : cases) {
    DataFileResult r = Parse(anchor(c.fields));
    EXPECT_EQ(r.errors, c.errors) << c.fields;
    EXPECT_TRUE(r.content.objects.empty()) << c.fields;
  }
}

TEST_F(DataFileTest, AnOmitUnloadableListLeavesOutEntriesThatCannotBeLoaded) {
  // These two live on the stack, and the resolver and the built asset only point at them, so they
  // are declared before the result and outlive it.
  GameObject first("First"), third("Third");
  resolver.assets["prefab:levels/first"] = &first;
  resolver.assets["prefab:levels/third"] = &third;
  DataFileResult r = Parse(R"({"kind": "asset", "type": "Tuning", "fields": {
    "stages": ["prefab:levels/first", "prefab:levels/broken", "prefab:levels/third", "prefab:levels/gone"]}})");
  ASSERT_TRUE(r.ok()) << r.error;
  auto* tuning = dynamic_cast<Tuning*>(r.content.asset.get());
  ASSERT_NE(tuning, nullptr);
  // The entries that did load close up without null gaps, so the asset at position 2 of the file
  // ends up at index 1.
  ASSERT_EQ(tuning->stages.size(), 2u);
  EXPECT_EQ(tuning->stages[0].Get(), &first);
  EXPECT_EQ(tuning->stages[1].Get(), &third);
  // The file still counts as good, and the losses are reported separately in omitted. The indexes
  // 1 and 3 are positions in the written list, not in the shortened one.
  const std::vector<std::string> omitted = {
      "t.json: asset Quorvel.Tests.Tuning, field 'stages[1]': cannot load 'prefab:levels/broken': no such asset (left out)",
      "t.json: asset Quorvel.Tests.Tuning, field 'stages[3]': cannot load 'prefab:levels/gone': no such asset (left out)",
  };
  EXPECT_EQ(r.omitted, omitted);

  // Other faults of such a list still refuse the file: a path, a value of
  // the wrong kind, a loaded asset of the wrong type.
  resolver.assets["asset:levels/tuning"] = tuning;
  // Leaving out is for assets that cannot be loaded, not for wrong content. The third entry does
  // load, but it is a Tuning and the list holds game objects. `r` still owns that Tuning while the
  // loop runs.
  for (const char* stages : {R"(["Level"])", R"([3])", R"(["asset:levels/tuning"])"}) {
    DataFileResult bad = Parse(std::string(R"({"kind": "asset", "type": "Tuning", "fields": {"stages": )") + stages + "}}");
    EXPECT_FALSE(bad.ok()) << stages;
    EXPECT_TRUE(bad.omitted.empty()) << stages;
  }
}

// Follows values through two levels of instancing. A key of "" changes the root of the instance
// and other keys are paths below it, while Type.field inside an entry names a single value. The
// outer file's changes are added to those the stage has already made, and each path is resolved in
// the file that wrote it: "Mark/Tip" inside the copy, "Level/Stage/Right" in the level.
TEST_F(DataFileTest, InstancesCopyTheirTemplateWithOverridesAtAnyDepth) {
  // A mark with a mover aiming at its own child; a stage holding two marks,
  // one of them changed; a level holding the stage, changing both a
  // stage's and a nested mark's values.
  resolver.files["parts/mark"] = R"({"kind": "template", "root": {"name": "Mark", "components": [
    {"type": "Mover", "fields": {"speed": 1, "target": "Mark/Tip", "label": "mark",
     "onArrive": [{"target": "Mark", "component": "Recorder", "method": "Say", "argument": "Mark/Tip"}]}},
    {"type": "Recorder"}], "children": [{"name": "Tip", "transform": {"position": [0, 1, 0]}}]}})";
  resolver.files["parts/stage"] = R"({"kind": "template", "root": {"name": "Stage", "children": [
    {"instance": "parts/mark", "name": "Left"},
    {"instance": "parts/mark", "name": "Right", "overrides": {"": {"Mover.speed": 2}, "Tip": {"transform": {"position": [0, 3, 0]}}}}]}})";
  DataFileResult r = Parse(R"({"kind": "template", "root": {"name": "Level", "children": [
    {"instance": "parts/stage", "overrides": {
      "Left": {"active": false, "Mover.partner": "Level/Stage/Right", "children": [{"name": "Flag"}]},
      "Right/Tip": {"tag": "Finish"}}}]}})");
  ASSERT_TRUE(r.ok()) << r.error;
  GameObject& stage = *r.content.objects[0]->children()[0];
  // This instance gives no name, so it takes that of the template's root. The two marks were
  // renamed by the stage.
  ASSERT_EQ(stage.name(), "Stage");
  ASSERT_EQ(stage.children().size(), 2u);
  GameObject& left = *stage.children()[0];
  GameObject& right = *stage.children()[1];
  EXPECT_EQ(left.name(), "Left");
  EXPECT_FALSE(left.activeSelf());
  // The children of an override are added after those of the template: Tip stays first and Flag
  // follows.
  ASSERT_EQ(left.children().size(), 2u);
  EXPECT_EQ(left.children()[1]->name(), "Flag");
  auto* leftMover = left.GetComponent<Mover>();
  auto* rightMover = right.GetComponent<Mover>();
  EXPECT_EQ(leftMover->speed, 1.0f);
  EXPECT_EQ(rightMover->speed, 2.0f);
  EXPECT_EQ(leftMover->label, "mark");
  // The template's own paths point into each copy; the level's into the level.
  EXPECT_EQ(leftMover->target.Get(), &left.children()[0]->transform());
  EXPECT_EQ(rightMover->target.Get(), &right.children()[0]->transform());
  EXPECT_EQ(leftMover->partner.Get(), rightMover);
  // The template calls its root Mark, and that path still finds the copy although it is now named
  // Right. Matching by the final name would break the template's own references.
  EXPECT_EQ(rightMover->onArrive.bindings[0].target.Get(), &right);
  EXPECT_EQ(right.children()[0]->transform().localPosition(), Vector3(0, 3, 0));
  // Tip below Right carries changes from both levels, the position 3 from the stage and the tag
  // from the level, while its twin below Left keeps the template's position.
  EXPECT_EQ(right.children()[0]->tag(), "Finish");
  EXPECT_EQ(left.children()[0]->transform().localPosition(), Vector3(0, 1, 0));
}

TEST_F(DataFileTest, ATemplateIsReadForEveryInstanceAndAChangedTextIsParsedAnew) {
  // Each instance still asks the resolver for the text (the resource cache
  // notes the use for reloads); a text that changed is parsed anew.
  struct CountingResolver : FileResolver {
    int reads = 0;
    bool ReadDataFile(std::string_view name, std::string& text, std::string& error) override {
      ++reads;
      return FileResolver::ReadDataFile(name, text, error);
    }
  } counting;
  auto load = [&] {
    return DataFile::Parse(R"({"kind": "template", "root": {"name": "Level", "children": [
      {"instance": "parts/mark", "name": "A"}, {"instance": "parts/mark", "name": "B"}]}})",
                           "t.json", &counting);
  };
  // Collects the speed of each instance in order, so that one comparison covers both copies.
  auto speeds = [](const DataFileResult& r) {
    std::vector<float> out;
    for (const auto& child : r.content.objects[0]->children()) out.push_back(child->GetComponent<Mover>()->speed);
    return out;
  };
  counting.files["parts/mark"] = R"({"kind": "template", "root": {"name": "Mark", "components": [
    {"type": "Mover", "fields": {"speed": 1}}]}})";
  DataFileResult first = load();
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_EQ(speeds(first), (std::vector<float>{1, 1}));
  // Two instances of one template make two reads even within one parse. A cache of parsed
  // templates must therefore not sit in front of the resolver call.
  EXPECT_EQ(counting.reads, 2);
  counting.files["parts/mark"] = R"({"kind": "template", "root": {"name": "Mark", "components": [
    {"type": "Mover", "fields": {"speed": 4}}]}})";
  DataFileResult second = load();
  ASSERT_TRUE(second.ok()) << second.error;
  // Had the parsed template been kept by name alone, the old speed of 1 would come back here. The
  // text itself has to decide whether it can be used again.
  EXPECT_EQ(speeds(second), (std::vector<float>{4, 4}));
  EXPECT_EQ(counting.reads, 4);
}

// Name[i] picks the i-th child of that name, counted from 0 among those of the same name; Name[*]
// picks each of them, and * each direct child. Inside a value path, [i] and [*] choose list
// elements in the same manner. Several selectors may hit the same object, as "*", "Seat[*]" and
// "Seat[1]" do here, and their changes add up.
TEST_F(DataFileTest, OverridesReachRepeatedChildrenAndListElements) {
  // A row of three seats and a box holding one more; the seats' movers
  // carry two answers each.
  resolver.files["parts/row"] = R"({"kind": "template", "root": {"name": "Row", "children": [
    {"name": "Seat", "components": [{"type": "Mover", "fields": {"answers": [{"next": 1}, {"next": 2, "text": "b"}]}}]},
    {"name": "Seat", "components": [{"type": "Mover", "fields": {"answers": [{"next": 1}, {"next": 2, "text": "b"}]}}]},
    {"name": "Seat", "components": [{"type": "Mover"}]},
    {"name": "Box", "components": [{"type": "Mover"}], "children": [{"name": "Seat", "components": [{"type": "Mover"}]}]}]}})";
  DataFileResult r = Parse(R"({"kind": "template", "root": {"instance": "parts/row", "overrides": {
    "*": {"Mover.count": 7},
    "Seat[*]": {"Mover.speed": 3},
    "Seat[1]": {"tag": "Finish", "Mover.answers[1].text": "second"},
    "*/Seat[*]": {"Mover.label": "boxed"},
    "Seat[0]": {"Mover.answers[*].mood": "Happy", "Mover.answers[0].onSelect":
      [{"target": "Row/Box", "component": "GameObject", "method": "SetActive", "argument": false}]},
    "Seat[2]": {"Mover.answers": [{"next": 5}], "Mover.answers[*].delays": [0.5, 1]}}}})");
  ASSERT_TRUE(r.ok()) << r.error;
  const GameObject& row = *r.content.objects[0];
  ASSERT_EQ(row.children().size(), 4u);
  auto mover = [&](std::size_t i) { return row.children()[i]->GetComponent<Mover>(); };
  const Mover* boxed = row.children()[3]->children()[0]->GetComponent<Mover>();
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(mover(i)->count, 7) << i;
  EXPECT_EQ(boxed->count, 0);  // "*" is one step: the box's own children are not in it
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(mover(i)->speed, 3.0f) << i;
  // Box is matched by "*" but not by "Seat[*]", so its speed keeps the default of 1.
  EXPECT_EQ(mover(3)->speed, 1.0f);
  EXPECT_EQ(row.children()[1]->tag(), "Finish");
  EXPECT_EQ(row.children()[0]->tag(), "Untagged");
  EXPECT_EQ(boxed->label, "boxed");
  EXPECT_EQ(mover(0)->label, "");
  // List elements: one, every one, and every one of a list written just before.
  ASSERT_EQ(mover(1)->answers.size(), 2u);
  EXPECT_EQ(mover(1)->answers[1].text, "second");
  // Changing one member of an element leaves the others as the template wrote them: next stays 2
  // while text becomes "second".
  EXPECT_EQ(mover(1)->answers[1].next, 2);
  EXPECT_EQ(mover(0)->answers[1].text, "b");
  EXPECT_EQ(mover(0)->answers[0].mood, Mood::Happy);
  EXPECT_EQ(mover(0)->answers[1].mood, Mood::Happy);
  EXPECT_EQ(mover(1)->answers[0].mood, Mood::Calm);
  EXPECT_EQ(mover(0)->answers[0].onSelect.bindings.size(), 1u);
  EXPECT_EQ(mover(0)->answers[1].onSelect.bindings.size(), 0u);
  // The third seat has no answers in its template. The override writes a list of one and only then
  // sets delays on [*], so the order of the two keys matters: the element has to exist before it
  // can be selected.
  ASSERT_EQ(mover(2)->answers.size(), 1u);
  EXPECT_EQ(mover(2)->answers[0].next, 5);
  EXPECT_EQ(mover(2)->answers[0].delays, (std::vector<float>{0.5f, 1.0f}));
}

// Covers faults in the instance itself, in the selector of an override, in the value path and in
// the value. The first three are reported at the overrides key as written, with "" for the root,
// because they are found while the change is matched against the template. A bad value is reported
// at the plain field, Mover.speed, like one written directly in the file.
TEST_F(DataFileTest, RefusesBadInstancesNamingTheChainOfACycle) {
  resolver.files["parts/mark"] = R"({"kind": "template", "root": {"name": "Mark", "components": [
    {"type": "Mover", "fields": {"answers": [{"next": 1}]}}], "children": [{"name": "Tip"}]}})";
  // The cycle runs through a child on one side and a root on the other: a holds b as a child, and
  // b's root is an instance of a. The message has to list the whole chain, ending with the name it
  // began with.
  resolver.files["parts/a"] = R"({"kind": "template", "root": {"name": "A", "children": [{"instance": "parts/b"}]}})";
  resolver.files["parts/b"] = R"({"kind": "template", "root": {"instance": "parts/a"}})";
  // Valid as a file, but a scene has a list of objects and no single root, so there is nothing to
  // instance.
  resolver.files["parts/scene"] = R"({"kind": "scene", "objects": []})";
  auto level = [](const std::string& instance) {
    return R"({"kind": "template", "root": {"name": "Level", "children": [)" + instance + "]}}";
  };
  const std::string at = "t.json: object 'Level/Mark', field ";
  struct Case {
    std::string text;
    std::string message;
  };
  // The second case instances "t", the parsed text's own name, so the file being read must count
  // as part of the chain. The resolver has no entry for "t", so without that the error would be
  // about a missing template.
  const Case cases[] = {
      {level(R"({"instance": "parts/a"})"),
       "t.json: object '(parts/a)', field 'instance': template instances form a cycle: parts/a -> parts/b -> parts/a"},
      {R"({"kind": "template", "root": {"instance": "t"}})",
       "t.json: object '(t)', field 'instance': template instances form a cycle: t -> t"},
      {level(R"({"instance": "parts/none", "name": "Mark"})"),
       at + "'instance': cannot instance 'parts/none': no such template"},
      {level(R"({"instance": "parts/scene", "name": "Mark"})"),
       at + "'instance': cannot instance 'parts/scene': parts/scene.json is not a template with a root object"},
      {level(R"({"instance": "parts/mark", "overrides": {"Nose": {"active": false}}})"),
       at + "'overrides.Nose': no object 'Nose' below 'Level/Mark' in template parts/mark"},
      {level(R"({"instance": "parts/mark", "overrides": {"Tip": {"Mover.speed": 2}}})"),
       at + "'overrides.Tip.Mover.speed': object 'Level/Mark/Tip' has no Quorvel.Tests.Mover component"},
      {level(R"({"instance": "parts/mark", "overrides": {"": {"Mover.sped": 2}}})"),
       at + "'overrides.\"\".Mover.sped': unknown field of Quorvel.Tests.Mover"},
      {level(R"({"instance": "parts/mark", "overrides": {"": {"Mover.speed": "fast"}}})"),
       at + "'Mover.speed': expected float, got string \"fast\""},
      {level(R"({"instance": "parts/mark", "overrides": {"": {"colour": 2}}})"),
       at + "'overrides.\"\".colour': unknown change (active, tag, layer, transform, children, components or Type.field)"},
      {level(R"({"instance": "parts/mark", "children": []})"), "t.json: object 'Level/(parts/mark)', field 'children': unknown key"},
      // Selectors of repeated children and of list elements.
      {level(R"({"instance": "parts/mark", "overrides": {"Tip[1]": {"active": false}}})"),
       at + "'overrides.Tip[1]': no object 'Tip[1]' below 'Level/Mark' in template parts/mark (1 named 'Tip', counted from 0)"},
      {level(R"({"instance": "parts/mark", "overrides": {"*/Nose[*]": {"active": false}}})"),
       at + "'overrides.*/Nose[*]': no object 'Nose[*]' below 'Level/Mark/*' in template parts/mark"},
      {level(R"({"instance": "parts/mark", "overrides": {"": {"Mover.answers[1].text": "x"}}})"),
       at + "'overrides.\"\".Mover.answers[1].text': no element [1] of 'answers' (1 written)"},
      {level(R"({"instance": "parts/mark", "overrides": {"": {"Mover.waypoints[*]": null}}})"),
       at + "'overrides.\"\".Mover.waypoints[*]': 'waypoints' has no elements written to change"},
      {level(R"({"instance": "parts/mark", "overrides": {"": {"Mover.answers[0].txt": "x"}}})"),
       at + "'overrides.\"\".Mover.answers[0].txt': unknown field of Quorvel.Tests.Answer"},
      {level(R"({"instance": "parts/mark", "overrides": {"": {"Mover.speed[0]": 1}}})"),
       at + "'overrides.\"\".Mover.speed[0]': 'speed' is not a list (a float)"},
      {level(R"({"instance": "parts/mark", "overrides": {"": {"Mover.offset.x": 1}}})"),
       at + "'overrides.\"\".Mover.offset.x': 'offset' has no members (a Vector3)"},
      {level(R"({"instance": "parts/mark", "overrides": {"": {"Mover.answers[first]": {}}}})"),
       at + "'overrides.\"\".Mover.answers[first]': cannot read the step 'answers[first]' (a field's name, then [i] or [*] for list elements)"},
      // The value itself is checked where the object is built.
      {level(R"({"instance": "parts/mark", "overrides": {"": {"Mover.answers[0].next": "one"}}})"),
       at + "'Mover.answers[0].next': expected an int, got string \"one\""},
  };
  for (const Case& c : cases) {
    DataFileResult r = Parse(c.text);
    EXPECT_EQ(r.error, c.message) << c.text;
    EXPECT_TRUE(r.content.objects.empty());
  }
}

// The references point at objects inside the prefab when parsed, and Instantiate has to redirect
// them to the matching objects of each copy. Two clones are made so that a reference leading to
// the template or to the other clone is noticed.
TEST_F(DataFileTest, AReferenceInsideATemplateResolvesInsideEachClone) {
  DataFileResult r = Parse(Level(R"({"target": "Level/Stage/Mark", "partner": "Level/Stage",
    "onArrive": [{"target": "Level/Stage", "component": "Recorder", "method": "Say", "argument": "arrived"},
                 {"target": "Level/Stage", "component": "Recorder", "method": "Look", "argument": "Level/Stage/Mark"}]})"));
  ASSERT_TRUE(r.ok()) << r.error;
  const GameObject& prefab = *r.content.objects[0];

  GameObject* first = Instantiate(prefab);
  GameObject* second = Instantiate(prefab);
  ASSERT_TRUE(first && second);
  for (GameObject* clone : {first, second}) {
    GameObject& stage = *clone->children()[0];
    GameObject& mark = *stage.children()[0];
    auto* mover = stage.GetComponent<Mover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->target.Get(), &mark.transform());
    EXPECT_EQ(mover->partner.Get(), mover);
    ASSERT_EQ(mover->onArrive.bindings.size(), 2u);
    EXPECT_EQ(mover->onArrive.bindings[0].target.Get(), &stage);
    // Arguments of a binding need the same redirection as its target, since they can hold objects
    // too. Here the path has become the transform of Mark.
    EXPECT_EQ(mover->onArrive.bindings[1].argument.AsObject(), &mark.transform());
  }
  // The template itself is untouched.
  const Mover* original = prefab.children()[0]->GetComponent<Mover>();
  // Redirecting must happen in the copy alone; writing to the prefab would damage later clones.
  EXPECT_EQ(original->target.Get(), &prefab.children()[0]->children()[0]->transform());

  // The record of calls is shared, so it is emptied first and then holds just what this Invoke
  // causes. The bindings are expected to run in the order of the file.
  Calls().clear();
  first->children()[0]->GetComponent<Mover>()->onArrive.Invoke();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Stage.Say arrived", "Stage.Look Mark"}));
}

// Parse does not touch the scene in either half of the test. In the first, Camera is faultless but
// is still not added, because a mistake in Manager refuses the file as a whole.
TEST_F(DataFileTest, SceneFilesAddTheirRootsOnlyWhenWhole) {
  Scene& scene = world.world().activeScene();
  const std::size_t before = scene.roots().size();
  DataFileResult bad = Parse(R"({"kind": "scene", "name": "Game", "objects": [
    {"name": "Camera"}, {"name": "Manager", "components": [{"type": "Mover", "fields": {"target": "Nowhere"}}]}]})");
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error, "t.json: object 'Manager', field 'Mover.target': no object at path 'Nowhere' in this file");
  EXPECT_EQ(scene.roots().size(), before);

  DataFileResult good = Parse(R"({"kind": "scene", "name": "Game", "objects": [
    {"name": "Camera"}, {"name": "Manager", "components": [{"type": "Mover", "fields": {"target": "Camera"}}]}]})");
  ASSERT_TRUE(good.ok()) << good.error;
  EXPECT_EQ(good.content.sceneName, "Game");
  DataFile::AddToScene(good.content, scene);
  // The count is relative to the roots the test world had at the start, so the check does not
  // depend on the world being empty.
  ASSERT_EQ(scene.roots().size(), before + 2);
  GameObject* manager = scene.Find("Manager");
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->activeInHierarchy());
  // The reference was set during parsing, before the objects belonged to a scene. It still matches
  // afterwards, which shows that the parsed objects themselves were added and not copies with
  // stale links.
  EXPECT_EQ(manager->GetComponent<Mover>()->target.Get(), &scene.Find("Camera")->transform());
}

}  // namespace
