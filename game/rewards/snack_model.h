#pragma once
// SnackModel: gives its object a modelled snack at creation (Awake), the
// props of the reward kinds that pay nothing of their own (Soda, Cips):
//   * Soda: a soda bottle: tinted body with a label, shoulder, neck and cap;
//   * Cips: a puffy bag of chips with crimped seams, a round label and a few
//     chips spilled beside it.
// One mesh (MeshBuilder), one white Lit material; the prop stands on the
// object's origin (base at y = 0). Other kinds build nothing. An object that
// already has a MeshFilter keeps it.

#include "game/rewards/reward.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

class SnackModel : public engine::Component {
 public:
  Reward::RewardType kind = Reward::RewardType::Soda;  // Soda or Cips, default Soda
  float size = 1.0f;                                    // scale factor of the prop, default 1
  engine::Color color{0.86f, 0.20f, 0.18f, 1};          // bottle or bag, default cola red
  engine::Color labelColor{0.98f, 0.96f, 0.90f, 1};     // label, default cream

  void Awake() override;
};
