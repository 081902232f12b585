/*
 * Registers the two tunables with reflection as static fields, by address, and marks the class for
 * remote configuration.
 */
#include "game/core/remote_configs.h"

#include "libs/marketing_sdk/core/marketing_sdk.h"
#include "platform/reflect/type_builder.h"

QUORVEL_TYPE(RemoteConfigs, "RemoteConfigs") {
  type.StaticClass()
      .Attribute<Quorvel::MarketingSDK::Core::RemoteConfigDefinitionClassAttribute>()
      .StaticField("TargetFrameRate", &RemoteConfigs::TargetFrameRate)
      .StaticField("PerformanceMinFPS", &RemoteConfigs::PerformanceMinFPS);
}
