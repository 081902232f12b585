#pragma once
// LevelNumberText: keeps a text showing the persisted level number
// ("LEVEL 7"), as the gameplay controller last read or wrote it.

#include <string>

#include "platform/core/component.h"

class LevelNumberText : public engine::Component {
 public:
  std::string prefix = "LEVEL ";  // shown before the number

  void Update() override;

 private:
  int _shown = -1;
};
