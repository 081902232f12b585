#pragma once
// The whole tweening engine in one include: handles and the timing contract
// (tween.h), sequences, transform and value tweens, delayed calls, easings
// and the manager's shorthands (tween::Kill, tween::IsTweening).

#include "platform/tween/delayed_call.h"
#include "platform/tween/ease.h"
#include "platform/tween/sequence.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/value_tweens.h"
