/*
 * Reads and writes the level number and coin total through PlayerPrefs. Each getter stores its
 * default when the key is absent, so a read can also write.
 */
#include "game/core/player_pref_keys.h"

#include "game/core/saturating_add.h"
#include "platform/services/player_prefs.h"

using engine::PlayerPrefs;

int PlayerPrefKeys::GetLevel() {
  if (PlayerPrefs::HasKey(Level)) return PlayerPrefs::GetInt(Level);
  PlayerPrefs::SetInt(Level, 1);
  return 1;
}

void PlayerPrefKeys::SetLevel(int level) { PlayerPrefs::SetInt(Level, level); }

int PlayerPrefKeys::IncreaseLevel() {
  // On an empty store GetLevel yields 1, so the first increase stores 2.
  const int level = SaturatingAdd(GetLevel(), 1);
  SetLevel(level);
  return level;
}

int PlayerPrefKeys::GetCoin() {
  if (PlayerPrefs::HasKey(Coin)) return PlayerPrefs::GetInt(Coin);
  PlayerPrefs::SetInt(Coin, 0);
  return 0;
}

void PlayerPrefKeys::SetCoin(int coin) { PlayerPrefs::SetInt(Coin, coin); }

void PlayerPrefKeys::ResetGameData() { PlayerPrefs::DeleteAll(); }
