#pragma once
// TypeInfo: one registered type of the system: its full dotted name, base
// type, marker attributes, constructors, instance and static fields
// (including properties with a getter and an optional setter), methods and,
// for enums, named values. Filled once by the type's registration (see
// type_builder.h) and never changed afterwards; pointers to TypeInfo,
// FieldInfo and MethodInfo stay valid for the life of the process.
//
// Lookups by name give nullptr for unknown names; nothing here throws.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/reflect/value_type.h"
#include "platform/reflect/variant.h"

namespace engine {

class Object;
class Component;
class GameObject;
class TypeInfo;

// A pointer to an object together with the registered type it is seen as.
// `ptr` points at that type's subobject.
struct InstancePtr {
  void* ptr = nullptr;
  const TypeInfo* type = nullptr;

  explicit operator bool() const { return ptr && type; }
  // An engine object seen as its most derived registered type; any other
  // object seen as registered type `T`. Empty when no registered type fits.
  template <class T>
  static InstancePtr Of(T& object);
  static InstancePtr OfObject(Object& object);
};

class FieldInfo {
 public:
  const std::string& name() const { return _name; }
  const ValueType& type() const { return *_type; }
  const TypeInfo& declaringType() const { return *_declaringType; }
  bool isStatic() const { return _isStatic; }
  bool canRead() const { return static_cast<bool>(_get) || _address || _staticAddress; }
  bool canWrite() const { return _writable; }
  // A plain member or static variable (as opposed to a getter/setter pair).
  bool hasAddress() const { return _address || _staticAddress; }
  // A secret (a key or token): messages about the field never print its
  // value, nor the value of anything inside it.
  bool isSecret() const { return _secret; }
  // A list of references whose elements are left out, each with one error
  // line, when the asset they name cannot be loaded (the rest of the file
  // still loads). See TypeBuilder::OmitUnloadable.
  bool omitsUnloadable() const { return _omitUnloadable; }
  // A data file that builds the declaring type must set the field (to
  // something other than null). See TypeBuilder::Required.
  bool isRequired() const { return _required; }
  // The unit designers write the value in ("m", "s", "degrees"); empty when
  // none was registered. See TypeBuilder::Unit.
  const std::string& unit() const { return _unit; }

  // Address of the field inside `object` (of the static variable when the
  // field is static); nullptr for properties or a mismatched instance.
  void* Address(InstancePtr object = {}) const;
  // The value (None for records, events and when unreadable).
  Variant GetValue(InstancePtr object = {}) const;
  // Writes `value` when the field is writable and the value fits its type
  // (see ValueType::Write); false otherwise, the field left unchanged. A
  // property's setter may refuse the value too; its reason then goes to
  // `refusal` (when given).
  bool SetValue(InstancePtr object, const Variant& value, std::string* refusal = nullptr) const;
  bool SetValue(const Variant& value) const { return SetValue({}, value); }  // static fields

 private:
  friend class TypeInfo;
  template <class T> friend class TypeBuilder;

  void* Self(InstancePtr object) const;

  std::string _name;
  const ValueType* _type = nullptr;
  const TypeInfo* _declaringType = nullptr;
  bool _isStatic = false;
  bool _writable = true;
  bool _secret = false;
  bool _omitUnloadable = false;
  bool _required = false;
  std::string _unit;
  void* _staticAddress = nullptr;
  std::function<void*(void*)> _address;  // member: object of the declaring type -> field
  std::function<Variant(const void*)> _get;                 // properties
  std::function<bool(void*, const Variant&, std::string*)> _set;  // properties
};

// A method callable by name with no argument or one bool, int, float,
// string or object argument (or an enum, passed by name or integer).
class MethodInfo {
 public:
  const std::string& name() const { return _name; }
  const TypeInfo& declaringType() const { return *_declaringType; }
  bool isStatic() const { return _isStatic; }
  // nullptr for a method without a parameter.
  const ValueType* parameterType() const { return _parameter; }
  // nullptr for void or a result the registry does not carry.
  const ValueType* resultType() const { return _result; }

  // Calls the method on `target` (ignored for static methods). False when
  // the target is missing or of another type, or the argument does not fit
  // the parameter; the method is then not called. `result` receives the
  // return value when there is one.
  bool Invoke(InstancePtr target, const Variant& argument = {}, Variant* result = nullptr) const;

 private:
  friend class TypeInfo;
  template <class T> friend class TypeBuilder;

  std::string _name;
  const TypeInfo* _declaringType = nullptr;
  bool _isStatic = false;
  const ValueType* _parameter = nullptr;
  const ValueType* _result = nullptr;
  // self: object of the declaring type (nullptr for static methods).
  std::function<bool(void* self, const Variant& argument, Variant* result)> _call;
};

// One argument handed to a constructor called by name.
struct ConstructorArg {
  std::type_index type = typeid(void);
  void* pointer = nullptr;   // the argument (for a pointer argument: the pointee)
  Object* object = nullptr;  // the same, when it is an engine object
};

class ConstructorInfo {
 public:
  std::size_t parameterCount() const { return _parameters.size(); }
  bool Accepts(const ConstructorArg* args, std::size_t count) const;
  // A new object of the declaring type (pointer to it as that type), or
  // nullptr when the arguments do not fit.
  void* Construct(const ConstructorArg* args, std::size_t count) const;

 private:
  template <class T> friend class TypeBuilder;
  std::vector<std::function<bool(const ConstructorArg&)>> _parameters;
  void* (*_construct)(const ConstructorArg* args) = nullptr;
};

struct EnumValue {
  std::string name;
  std::int64_t value;
};

class TypeInfo {
 public:
  const std::string& fullName() const { return _fullName; }
  // The last dotted segment: "DummyAdPlatform".
  std::string_view name() const;
  std::type_index cppType() const { return _cppType; }

  const TypeInfo* base() const;
  // True when this type derives, directly or not, from `other` (not itself).
  bool IsSubclassOf(const TypeInfo& other) const;
  // The same type or a subclass.
  bool Is(const TypeInfo& other) const { return this == &other || IsSubclassOf(other); }

  bool isAbstract() const { return _isAbstract; }
  bool isStaticClass() const { return _isStaticClass; }
  bool isEnum() const { return _isEnum; }
  bool isComponent() const { return _isComponent; }
  bool isAsset() const { return _isAsset; }
  bool isObject() const { return _isObject; }

  // Marker attributes declared on this type; with `inherit`, also those of
  // its bases.
  bool HasAttribute(const TypeInfo& attribute, bool inherit = true) const;
  std::vector<const TypeInfo*> attributes(bool inherit = true) const;

  // Instance fields and properties, base type's first.
  std::vector<const FieldInfo*> fields() const;
  const FieldInfo* FindField(std::string_view name) const;
  // Static fields declared on this type.
  std::vector<const FieldInfo*> staticFields() const;
  const FieldInfo* FindStaticField(std::string_view name) const;

  // Methods of this type and its bases (this type's first, so an override
  // registered here hides the base's). With a parameter kind, only an
  // overload taking a value of that Variant kind (None: no parameter).
  const MethodInfo* FindMethod(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name, Variant::Kind argument) const;
  std::vector<const MethodInfo*> methods() const;

  const std::vector<EnumValue>& enumValues() const { return _enumValues; }
  std::optional<std::int64_t> EnumValueOf(std::string_view name) const;
  const std::string* EnumNameOf(std::int64_t value) const;

  const std::vector<ConstructorInfo>& constructors() const { return _constructors; }
  // Constructs with the first constructor that accepts `args`; nullptr when
  // none does or the type is abstract.
  void* Construct(const ConstructorArg* args, std::size_t count) const;
  // Deletes an object made by Construct.
  void Destroy(void* object) const;
  bool hasVirtualDestructor() const { return _hasVirtualDestructor; }

  // Component types: adds one to `object` (a Transform subtype replaces its
  // transform); nullptr for other types or abstract ones.
  Component* AddTo(GameObject& object) const;
  // Engine object types: whether `object` is of this type, and the object
  // seen as this type.
  bool IsInstance(const Object& object) const;
  void* FromObject(Object* object) const;
  Object* ToObject(void* self) const;

  // Converts a pointer to this type into a pointer to `target`, one of its
  // bases (or itself); nullptr when `target` is not in the base chain.
  void* CastTo(void* self, const TypeInfo& target) const;

 private:
  friend class TypeRegistry;
  template <class T> friend class TypeBuilder;
  template <class T> friend struct Registrar;

  std::string _fullName;
  std::type_index _cppType = typeid(void);
  std::type_index _baseType = typeid(void);
  mutable const TypeInfo* _base = nullptr;
  void* (*_upcast)(void*) = nullptr;
  std::vector<std::type_index> _attributeTypes;
  bool _isAbstract = false, _isStaticClass = false, _isEnum = false;
  bool _isComponent = false, _isAsset = false, _isObject = false;
  bool _hasVirtualDestructor = false;
  std::deque<FieldInfo> _fields;
  std::deque<FieldInfo> _staticFields;
  std::deque<MethodInfo> _methods;
  std::vector<EnumValue> _enumValues;
  std::vector<ConstructorInfo> _constructors;
  void (*_destroy)(void*) = nullptr;
  Component* (*_addTo)(GameObject&) = nullptr;
  bool (*_isInstance)(const Object&) = nullptr;
  void* (*_fromObject)(Object*) = nullptr;
  Object* (*_toObject)(void*) = nullptr;
};

}  // namespace engine
