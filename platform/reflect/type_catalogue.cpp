/*
 * Writes the registered types out as Markdown text: a list of value names for an enum, a table of
 * writable fields for other types. TypeCatalogue makes a temporary instance of a type where it
 * can, and DefaultText reads the defaults from it. FieldsMissingUnits walks the same types and
 * lists the writable numeric fields that have no unit. Both take the types from SortedTypes, so
 * the output order follows full names and not registration order.
 */
#include "platform/reflect/type_catalogue.h"

#include <algorithm>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/reflect/type_registry.h"
#include "platform/reflect/variant.h"

namespace engine {
namespace {

// The default as a data file would write it.
std::string DefaultText(const FieldInfo& field, InstancePtr self) {
  // Tested before anything is read, so a secret's value does not reach the text.
  if (field.isSecret()) return "(secret)";
  const ValueType& type = field.type();
  switch (type.kind) {
    case ValueKind::List: return "[]";
    case ValueKind::Record: return "{...}";
    case ValueKind::Event: return "[] (no bindings)";
    case ValueKind::ObjectRef: return "null";
    default: break;
  }
  // Without an instance, as for an abstract type, the default cell stays blank.
  if (!self || !field.canRead()) return "";
  Variant value = field.GetValue(self);
  if (type.kind == ValueKind::Enum && type.Type()) {
    if (auto n = value.AsInteger())
      for (const EnumValue& e : type.Type()->enumValues())
        if (e.value == *n) return e.name;
  }
  // An enum number that matches no registered name also ends here.
  return value.ToString();
}

// Escapes the column separator, so a|b becomes a\|b and stays in one table cell.
std::string Cell(std::string text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

bool IsNumeric(const ValueType& type) {
  switch (type.kind) {
    case ValueKind::Int:
    case ValueKind::Long:
    case ValueKind::Float:
    case ValueKind::Double:
    case ValueKind::Vector2:
    case ValueKind::Vector3:
    case ValueKind::Vector4:
    case ValueKind::Quaternion: return true;
    // A list counts by its element: a list of Vector3 is numeric, a list of enums is not.
    case ValueKind::List: return type.element && IsNumeric(*type.element);
    default: return false;
  }
}

std::vector<const TypeInfo*> SortedTypes() {
  std::vector<const TypeInfo*> types = TypeRegistry::All();
  std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->fullName() < b->fullName(); });
  return types;
}

}  // namespace

std::vector<std::string> FieldsMissingUnits() {
  std::vector<std::string> out;
  for (const TypeInfo* type : SortedTypes()) {
    if (type->isEnum()) continue;
    // The declaringType test reports an inherited field once, under the type that declares it.
    for (const FieldInfo* f : type->fields())
      if (&f->declaringType() == type && f->canWrite() && f->unit().empty() && IsNumeric(f->type()))
        out.push_back(type->fullName() + "." + f->name() + " (" + f->type().Name() + ")");
  }
  return out;
}

std::string TypeCatalogue() {
  std::string out;
  for (const TypeInfo* type : SortedTypes()) {
    if (type->isEnum()) {
      if (type->enumValues().empty()) continue;
      out += "### " + type->fullName() + " (enum)\n\n";
      std::string names;
      for (const EnumValue& e : type->enumValues()) names += (names.empty() ? "" : ", ") + std::string("`") + e.name + "`";
      out += names + "\n\n";
      continue;
    }
    std::vector<const FieldInfo*> fields;
    for (const FieldInfo* f : type->fields())
      if (f->canWrite()) fields.push_back(f);
    if (fields.empty()) continue;
    // A fresh object for the defaults.
    std::unique_ptr<GameObject> holder;
    // A component belongs to holder and goes with it at the end of the pass; only an object from
    // Construct needs Destroy, which is what constructed records.
    void* self = nullptr;
    bool constructed = false;
    if (type->isComponent()) {
      if (!type->isAbstract()) {
        holder = std::make_unique<GameObject>("Catalogue");
        if (Component* c = type->AddTo(*holder)) self = type->FromObject(c);
      }
    } else if (!type->isAbstract() && !type->isStaticClass()) {
      self = type->Construct(nullptr, 0);
      constructed = self != nullptr;
    }
    const char* what = type->isComponent() ? "component" : type->isAsset() ? "settings asset" : "record";
    out += "### " + type->fullName() + " (" + what + (type->isAbstract() ? ", abstract" : "") + ")\n\n";
    out += "| field | type | unit | default | required |\n|---|---|---|---|---|\n";
    for (const FieldInfo* f : fields) {
      out += "| `" + f->name() + "` | " + Cell(f->type().Name()) + " | " + Cell(f->unit()) + " | " +
             Cell(DefaultText(*f, {self, type})) + " | " + (f->isRequired() ? "yes" : "") + " |\n";
    }
    out += "\n";
    // Must follow the rows, since DefaultText reads the fields through self.
    if (constructed) type->Destroy(self);
  }
  return out;
}

}  // namespace engine
