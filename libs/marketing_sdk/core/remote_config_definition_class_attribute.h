#pragma once
// Marks a static class whose public static fields are remote values: each
// field's name is its key, its initial value its default. Register the
// class with .StaticClass().Attribute<RemoteConfigDefinitionClassAttribute>()
// and its fields with .StaticField(name, &field).

namespace Quorvel::MarketingSDK::Core {

struct RemoteConfigDefinitionClassAttribute {};

}  // namespace Quorvel::MarketingSDK::Core
