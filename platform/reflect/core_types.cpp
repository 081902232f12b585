// Registration of the engine's own object types, so that data files and
// designer events can name them ("GameObject", "Transform").

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/reflect/asset.h"
#include "platform/reflect/type_builder.h"

namespace engine {

namespace detail {
// Referenced by the registry so that this file is always linked.
extern const int kCoreTypesLinked = 1;
}  // namespace detail

QUORVEL_TYPE(Object, "Object") {}

QUORVEL_TYPE(Component, "Component") {
  type.Property("enabled", &Component::enabled, &Component::SetEnabled);
  type.Method("SetEnabled", &Component::SetEnabled);
}

QUORVEL_TYPE(GameObject, "GameObject") {
  type.Property("name", &GameObject::name, &GameObject::SetName)
      .Property("tag", &GameObject::tag, &GameObject::SetTag)
      .Property("layer", &GameObject::layer, &GameObject::SetLayer).Unit("index")
      .Property("activeSelf", &GameObject::activeSelf)
      .Method("SetActive", &GameObject::SetActive);
}

QUORVEL_TYPE(Transform, "Transform") {
  type.Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition).Unit("m")
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles).Unit("deg")
      .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation).Unit("deg")
      .Property("localScale", &Transform::localScale, &Transform::SetLocalScale).Unit("x")
      .Property("position", &Transform::position, &Transform::SetPosition).Unit("m")
      .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles).Unit("deg")
      .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .Method("SetAsLastSibling", &Transform::SetAsLastSibling);
}

QUORVEL_TYPE(Asset, "Asset") { type.Property("assetName", &Asset::assetName); }

}  // namespace engine
