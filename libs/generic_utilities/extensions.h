#pragma once
// Extensions: operations on transforms, objects and arrays, taking the
// object they work on as first argument. None keeps state. Main thread
// only.

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/render/bounds.h"

namespace Quorvel::Utility::GenericUtilities {

class Extensions {
 public:
  Extensions() = delete;

  // The world box around every mesh renderer (or every collider) on the
  // object and its descendants, leaving out those on inactive objects
  // (disabled components on active objects count), grown from the first one
  // found in depth-first order. None: a box of size 0 at the origin.
  static engine::Bounds CalculateCumulativeBoundsByRenderer(const engine::GameObject& gameObject);
  static engine::Bounds CalculateCumulativeBoundsByCollider(const engine::GameObject& gameObject);

  // Parents `transform` under `parent` (nullptr: a root of its scene), then
  // resets its local pose: position (0, 0, 0), identity rotation, scale 1.
  static void SetParentAndResetTransform(engine::Transform& transform, engine::Transform* parent);

  // Destroys every child's object at the end of the frame (Destroy): the
  // children are still there, and still counted, until then.
  static void DestroyAllChildren(engine::Transform& transform);

  // Each reads the vector, replaces one component and writes it back.
  static void SetPositionX(engine::Transform& transform, float x);
  static void SetPositionY(engine::Transform& transform, float y);
  static void SetPositionZ(engine::Transform& transform, float z);
  static void SetLocalPositionX(engine::Transform& transform, float x);
  static void SetLocalPositionY(engine::Transform& transform, float y);
  static void SetLocalPositionZ(engine::Transform& transform, float z);
  // Degrees; the other two angles as eulerAngles() reads them.
  static void SetEulerAnglesX(engine::Transform& transform, float x);
  static void SetEulerAnglesY(engine::Transform& transform, float y);
  static void SetEulerAnglesZ(engine::Transform& transform, float z);
  static void SetLocalEulerAnglesX(engine::Transform& transform, float x);
  static void SetLocalEulerAnglesY(engine::Transform& transform, float y);
  static void SetLocalEulerAnglesZ(engine::Transform& transform, float z);
  static void SetLocalScaleX(engine::Transform& transform, float x);
  static void SetLocalScaleY(engine::Transform& transform, float y);
  static void SetLocalScaleZ(engine::Transform& transform, float z);

  // In-place Fisher-Yates from the end with the engine's random stream: for
  // n from the count down to 2, k uniform in [0, n), swap items k and n - 1.
  // Fewer than two items: nothing changes (and no number is drawn).
  template <class T>
  static void Shuffle(std::span<T> items) {
    for (std::size_t n = items.size(); n > 1; --n) {
      const auto k = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(n)));
      using std::swap;
      swap(items[k], items[n - 1]);
    }
  }
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    Shuffle(std::span<T>(list));
  }
  template <class T, std::size_t N>
  static void Shuffle(T (&array)[N]) {
    Shuffle(std::span<T>(array));
  }

  // A new array with one item per column: item i = array[row][i]. A row
  // outside the array is refused: an error line and an empty array.
  template <class T, std::size_t Rows, std::size_t Columns>
  static std::vector<T> GetRowCopy(const T (&array)[Rows][Columns], int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= Rows) {
      engine::Debug::LogError("Extensions.GetRowCopy: row " + std::to_string(row) + " is outside the " +
                              std::to_string(Rows) + " rows");
      return {};
    }
    return std::vector<T>(array[row], array[row] + Columns);
  }
  // A new array with one item per row: item i = array[i][column]. A column
  // outside the array is refused: an error line and an empty array.
  template <class T, std::size_t Rows, std::size_t Columns>
  static std::vector<T> GetColumnCopy(const T (&array)[Rows][Columns], int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= Columns) {
      engine::Debug::LogError("Extensions.GetColumnCopy: column " + std::to_string(column) + " is outside the " +
                              std::to_string(Columns) + " columns");
      return {};
    }
    std::vector<T> copy;
    copy.reserve(Rows);
    for (std::size_t i = 0; i < Rows; ++i) copy.push_back(array[i][column]);
    return copy;
  }
};

}  // namespace Quorvel::Utility::GenericUtilities
