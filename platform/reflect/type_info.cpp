/*
 * Reads, writes, calls and constructs registered types through type-erased pointers. An
 * InstancePtr pairs a raw pointer with the type it is seen as; access to instance members sends it
 * through TypeInfo::CastTo first, so that the stored callables receive a pointer to the declaring
 * type. Instance field and method lookups climb from a type through base(), which resolves the
 * base through TypeRegistry on demand and caches it. That cache is the only state of a TypeInfo
 * that changes here. Mismatches come back as nullptr, false or an empty Variant.
 */
#include "platform/reflect/type_info.h"

#include "platform/core/object.h"
#include "platform/reflect/type_registry.h"

namespace engine {

// --- FieldInfo ---------------------------------------------------------------

void* FieldInfo::Self(InstancePtr object) const {
  if (!object) return nullptr;
  // The stored accessors expect a pointer to the declaring type, whose subobject can lie at
  // another address than `object.ptr`.
  return object.type->CastTo(object.ptr, *_declaringType);
}

void* FieldInfo::Address(InstancePtr object) const {
  if (_isStatic) return _staticAddress;
  // A property has no address; GetValue and SetValue take the null as their cue to try the getter
  // or setter.
  if (!_address) return nullptr;
  void* self = Self(object);
  return self ? _address(self) : nullptr;
}

Variant FieldInfo::GetValue(InstancePtr object) const {
  if (void* address = Address(object)) return _type->Read(address);
  if (_get) {
    void* self = Self(object);
    if (self) return _get(self);
  }
  return {};
}

bool FieldInfo::SetValue(InstancePtr object, const Variant& value, std::string* refusal) const {
  if (!_writable) return false;
  // Only the setter path below is handed `refusal`; a plain field that rejects a value returns
  // false without a reason.
  if (void* address = Address(object)) return _type->Write(address, value);
  if (_set) {
    void* self = Self(object);
    if (self) return _set(self, value, refusal);
  }
  return false;
}

// --- MethodInfo --------------------------------------------------------------

bool MethodInfo::Invoke(InstancePtr target, const Variant& argument, Variant* result) const {
  if (_isStatic) return _call(nullptr, argument, result);
  if (!target) return false;
  void* self = target.type->CastTo(target.ptr, *_declaringType);
  if (!self) return false;
  return _call(self, argument, result);
}

// --- ConstructorInfo ---------------------------------------------------------

bool ConstructorInfo::Accepts(const ConstructorArg* args, std::size_t count) const {
  if (count != _parameters.size()) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!_parameters[i](args[i])) return false;
  return true;
}

void* ConstructorInfo::Construct(const ConstructorArg* args, std::size_t count) const {
  // Checked even though TypeInfo::Construct has done so already: `_construct` is not told the
  // count and has to rely on the arguments matching.
  if (!Accepts(args, count)) return nullptr;
  return _construct(args);
}

// --- InstancePtr -------------------------------------------------------------

InstancePtr InstancePtr::OfObject(Object& object) {
  const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(object)));
  if (!type) {
    // An unregistered subclass: the deepest registered type it is an instance of.
    int bestDepth = -1;
    for (const TypeInfo* t : TypeRegistry::All()) {
      if (!t->isObject() || !t->IsInstance(object)) continue;
      int depth = 0;
      // Depth counts the bases above `t`. In a chain Root, Middle, Leaf, Leaf scores 2 and Root 0,
      // which still beats the initial -1. On a tie the type registered first stays.
      for (const TypeInfo* b = t->base(); b; b = b->base()) ++depth;
      if (depth > bestDepth) {
        bestDepth = depth;
        type = t;
      }
    }
  }
  if (!type) return {};
  return {type->FromObject(&object), type};
}

// --- TypeInfo ----------------------------------------------------------------

std::string_view TypeInfo::name() const {
  std::string_view full = _fullName;
  // "One.Two.Three" gives "Three"; a name without a dot is returned whole. The result is a view
  // into `_fullName`, not a copy.
  auto dot = full.rfind('.');
  return dot == std::string_view::npos ? full : full.substr(dot + 1);
}

const TypeInfo* TypeInfo::base() const {
  // Resolved on demand because types register before main in no fixed order across source files,
  // so the base may arrive after its subclass. A failed lookup is not cached and is tried again on
  // the next call; `typeid(void)` marks a type without a base.
  if (!_base && _baseType != typeid(void)) _base = TypeRegistry::Find(_baseType);
  return _base;
}

bool TypeInfo::IsSubclassOf(const TypeInfo& other) const {
  for (const TypeInfo* b = base(); b; b = b->base())
    if (b == &other) return true;
  return false;
}

bool TypeInfo::HasAttribute(const TypeInfo& attribute, bool inherit) const {
  for (const TypeInfo* t = this; t; t = inherit ? t->base() : nullptr) {
    for (const auto& a : t->_attributeTypes) {
      const TypeInfo* at = TypeRegistry::Find(a);
      // Is() lets an attribute derived from `attribute` count as a match too. Attribute types that
      // are not registered are skipped.
      if (at && at->Is(attribute)) return true;
    }
  }
  return false;
}

// Runs from this type towards the root, the reverse of fields(). An attribute declared on both a
// type and its base appears twice.
std::vector<const TypeInfo*> TypeInfo::attributes(bool inherit) const {
  std::vector<const TypeInfo*> out;
  for (const TypeInfo* t = this; t; t = inherit ? t->base() : nullptr)
    for (const auto& a : t->_attributeTypes)
      if (const TypeInfo* at = TypeRegistry::Find(a)) out.push_back(at);
  return out;
}

std::vector<const FieldInfo*> TypeInfo::fields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base()) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  // The chain was gathered from this type upwards, so walking it backwards puts the root's fields
  // first. The pointers lead into the types' own deques.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->_fields) out.push_back(&f);
  return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  // Searches the most derived type first, so a field registered again under the same name hides
  // the base's, while fields() lists both.
  for (const TypeInfo* t = this; t; t = t->base())
    for (const FieldInfo& f : t->_fields)
      if (f._name == name) return &f;
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::staticFields() const {
  std::vector<const FieldInfo*> out;
  for (const FieldInfo& f : _staticFields) out.push_back(&f);
  return out;
}

const FieldInfo* TypeInfo::FindStaticField(std::string_view name) const {
  for (const FieldInfo& f : _staticFields)
    if (f._name == name) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const MethodInfo& m : t->_methods)
      if (m._name == name) return &m;
  return nullptr;
}

namespace {

// Whether a value of Variant kind `kind` can be passed to parameter `p`.
bool ParameterTakes(const ValueType* p, Variant::Kind kind) {
  // No parameter matches only None. An object reference takes None as well (null), so for a None
  // argument either overload can be chosen, whichever is met first.
  if (!p) return kind == Variant::Kind::None;
  switch (p->kind) {
    case ValueKind::Bool: return kind == Variant::Kind::Bool;
    case ValueKind::Int:
    case ValueKind::Long: return kind == Variant::Kind::Integer;
    case ValueKind::Float:
    // A whole number also fits a decimal parameter. With float and int overloads on one type, an
    // Integer argument picks the one registered first, not the closer match.
    case ValueKind::Double: return kind == Variant::Kind::Real || kind == Variant::Kind::Integer;
    case ValueKind::String: return kind == Variant::Kind::String;
    case ValueKind::Enum: return kind == Variant::Kind::String || kind == Variant::Kind::Integer;
    case ValueKind::ObjectRef: return kind == Variant::Kind::Object || kind == Variant::Kind::None;
    case ValueKind::Vector2: return kind == Variant::Kind::Vector2;
    case ValueKind::Vector3: return kind == Variant::Kind::Vector3;
    case ValueKind::Vector4: return kind == Variant::Kind::Vector4;
    case ValueKind::Quaternion: return kind == Variant::Kind::Quaternion;
    case ValueKind::Color: return kind == Variant::Kind::Color;
    default: return false;
  }
}

}  // namespace

// Matches on the kind alone, never the value: an Integer too large for an int parameter still
// selects that overload.
const MethodInfo* TypeInfo::FindMethod(std::string_view name, Variant::Kind argument) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const MethodInfo& m : t->_methods)
      if (m._name == name && ParameterTakes(m._parameter, argument)) return &m;
  return nullptr;
}

std::vector<const MethodInfo*> TypeInfo::methods() const {
  std::vector<const MethodInfo*> out;
  for (const TypeInfo* t = this; t; t = t->base())
    for (const MethodInfo& m : t->_methods) out.push_back(&m);
  return out;
}

std::optional<std::int64_t> TypeInfo::EnumValueOf(std::string_view name) const {
  for (const EnumValue& v : _enumValues)
    if (v.name == name) return v.value;
  return std::nullopt;
}

const std::string* TypeInfo::EnumNameOf(std::int64_t value) const {
  // When two names share a value, the one registered first is returned.
  for (const EnumValue& v : _enumValues)
    if (v.value == value) return &v.name;
  return nullptr;
}

void* TypeInfo::Construct(const ConstructorArg* args, std::size_t count) const {
  if (_isAbstract || _isStaticClass) return nullptr;
  // Registration order decides between constructors that accept the same arguments.
  for (const ConstructorInfo& c : _constructors)
    if (c.Accepts(args, count)) return c.Construct(args, count);
  return nullptr;
}

void TypeInfo::Destroy(void* object) const {
  if (object && _destroy) _destroy(object);
}

Component* TypeInfo::AddTo(GameObject& object) const { return _addTo ? _addTo(object) : nullptr; }

bool TypeInfo::IsInstance(const Object& object) const { return _isInstance && _isInstance(object); }

void* TypeInfo::FromObject(Object* object) const { return _fromObject ? _fromObject(object) : nullptr; }

Object* TypeInfo::ToObject(void* self) const { return _toObject && self ? _toObject(self) : nullptr; }

// Climbs one base at a time, moving `self` and `t` together so that the pointer is always seen as
// the type it points at. Testing before the upcast returns `self` unchanged when the target is
// this type itself; a missing upcast or an unregistered base ends the climb with nullptr.
void* TypeInfo::CastTo(void* self, const TypeInfo& target) const {
  const TypeInfo* t = this;
  while (self && t) {
    if (t == &target) return self;
    if (!t->_upcast) return nullptr;
    self = t->_upcast(self);
    t = t->base();
  }
  return nullptr;
}

}  // namespace engine
