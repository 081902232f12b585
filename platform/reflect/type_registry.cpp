/*
 * Owns the process-wide list of registered types and finds them by full name, last name segment,
 * C++ type, base or attribute. Add creates an entry and indexes it in both maps, and the caller
 * fills in the rest through the returned reference. CreateErased is the untyped half of the Create
 * templates: it checks the type relation, constructs, then converts the pointer to the requested
 * type.
 */
#include "platform/reflect/type_registry.h"

#include <cassert>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

// `is_transparent`, together with `std::equal_to<>`, lets the map be searched with a string_view
// without building a std::string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct RegistryData {
  // Held by pointer so that a TypeInfo keeps its address when the vector grows; both maps and
  // outside callers keep raw pointers to it.
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName;
  std::unordered_map<std::type_index, TypeInfo*> byCpp;
};

RegistryData& Data() {
  // Built on first use, so registrations that run during static initialisation find it ready
  // whatever their order.
  static RegistryData data;
  return data;
}

}  // namespace

namespace detail {
// Defined next to the engine types' registrations (core_types.cpp); reading
// it keeps that file in every program that uses the registry.
extern const int kCoreTypesLinked;
}  // namespace detail

TypeInfo& TypeRegistry::Add(std::string fullName, std::type_index cppType) {
  RegistryData& d = Data();
  assert(!d.byName.count(fullName) && "TypeRegistry: a type with this full name is already registered");
  assert(!d.byCpp.count(cppType) && "TypeRegistry: this C++ type is already registered (one QUORVEL_TYPE per type)");
  auto info = std::make_unique<TypeInfo>();
  info->_fullName = std::move(fullName);
  info->_cppType = cppType;
  TypeInfo& ref = *info;
  d.types.push_back(std::move(info));
  // Takes the name from the entry because `fullName` has been moved from. `ref` stays valid after
  // the push: only the owning pointer moved.
  d.byName.emplace(ref._fullName, &ref);
  d.byCpp.emplace(cppType, &ref);
  return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) {
  RegistryData& d = Data();
  if (!detail::kCoreTypesLinked) return nullptr;
  auto it = d.byName.find(fullName);
  return it == d.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByShortName(std::string_view name, bool* ambiguous) {
  if (ambiguous) *ambiguous = false;
  // An exact full name wins outright and is not ambiguous, even if other types end in the same
  // segment. Otherwise "Foo" with both "One.Foo" and "Two.Foo" registered gives nullptr and sets
  // `ambiguous`.
  if (const TypeInfo* exact = Find(name)) return exact;
  const TypeInfo* found = nullptr;
  for (const auto& t : Data().types) {
    if (t->name() != name) continue;
    if (found) {
      if (ambiguous) *ambiguous = true;
      return nullptr;
    }
    found = t.get();
  }
  return found;
}

const TypeInfo* TypeRegistry::Find(std::type_index cppType) {
  RegistryData& d = Data();
  auto it = d.byCpp.find(cppType);
  return it == d.byCpp.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (const auto& t : Data().types) out.push_back(t.get());
  return out;
}

std::vector<const TypeInfo*> TypeRegistry::InheritedTypes(const TypeInfo& base) {
  std::vector<const TypeInfo*> out;
  for (const auto& t : Data().types)
    if (t->IsSubclassOf(base)) out.push_back(t.get());
  return out;
}

std::vector<const TypeInfo*> TypeRegistry::StaticTypesWithAttribute(const TypeInfo& attribute) {
  std::vector<const TypeInfo*> out;
  for (const auto& t : Data().types)
    if (t->isStaticClass() && t->HasAttribute(attribute)) out.push_back(t.get());
  return out;
}

void* TypeRegistry::CreateErased(const TypeInfo& type, const TypeInfo& as, const ConstructorArg* args,
                                 std::size_t count) {
  if (!type.Is(as)) {
    Debug::LogError("TypeRegistry::Create: " + type.fullName() + " is not a " + as.fullName());
    return nullptr;
  }
  // The caller's unique_ptr deletes through `as`, which is undefined behaviour for a derived
  // object unless that destructor is virtual. Both checks come before construction, so a refusal
  // leaves no object to clean up.
  if (&type != &as && !as.hasVirtualDestructor()) {
    Debug::LogError("TypeRegistry::Create: " + as.fullName() + " needs a virtual destructor to own a " +
                    type.fullName());
    return nullptr;
  }
  void* object = type.Construct(args, count);
  if (!object) return nullptr;
  // The caller casts the void pointer straight to its T, so it must already point at the `as`
  // subobject.
  return type.CastTo(object, as);
}

}  // namespace engine
