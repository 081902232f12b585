/*
 * Turns the JSON text of a data file into a template, a scene or a settings asset, or into a list
 * of error messages. Loader works in a fixed order: it expands template instances in the JSON
 * itself, builds objects and sets their fields through the type registry, and resolves references
 * last, because a reference may name an object further down the file. Faults are thrown as
 * LoadError and collected at the nearest field, component or object, so one load can report many
 * of them. A single collected error is enough for Parse to return empty content. Files loaded
 * through the resolver during a parse share one template cache per thread.
 */
#include "platform/reflect/data_file.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <algorithm>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unordered_map>

#include "platform/core/transform.h"
#include "platform/reflect/designer_event.h"
#include "platform/reflect/json_reader.h"
#include "platform/reflect/layer_names.h"
#include "platform/reflect/type_registry.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Thrown inside this file only; Parse turns it into the result's message.
struct LoadError {
  // The finished text as Message builds it, with file and place included. The struct does not
  // derive from std::exception, so Parse's handler for those does not see it; Run catches it
  // instead.
  std::string message;
};

// Where a value sits, for messages: "object 'Level/Actor'" and
// "Actor.speed".
struct Where {
  std::string object;
  std::string field;
  bool secret = false;  // inside a secret field: messages never show the value

  // Returns a longer copy and leaves this one as it was, so a caller can derive one place per
  // member. The object and the secret flag carry over: "Door" with "speed" gives "Door.speed", and
  // Index(2) on that gives "Door.speed[2]".
  Where Field(std::string_view name) const {
    Where w = *this;
    if (!w.field.empty()) w.field += '.';
    w.field += name;
    return w;
  }
  Where Index(std::size_t i) const {
    Where w = *this;
    w.field += '[';
    w.field += std::to_string(i);
    w.field += ']';
    return w;
  }
};

// Longest text quoted from the file in a message.
constexpr std::size_t kQuoted = 80;

std::string Quoted(const std::string& text) {
  return text.size() > kQuoted ? text.substr(0, kQuoted) + "..." : text;
}

// Words a value for an "expected ..., got ..." message. Text is cut by Quoted, and lists and
// objects are only named by kind, so a large value cannot flood the message.
std::string Describe(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case Json::value_t::string: return "string \"" + Quoted(j.get<std::string>()) + "\"";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "number " + j.dump();
    case Json::value_t::array: return "a list of " + std::to_string(j.size());
    case Json::value_t::object: return "an object";
    default: return "a value of another kind";
  }
}

// Splits "prefab:levels/leg_01" into scheme and name; false for a path.
bool SplitAssetReference(std::string_view text, std::string_view& scheme, std::string_view& name) {
  // The views returned point into `text`, which must outlive them.
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::size_t slash = text.find('/');
  // A colon counts only before the first slash: "prefab:levels/leg_01" is an asset reference,
  // while "Level/Door:2" is an object path.
  if (slash != std::string_view::npos && slash < colon) return false;
  scheme = text.substr(0, colon);
  name = text.substr(colon + 1);
  return true;
}

std::string TypeLabel(const TypeInfo& t) { return std::string(t.name()); }

// An object path for messages; a deep one keeps its first and last names.
std::string ShortPath(const std::string& path) {
  constexpr int kKept = 4;
  std::vector<std::size_t> slashes;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (path[i] == '/') slashes.push_back(i);
  // Nine slashes, so ten names, is the shortest path that gets cut. "a/b/c/d/e/f/g/h/i/j" becomes
  // "a/b/c/d/.../g/h/i/j (10 levels)": the first part ends before the fourth slash and the last
  // part starts at the fourth slash from the end.
  if (slashes.size() < 2 * kKept + 1) return path;
  return path.substr(0, slashes[kKept - 1]) + "/..." + path.substr(slashes[slashes.size() - kKept]) + " (" +
         std::to_string(slashes.size() + 1) + " levels)";
}

// The first line longer than `limit` bytes (1-based), or 0.
std::size_t LongLine(std::string_view text, std::size_t limit) {
  std::size_t line = 1, start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    // The last line has no newline to end it, so its length runs to the end of the text. The
    // newline itself is not counted.
    std::size_t length = (end == std::string_view::npos ? text.size() : end) - start;
    if (length > limit) return line;
    if (end == std::string_view::npos) return 0;
    start = end + 1;
    ++line;
  }
}

// The templates read during one load: the outermost Parse and every file
// it loads through the resolver share them, so each template is parsed once
// however often it is instanced (an instance copies the parsed root). An
// entry is used only for the very text just read, so a file that changed
// between two reads is parsed again.
struct ParsedTemplate {
  std::string text;
  Json doc;
  bool parsed = false;
  bool readable = false;  // within kMaxBytes and valid JSON
  std::string what;       // why not, from the JSON reader (may be empty)
};
using TemplateCache = std::unordered_map<std::string, ParsedTemplate>;
// Null outside a Parse. Loader::Parsed uses it without a check, so a Loader may only run while a
// TemplateScope is alive on its thread.
thread_local TemplateCache* activeTemplates = nullptr;

// Makes a template cache for the outermost Parse on this thread.
class TemplateScope {
 public:
  // A Parse reached through the resolver finds the pointer already set and leaves its own map
  // unused, so it works on the outer one.
  TemplateScope() {
    if (!activeTemplates) activeTemplates = &_own;
  }
  // Only the scope that set the pointer clears it; a nested scope must leave the outer cache in
  // place for the rest of the outer load.
  ~TemplateScope() {
    if (activeTemplates == &_own) activeTemplates = nullptr;
  }
  TemplateScope(const TemplateScope&) = delete;

 private:
  TemplateCache _own;
};

// Good for one text: the path tree, pending references, errors and counters are never reset, so
// each Parse makes its own Loader.
class Loader {
 public:
  Loader(std::string_view file, AssetResolver* resolver) : _file(file), _resolver(resolver) {}

  // Every error found, in file order (at most kMaxErrors, then a count of
  // the rest).
  const std::vector<std::string>& errors() const { return _errors; }
  // Entries of OmitUnloadable lists that were left out, one message each.
  std::vector<std::string>& omitted() { return _omitted; }

  // A LoadError that gets out of Read is one the load cannot go on from, such as bad JSON or a
  // missing "kind". It joins the messages noted before it, and the content comes back empty.
  DataFileContent Run(std::string_view text) {
    try {
      DataFileContent content = Read(text);
      if (_errorsPastLimit > 0)
        _errors.push_back(_file + ": " + std::to_string(_errorsPastLimit) + " more errors not shown");
      return content;
    } catch (const LoadError& e) {
      Keep(e);
      return {};
    }
  }

 private:
  static constexpr std::size_t kMaxErrors = 100;

  // Notes an error and goes on with the next field, component or object, so
  // that one load lists them all.
  void Keep(const LoadError& e) {
    if (_errors.size() < kMaxErrors) _errors.push_back(e.message);
    else ++_errorsPastLimit;
  }

  // Goes from checks of the whole text to the branch for the file's kind, and then to the steps
  // all kinds share. Each check relies on the one before: nothing looks at `root` as a document
  // until the JSON has been read without error.
  DataFileContent Read(std::string_view text) {
    // Checked before parsing, so an oversized text costs no parsing work. ReadText relies on this
    // refusal, since it stops reading soon after the limit.
    if (text.size() > DataFile::kMaxBytes)
      Fail({}, "larger than " + std::to_string(DataFile::kMaxBytes) + " bytes, the limit of a data file");
    // Depth and syntax first: their messages say more than a line number.
    Json root;
    JsonReadError error;
    // On failure `root` holds the part read so far, which Locate walks to name the object and
    // field at fault.
    if (!ReadJson(text, DataFile::kMaxJsonDepth, root, error)) {
      if (error.kind == JsonReadError::Kind::Syntax) Fail({}, "not valid JSON: " + error.what);
      Located at = Locate(root, error.path);
      // Too many nested objects also make the JSON too deep. When the path shows that, the limit
      // on objects is the more useful thing to tell.
      if (at.tooDeep) Fail(at.where, ObjectDepthText());
      // Replaces the reader's own text with a fixed one for a number in a secret field.
      if (at.where.secret && error.kind == JsonReadError::Kind::NumberOutOfRange) Fail(at.where, "the number is out of range");
      Fail(at.where, error.what);
    }
    if (std::size_t line = LongLine(text, DataFile::kMaxLineLength))
      Fail({}, "line " + std::to_string(line) + " is longer than " + std::to_string(DataFile::kMaxLineLength) +
                   " bytes, the limit of a data file");
    if (!root.is_object()) Fail({}, "expected an object at the top, got " + Describe(root));
    const Json* kind = Member(root, "kind");
    if (!kind || !kind->is_string()) Fail(Where{{}, "kind"}, "expected \"template\", \"scene\" or \"asset\"");
    const std::string k = kind->get<std::string>();
    DataFileContent content;
    if (k == "template") {
      content.kind = DataFileKind::Template;
      CheckKeys(root, {"kind", "root"}, {});
      Json* object = root.contains("root") ? &root["root"] : nullptr;
      if (!object) Fail(Where{{}, "root"}, "missing: a template has one root object");
      // The file's own name opens the chain, so a template that instances itself, directly or
      // through others, is found as a cycle.
      _chain.push_back(AssetNameOf(_file));
      ExpandObject(*object, "");
      std::string path;
      _roots.push_back(BuildObject(*object, nullptr, path, 0, 1));
    } else if (k == "scene") {
      content.kind = DataFileKind::Scene;
      CheckKeys(root, {"kind", "name", "objects"}, {});
      if (const Json* name = Member(root, "name")) {
        if (!name->is_string()) Fail(Where{{}, "name"}, "expected a string, got " + Describe(*name));
        content.sceneName = name->get<std::string>();
      }
      const Json* objects = Member(root, "objects");
      if (objects) {
        if (!objects->is_array()) Fail(Where{{}, "objects"}, "expected a list of objects, got " + Describe(*objects));
        _chain.push_back(AssetNameOf(_file));
        for (Json& o : root["objects"]) {
          std::string path;
          // Each root has its own handler, so a fault in one does not keep the others from being
          // checked.
          try {
            ExpandObject(o, "");
            _roots.push_back(BuildObject(o, nullptr, path, 0, 1));
          } catch (const LoadError& e) {
            Keep(e);
          }
        }
      }
    } else if (k == "asset") {
      content.kind = DataFileKind::Asset;
      content.asset = BuildAsset(root);
    } else {
      Fail(Where{{}, "kind"}, "unknown kind \"" + k + "\" (expected template, scene or asset)");
    }
    // Has to wait until everything is built, because paths are looked up in the tree that
    // BuildObject fills.
    ResolveReferences();
    // OnLoaded expects complete fields and resolved references, so it is skipped once an error has
    // been noted.
    if (content.asset && _errors.empty()) FinishAsset(*content.asset);
    content.objects = std::move(_roots);
    return content;
  }

  // --- template instances ---------------------------------------------------
  //
  // {"instance": "levels/can_base", "name": "Level", "overrides": {...}} is
  // replaced, before anything is built, by a copy of that template's root
  // (its own instances expanded first), renamed when "name" is given, with
  // the overrides applied. Paths inside the copy that start with the
  // template's root name are rewritten to start at the instance's place in
  // this file, so that the template's own references keep pointing into
  // the copy. Override values are written in this file's terms and are not
  // rewritten.

  static constexpr std::size_t kMaxExpandedObjects = 100000;

  // "levels/leg.json" becomes "levels/leg", the form in which "instance" names a template. The
  // cycle check compares the two as plain text.
  static std::string AssetNameOf(const std::string& file) {
    return file.size() > 5 && file.ends_with(".json") ? file.substr(0, file.size() - 5) : file;
  }

  // Gives the default name "GameObject" when none is written, the same default as BuildObject, so
  // that paths made during expansion match the paths built later.
  static std::string ObjectName(const Json& j) {
    const Json* n = j.is_object() ? Member(j, "name") : nullptr;
    return n && n->is_string() ? n->get<std::string>() : std::string("GameObject");
  }

  // Expands every instance in the object `j` (whose parent's path is
  // `parentPath`) and below it, in place.
  void ExpandObject(Json& j, const std::string& parentPath) {
    if (!j.is_object()) return;  // BuildObject says what is wrong
    if (j.contains("instance")) {
      ExpandInstance(j, parentPath);
      return;
    }
    // Counted over the whole file, to stop growth that small files can cause. Six templates, of
    // which the first five each instance the next one ten times, would make 1 + 10 + 100 + 1000 +
    // 10000 + 100000 = 111111 objects and are refused.
    if (++_expandedObjects > kMaxExpandedObjects)
      Fail({}, "template instances expand to more than " + std::to_string(kMaxExpandedObjects) + " objects");
    const std::string path = parentPath.empty() ? ObjectName(j) : parentPath + "/" + ObjectName(j);
    if (j.contains("children") && j["children"].is_array())
      for (Json& child : j["children"]) ExpandObject(child, path);
  }

  // Replaces the instance `j` by a finished copy of its template. The order matters: the copy's
  // inner instances are expanded in the template's own terms, then its paths are moved to this
  // file's terms, and the overrides, which are already in this file's terms, go on last.
  void ExpandInstance(Json& j, const std::string& parentPath) {
    // Until the template is read an unnamed instance goes by its template's name.
    const Json* given = Member(j, "name");
    const std::string shownName = given && given->is_string()      ? given->get<std::string>()
                                  : j["instance"].is_string() ? "(" + j["instance"].get<std::string>() + ")"
                                                              : ObjectName(j);
    const std::string shownPath = parentPath.empty() ? shownName : parentPath + "/" + shownName;
    const Where where{"object '" + ShortPath(shownPath) + "'", {}};
    CheckKeys(j, {"instance", "name", "overrides"}, where);
    const Json& instance = j["instance"];
    if (!instance.is_string()) Fail(where.Field("instance"), "expected the name of a template, got " + Describe(instance));
    const std::string name = instance.get<std::string>();
    // The chain holds the templates now being expanded, so meeting a name again would never end.
    // For "a" instancing "b" instancing "a" the message reads "a -> b -> a".
    if (std::find(_chain.begin(), _chain.end(), name) != _chain.end()) {
      std::string chain;
      for (auto it = std::find(_chain.begin(), _chain.end(), name); it != _chain.end(); ++it) chain += *it + " -> ";
      Fail(where.Field("instance"), "template instances form a cycle: " + chain + name);
    }
    // Must come before the name is read as a string further down: on another type the JSON library
    // would throw its own exception and the message would lose its place.
    if (const Json* n = Member(j, "name"); n && !n->is_string())
      Fail(where.Field("name"), "expected a string, got " + Describe(*n));
    Json copy = ReadTemplate(name, where.Field("instance"));
    // Pushed after the template is read and popped once its overrides are applied, so children
    // added by an override are checked against the same chain.
    _chain.push_back(name);
    const std::string templateRoot = ObjectName(copy);
    const std::string newName = j.contains("name") ? j["name"].get<std::string>() : templateRoot;
    const std::string path = parentPath.empty() ? newName : parentPath + "/" + newName;
    // The copy's own instances first, as if it stood at the top of a file.
    ExpandObject(copy, "");
    // Inner instances were already moved to paths below the template's root, so one more move
    // carries them along: with root "Can" placed at "Level/Can2", "Can/Lid/Knob" becomes
    // "Level/Can2/Lid/Knob".
    RebaseObject(copy, templateRoot, path);
    copy["name"] = newName;
    if (const Json* overrides = Member(j, "overrides"))
      ApplyOverrides(copy, *overrides, name, path, Where{"object '" + ShortPath(path) + "'", {}});
    _chain.pop_back();
    // Has to be the last step, since `instance` and the overrides are references into `j`.
    j = std::move(copy);
  }

  // The root object of the template `name`, read through the resolver.
  Json ReadTemplate(const std::string& name, const Where& where) {
    if (!_resolver) Fail(where, "templates cannot be instanced here ('" + name + "')");
    std::string text, error;
    if (!_resolver->ReadDataFile(name, text, error)) Fail(where, "cannot instance '" + name + "': " + error);
    const std::string file = name + ".json";
    // The entry belongs to the cache, so the root is returned by value: each instance then renames
    // and overrides its own copy.
    const ParsedTemplate& parsed = Parsed(name, std::move(text));
    if (!parsed.readable)
      Fail(where, "cannot instance '" + name + "': " + file + ": not a readable data file" +
                      (parsed.what.empty() ? std::string() : " (" + parsed.what + ")"));
    const Json& doc = parsed.doc;
    const Json* kind = doc.is_object() ? Member(doc, "kind") : nullptr;
    const Json* root = doc.is_object() ? Member(doc, "root") : nullptr;
    // Scenes and assets cannot be instanced. An error deeper in the template is not looked for
    // here; it shows up when the expanded copy is built as part of the instancing file.
    if (!kind || *kind != "template" || !root || !root->is_object())
      Fail(where, "cannot instance '" + name + "': " + file + " is not a template with a root object");
    return *root;
  }

  // The template `name` whose file holds `text`, parsed once per load
  // (DataFile::Parse sets up the cache).
  static const ParsedTemplate& Parsed(const std::string& name, std::string text) {
    ParsedTemplate& entry = (*activeTemplates)[name];
    // Comparing the whole text, not just the name, is what notices a file that changed between two
    // reads.
    if (entry.parsed && entry.text == text) return entry;
    entry = ParsedTemplate{};
    JsonReadError jsonError;
    // An unreadable text is stored too, with its reason, so a broken template used many times is
    // parsed once and reported at each use.
    entry.readable = text.size() <= DataFile::kMaxBytes && ReadJson(text, DataFile::kMaxJsonDepth, entry.doc, jsonError);
    entry.what = std::move(jsonError.what);
    // Moved only after ReadJson has finished reading from it.
    entry.text = std::move(text);
    entry.parsed = true;
    return entry;
  }

  // A path of the template (starting with its root's name `from`) moved to
  // start at `to`; other text is left alone.
  static bool Rebase(std::string& text, const std::string& from, const std::string& to) {
    if (text == from) {
      text = to;
      return true;
    }
    // The slash test keeps longer names apart: moving "Can" to "Level/Can2" turns "Can/Lid" into
    // "Level/Can2/Lid" but leaves "Canister/Lid" alone.
    if (text.size() > from.size() && text.compare(0, from.size(), from) == 0 && text[from.size()] == '/') {
      text = to + text.substr(from.size());
      return true;
    }
    return false;
  }

  // Walks the object and its children and rewrites paths inside component fields only. Names, tags
  // and transforms hold no paths.
  void RebaseObject(Json& j, const std::string& from, const std::string& to) {
    if (from == to || !j.is_object()) return;
    if (j.contains("components") && j["components"].is_array())
      for (Json& c : j["components"]) {
        // Malformed components and unknown types are passed over without a message, because
        // BuildComponent meets the same JSON later and reports them with their place.
        if (!c.is_object() || !c.contains("fields") || !c["fields"].is_object() || !c.contains("type") ||
            !c["type"].is_string())
          continue;
        const TypeInfo* type = TypeRegistry::FindByShortName(c["type"].get<std::string>());
        if (type) RebaseFields(c["fields"], *type, from, to);
      }
    if (j.contains("children") && j["children"].is_array())
      for (Json& child : j["children"]) RebaseObject(child, from, to);
  }

  // The registered type decides what a string means, so a key with no matching field is left as
  // written.
  void RebaseFields(Json& fields, const TypeInfo& type, const std::string& from, const std::string& to) {
    for (auto it = fields.begin(); it != fields.end(); ++it)
      if (const FieldInfo* field = type.FindField(it.key())) RebaseValue(*it, field->type(), from, to);
  }

  // Follows the declared type down to the values that can hold an object path. A plain string
  // field falls to the default case and keeps its text even when it equals the root's name.
  void RebaseValue(Json& j, const ValueType& type, const std::string& from, const std::string& to) {
    std::string_view scheme, name;
    switch (type.kind) {
      case ValueKind::ObjectRef:
        if (j.is_string()) {
          std::string text = j.get<std::string>();
          // A reference with a scheme names an asset, not a place in the file, and is not moved.
          if (!SplitAssetReference(text, scheme, name) && Rebase(text, from, to)) j = text;
        }
        return;
      case ValueKind::List:
        if (j.is_array())
          for (Json& e : j) RebaseValue(e, *type.element, from, to);
        return;
      case ValueKind::Record:
        if (j.is_object() && type.Type()) RebaseFields(j, *type.Type(), from, to);
        return;
      case ValueKind::Event:
        if (!j.is_array()) return;
        for (Json& binding : j) {
          if (!binding.is_object()) continue;
          for (const char* key : {"target", "argument"}) {
            if (!binding.contains(key) || !binding[key].is_string()) continue;
            std::string text = binding[key].get<std::string>();
            if (!SplitAssetReference(text, scheme, name) && Rebase(text, from, to)) binding[key] = text;
          }
        }
        return;
      default: return;
    }
  }

  // "overrides": {"Stage/Door": {"active": false, "Door.speed": 2}, "": {...}}
  // Paths are below the instance's root ("" is the root itself). A step is
  // a child's name (the first child so named), "Name[i]" (the i-th child so
  // named, from 0), "Name[*]" (every child so named) or "*" (every child);
  // the changes go to every object the whole path names.
  void ApplyOverrides(Json& root, const Json& overrides, const std::string& name, const std::string& path,
                      const Where& where) {
    const Where ow = where.Field("overrides");
    if (!overrides.is_object()) Fail(ow, "expected an object of object paths, got " + Describe(overrides));
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const Where pw = ow.Field(it.key().empty() ? std::string("\"\"") : it.key());
      try {
        // The walk starts at the instance's root, and each step replaces the whole set by the
        // children it selects. For "Stage/Door[1]" the set is the root, then the first "Stage",
        // then the second "Door" below it. An empty key takes no step and so names the root.
        std::vector<std::pair<Json*, std::string>> targets{{&root, path}};
        std::string written = path;  // the path as far as it is walked, selectors as written
        std::string_view rest = it.key();
        while (!rest.empty()) {
          const std::size_t slash = rest.find('/');
          const std::string step(rest.substr(0, slash));
          targets = SelectChildren(targets, step, written, name, pw);
          written += "/" + step;
          rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
        // All targets lie at the same depth, so none is inside another, and adding members or
        // children to one does not move the others in memory.
        for (auto& [target, targetPath] : targets) ApplyOverride(*target, *it, targetPath, pw);
      } catch (const LoadError& e) {
        Keep(e);
      }
    }
  }

  // The children of `parents` (the objects `written` names) that the path
  // step `step` names, with their paths; none is an error.
  std::vector<std::pair<Json*, std::string>> SelectChildren(const std::vector<std::pair<Json*, std::string>>& parents,
                                                            const std::string& step, const std::string& written,
                                                            const std::string& name, const Where& where) {
    std::string childName = step;
    // `every` takes children of any name, `all` every child called `childName`, and `index` one of
    // these by position. With none of them set the first child with the name is taken. A step
    // whose brackets hold something else, like "Door[a]", is kept as a literal name.
    bool every = step == "*", all = false;
    std::optional<std::size_t> index;
    if (!every && step.size() > 3 && step.back() == ']') {
      const std::size_t open = step.rfind('[');
      const std::string inside = open == std::string::npos ? std::string() : step.substr(open + 1, step.size() - open - 2);
      if (open != std::string::npos && open > 0 && inside == "*") {
        all = true;
        childName = step.substr(0, open);
      } else if (open != std::string::npos && open > 0 && !inside.empty() && inside.size() <= 9 &&
                 std::all_of(inside.begin(), inside.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // At most nine digits get here, so the value is 999999999 or less and the conversion
        // cannot overflow.
        index = std::stoul(inside);
        childName = step.substr(0, open);
      }
    }
    std::vector<std::pair<Json*, std::string>> selected;
    std::size_t named = 0;
    for (const auto& [parent, parentPath] : parents) {
      if (!parent->contains("children") || !(*parent)["children"].is_array()) continue;
      // Positions are counted afresh below each parent: "Row[*]/Cell[1]" selects the second "Cell"
      // of every "Row". A row with fewer cells adds nothing, and it is an error only when no row
      // has one.
      std::size_t seen = 0;
      for (Json& child : (*parent)["children"]) {
        const std::string childActual = ObjectName(child);
        if (!every && childActual != childName) continue;
        const std::size_t position = seen++;
        if (index && position != *index) continue;
        selected.emplace_back(&child, parentPath + "/" + childActual);
        // Without a selector a parent gives at most one child. With an index the loop runs on, so
        // that `seen` counts all children of that name for the message below.
        if (!every && !all && !index) break;
      }
      named = std::max(named, seen);
    }
    if (selected.empty()) {
      std::string what = "no object '" + step + "' below '" + written + "' in template " + name;
      if (index && named > 0) what += " (" + std::to_string(named) + " named '" + childName + "', counted from 0)";
      Fail(where, what);
    }
    return selected;
  }

  // Applies the changes to the JSON of one object, in the order written. Most values are stored
  // unchecked, because BuildObject and the field readers check them later as if the template had
  // held them.
  void ApplyOverride(Json& object, const Json& changes, const std::string& path, const Where& where) {
    if (!changes.is_object()) Fail(where, "expected an object of changes, got " + Describe(changes));
    for (auto it = changes.begin(); it != changes.end(); ++it) {
      const std::string& key = it.key();
      const Where fw = where.Field(key);
      if (key == "active" || key == "tag" || key == "layer") {
        object[key] = *it;
      } else if (key == "transform") {
        if (!it->is_object()) Fail(fw, "expected an object, got " + Describe(*it));
        if (!object.contains("transform") || !object["transform"].is_object()) object["transform"] = Json::object();
        // Merged key by key: an override with only "position" keeps the template's rotation and
        // scale.
        for (auto t = it->begin(); t != it->end(); ++t) object["transform"][t.key()] = *t;
      } else if (key == "children" || key == "components") {
        // Added after the template's own.
        if (!it->is_array()) Fail(fw, "expected a list to add, got " + Describe(*it));
        if (!object.contains(key) || !object[key].is_array()) object[key] = Json::array();
        for (const Json& added : *it) {
          object[key].push_back(added);
          // The template's own instances have been expanded by now, so an added child has to be
          // expanded here. It is given the target's path in this file, as its own paths are
          // written in those terms.
          if (key == "children") ExpandObject(object[key].back(), path);
        }
      } else if (std::size_t dot = key.find('.'); dot != std::string::npos && dot > 0) {
        // Splits at the first dot: "Door.speed" means the field "speed" of the Door component. The
        // rest may hold further dots and selectors, which OverrideField reads.
        const std::string typeName = key.substr(0, dot);
        const TypeInfo& type = FindType(typeName, fw);
        Json* component = nullptr;
        if (object.contains("components") && object["components"].is_array())
          for (Json& c : object["components"])
            if (c.is_object() && c.contains("type") && c["type"].is_string() &&
                TypeRegistry::FindByShortName(c["type"].get<std::string>()) == &type) {
              // Types are compared, not names, so the template may write the type's name
              // differently from the override. Only the first component of the type is changed.
              component = &c;
              break;
            }
        if (!component) Fail(fw, "object '" + path + "' has no " + type.fullName() + " component");
        if (!component->contains("fields") || !(*component)["fields"].is_object()) (*component)["fields"] = Json::object();
        OverrideField((*component)["fields"], type, key.substr(dot + 1), *it, fw);
      } else {
        Fail(fw, "unknown change (active, tag, layer, transform, children, components or Type.field)");
      }
    }
  }

  // Replaces the value that `fieldPath` names below `fields` (the written
  // fields of a `type`) with `value`. The path is a field's name, followed
  // by ".member" for a member of a record and "[i]" or "[*]" for one or every
  // element of a list as the file writes it: "questions[*].questionEvent".
  // What it names must be written in the file down to the last step (a
  // record the file leaves out is started empty); the value is checked when
  // the object is built.
  void OverrideField(Json& fields, const TypeInfo& type, const std::string& fieldPath, const Json& value,
                     const Where& where) {
    // Each turn of the loop handles one step of the path. For "questions[*].questionEvent" the
    // first turn replaces the single node by every element of "questions" and `record` by the
    // element type, and the second writes the value into each of those elements.
    std::vector<Json*> nodes{&fields};  // objects of written fields, all of `record`
    const TypeInfo* record = &type;
    std::string_view rest = fieldPath;
    std::string walked;
    while (true) {
      const std::size_t dot = rest.find('.');
      std::string step(rest.substr(0, dot));
      rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
      const bool last = dot == std::string_view::npos;
      std::string selector;
      if (const std::size_t open = step.find('['); open != std::string::npos) {
        // One pair of brackets is allowed, at the end and after a name, so "a[0][1]", "[0]" and
        // "a[0]b" are all refused.
        if (step.back() != ']' || open == 0 || step.find('[', open + 1) != std::string::npos)
          Fail(where, "cannot read the step '" + step + "' (a field's name, then [i] or [*] for list elements)");
        selector = step.substr(open + 1, step.size() - open - 2);
        step.resize(open);
        // Refuses empty brackets as well, so from here on an empty `selector` means that the step
        // had none. Nine digits at most keep the index conversion below within range.
        if (selector != "*" && (selector.empty() || selector.size() > 9 ||
                                !std::all_of(selector.begin(), selector.end(), [](char c) { return c >= '0' && c <= '9'; })))
          Fail(where, "cannot read the step '" + step + "[" + selector + "]' (a field's name, then [i] or [*] for list elements)");
      }
      if (step.empty()) Fail(where, "cannot read the field path '" + fieldPath + "'");
      const FieldInfo* field = record->FindField(step);
      if (!field) Fail(where, "unknown field of " + record->fullName());
      walked += (walked.empty() ? "" : ".") + step;
      const ValueType* vt = &field->type();
      std::vector<Json*> next;
      if (selector.empty()) {
        // Indexing a JSON object by a missing key adds it as null. On the last step that is the
        // wanted new field; on an earlier one the null is turned into an empty record further
        // down.
        for (Json* n : nodes) {
          if (last) (*n)[step] = value;
          else next.push_back(&(*n)[step]);
        }
      } else {
        if (vt->kind != ValueKind::List) Fail(where, "'" + walked + "' is not a list (a " + vt->Name() + ")");
        for (Json* n : nodes) {
          Json& list = (*n)[step];
          const std::size_t size = list.is_array() ? list.size() : 0;
          if (selector == "*") {
            // A selector works only on elements the file writes out. Defaults that the C++ type
            // would fill in are not known at this point.
            if (size == 0) Fail(where, "'" + walked + "' has no elements written to change");
            for (Json& e : list) next.push_back(&e);
          } else {
            const std::size_t i = std::stoul(selector);
            if (i >= size)
              Fail(where, "no element [" + selector + "] of '" + walked + "' (" + std::to_string(size) + " written)");
            next.push_back(&list[i]);
          }
        }
        walked += "[" + selector + "]";
        // From here the type is that of an element, so a following step is looked up in the
        // element's record.
        vt = vt->element;
        if (last) {
          for (Json* e : next) *e = value;
          return;
        }
      }
      if (last) return;
      if (vt->kind != ValueKind::Record || !vt->Type())
        Fail(where, "'" + walked + "' has no members (a " + vt->Name() + ")");
      for (Json* n : next) {
        // Null stands both for a record just added by the lookup above and for one written as
        // null; either starts empty and takes only the overridden members.
        if (n->is_null()) *n = Json::object();
        if (!n->is_object()) Fail(where, "'" + walked + "' is not written as a record: " + Describe(*n));
      }
      nodes = std::move(next);
      record = vt->Type();
    }
  }

  // An element of an OmitUnloadable list.
  struct Omission {
    // The list object itself, not its elements. Together with `listType` it is enough to erase the
    // entry after all references have been handled.
    void* list = nullptr;
    const ValueType* listType = nullptr;
    std::size_t index = 0;
  };

  struct PendingReference {
    Where where;
    std::string text;
    const ValueType* type;
    // Stores the resolved object; returns what is wrong, or empty.
    std::function<std::string(Object*)> assign;
    // Set only for elements of a list that may drop entries; its presence turns an asset that
    // fails to load into a notice instead of an error.
    std::optional<Omission> omit;
  };

  [[noreturn]] void Fail(const Where& where, const std::string& what) const { throw LoadError{Message(where, what)}; }

  // Joins file, object and field, leaving out the empty parts: "levels/a.json: object
  // 'Level/Door', field 'Door.speed': missing (a required field)". With both parts empty it is
  // just the file and the message.
  std::string Message(const Where& where, const std::string& what) const {
    std::string message = _file + ": ";
    if (!where.object.empty()) message += where.object;
    if (!where.field.empty()) {
      if (!where.object.empty()) message += ", ";
      message += "field '" + where.field + "'";
    }
    if (!where.object.empty() || !where.field.empty()) message += ": ";
    message += what;
    return message;
  }

  // The value for a message: its kind only inside a secret field.
  static std::string Shown(const Json& j, const Where& where) {
    // The kind is still given for a secret value, so that a wrong type can be mended without
    // showing what was written.
    return where.secret ? std::string("a value of kind ") + j.type_name() + " (not shown: secret field)" : Describe(j);
  }

  static std::string ObjectDepthText() {
    return "objects nested deeper than " + std::to_string(DataFile::kMaxObjectDepth) + " levels";
  }

  // --- where a JSON error sits ----------------------------------------------

  struct Located {
    Where where;
    bool tooDeep = false;  // the path runs through more than kMaxObjectDepth objects
  };

  // The steps from `from` on as a field name, "answers[1].next"; a long
  // chain ends in "...".
  static std::string StepsText(const std::vector<JsonStep>& path, std::size_t from, std::string text = {}) {
    // Counts keys and indices alike, so "answers[1].next" is three steps. More than twelve end in
    // "...", which keeps messages short for deeply nested JSON.
    constexpr std::size_t kShownSteps = 12;
    for (std::size_t i = from; i < path.size(); ++i) {
      if (i - from == kShownSteps) {
        text += "...";
        break;
      }
      if (path[i].isIndex) {
        text += '[' + std::to_string(path[i].index) + ']';
      } else {
        if (!text.empty()) text += '.';
        text += path[i].key;
      }
    }
    return text;
  }

  // Null goes in and comes out as null, so calls can be chained over a document that breaks off
  // anywhere along the path.
  static const Json* Step(const Json* j, const JsonStep& step) {
    if (!j) return nullptr;
    if (step.isIndex) return j->is_array() && step.index < j->size() ? &(*j)[step.index] : nullptr;
    if (!j->is_object()) return nullptr;
    auto it = j->find(step.key);
    return it == j->end() ? nullptr : &*it;
  }

  static bool IsKey(const std::vector<JsonStep>& path, std::size_t i, const char* key) {
    return i < path.size() && !path[i].isIndex && path[i].key == key;
  }
  static bool IsIndex(const std::vector<JsonStep>& path, std::size_t i) { return i < path.size() && path[i].isIndex; }

  // The object and field of the value at `path` in the partly read `root`,
  // named the way the loader names them.
  static Located Locate(const Json& root, const std::vector<JsonStep>& path) {
    // Only when "kind" was read can the path be named in terms of objects and components.
    // Otherwise, and for places outside the objects or fields, the bare steps are shown.
    const Json* kind = root.is_object() ? Member(root, "kind") : nullptr;
    const std::string k = kind && kind->is_string() ? kind->get<std::string>() : std::string();
    if (k == "template" && IsKey(path, 0, "root")) return LocateInObject(Step(&root, path[0]), path, 1, "", 1);
    if (k == "scene" && IsKey(path, 0, "objects") && IsIndex(path, 1))
      return LocateInObject(Step(Step(&root, path[0]), path[1]), path, 2, "", 1);
    if (k == "asset" && IsKey(path, 0, "fields")) {
      const Json* type = Member(root, "type");
      std::string name = type && type->is_string() ? type->get<std::string>() : std::string("?");
      const TypeInfo* t = TypeRegistry::FindByShortName(name);
      if (t) name = t->fullName();
      return {Where{"asset " + name, StepsText(path, 1), InSecretField(t, path, 1)}};
    }
    return {Where{{}, StepsText(path, 0)}};
  }

  // Whether the field steps from `from` on, read as fields of `type` (and of
  // the records and lists of records below), pass through a secret field.
  static bool InSecretField(const TypeInfo* type, const std::vector<JsonStep>& path, std::size_t from) {
    // Follows the same types the field readers would: an index stays within the current type,
    // lists are unwrapped to their element type, and a record leads on to its fields. An unknown
    // field or a plain value ends the search with false.
    for (std::size_t i = from; type && i < path.size(); ++i) {
      if (path[i].isIndex) continue;
      const FieldInfo* field = type->FindField(path[i].key);
      if (!field) return false;
      if (field->isSecret()) return true;
      const ValueType* value = &field->type();
      while (value->kind == ValueKind::List) value = value->element;
      type = value->kind == ValueKind::Record ? value->Type() : nullptr;
    }
    return false;
  }

  // Follows the path down through "children", two steps a turn (the key and the index), adding
  // names to the object path. For root, children, 1, components, 0, fields, speed it starts at
  // step 1, moves to step 3 for the child, and finds the component there, giving "Door.speed" for
  // a component of type Door.
  static Located LocateInObject(const Json* object, const std::vector<JsonStep>& path, std::size_t i,
                                std::string objectPath, int depth) {
    for (;; i += 2, ++depth) {
      const Json* n = object && object->is_object() ? Member(*object, "name") : nullptr;
      if (!objectPath.empty()) objectPath += '/';
      objectPath += n && n->is_string() ? n->get<std::string>() : std::string("GameObject");
      const std::string label = "object '" + ShortPath(objectPath) + "'";
      // Tested before going deeper, so the label names the first object past the limit.
      if (depth > DataFile::kMaxObjectDepth) return {Where{label, {}}, true};
      if (IsKey(path, i, "children") && IsIndex(path, i + 1)) {
        object = Step(Step(object, path[i]), path[i + 1]);
        continue;
      }
      // Needs at least one step after "fields"; a fault at the component itself is named by its
      // bare steps below.
      if (IsKey(path, i, "components") && IsIndex(path, i + 1) && IsKey(path, i + 2, "fields") && i + 3 < path.size()) {
        const Json* component = Step(Step(object, path[i]), path[i + 1]);
        const Json* type = component && component->is_object() ? Member(*component, "type") : nullptr;
        std::string typeName = type && type->is_string() ? type->get<std::string>() : std::string("?");
        const TypeInfo* t = TypeRegistry::FindByShortName(typeName);
        if (t) typeName = TypeLabel(*t);
        return {Where{label, StepsText(path, i + 3, typeName), InSecretField(t, path, i + 3)}};
      }
      return {Where{label, StepsText(path, i)}};
    }
  }

  static const Json* Member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }

  // Keys are a closed set: a misspelt key is an error instead of being ignored. Only the first
  // unknown one is reported, since Fail leaves the loop.
  void CheckKeys(const Json& object, std::initializer_list<const char*> allowed, const Where& where) const {
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool known = false;
      for (const char* a : allowed) known = known || it.key() == a;
      if (!known) Fail(where.Field(it.key()), "unknown key");
    }
  }

  // --- objects ------------------------------------------------------------

  // Builds the object `j`, a child of `parent` (nullptr for a root) whose
  // path is `path` and whose path node is `parentNode`. `path` comes back
  // as it was. `depth`: 1 for a root; the recursion is bounded by
  // kMaxObjectDepth.
  std::unique_ptr<GameObject> BuildObject(const Json& j, GameObject* parent, std::string& path, std::size_t parentNode,
                                          int depth) {
    // `path` still names the parent at this point, which is why the fault is put on the parent's
    // "children".
    if (!j.is_object()) {
      Fail(Where{path.empty() ? std::string() : "object '" + ShortPath(path) + "'", "children"},
           "expected an object, got " + Describe(j));
    }
    std::string name = "GameObject";
    if (const Json* n = Member(j, "name")) {
      if (!n->is_string()) Fail(Where{"object '" + ShortPath(path) + "'", "name"}, "expected a string, got " + Describe(*n));
      name = n->get<std::string>();
    }
    // `path` is one string shared by the whole recursion. It is extended here and cut back on
    // return; after an exception the caller does the cutting.
    const std::size_t parentLength = path.size();
    if (!path.empty()) path += '/';
    path += name;
    const Where where{"object '" + ShortPath(path) + "'", {}};
    // Stops the recursion before the object is created.
    if (depth > DataFile::kMaxObjectDepth) Fail(where, ObjectDepthText());
    CheckKeys(j, {"name", "tag", "layer", "active", "transform", "components", "children"}, where);

    std::unique_ptr<GameObject> owned;
    GameObject* object;
    // A child is created under its parent's transform, so `owned` stays null and the return value
    // matters for roots only.
    if (parent) {
      object = &GameObject::Create(name, &parent->transform());
    } else {
      owned = std::make_unique<GameObject>(name);
      object = owned.get();
    }

    if (const Json* tag = Member(j, "tag")) {
      if (!tag->is_string()) Fail(where.Field("tag"), "expected a string, got " + Describe(*tag));
      object->SetTag(tag->get<std::string>());
    }
    if (const Json* layer = Member(j, "layer")) object->SetLayer(ReadLayer(*layer, where.Field("layer")));
    if (const Json* active = Member(j, "active")) {
      if (!active->is_boolean()) Fail(where.Field("active"), "expected true or false, got " + Describe(*active));
      object->SetActive(active->get<bool>());
    }
    if (const Json* t = Member(j, "transform")) ReadTransform(*t, object->transform(), where.Field("transform"));
    if (const Json* components = Member(j, "components")) {
      if (!components->is_array())
        Fail(where.Field("components"), "expected a list of components, got " + Describe(*components));
      for (std::size_t i = 0; i < components->size(); ++i) {
        // A failed component does not stop its siblings, nor the children below.
        try {
          BuildComponent((*components)[i], *object, where, i);
        } catch (const LoadError& e) {
          Keep(e);
        }
      }
    }
    // Entered before the children are built, because their nodes hang below this one. A failed
    // component does not prevent it, so references to the object still resolve and cause no
    // follow-up errors.
    const std::size_t node = PathNode(parentNode, name, object);
    if (const Json* children = Member(j, "children")) {
      if (!children->is_array()) Fail(where.Field("children"), "expected a list of objects, got " + Describe(*children));
      for (const Json& c : *children) {
        const std::size_t length = path.size();
        try {
          BuildObject(c, object, path, node, depth + 1);
        } catch (const LoadError& e) {
          // The failed child may have left its name, and names below it, on the shared path; the
          // next child needs the parent's path again.
          path.resize(length);
          Keep(e);
          // Past the depth limit every deeper level would fail the same way.
          if (depth + 1 > DataFile::kMaxObjectDepth) throw;
        }
      }
    }
    path.resize(parentLength);
    return owned;
  }

  int ReadLayer(const Json& j, const Where& where) const {
    // True for signed and unsigned JSON numbers. An unsigned value too big for 64 signed bits
    // turns negative in the conversion and is refused with the others.
    if (j.is_number_integer()) {
      auto v = j.get<std::int64_t>();
      if (v < 0 || v >= LayerNames::kCount) Fail(where, "layer index must be 0 to 31, got " + j.dump());
      return static_cast<int>(v);
    }
    if (j.is_string()) {
      int layer = LayerNames::NameToLayer(j.get<std::string>());
      if (layer < 0) Fail(where, "unknown layer \"" + j.get<std::string>() + "\"");
      return layer;
    }
    Fail(where, "expected a layer name or index, got " + Describe(j));
  }

  // Keys left out keep the transform's present values. The results can be dereferenced directly
  // because Scalar returns a value of the type asked for or throws.
  void ReadTransform(const Json& j, Transform& t, const Where& where) const {
    if (!j.is_object()) Fail(where, "expected an object, got " + Describe(j));
    CheckKeys(j, {"position", "rotation", "scale"}, where);
    if (const Json* p = Member(j, "position")) t.SetLocalPosition(*Scalar(*p, ValueType::Of<Vector3>(), where.Field("position")).AsVector3());
    if (const Json* r = Member(j, "rotation"))
      t.SetLocalRotation(*Scalar(*r, ValueType::Of<Quaternion>(), where.Field("rotation")).AsQuaternion());
    if (const Json* s = Member(j, "scale")) t.SetLocalScale(*Scalar(*s, ValueType::Of<Vector3>(), where.Field("scale")).AsVector3());
  }

  // An ambiguous name is tested first, so that it is reported as such and not as unknown.
  const TypeInfo& FindType(const std::string& name, const Where& where) const {
    bool ambiguous = false;
    const TypeInfo* type = TypeRegistry::FindByShortName(name, &ambiguous);
    if (ambiguous) Fail(where, "type name '" + name + "' is ambiguous: write its full dotted name");
    if (!type) Fail(where, "unknown type '" + name + "'");
    return *type;
  }

  // Adds the component first and fills it in place, as the field readers write straight into the
  // live object. Faults in single fields are collected by ApplyFields; the failures thrown here
  // give up this component only.
  void BuildComponent(const Json& j, GameObject& object, const Where& objectWhere, std::size_t index) {
    const Where where = objectWhere.Field("components").Index(index);
    if (!j.is_object()) Fail(where, "expected an object, got " + Describe(j));
    CheckKeys(j, {"type", "enabled", "fields"}, where);
    const Json* typeName = Member(j, "type");
    if (!typeName || !typeName->is_string()) Fail(where.Field("type"), "expected the component's type name");
    bool ambiguous = false;
    const TypeInfo* type = TypeRegistry::FindByShortName(typeName->get<std::string>(), &ambiguous);
    if (ambiguous)
      Fail(where.Field("type"), "component type '" + typeName->get<std::string>() + "' is ambiguous: write its full dotted name");
    if (!type) Fail(where.Field("type"), "unknown component type '" + typeName->get<std::string>() + "'");
    if (!type->isComponent()) Fail(where.Field("type"), "type '" + type->fullName() + "' is not a component");
    // Transform is a registered component type too, so the test above lets it through; it has to
    // be refused by itself because the object already has one.
    if (type->cppType() == typeid(Transform))
      Fail(where.Field("type"), "every object has a Transform: set its pose with \"transform\"");
    Component* component = type->AddTo(object);
    if (!component) Fail(where.Field("type"), "component type '" + type->fullName() + "' cannot be added (abstract)");
    if (const Json* enabled = Member(j, "enabled")) {
      if (!enabled->is_boolean()) Fail(where.Field("enabled"), "expected true or false, got " + Describe(*enabled));
      component->SetEnabled(enabled->get<bool>());
    }
    // Field messages start at the type's name, "Door.speed", and not at "components[0]", which is
    // how overrides name fields as well.
    const Where fieldsWhere{objectWhere.object, TypeLabel(*type)};
    const Json* fields = Member(j, "fields");
    if (fields) ApplyFields(*fields, {type->FromObject(component), type}, fieldsWhere);
    // Runs even without a "fields" object, when every required field counts as missing.
    CheckRequired(fields, *type, fieldsWhere);
  }

  // --- assets ---------------------------------------------------------------

  std::unique_ptr<Asset> BuildAsset(const Json& root) {
    CheckKeys(root, {"kind", "type", "fields"}, {});
    const Json* typeName = Member(root, "type");
    if (!typeName || !typeName->is_string()) Fail(Where{{}, "type"}, "expected the asset's type name");
    const TypeInfo& type = FindType(typeName->get<std::string>(), Where{{}, "type"});
    if (!type.isAsset()) Fail(Where{{}, "type"}, "type '" + type.fullName() + "' is not an asset type");
    // Gives a bare pointer to the new instance. The unique_ptr below takes it over before any
    // field is read, so an exception from ApplyFields frees it, while `self` goes on serving as
    // the address for the fields.
    void* self = type.Construct(nullptr, 0);
    if (!self) Fail(Where{{}, "type"}, "asset type '" + type.fullName() + "' cannot be constructed");
    std::unique_ptr<Asset> asset(dynamic_cast<Asset*>(type.ToObject(self)));
    // Kept for FinishAsset, which runs after the references are resolved and has no JSON to take
    // the type from.
    _assetWhere = "asset " + type.fullName();
    const Json* fields = Member(root, "fields");
    if (fields) ApplyFields(*fields, {self, &type}, Where{"asset " + type.fullName(), {}});
    CheckRequired(fields, type, Where{"asset " + type.fullName(), {}});
    return asset;
  }

  // What an asset derives from its fields, once they are all set.
  void FinishAsset(Asset& asset) {
    // The asset reports paths relative to itself; the file and the asset's type are added here, so
    // its messages look like those of the field readers.
    std::vector<Asset::LoadProblem> problems;
    asset.OnLoaded(problems);
    for (const Asset::LoadProblem& p : problems) Keep(LoadError{Message(Where{_assetWhere, p.field}, p.message)});
  }

  // --- fields and values ----------------------------------------------------

  void ApplyFields(const Json& j, InstancePtr self, const Where& where) {
    // Shared by components, assets and nested records. Each field has its own handler, so one bad
    // value does not hide faults in the next.
    if (!j.is_object()) Fail(where, "expected an object of field values, got " + Shown(j, where));
    for (auto it = j.begin(); it != j.end(); ++it) {
      Where fw = where.field.empty() ? Where{where.object, it.key(), where.secret} : where.Field(it.key());
      const FieldInfo* field = self.type->FindField(it.key());
      // Set before the first Fail, so that messages about this field already leave the value out.
      // Places derived from `fw` inherit the flag.
      if (field && field->isSecret()) fw.secret = true;
      try {
        if (!field) Fail(fw, "unknown field of " + self.type->fullName());
        if (!field->canWrite()) Fail(fw, "the field is read-only");
        ApplyField(self, *field, *it, fw);
      } catch (const LoadError& e) {
        Keep(e);
      }
    }
  }

  // Every required field of `type` must be in `fields` and not null.
  void CheckRequired(const Json* fields, const TypeInfo& type, const Where& where) {
    for (const FieldInfo* field : type.fields()) {
      if (!field->isRequired()) continue;
      const Json* value = fields && fields->is_object() ? Member(*fields, field->name().c_str()) : nullptr;
      // A required field written as null is as bad as a missing one; only the message differs.
      // Fields that are not required keep the value their constructor gave them.
      if (value && !value->is_null()) continue;
      const Where fw = where.field.empty() ? Where{where.object, field->name(), where.secret} : where.Field(field->name());
      Keep(LoadError{Message(fw, value ? "null, but the field is required" : "missing (a required field)")});
    }
  }

  // A field with an address is written in place, whatever its type. One without is a property and
  // goes through SetValue, which takes a single value and may refuse it.
  void ApplyField(InstancePtr self, const FieldInfo& field, const Json& j, const Where& where) {
    if (field.hasAddress()) {
      ApplyValue(field.Address(self), field.type(), j, where, field.omitsUnloadable());
      return;
    }
    const ValueType& type = field.type();
    if (type.kind == ValueKind::ObjectRef) {
      if (j.is_null()) {
        field.SetValue(self, Variant());
        return;
      }
      // Runs later, from ResolveReferences, so it keeps the instance and the field rather than a
      // value. An empty string means success.
      Reference(j, type, where, [self, &field](Object* o) {
        return field.SetValue(self, Variant(o)) ? std::string() : std::string("the value was refused");
      });
      return;
    }
    if (!type.IsScalar()) Fail(where, "a " + type.Name() + " property cannot be set from a data file");
    std::string refusal;
    if (!field.SetValue(self, Scalar(j, type, where), &refusal))
      Fail(where, refusal.empty() ? "the value was refused" : refusal);
  }

  // `omitUnloadable`: a list of references whose elements naming an asset
  // that cannot be loaded are left out (FieldInfo::omitsUnloadable).
  void ApplyValue(void* address, const ValueType& type, const Json& j, const Where& where,
                  bool omitUnloadable = false) {
    switch (type.kind) {
      case ValueKind::ObjectRef:
        // Null is stored at once, as there is nothing to look up.
        if (j.is_null()) {
          type.setRef(address, nullptr);
          return;
        }
        // Only queues the assignment. `address` has to stay where it is until ResolveReferences
        // has run.
        Reference(j, type, where, [address, &type](Object* o) {
          return type.setRef(address, o) ? std::string() : "not a " + type.Name();
        });
        return;
      case ValueKind::List: {
        if (!j.is_array()) Fail(where, "expected a list, got " + Shown(j, where));
        // Sized in full before any element is read: the addresses handed to pending references
        // below would not survive a later growth of the list.
        type.resize(address, j.size());
        const ValueType& element = *type.element;
        for (std::size_t i = 0; i < j.size(); ++i) {
          if (element.IsScalar() && element.kind != ValueKind::ObjectRef)
            type.writeElement(address, i, Scalar(j[i], element, where.Index(i)));
          else if (omitUnloadable && element.kind == ValueKind::ObjectRef && !j[i].is_null())
            Reference(
                j[i], element, where.Index(i),
                [ref = type.at(address, i), &element](Object* o) {
                  return element.setRef(ref, o) ? std::string() : "not a " + element.Name();
                },
                Omission{address, &type, i});
          else
            ApplyValue(type.at(address, i), element, j[i], where.Index(i));
        }
        return;
      }
      case ValueKind::Record: {
        const TypeInfo* record = type.Type();
        if (!record) Fail(where, "type " + type.Name() + " is not registered");
        // Goes back to ApplyFields, so records nest as deep as the JSON does, and each level adds
        // its name to `where`.
        ApplyFields(j, {address, record}, where);
        CheckRequired(&j, *record, where);
        return;
      }
      case ValueKind::Event:
        ReadDesignerEvent(*static_cast<DesignerEvent*>(address), j, where);
        return;
      default:
        type.Write(address, Scalar(j, type, where));
        return;
    }
  }

  // "the number 1e+39", or "the number" alone inside a secret field.
  static std::string NumberText(const Json& j, const Where& where) {
    return where.secret ? std::string("the number") : "the number " + j.dump();
  }

  // Reads a number as a float; a finite number beyond its range fails.
  void FloatOf(const Json& j, float& out, const Where& where) const {
    double d = j.get<double>();
    // Narrowing a double beyond the float range is undefined in C++, so 1e39 is refused here, the
    // largest float being about 3.4e38. Lost digits are accepted: 0.1 becomes the nearest float.
    if (std::fabs(d) > std::numeric_limits<float>::max()) Fail(where, NumberText(j, where) + " does not fit a float");
    out = static_cast<float>(d);
  }

  // A list of `minCount` to `maxCount` numbers into `out`; false when `j` is
  // not one. A component that does not fit a float fails at its index.
  bool Numbers(const Json& j, std::size_t minCount, std::size_t maxCount, float* out, const Where& where) const {
    // `out` must have room for `maxCount` floats. All elements are checked to be numbers before
    // the first is stored, so a false result leaves `out` untouched and the caller can try another
    // form.
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (std::size_t i = 0; i < j.size(); ++i)
      if (!j[i].is_number()) return false;
    // The element's place is spelled out only for a message.
    for (std::size_t i = 0; i < j.size(); ++i) {
      const double d = j[i].get<double>();
      // Called for its error only: the test has just shown that the number does not fit, so this
      // throws with the element's index.
      if (std::fabs(d) > std::numeric_limits<float>::max()) FloatOf(j[i], out[i], where.Index(i));
      out[i] = static_cast<float>(d);
    }
    return true;
  }

  // A whole number within [min, max]; `name` is the field type's name.
  Variant Integer(const Json& j, std::int64_t min, std::int64_t max, const char* name, const Where& where) const {
    // Unsigned numbers are compared as unsigned, because 18446744073709551615 read as a signed
    // value would be -1 and pass for an int. They need no lower test, as both callers pass a
    // negative `min`.
    const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
                                             : j.get<std::int64_t>() >= min && j.get<std::int64_t>() <= max;
    if (!fits)
      Fail(where, NumberText(j, where) + " does not fit " + name + " (" + std::to_string(min) + " to " +
                      std::to_string(max) + ")");
    return j.get<std::int64_t>();
  }

  // Reads two hex digits per channel. "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0,
  // and the alpha keeps its preset 1; a nine-character text sets the alpha as well. On false `out`
  // is unchanged.
  static bool HexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
      unsigned v = 0;
      for (char ch : s.substr(i + 1, 2)) {
        v <<= 4;
        if (ch >= '0' && ch <= '9') v |= static_cast<unsigned>(ch - '0');
        else if (ch >= 'a' && ch <= 'f') v |= static_cast<unsigned>(ch - 'a' + 10);
        else if (ch >= 'A' && ch <= 'F') v |= static_cast<unsigned>(ch - 'A' + 10);
        else return false;
      }
      c[i / 2] = static_cast<float>(v) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }

  // A single value of a scalar type (not a reference).
  Variant Scalar(const Json& j, const ValueType& type, const Where& where) const {
    float f[4] = {0, 0, 0, 0};
    // Never returns; the Variant result only lets the cases below write `return expected(...)`.
    auto expected = [&](const std::string& what) -> Variant {
      Fail(where, "expected " + what + ", got " + Shown(j, where));
    };
    switch (type.kind) {
      case ValueKind::Bool:
        if (j.is_boolean()) return j.get<bool>();
        return expected("true or false");
      case ValueKind::Int:
        if (j.is_number_integer())
          return Integer(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "an int", where);
        return expected("an int");
      case ValueKind::Long:
        if (j.is_number_integer())
          return Integer(j, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                         "a long", where);
        return expected("an integer");
      case ValueKind::Float:
        if (j.is_number()) {
          FloatOf(j, f[0], where);
          return f[0];
        }
        return expected(type.Name());
      case ValueKind::Double:
        if (j.is_number()) return j.get<double>();  // the reader refuses what does not fit a double
        return expected(type.Name());
      case ValueKind::String:
        if (j.is_string()) return j.get<std::string>();
        return expected("a string");
      case ValueKind::Enum: {
        const TypeInfo* e = type.Type();
        if (!e) Fail(where, "enum " + type.Name() + " is not registered");
        if (!j.is_string()) return expected("a name of enum " + e->fullName());
        auto v = e->EnumValueOf(j.get<std::string>());
        if (!v) {
          // Lists the valid names in the message. In a secret field the names are still shown, but
          // not the text that was written.
          std::string names;
          for (const EnumValue& ev : e->enumValues()) names += (names.empty() ? "" : ", ") + ev.name;
          Fail(where, (where.secret ? std::string("unknown value") : "unknown value \"" + j.get<std::string>() + "\"") +
                          " of enum " + e->fullName() + " (" + names + ")");
        }
        return *v;
      }
      case ValueKind::Vector2:
        if (Numbers(j, 2, 2, f, where)) return Vector2(f[0], f[1]);
        return expected("[x, y]");
      case ValueKind::Vector3:
        if (Numbers(j, 3, 3, f, where)) return Vector3(f[0], f[1], f[2]);
        return expected("[x, y, z]");
      case ValueKind::Vector4:
        if (Numbers(j, 4, 4, f, where)) return Vector4(f[0], f[1], f[2], f[3]);
        return expected("[x, y, z, w]");
      case ValueKind::Quaternion:
        // The count of numbers tells the two forms apart: three are Euler angles, four a
        // quaternion.
        if (Numbers(j, 3, 3, f, where)) return math::FromEuler(Vector3(f[0], f[1], f[2]));
        if (Numbers(j, 4, 4, f, where)) {
          // Summed in double precision, so squaring large floats cannot overflow. The negated
          // comparison below refuses lengths up to 1e-6, which protects the division.
          double length = std::sqrt(double(f[0]) * f[0] + double(f[1]) * f[1] + double(f[2]) * f[2] + double(f[3]) * f[3]);
          if (!(length > 1e-6)) Fail(where, "a quaternion of length 0 is no rotation");
          // The file writes w last and the constructor takes it first. [0, 0, 0, 2] has length 2
          // and becomes w = 1 with x, y and z at 0.
          return Quaternion(float(f[3] / length), float(f[0] / length), float(f[1] / length), float(f[2] / length));
        }
        return expected("Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
      case ValueKind::Color: {
        Color c;
        if (j.is_string() && HexColor(j.get<std::string>(), c)) return c;
        // Preset so that a colour of three numbers is opaque; a fourth number overwrites it.
        f[3] = 1;
        if (Numbers(j, 3, 4, f, where)) return Color{f[0], f[1], f[2], f[3]};
        return expected("[r, g, b], [r, g, b, a] or \"#RRGGBB\"");
      }
      default: Fail(where, "a " + type.Name() + " cannot be written here");
    }
  }

  // --- designer events ------------------------------------------------------

  void ReadDesignerEvent(DesignerEvent& event, const Json& j, const Where& where) {
    if (!j.is_array()) Fail(where, "expected a list of bindings, got " + Describe(j));
    // Sized once, before any binding is read, because the pending references capture the bindings
    // by address.
    event.bindings.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) ReadBinding(event.bindings[i], j[i], where.Index(i));
  }

  // Settles component, method and overload now, since they depend on registered types only. The
  // target, and an argument that names an object, are queued as references, as those objects may
  // not be built yet.
  void ReadBinding(DesignerBinding& binding, const Json& j, const Where& where) {
    if (!j.is_object()) Fail(where, "expected a binding object, got " + Describe(j));
    CheckKeys(j, {"target", "component", "method", "argument"}, where);
    const Json* target = Member(j, "target");
    const Json* component = Member(j, "component");
    const Json* method = Member(j, "method");
    const Json* argument = Member(j, "argument");
    if (!target || !target->is_string()) Fail(where.Field("target"), "expected the path of the target object");
    if (!component || !component->is_string()) Fail(where.Field("component"), "expected a component type name");
    if (!method || !method->is_string()) Fail(where.Field("method"), "expected a method name");

    const TypeInfo& type = FindType(component->get<std::string>(), where.Field("component"));
    const bool isObject = type.cppType() == typeid(GameObject);
    if (!isObject && !type.isComponent())
      Fail(where.Field("component"), "type '" + type.fullName() + "' is neither a component nor GameObject");
    binding.component = type.fullName();
    binding.method = method->get<std::string>();

    const MethodInfo* chosen = nullptr;
    std::vector<const MethodInfo*> overloads;
    // Static methods are left out, so a type with only static ones of that name is reported as not
    // having the method.
    for (const MethodInfo* m : type.methods())
      if (m->name() == binding.method && !m->isStatic()) overloads.push_back(m);
    if (overloads.empty()) Fail(where.Field("method"), type.fullName() + " has no method '" + binding.method + "'");
    // Without "argument" the binding needs an overload that takes no parameter. An argument
    // written as null counts as given.
    if (!argument) {
      for (const MethodInfo* m : overloads)
        if (!m->parameterType()) chosen = m;
      if (!chosen)
        Fail(where.Field("argument"), "missing: " + type.fullName() + "." + binding.method + " takes a " +
                                          overloads.front()->parameterType()->Name());
    } else {
      std::string takes;
      // The first fitting overload in registration order wins, so a number that fits both an int
      // and a float overload goes to the one registered first. The loop runs on after a match only
      // to gather `takes` for the message.
      for (const MethodInfo* m : overloads) {
        const ValueType* p = m->parameterType();
        if (!p) continue;
        takes += (takes.empty() ? "" : " or ") + p->Name();
        if (p->kind == ValueKind::ObjectRef) {
          // Any string fits a reference at this stage; whether it names a suitable object is found
          // out when it is resolved.
          if (!chosen && argument->is_string()) chosen = m;
        } else if (!chosen && ScalarFits(*argument, *p)) {
          chosen = m;
        }
      }
      if (!chosen) {
        Fail(where.Field("argument"), takes.empty() ? type.fullName() + "." + binding.method + " takes no argument"
                                                    : "expected " + takes + ", got " + Describe(*argument));
      }
      const ValueType& p = *chosen->parameterType();
      if (p.kind == ValueKind::ObjectRef) {
        Reference(*argument, p, where.Field("argument"), [&binding](Object* o) {
          binding.argument = Variant(o);
          return std::string();
        });
      } else {
        binding.argument = Scalar(*argument, p, where.Field("argument"));
      }
    }

    const TypeInfo* typePtr = &type;
    Reference(*target, ValueType::Of<Ref<GameObject>>(), where.Field("target"),
              [&binding, typePtr, isObject](Object* o) -> std::string {
                // The cast holds because the reference was queued as a GameObject reference, and
                // Adapt returns an object that such a reference accepts or a component's
                // GameObject.
                auto* go = static_cast<GameObject*>(o);
                binding.target = Ref<GameObject>(go);
                if (isObject) return {};
                // Checked at this late point because the target may stand further down the file,
                // with its components not yet built when the binding was read.
                for (const auto& c : go->components())
                  if (typePtr->IsInstance(*c)) return {};
                return "object '" + go->name() + "' has no " + typePtr->fullName() + " component";
              });
  }

  // Tries the real conversion and drops both the value and the message, so the choice of an
  // overload can never disagree with what Scalar accepts later.
  bool ScalarFits(const Json& j, const ValueType& type) const {
    try {
      Scalar(j, type, {});
      return true;
    } catch (const LoadError&) {
      return false;
    }
  }

  // --- references -----------------------------------------------------------

  void Reference(const Json& j, const ValueType& type, const Where& where, std::function<std::string(Object*)> assign,
                 std::optional<Omission> omit = std::nullopt) {
    // Null is refused here; a caller for which null is valid has to deal with it before. Nothing
    // is looked up yet, so the message covers only the form of the value.
    if (!j.is_string()) Fail(where, "expected a path or an asset name, got " + Describe(j));
    _references.push_back({where, j.get<std::string>(), &type, std::move(assign), omit});
  }

  // The node of the path `parent`/`name`, made for `object` when new.
  std::size_t PathNode(std::size_t parent, const std::string& name, GameObject* object) {
    // The new node's number is the size of `_pathObjects` before the push, so the two containers
    // must grow together. With two objects at "Level/Door" the first keeps the path; children of
    // the second join the same node, so a "Knob" found only there is still "Level/Door/Knob".
    auto [it, fresh] = _pathNodes.try_emplace({parent, name}, _pathObjects.size());
    if (fresh) _pathObjects.push_back(object);
    return it->second;
  }

  // Walks one name per turn from node 0: "Level/Door" looks up "Level" below 0 and then "Door"
  // below the node found. Paths start at a root of the file; they are not relative to the object
  // that holds the reference.
  GameObject* FindPath(std::string_view path) const {
    std::size_t node = 0;
    for (;;) {
      std::size_t slash = path.find('/');
      auto it = _pathNodes.find({node, std::string(path.substr(0, slash))});
      if (it == _pathNodes.end()) return nullptr;
      node = it->second;
      if (slash == std::string_view::npos) return _pathObjects[node];
      path.remove_prefix(slash + 1);
    }
  }

  // Handles the queue in the order it was filled and collects errors one by one. Elements to be
  // left out are only noted during the loop, since erasing at once would shift elements that later
  // references still have to write to.
  void ResolveReferences() {
    std::vector<Omission> leftOut;
    for (PendingReference& r : _references) {
      try {
        if (Resolve(r)) continue;
      } catch (const LoadError& e) {
        Keep(e);
        continue;
      }
      // Resolve returns false only for a reference that carries `omit`, so the dereference holds.
      leftOut.push_back(*r.omit);
    }
    // Later elements first, so that the earlier indices still hold.
    std::sort(leftOut.begin(), leftOut.end(), [](const Omission& a, const Omission& b) {
      // std::less orders pointers to unrelated lists consistently, which a plain < does not
      // promise. Which list comes first is of no matter; within one, erasing index 3 before index
      // 1 keeps both indices right.
      return a.list != b.list ? std::less<void*>()(a.list, b.list) : a.index > b.index;
    });
    for (const Omission& o : leftOut) o.listType->erase(o.list, o.index);
  }

  // Resolves and assigns one reference; false when it was left out (an
  // OmitUnloadable element naming an asset that cannot be loaded).
  bool Resolve(PendingReference& r) {
    Object* target = nullptr;
    std::string_view scheme, name;
    if (SplitAssetReference(r.text, scheme, name)) {
      if (!_resolver) Fail(r.where, "asset references cannot be loaded here ('" + r.text + "')");
      std::string error;
      // May load another file, and so run a whole Parse inside this one, which then uses the same
      // template cache.
      target = _resolver->Resolve(scheme, name, error);
      if (!target) {
        const std::string what = "cannot load '" + r.text + "': " + (error.empty() ? "no such asset" : error);
        // Only an asset that cannot be loaded may be left out. One that loads but has the wrong
        // type still fails in Adapt or in the assignment, even in such a list.
        if (!r.omit) Fail(r.where, what);
        _omitted.push_back(Message(r.where, what + " (left out)"));
        return false;
      }
    } else {
      target = FindPath(r.text);
      if (!target) Fail(r.where, "no object at path '" + r.text + "' in this file");
    }
    // Assets and objects of this file both pass through here, so a reference to a component may
    // name the object, or the template, that carries it.
    target = Adapt(target, *r.type, r);
    std::string problem = r.assign(target);
    if (!problem.empty()) Fail(r.where, problem);
    return true;
  }

  // The object a reference of `type` means when it names `target`: the
  // object itself, or its component of the referenced type.
  Object* Adapt(Object* target, const ValueType& type, const PendingReference& r) const {
    // Covers references to GameObjects and assets that already match; the steps below only convert
    // between an object and its components.
    if (type.accepts(target)) return target;
    if (type.refTarget == RefTarget::Component) {
      if (auto* go = dynamic_cast<GameObject*>(target)) {
        // Every object's first component is its transform: a reference that
        // any component would fit means the object's behaviour, not that.
        for (const auto& c : go->components())
          if (c.get() != &go->transform() && type.accepts(c.get())) return c.get();
        // The transform is the last resort, so it is chosen only when no other component fits, as
        // for a reference to Transform itself.
        if (type.accepts(&go->transform())) return &go->transform();
        Fail(r.where, "object '" + r.text + "' has no " + TypeName(type) + " component");
      }
    }
    if (type.refTarget == RefTarget::GameObject) {
      // The reverse direction: a component stands for the object it sits on.
      if (auto* c = dynamic_cast<Component*>(target)) return &c->gameObject();
    }
    Fail(r.where, "'" + r.text + "' is not a " + TypeName(type));
  }

  // A type that was never registered has no registry name, so its C++ name is shown instead.
  static std::string TypeName(const ValueType& type) {
    const TypeInfo* t = type.Type();
    return t ? t->fullName() : detail::DemangledName(type.cppName);
  }

  std::string _file;
  AssetResolver* _resolver;
  std::vector<std::unique_ptr<GameObject>> _roots;
  // Every path of the file as a tree of nodes, each holding the first
  // object in the file with that path; node 0 stands above the roots.
  std::map<std::pair<std::size_t, std::string>, std::size_t> _pathNodes;
  std::vector<GameObject*> _pathObjects{nullptr};
  // Filled while objects and assets are built, and emptied of meaning once ResolveReferences has
  // run; the entries hold raw addresses of fields in `_roots` or the asset.
  std::vector<PendingReference> _references;
  std::vector<std::string> _errors;
  std::size_t _errorsPastLimit = 0;
  std::vector<std::string> _omitted;
  std::string _assetWhere;  // "asset LevelData", for the asset's own problems
  std::vector<std::string> _chain;  // this file's asset name, then the templates being instanced
  // Runs on across all roots and instances, so the limit holds for the file and not for each
  // instance.
  std::size_t _expandedObjects = 0;
};

}  // namespace

// All or nothing: with any error the content is dropped, even when most of it was built, and
// `error` repeats the first message. Entries in `omitted` are notices and do not make the load
// fail.
DataFileResult DataFile::Parse(std::string_view text, std::string_view fileName, AssetResolver* resolver) {
  DataFileResult result;
  // Declared before the loader so that the cache lasts through Run and every nested load it
  // starts.
  TemplateScope templates;
  try {
    Loader loader(fileName, resolver);
    result.content = loader.Run(text);
    result.errors = loader.errors();
    result.omitted = std::move(loader.omitted());
  } catch (const std::exception& e) {
    // Takes exceptions other than LoadError, such as those of the JSON library or the standard
    // library. They carry no place, so only the file's name is put in front.
    result.errors = {std::string(fileName) + ": " + e.what()};
  }
  if (!result.errors.empty()) {
    result.content = {};
    result.error = result.errors.front();
  }
  return result;
}

// Reads bytes unchanged and leaves their checking to Parse. On false `error` is set and `text` may
// hold a part of the file.
bool DataFile::ReadText(const std::filesystem::path& path, std::string_view fileName, std::string& text,
                        std::string& error) {
  // With an error code the folder test does not throw; a path that does not exist counts as no
  // folder and fails when it is opened below.
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    error = std::string(fileName) + ": cannot be read: it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string(fileName) + ": cannot be read";
    return false;
  }
  // Reading stops one chunk past the limit: Parse then refuses the text.
  text.clear();
  char chunk[64 * 1024];
  // The last, short read puts the stream in a failed state but still delivers bytes, which gcount
  // tells. A 100 KiB file arrives as 65536 bytes, then 36864 with the stream failed, and then 0,
  // which ends the loop.
  while (text.size() <= kMaxBytes && (in.read(chunk, sizeof chunk) || in.gcount() > 0))
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  // The end of the file also fails the stream, so only bad(), which marks a real read error,
  // counts as a failure.
  if (in.bad()) {
    error = std::string(fileName) + ": cannot be read";
    return false;
  }
  return true;
}

DataFileResult DataFile::Load(const std::filesystem::path& path, std::string_view fileName, AssetResolver* resolver) {
  std::string text, error;
  if (!ReadText(path, fileName, text, error)) {
    DataFileResult result;
    // Fills both members as Parse does, so callers can treat an unreadable file like a faulty one.
    result.errors = {error};
    result.error = error;
    return result;
  }
  return Parse(text, fileName, resolver);
}

// Hands the roots to the scene in file order. The list is cleared afterwards because moving leaves
// null pointers behind; a second call then adds nothing.
void DataFile::AddToScene(DataFileContent& content, Scene& scene) {
  for (auto& object : content.objects) scene.AddRoot(std::move(object));
  content.objects.clear();
}

}  // namespace engine
