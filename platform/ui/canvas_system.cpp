/*
 * Turns the enabled canvases into draw calls. Each frame the roots are sorted and their
 * hierarchies walked into one flat entry list, dirty graphics are rebuilt, and the meshes are
 * merged into shared vertex and index buffers split into batches. A signature of everything drawn
 * lets an unchanged frame reuse the previous buffers. Each root keeps index ranges into the shared
 * lists, so those ranges and the lists must be refreshed together. Two world hooks drive this: one
 * scales the canvases at layout, the other updates and draws.
 */
#include "platform/ui/canvas_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/render/graphics_device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/component_cast.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/stencil_material.h"
#include "platform/ui/ui_renderer.h"

namespace engine {

namespace {

// What the walk needs to know of a component, cached per component type.
enum Kind : std::uint8_t { kUnknown, kOther, kGraphic, kGroup, kMask, kCanvas };

ui_detail::SlotTable g_kinds;  // Kind per component type slot

// Runs the dynamic casts once per component type and then answers from the table. Walk relies on
// the result for its static casts. A type matching several kinds gets the first one tested.
Kind KindOf(const Component& c) {
  std::uint8_t& kind = g_kinds[c.type().slot];
  if (kind == kUnknown) {
    if (dynamic_cast<const Graphic*>(&c))
      kind = kGraphic;
    else if (dynamic_cast<const CanvasGroup*>(&c))
      kind = kGroup;
    else if (dynamic_cast<const Mask*>(&c))
      kind = kMask;
    else if (dynamic_cast<const Canvas*>(&c))
      kind = kCanvas;
    else
      kind = kOther;
  }
  return static_cast<Kind>(kind);
}

// Room for `n` items in `v`; when it must grow, at least twice its room,
// so draw lists that grow a little every frame (coins flying in) grow
// seldom.
template <class T>
void Grow(std::vector<T>& v, std::size_t n) {
  // With room for 100, a need of 101 reserves 200, while a need of 350 reserves 350.
  if (n > v.capacity()) v.reserve(std::max(n, 2 * v.capacity()));
}

// Objects from the scene root down to `object`.
int HierarchyLevel(const GameObject& object) {
  int level = 0;
  for (const GameObject* o = &object; o; o = o->parent()) ++level;
  return level;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  // Earlier values feed into later ones, so the order of the graphics affects the signature as
  // well as their set.
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}
std::uint64_t Bits(float f) {
  // Copying the bits lets the hash tell apart any two values that differ, without rounding.
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

std::uint8_t Scale(std::uint8_t v, float k) {
  // A tint may exceed 1: 200 at 0.5 becomes 100, while 200 at 2 is held at 255 instead of
  // wrapping.
  return static_cast<std::uint8_t>(std::lround(std::clamp(v * k, 0.0f, 255.0f)));
}

}  // namespace

CanvasSystem::CanvasSystem(World& world) : _world(world) {
  RegisterSpriteLoader();
  // The result is dropped; the call is made for the service itself, which UpdateCanvases later
  // looks up to reserve raycast room.
  world.GetService<EventSystem>();
  _hooks.push_back(world.AddHook(frame_slot::kUiLayout, [this] {
    for (Canvas* c : _canvases)
      if (c->isActiveAndEnabled()) c->UpdateScaling();
  }));
  _hooks.push_back(world.AddHook(frame_slot::kUiDraw, [this] { Draw(); }));
}

CanvasSystem::~CanvasSystem() {
  // The hooks capture this system by pointer, so they must not outlive it.
  for (int id : _hooks) _world.RemoveHook(id);
}

CanvasSystem* CanvasSystem::Instance() {
  return World::Exists() ? World::Current().FindService<CanvasSystem>() : nullptr;
}

void CanvasSystem::Register(Canvas& canvas) {
  if (std::find(_canvases.begin(), _canvases.end(), &canvas) != _canvases.end()) return;
  // The serial keeps rising, so a canvas that is disabled and enabled again moves behind its
  // equals in enable order and draws on top of them.
  canvas._enableSerial = ++_enableSerial;
  _canvases.push_back(&canvas);
}

void CanvasSystem::Unregister(Canvas& canvas) {
  std::erase(_canvases, &canvas);
  // The sorted roots hold raw pointers from the last update, so a canvas leaving must be dropped
  // there too.
  std::erase(_roots, &canvas);
}

void CanvasSystem::SortedRoots(std::vector<Canvas*>& out, bool topmostFirst) const {
  out.clear();
  for (Canvas* c : _canvases)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // The enable serial makes the order total, so an unstable sort (which
  // needs no buffer) gives the same result every frame.
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    const Camera* ca = a->eventCamera();
    const Camera* cb = b->eventCamera();
    if ((ca == nullptr) != (cb == nullptr)) return ca != nullptr;  // camera canvases first, overlays on top
    // Between camera canvases the camera's depth outranks sortingOrder: order 5 on a camera of
    // depth 0 draws before order 1 on a camera of depth 1.
    if (ca && cb && ca->depth != cb->depth) return ca->depth < cb->depth;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->_enableSerial < b->_enableSerial;
  });
  if (topmostFirst) std::reverse(out.begin(), out.end());
}

// Visits the object, then its children in order, which yields entries in drawing order. Canvas,
// alpha, blocking and mask depth are passed by value, so what one object changes reaches its own
// subtree but not its siblings. The entry list and the deepest level are shared by the whole walk.
void CanvasSystem::Walk(GameObject& object, Canvas* canvas, float alpha, bool blocks, int depth, int level,
                        std::vector<CanvasEntry>& out, int& deepest) const {
  // Testing the object's own flag is enough, since an inactive parent ends the walk above it and
  // both callers check that the root is active in the hierarchy.
  if (!object.activeSelf()) return;
  Graphic* graphic = nullptr;
  const Mask* mask = nullptr;
  for (const auto& owned : object.components()) {
    Component* c = owned.get();
    switch (KindOf(*c)) {
      case kGraphic:
        // One graphic per object is drawn: the first enabled one.
        if (!graphic && c->isActiveAndEnabled()) graphic = static_cast<Graphic*>(c);
        break;
      case kGroup:
        if (c->isActiveAndEnabled()) {
          const auto* group = static_cast<const CanvasGroup*>(c);
          // Replaces the inherited values instead of combining them: under an inherited alpha of
          // 0.5, a group at 0.8 gives 0.8 here and 0.4 otherwise.
          if (group->ignoreParentGroups()) {
            alpha = group->alpha();
            blocks = group->blocksRaycasts();
          } else {
            alpha *= group->alpha();
            blocks = blocks && group->blocksRaycasts();
          }
        }
        break;
      case kMask:
        if (c->isActiveAndEnabled()) mask = static_cast<const Mask*>(c);
        break;
      case kCanvas:
        // Entries from here down name the nested canvas, though they stay in the root's range.
        if (c->isActiveAndEnabled()) canvas = static_cast<Canvas*>(c);
        break;
      default:
        break;
    }
  }
  if (graphic) {
    // Added after all components are seen, so a group on the same object applies to its graphic
    // wherever it stands in the component list.
    out.push_back({graphic, canvas, nullptr, alpha, blocks, depth});
    deepest = std::max(deepest, level);
  }
  // A mask needs a graphic to give it a shape. Past the depth limit the children keep the current
  // depth, and no closing entry is added.
  const bool masking = mask && graphic && depth + 1 <= kMaxMaskDepth;
  for (const auto& child : object.children())
    Walk(*child, canvas, alpha, blocks, masking ? depth + 1 : depth, level + 1, out, deepest);
  // Lists the mask's graphic a second time, after its whole subtree, to be drawn with the unmask
  // material. A mask M over A and B gives M, A, B, M.
  if (masking) out.push_back({graphic, canvas, mask, alpha, blocks, depth});
}

// Fills a caller's list by the same walk as drawing, but rebuilds nothing and leaves the system's
// own entries alone.
void CanvasSystem::Collect(Canvas& root, std::vector<CanvasEntry>& out) const {
  out.clear();
  if (!root.gameObject().activeInHierarchy()) return;
  int deepest = 0;
  Walk(root.gameObject(), &root, 1.0f, true, 0, HierarchyLevel(root.gameObject()), out, deepest);
}

void CanvasSystem::UpdateCanvas(Canvas& root) {
  root.UpdateScaling();
  // Stored as indices because the entry vector may reallocate while the walk adds to it.
  root._entryBegin = _entries.size();
  if (root.gameObject().activeInHierarchy())
    Walk(root.gameObject(), &root, 1.0f, true, 0, HierarchyLevel(root.gameObject()), _entries, _deepest);
  root._entryEnd = _entries.size();
  // A second pass catches graphics made dirty by the first (texts whose
  // font atlas grew while later texts were built).
  for (int pass = 0; pass < 2; ++pass) {
    bool rebuilt = false;
    for (std::size_t i = root._entryBegin; i < root._entryEnd; ++i) {
      const CanvasEntry& e = _entries[i];
      // The closing entry of a mask repeats a graphic already handled; visiting it would overwrite
      // its depth with the later position.
      if (e.unmask) continue;
      Graphic& g = *e.graphic;
      g._inUpdate = true;
      if (pass == 0) {
        g._depth = static_cast<int>(i - root._entryBegin);
        if (g._drawingCanvas.Get() != e.canvas) g._drawingCanvas = Ref<Canvas>(e.canvas);
        if (g._stencilDepth != e.stencilDepth) {
          g._stencilDepth = e.stencilDepth;
          // The mask depth is part of how the graphic is drawn, so a new depth needs a new
          // material.
          g.SetMaterialDirty();
        }
        // Catches a rectangle that changed since the mesh was built, even if nobody marked the
        // graphic dirty.
        if (const RectTransform* rt = g.rectTransform(); rt && !(rt->rect() == g._builtRect)) g.SetVerticesDirty();
      }
      // Runs before the dirty flags are tested, so whatever it marks is rebuilt in this same pass.
      g.OnCanvasUpdate();
      if (g._verticesDirty || g._materialDirty || g._layoutDirty) {
        g.Rebuild(CanvasUpdate::PreRender);
        ++_stats.rebuilds;
        rebuilt = true;
      }
      g._inUpdate = false;
    }
    if (!rebuilt) break;
  }
}

// Hashes what Compose reads for one root, continuing from the previous root's value. Positions are
// left out, as UpdateCanvases checks the RectTransform change stamp for those. Anything new that
// Compose depends on must be added here, or a change to it would not reach the screen.
std::uint64_t CanvasSystem::Signature(const Canvas& root, std::uint64_t h) const {
  h = Mix(Mix(h, reinterpret_cast<std::uintptr_t>(&root)), root._entryEnd - root._entryBegin);
  for (std::size_t i = root._entryBegin; i < root._entryEnd; ++i) {
    const CanvasEntry& e = _entries[i];
    const Graphic& g = *e.graphic;
    h = Mix(h, reinterpret_cast<std::uintptr_t>(&g));
    h = Mix(h, reinterpret_cast<std::uintptr_t>(e.unmask ? e.unmask->unmaskMaterial().get() : nullptr));
    h = Mix(h, g._meshVersion);
    h = Mix(h, reinterpret_cast<std::uintptr_t>(g._renderMaterial.get()));
    h = Mix(h, reinterpret_cast<std::uintptr_t>(g._renderTexture.get()));
    // Two 32-bit patterns share one 64-bit value, the second in the upper half.
    h = Mix(h, Bits(e.alpha) | (Bits(g._tint.a) << 32));
    h = Mix(h, Bits(g._tint.r) | (Bits(g._tint.g) << 32));
    h = Mix(h, Bits(g._tint.b));
  }
  return h;
}

// Appends one root's meshes to the shared buffers in entry order. Only neighbours with the same
// material and texture share a batch, because reordering could change what covers what: textures
// A, A, B, A give three batches.
void CanvasSystem::Compose(Canvas& root) {
  root._batchBegin = _batches.size();
  for (std::size_t i = root._entryBegin; i < root._entryEnd; ++i) {
    const CanvasEntry& e = _entries[i];
    const Graphic& g = *e.graphic;
    const VertexList& mesh = g._mesh;
    if (mesh.indices().empty()) continue;
    const Color tint = g._tint;
    const float alpha = e.alpha * tint.a;
    if (alpha <= 0) continue;
    Material* material = e.unmask ? e.unmask->unmaskMaterial().get() : g._renderMaterial.get();
    if (!material) continue;
    Texture* texture = g._renderTexture.get();
    // The first test starts a new batch for each root, so no batch spans two canvases that may
    // need different views.
    if (_batches.size() == root._batchBegin || _batches.back().material != material ||
        _batches.back().texture != texture)
      _batches.push_back({material, texture, static_cast<std::uint32_t>(_indices.size()), 0});

    // Mesh indices count from the mesh's own first vertex. After a four-vertex mesh, index 2 of
    // the next one becomes 6.
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    // Vertices are moved to world space here, so graphics with different transforms can share a
    // draw call.
    const Matrix4& m = g.transform().localToWorldMatrix();
    const bool plain = tint.r == 1 && tint.g == 1 && tint.b == 1 && alpha == 1;
    // Counts a mask's graphic once, not again for its closing entry.
    if (!e.unmask) ++_composedGraphics;
    for (const UIVertex& v : mesh.vertices()) {
      const Vector4 w = m * Vector4(v.position, 1);
      GpuVertex out{
          {w.x, w.y, w.z}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv0.x, v.uv0.y}, {v.uv1.x, v.uv1.y}};
      if (!plain) {
        out.color[0] = Scale(v.color.r, tint.r);
        out.color[1] = Scale(v.color.g, tint.g);
        out.color[2] = Scale(v.color.b, tint.b);
        out.color[3] = Scale(v.color.a, alpha);
      }
      _vertices.push_back(out);
    }
    for (std::uint32_t index : mesh.indices()) _indices.push_back(base + index);
    _batches.back().indexCount += static_cast<std::uint32_t>(mesh.indices().size());
  }
  root._batchEnd = _batches.size();
}

void CanvasSystem::UpdateCanvases() {
  // Carried over the reset because Draw alone sets it; a forced update between frames would
  // otherwise clear the last count.
  const int drawCalls = _stats.drawCalls;
  _stats = {};
  _stats.drawCalls = drawCalls;
  // Component types made since the last frame (a level's) join the type
  // caches now, not at their first cast (a first touch).
  ui_detail::ReserveSlotTables();
  SortedRoots(_roots, false);
  // Every canvas is walked and its dirty graphics rebuilt; then, unless
  // nothing that reaches the screen changed since the last composition
  // (same draw lists, mesh versions, materials, textures, tints and alphas,
  // no RectTransform moved), the frame's vertex buffer is composed again.
  _entries.clear();
  // Room for every graphic there is (hidden ones, shown later, included)
  // and the second pass of every mask.
  Grow(_entries, Graphic::aliveCount() + Mask::aliveCount());
  _deepest = 0;
  std::uint64_t signature = Mix(0, _roots.size());
  for (Canvas* root : _roots) {
    UpdateCanvas(*root);
    signature = Signature(*root, signature);
  }
  // Tested after all roots are updated, so moves made by their scaling count as well. When nothing
  // changed, the buffers, the batches and each root's batch range all stay as last composed and
  // still fit together.
  _composed = !(_hasComposition && signature == _signature && RectTransform::changeStamp() == _stamp);
  if (_composed) {
    // Room for every drawn mesh at its largest: a mesh that grows again
    // (more particles, a longer text) within its room composes without
    // allocating.
    std::size_t vertices = 0, indices = 0;
    // Sums capacities, not sizes, so a mesh can grow within its own room without making the shared
    // buffers grow.
    for (const CanvasEntry& e : _entries) {
      vertices += e.graphic->_mesh.vertices().capacity();
      indices += e.graphic->_mesh.indices().capacity();
    }
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    Grow(_vertices, vertices);
    Grow(_indices, indices);
    Grow(_batches, _entries.size());
    _composedGraphics = 0;
    for (Canvas* root : _roots) Compose(*root);
    _signature = signature;
    _stamp = RectTransform::changeStamp();
    _hasComposition = true;
  }
  // Comes after the rebuilds, which can make a font atlas grow, and before Draw issues its calls.
  Font::FlushAll();
  // The event system's raycasts walk the same canvases: room for them now.
  if (EventSystem* events = _world.FindService<EventSystem>())
    events->ReserveRaycasts(_canvases.capacity(), _entries.capacity(), static_cast<std::size_t>(_deepest));
  _stats.canvases = static_cast<int>(_roots.size());
  // Kept from the last composition, so a frame that reuses the buffers still reports the right
  // number.
  _stats.graphics = _composedGraphics;
  _stats.vertices = static_cast<int>(_vertices.size());
  _stats.indices = static_cast<int>(_indices.size());
  _stats.batches = static_cast<int>(_batches.size());
}

void CanvasSystem::Draw() {
  // Runs even if nothing can be drawn, so layout, meshes and the event system's reserved room stay
  // current without a graphics device.
  UpdateCanvases();
  // Cleared first, so each early return below reports no draw calls.
  _stats.drawCalls = 0;
  if (!GraphicsDevice::IsAvailable() || _batches.empty()) return;
  RenderSystem* render = _world.FindService<RenderSystem>();
  if (!render || !render->BindFrameTarget()) return;
  if (!_renderer) _renderer = std::make_unique<UIRenderer>();
  if (!_renderer->Begin(_vertices, _indices, _composed)) return;
  const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
  for (Canvas* root : _roots) {
    if (root->_batchBegin == root->_batchEnd) continue;
    if (const Camera* camera = root->eventCamera()) {
      const CameraView view = CameraView::Of(*camera);
      _renderer->SetView(view.viewProjection, view.pixelRect, true);
    } else {
      // Maps world units straight to screen pixels from the bottom-left corner: on a screen 1080
      // wide, x = 540 lands in the middle. The wide depth range leaves room for graphics tilted or
      // moved along z.
      const Matrix4 ortho = glm::ortho(0.0f, width, 0.0f, height, -100000.0f, 100000.0f);
      _renderer->SetView(ortho, Rect{0, 0, width, height}, false);
    }
    for (std::size_t b = root->_batchBegin; b < root->_batchEnd; ++b) {
      const Batch& batch = _batches[b];
      _renderer->Draw(*batch.material, batch.texture, batch.indexStart, batch.indexCount);
    }
  }
  _renderer->End();
  _stats.drawCalls = _renderer->drawCalls();
}

}  // namespace engine
