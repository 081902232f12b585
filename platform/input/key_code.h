#pragma once
// KeyCode: the keyboard keys the engine reports, named by the symbol printed
// on the key (so WASD follows the user's layout). Names are the enumerator
// names ("Space", "LeftArrow", "A", "Alpha1"), looked up case-insensitively.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode : std::uint8_t {
  None,
  Backspace, Tab, Return, Escape, Space, Delete, Insert, Home, End, PageUp, PageDown,
  UpArrow, DownArrow, RightArrow, LeftArrow,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Minus, Equals, Comma, Period, Slash, BackQuote,
  Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// The key called `name` ("Space", "space", "LeftArrow"; also "Enter" for
// Return, "Esc" for Escape and "0".."9" for the digit keys); nullopt when no
// key has that name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
// The enumerator name of `key` ("None" for out-of-range values).
std::string_view KeyCodeName(KeyCode key);

}  // namespace engine
