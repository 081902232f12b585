#pragma once
// The enumerations of the recording settings, stored as integers in the
// settings asset and written by name in its data file. Each feature
// component names its own as a member type (TagLineComponent::TagLineFont).

namespace Quorvel::Creative::VideoRecording {

enum class TagLineFont : int { Arial = 0, ArialRounded = 1, Calibri = 2, Impact = 3 };

enum class PointerStyle : int { HandCartoonWhite = 0, HandCartoonSkin = 1, HandRealisticWoman = 2 };
enum class ClickStyle : int { None = 0, Scale = 1 };
enum class PointerMode : int { FullPointerFollow = 0, ClickPointerFollow = 1 };

enum class MusicClip : int {
  None = 0,
  Adventure = 1,
  CarpeDiem = 2,
  Chase = 3,
  CoolRock = 4,
  EnergeticRock = 5,
  FastGamePlay = 6,
  Fight = 7,
  FluffyDuck = 8,
  FunInaBottle = 9,
  FunnyDunkey = 10,
  FunPuzzle_1 = 11,
  FunPuzzle_2 = 12,
  HalloweenPumpkin = 13,
  HappiestMusicEver = 14,
  Happy_1 = 15,
  Happy_2 = 16,
  Happy_3 = 17,
  Happy_4 = 18,
  HeavenlyChoir = 19,
  Hubbub = 20,
};
inline constexpr int kMusicClipCount = 21;

// The name of a music value ("FunInaBottle"); empty outside the enumeration.
const char* MusicClipName(MusicClip clip);

}  // namespace Quorvel::Creative::VideoRecording
