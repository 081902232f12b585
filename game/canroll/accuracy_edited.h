#pragma once
// AccuracyEdited: the can roll's accuracy bar. It is the library's
// accuracy mechanic (AccuracyMechanicWidget: the same fields, pin sweep,
// scoring, area placement and OnUserClicked) with one difference: when
// enabled, its pin starts at the left end of the bar moving right, so the
// player always sees a full sweep towards the correct area first.
//
// The can roll panel enables it when gameplay starts and hides it on the
// first tap; the hand of the level throws with the score.

#include "libs/ui_widgets/accuracy_mechanic_widget.h"

class AccuracyEdited : public Quorvel::UI::Widgets::AccuracyMechanicWidget {
 protected:
  float PinStartPhase() const override { return 0.0f; }
};
