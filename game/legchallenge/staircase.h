#pragma once
// Staircase: dresses the stairs of a leg challenge level at creation
// (Awake). It sits on the object that holds the stairs; each child tagged
// "Stairs" is a box (its transform's position and scale, no rotation, in
// the holder's space) that keeps its collider and loses its plain look
// (its MeshRenderer is disabled). In their place one mesh on the holder:
//   * per stair: the riser (the box), a tread board with a rounded nosing
//     over the front edge, a carpet runner over tread and riser, a brass
//     rod where the two meet, a skirting board on the rail side;
//   * a banister on the rail side: a newel post at the foot, a baluster on
//     each tread and a handrail along their tops.
// Stairs face -z (the climber comes from -z). A holder that already has a
// MeshFilter keeps it (a copy of built stairs is not built twice).

#include "platform/core/component.h"
#include "platform/core/math.h"

class Staircase : public engine::Component {
 public:
  engine::Color treadColor{0.80f, 0.56f, 0.34f, 1};   // default honey oak
  engine::Color riserColor{0.97f, 0.94f, 0.88f, 1};   // default painted cream
  engine::Color carpetColor{0.58f, 0.22f, 0.30f, 1};  // default wine red
  engine::Color railColor{0.45f, 0.28f, 0.18f, 1};    // default walnut
  float carpetWidth = 0.62f;   // metres, the runner's width, default 0.62 (0: no carpet)
  float nosing = 0.025f;       // metres the tread juts out over the riser, default 0.025
  float railSide = -1.0f;      // -1 rail on the -x side, 1 on +x, 0 no rail; default -1
  float railHeight = 0.8f;     // metres above each tread, default 0.8

  void Awake() override;
};
