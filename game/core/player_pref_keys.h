#pragma once
// The persisted progress: keys of the key-value store and the functions that
// read and write them. All values are 32-bit integers (SQLite INTEGER);
// additions to the level number and the coin total saturate at the int
// limits (saturating_add.h) rather than wrap.

class PlayerPrefKeys {
 public:
  static constexpr const char* IsVibrationEnabled = "IsVibrationEnabled";
  static constexpr const char* IsSoundEnabled = "IsSoundEnabled";

  // The stored level number; 1 (and written back) when absent.
  static int GetLevel();
  static void SetLevel(int level);
  // GetLevel() + 1 (saturating at the int limit), stored and returned.
  static int IncreaseLevel();
  // The stored coin total; 0 (and written back) when absent.
  static int GetCoin();
  static void SetCoin(int coin);
  // Deletes every key of the store, those of the SDK and the libraries too.
  static void ResetGameData();

 private:
  static constexpr const char* Level = "Level";
  static constexpr const char* Coin = "Coin";
};
