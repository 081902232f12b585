#pragma once
// DrawSerial: a number given to each shader, material and mesh when it is
// made, counting up in creation order. The renderer sorts draws of one queue
// by these instead of by address, so the same scene is drawn in the same
// order (and gives the same picture where faces lie in one plane) in every
// build and run. A copy is a new object with a new number; assignment keeps
// the target's.

#include <atomic>
#include <cstdint>

namespace engine {

class DrawSerial {
 public:
  DrawSerial() : _value(Next()) {}
  DrawSerial(const DrawSerial&) : _value(Next()) {}
  DrawSerial& operator=(const DrawSerial&) { return *this; }

  std::uint32_t value() const { return _value; }

 private:
  static std::uint32_t Next() {
    static std::atomic<std::uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  std::uint32_t _value;
};

}  // namespace engine
