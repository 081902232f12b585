/*
 * Lets code without a component start routines by forwarding each call to
 * CoroutineHandlerExtension with a shared runner as host. Instance supplies that runner, creating
 * it when needed; the returned CoroutineState belongs to the caller's routine, not to the runner.
 */
#include "libs/generic_utilities/coroutine_handler.h"

#include <utility>

#include "platform/core/game_object.h"

namespace Quorvel::Utility::GenericUtilities {

engine::Ref<CoroutineHandler> CoroutineHandler::_instance;

CoroutineHandler& CoroutineHandler::Instance() {
  // The reference is tested at each use, because the runner can be destroyed with its scene while
  // this static lives on.
  if (CoroutineHandler* live = _instance.Get()) return *live;
  CoroutineHandler& runner = engine::GameObject::Create("CoroutineHandler").AddComponent<CoroutineHandler>();
  _instance = runner;
  return runner;
}

CoroutineState CoroutineHandler::HandleCoroutine(engine::Routine coroutine) {
  // Instance() is evaluated first, so even a routine that ends in its first step leaves a runner
  // object behind.
  return CoroutineHandlerExtension::HandleCoroutine(Instance(), std::move(coroutine));
}

CoroutineState CoroutineHandler::WaitForFixedUpdate() { return CoroutineHandlerExtension::WaitForFixedUpdate(Instance()); }

CoroutineState CoroutineHandler::WaitForSeconds(float time) {
  return CoroutineHandlerExtension::WaitForSeconds(Instance(), time);
}

CoroutineState CoroutineHandler::WaitForEndOfFrame() { return CoroutineHandlerExtension::WaitForEndOfFrame(Instance()); }

CoroutineState CoroutineHandler::WaitUntil(WaitUntilDelegate callback) {
  // The callback is moved along, so what it captured is not copied on the way to the routine.
  return CoroutineHandlerExtension::WaitUntil(Instance(), std::move(callback));
}

CoroutineState CoroutineHandler::UpdateForSeconds(float sec, DurationDelegate callback) {
  return CoroutineHandlerExtension::UpdateForSeconds(Instance(), sec, std::move(callback));
}

}  // namespace Quorvel::Utility::GenericUtilities

#include "platform/reflect/type_builder.h"

namespace Quorvel::Utility::GenericUtilities {
// No fields or methods are registered, just the type and its name.
QUORVEL_TYPE(CoroutineHandler, "Quorvel.Utility.GenericUtilities.CoroutineHandler") {}
}  // namespace Quorvel::Utility::GenericUtilities
