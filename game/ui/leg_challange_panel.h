#pragma once
// LegChallangePanel: the nested gameplay panel of leg-challenge levels. It
// adds nothing to a panel; its children carry the level's hint.

#include "game/ui/ui_panel.h"

class LegChallangePanel : public UIPanel {};
