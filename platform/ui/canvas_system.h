#pragma once
// CanvasSystem: the world's UI service. It keeps the enabled canvases and,
// once per frame in FramePhase::Render at kDrawOrder (after the 3D scene and
// post-processing, see render_system.h), brings each root canvas up to
// date and draws it:
//   1. placement and scale of the root canvas (screen or camera changes);
//   2. a walk of the canvas's tree in hierarchy order: the draw list, with
//      the canvas-group alpha, raycast blocking and mask depth of each
//      graphic;
//   3. Rebuild(PreRender) of every graphic that is dirty (its properties,
//      its rectangle, its mask depth or, for texts, the canvas scale changed);
//   4. composition: every graphic's mesh moved to world space, coloured by
//      tint and alpha, appended to one vertex buffer, consecutive graphics
//      with the same material and texture merged into one batch (skipped,
//      and the GPU copy kept, when nothing drawn changed since last frame);
//   5. drawing the batches (only with a GL context).
// Canvas placement is also refreshed at FramePhase::AfterLateUpdate
// (kLayoutOrder), so rectangles are right for the next frame's input.
// Graphics of zero alpha are not drawn. After warm-up no step allocates:
// the draw list has room for every Graphic alive (shown or not), the
// composition for every drawn mesh at its room (see Graphic::ReserveQuads),
// and after each update the event system gets room for raycasts over the
// same canvases (EventSystem::ReserveRaycasts).
//
// Drawing uses its own small GL path: a streamed vertex buffer, the
// material's shader program and stencil state taken from the stencil inputs
// of ui_shaders.h. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace engine {

class Canvas;
class Graphic;
class Mask;
class Material;
class Texture;
class UIRenderer;

// One drawn item of a canvas, in draw order.
struct CanvasEntry {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;      // nearest canvas above the graphic
  const Mask* unmask = nullptr;  // set: the pass after a mask's children
  float alpha = 1;               // product of the canvas groups above
  bool blocksRaycasts = true;    // every canvas group above blocks raycasts
  int stencilDepth = 0;          // masks above the graphic
};

class CanvasSystem : public WorldService {
 public:
  static constexpr int kLayoutOrder = frame_slot::kUiLayout.order;  // FramePhase::AfterLateUpdate
  static constexpr int kDrawOrder = frame_slot::kUiDraw.order;      // FramePhase::Render

  explicit CanvasSystem(World& world);
  ~CanvasSystem() override;
  CanvasSystem(const CanvasSystem&) = delete;

  // The current world's system, or nullptr when it has none.
  static CanvasSystem* Instance();

  // Enabled canvases in the order they were enabled.
  const std::vector<Canvas*>& canvases() const { return _canvases; }
  // Active root canvases, in draw order (or topmost first for raycasts).
  void SortedRoots(std::vector<Canvas*>& out, bool topmostFirst) const;
  // The draw list of a root canvas, as the walk of step 2 makes it.
  void Collect(Canvas& root, std::vector<CanvasEntry>& out) const;

  // Steps 1-4 for every root canvas.
  void UpdateCanvases();

  struct Stats {
    int canvases = 0;
    int graphics = 0;  // drawn graphics
    int rebuilds = 0;  // graphics rebuilt
    int vertices = 0;
    int indices = 0;
    int batches = 0;
    int drawCalls = 0;  // 0 without a GL context
  };
  const Stats& lastFrameStats() const { return _stats; }

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

  struct Batch {
    Material* material;
    Texture* texture;
    std::uint32_t indexStart, indexCount;
  };
  struct GpuVertex {
    float position[3];
    std::uint8_t color[4];
    float uv0[2];
    float uv1[2];
  };

 private:
  void Draw();
  void UpdateCanvas(Canvas& root);
  std::uint64_t Signature(const Canvas& root, std::uint64_t seed) const;
  void Compose(Canvas& root);
  // `level`: objects from the scene root down to `object` (1 for a root);
  // `deepest` is raised to the level of every graphic added.
  void Walk(GameObject& object, Canvas* canvas, float alpha, bool blocks, int depth, int level,
            std::vector<CanvasEntry>& out, int& deepest) const;

  World& _world;
  std::vector<int> _hooks;
  std::vector<Canvas*> _canvases;
  int _enableSerial = 0;
  std::vector<Canvas*> _roots;
  std::vector<CanvasEntry> _entries;
  int _deepest = 0;  // level of the deepest graphic drawn this frame
  std::vector<GpuVertex> _vertices;
  std::vector<std::uint32_t> _indices;
  std::vector<Batch> _batches;
  // The composition's state, to skip composing an unchanged frame.
  std::uint64_t _signature = 0;
  std::uint64_t _stamp = 0;
  bool _hasComposition = false;
  bool _composed = false;  // composed this frame (the GPU copy is stale)
  int _composedGraphics = 0;
  std::unique_ptr<UIRenderer> _renderer;
  Stats _stats;
};

}  // namespace engine
