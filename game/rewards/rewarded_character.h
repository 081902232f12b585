#pragma once
// RewardedCharacter: a character that a winning show takes over. The cash
// show calls ReleaseLegs() on its playerController (the leg challenge's
// stepping character) so that the cheering animation can take the leg the
// IK still holds. It keeps the rewards free of the mini-games that use them.

class RewardedCharacter {
 public:
  // Hands the legs back to the character's animation.
  virtual void ReleaseLegs() = 0;

 protected:
  ~RewardedCharacter() = default;
};
