#pragma once
// QuorvelHelpers: small stateless operations in groups. Angles are radians
// unless stated; vectors are the engine's; random numbers come from the
// engine's stream (platform/core/random.h: integer ranges exclude the
// maximum, float ranges include both ends). Nothing checks its arguments
// beyond what is written at each operation. Main thread only (the random
// stream and the debug lines are the world's).

#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/reflect/type_info.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/bounds.h"

namespace Quorvel::Utility::GenericUtilities {

class QuorvelHelpers {
 public:
  QuorvelHelpers() = delete;

  class Math {
   public:
    // (value - originalMin) / (originalMax - originalMin) * (newMax - newMin) + newMin,
    // not clamped: values outside the source range map outside the target
    // range. The source bounds must differ.
    static float ReMap(float value, float originalMin, float originalMax, float newMin, float newMax);
  };

  class Physics {
   public:
    // Whether the segments a1-a2 and b1-b2, seen from above (x and z only),
    // meet; ends touching count. On a hit `hitPosition` is the point on
    // segment a, its height interpolated along a; otherwise (0, 0, 0).
    // Parallel segments, collinear overlapping ones included, and segments
    // of zero length never meet.
    static bool LineLineIntersection(engine::Vector3 a1, engine::Vector3 a2, engine::Vector3 b1, engine::Vector3 b2,
                                     engine::Vector3& hitPosition);
  };

  class Random {
   public:
    // A point on the unit circle: angle uniform in [0, 2 pi].
    static engine::Vector2 OnUnitCircle();
    // -1 or +1, equally likely.
    static int Sign();
    static bool Bool();
    // Normally distributed around `mean` with deviation `sigma` (polar method,
    // polar_gaussian.h).
    static float GetGaussianDistributedRandom(float mean, float sigma);
    // A bell around the middle of [min, max] with sigma (max - min) / 7,
    // about 3.5 deviations to each end; values beyond the ends are pinned to
    // them. min == max gives min.
    static float GetGaussianDistributedRange(float min, float max);
  };

  class Vector {
   public:
    static float DistanceXY(engine::Vector3 a, engine::Vector3 b);
    static float DistanceXZ(engine::Vector3 a, engine::Vector3 b);
    // Unit vectors (cos, sin, 0) and (cos, 0, sin).
    static engine::Vector3 AngleToDirectionXY(float radians);
    static engine::Vector3 AngleToDirectionXZ(float radians);
    // atan2(y, x) and atan2(z, x), in (-pi, pi].
    static float DirectionXYToAngle(engine::Vector3 direction);
    static float DirectionXZToAngle(engine::Vector3 direction);
    // pivot + rotation * (point - pivot).
    static engine::Vector3 RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot,
                                                  engine::Quaternion rotation);
    // The same with Euler angles in degrees, in the engine's order (math.h).
    static engine::Vector3 RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot,
                                                  engine::Vector3 eulerDegrees);
    // A figure of eight: (size.x sin(2 pi f), -size.y sin(4 pi f)). Factor 0
    // to 1 traces it once, starting and ending at (0, 0).
    static engine::Vector2 SampleFromEightShape(engine::Vector2 shapeSize, float factor);
  };

  // Construction by name through the engine's type registry
  // (platform/reflect/type_registry.h), which plays the part of the loaded
  // modules: one module, its types in registration order.
  class Reflection {
   public:
    // Every registered type that strictly derives from one of `baseTypes`,
    // in registration order; a type deriving from several of them is listed
    // once per base, in the order the bases are given. Null bases are skipped.
    static std::vector<const engine::TypeInfo*> GetInheritedClassTypes(
        const std::vector<const engine::TypeInfo*>& baseTypes);

    // The fallback name of the overload below. A distinct type, because a
    // plain string after the name would read as a constructor argument.
    struct FallbackTypeName {
      std::string_view fullName;
    };

    // A new T of the type named `typeFullName`, built with the registered
    // constructor that fits `constructorParameters`. Empty when no type has
    // that name or no constructor fits. A named type that is not a T is a
    // program error: an error line from the registry and empty (no object is
    // made).
    template <class T, class... A>
      requires(!(std::is_same_v<std::remove_cvref_t<A>, FallbackTypeName> || ...))
    static std::unique_ptr<T> CreateInstanceFromTypeName(std::string_view typeFullName, A&&... constructorParameters) {
      return engine::TypeRegistry::Create<T>(typeFullName, std::forward<A>(constructorParameters)...);
    }
    // The same, but when no type is named `typeFullName` and the fallback
    // name is not empty, the type named by the fallback is made instead.
    template <class T, class... A>
    static std::unique_ptr<T> CreateInstanceFromTypeName(std::string_view typeFullName,
                                                         FallbackTypeName fallbackTypeFullName,
                                                         A&&... constructorParameters) {
      return engine::TypeRegistry::CreateOrFallback<T>(typeFullName, fallbackTypeFullName.fullName,
                                                       std::forward<A>(constructorParameters)...);
    }
  };

  // Line drawing for debugging through the engine's debug lines
  // (platform/render/debug_lines.h): drawn over the scene while the debug
  // panel is open. `duration`: seconds of real time; 0 draws for one frame.
  class Debug {
   public:
    // A polygon of `segmentCount` sides through the circle of `radius`
    // around `center`, in the plane perpendicular to `normal`.
    static void DrawCircle(engine::Vector3 center, engine::Vector3 normal, float radius,
                           engine::Color color = engine::Color{}, float duration = 0, int segmentCount = 16);
    // An arrow head at `tip` pointing along `direction`: four barbs
    // `tipSize` metres long reaching back from the tip (nothing for a zero
    // direction).
    static void DrawArrowTip(engine::Vector3 tip, engine::Vector3 direction, float tipSize,
                             engine::Color color = engine::Color{}, float duration = 0);
    // A shaft from `from` to `to` with a head of `tipSize` metres at `to`.
    // A tip longer than the arrow is refused: an error line, nothing drawn.
    static void DrawArrow(engine::Vector3 from, engine::Vector3 to, engine::Color color = engine::Color{},
                          float tipSize = 0.25f, float duration = 0);
    // The 12 edges of the box.
    static void DrawBounds(const engine::Bounds& bounds, engine::Color color = engine::Color{}, float duration = 0);
  };

  // The same shapes for the current frame only. The text overloads draw
  // nothing: text labels exist only in editor builds, and the engine has
  // none.
  class Gizmo {
   public:
    static void DrawCircle(engine::Vector3 center, engine::Vector3 normal, float radius,
                           engine::Color color = engine::Color{}, int segmentCount = 16);
    static void DrawArrowTip(engine::Vector3 tip, engine::Vector3 direction, float tipSize,
                             engine::Color color = engine::Color{});
    static void DrawArrow(engine::Vector3 from, engine::Vector3 to, engine::Color color = engine::Color{},
                          float tipSize = 0.25f);
    static void DrawBounds(const engine::Bounds& bounds, engine::Color color = engine::Color{});
    static void DrawText(engine::Vector3 position, std::string_view text);
    static void DrawText(engine::Vector3 position, std::string_view text, engine::Color color);
    static void DrawText(engine::Vector3 position, std::string_view text, engine::Color color, int fontSize);
  };
};

}  // namespace Quorvel::Utility::GenericUtilities
