#pragma once
// CoroutineHandler: the global routine runner, for code without a component
// of its own. Each operation equals the CoroutineHandlerExtension one of the
// same name (coroutine_handler_extension.h) with the runner as host; there
// is no global per-physics-step loop.
//
// The runner is an ordinary object named "CoroutineHandler" in the active
// scene, made on first use. Once it has been destroyed (a scene change,
// Destroy) its routines have stopped and the next use makes a new runner.
// Main thread only.

#include "libs/generic_utilities/coroutine_handler_extension.h"
#include "libs/generic_utilities/coroutine_state.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace Quorvel::Utility::GenericUtilities {

class CoroutineHandler : public engine::Component {
 public:
  static CoroutineState HandleCoroutine(engine::Routine coroutine);
  static CoroutineState WaitForFixedUpdate();
  // `time`: seconds of game time.
  static CoroutineState WaitForSeconds(float time);
  static CoroutineState WaitForEndOfFrame();
  static CoroutineState WaitUntil(WaitUntilDelegate callback);
  static CoroutineState UpdateForSeconds(float sec, DurationDelegate callback);

 private:
  // The live runner, made when there is none.
  static CoroutineHandler& Instance();
  static engine::Ref<CoroutineHandler> _instance;
};

}  // namespace Quorvel::Utility::GenericUtilities
