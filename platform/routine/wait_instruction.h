#pragma once
// What a routine can wait for. Inside a Routine write `co_await` with one of
// these (or with another Routine, which runs nested until it ends):
//
//   co_await NextFrame{};                   the routine phase of the next frame
//   co_await WaitForSeconds{1.5f};          1.5 s of game time (scaled)
//   co_await WaitForSecondsRealtime{1.5f};  1.5 s of real time (unscaled)
//   co_await WaitForFixedUpdate{};          after the next physics step's FixedUpdate
//   co_await WaitForEndOfFrame{};           the end of the current frame
//   co_await WaitUntil{[&] { return ready; }};  the first frame on which it holds
//   co_await WaitWhile{[&] { return busy; }};   the first frame on which it fails
//
// When each one resumes is written in routine_scheduler.h. A negative or
// NaN time waits as 0 (the next frame).

#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : std::uint8_t {
  None,  // not waiting (a routine that has ended, or an instruction already taken)
  NextFrame,
  Seconds,
  RealtimeSeconds,
  FixedUpdate,
  EndOfFrame,
  Until,
  While,
  Nested,  // waiting for a nested routine to end
};

struct NextFrame {};
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};
struct WaitForSeconds {
  float seconds = 0;
};
struct WaitForSecondsRealtime {
  float seconds = 0;
};
// The predicate is first checked one frame after the wait began, then once
// per frame in the routine phase, while the host lives.
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

// Any one wait as a value: what Routine::TakeCurrent hands to code that
// drives a routine itself, and what it may `co_await` in turn.
struct WaitInstruction {
  WaitInstruction() = default;
  WaitInstruction(NextFrame) : kind(WaitKind::NextFrame) {}
  WaitInstruction(WaitForFixedUpdate) : kind(WaitKind::FixedUpdate) {}
  WaitInstruction(WaitForEndOfFrame) : kind(WaitKind::EndOfFrame) {}
  WaitInstruction(WaitForSeconds w) : kind(WaitKind::Seconds), seconds(w.seconds) {}
  WaitInstruction(WaitForSecondsRealtime w) : kind(WaitKind::RealtimeSeconds), seconds(w.seconds) {}
  WaitInstruction(WaitUntil w) : kind(WaitKind::Until), predicate(std::move(w.predicate)) {}
  WaitInstruction(WaitWhile w) : kind(WaitKind::While), predicate(std::move(w.predicate)) {}

  WaitKind kind = WaitKind::None;
  float seconds = 0;                // Seconds, RealtimeSeconds
  std::function<bool()> predicate;  // Until, While
};

}  // namespace engine
