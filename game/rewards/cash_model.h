#pragma once
// CashModel: gives its object a pile of banknote bundles at creation
// (Awake): one mesh (MeshBuilder) with a banknote picture painted in code
// on its texture, so animators may scale or move the object as a whole.
// Each bundle is a stack of notes (striped paper edges, a printed note on
// top) held by a paper band; the bundles lie crosswise in layers of three,
// two and one, with a few loose notes and coins around them. One bundle
// (bundles = 1) stands alone on the origin: the money in a hand.
// The pile rests on the object's origin (base at y = 0). An object that
// already has a MeshFilter keeps it (a copy of a built pile is not built
// twice).

#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class Texture2D;
}

class CashModel : public engine::Component {
 public:
  std::int32_t bundles = 6;      // bundles in the pile, 1 to 12, default 6
  std::int32_t looseNotes = 2;   // single notes on the ground around it, 0 to 6, default 2
  std::int32_t coins = 3;        // coins around it, 0 to 8, default 3
  float noteLength = 0.155f;     // metres, a note's long side, default 0.155
  float bundleHeight = 0.03f;    // metres, a bundle's thickness, default 0.03
  engine::Color bandColor{0.97f, 0.88f, 0.55f, 1};  // default pale gold paper band

  void Awake() override;

  // The banknote picture every pile shares (made on first use): the note
  // on the top 64 rows, a white patch and the paper-edge stripes below.
  static const std::shared_ptr<engine::Texture2D>& NoteTexture();
};
