#pragma once
// Graphic: base of every drawn UI element (images, raw images, texts). A
// graphic builds its mesh (a VertexList in its local space) from its
// rectangle, colour and content, lets the mesh effects on its object rewrite
// it, and is drawn by its canvas with its material and texture.
//
// Rebuilding is lazy: changing a property marks the vertices or the
// material dirty, and the canvas system rebuilds dirty graphics once per
// frame in the Render phase, just before drawing (Rebuild(PreRender)). A
// change of the graphic's rectangle (its own layout or a parent's) also
// rebuilds its vertices. Moving, rotating or fading a graphic (transform,
// canvas groups, tint) needs no rebuild.
//
// The drawn colour of a vertex is its mesh colour x the tint (the colour of
// transitions and cross-fades, default white) x the alpha of the canvas
// groups above.

#include <cstdint>
#include <memory>

#include "platform/core/application.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "platform/ui/vertex_list.h"

namespace engine {

class Camera;
class Canvas;
class CanvasSystem;
class RectTransform;

// Stages of a canvas update; graphics do their work at PreRender.
enum class CanvasUpdate { Prelayout, Layout, PostLayout, PreRender, LatePreRender };

class Graphic : public Component {
 public:
  Graphic();
  Graphic(const Graphic& other);
  ~Graphic() override;

  // Graphics alive in the process, of every object (inactive ones and
  // templates too): the most a draw list can hold.
  static std::size_t aliveCount();

  // Base colour of the mesh; default opaque white.
  const Color& color() const { return _color; }
  void SetColor(Color color);
  // Hit by pointer raycasts (and so blocks what lies below); default true.
  bool raycastTarget = true;

  // The material set on the graphic, or defaultMaterial() when none is.
  const std::shared_ptr<Material>& material() const;
  // nullptr goes back to the default material.
  void SetMaterial(std::shared_ptr<Material> material);
  virtual const std::shared_ptr<Material>& defaultMaterial() const;
  // The material actually drawn with: material() after every material
  // modifier on the object (masks) has changed it.
  virtual std::shared_ptr<Material> materialForRendering();
  // The texture bound to _MainTex when drawing; the white texture by default.
  virtual std::shared_ptr<Texture> mainTexture() const;

  // The object's RectTransform (graphics add one when they wake), or nullptr.
  RectTransform* rectTransform() const;
  // The nearest canvas above (or on) the object, or nullptr.
  Canvas* canvas() const;
  // Position in its canvas's draw order at the last update; -1 when it was
  // not drawn.
  int depth() const { return _depth; }
  // Number of masks above it in its canvas, as of the last update.
  int stencilDepth() const { return _stencilDepth; }

  void SetAllDirty();
  void SetLayoutDirty();
  void SetVerticesDirty();
  void SetMaterialDirty();
  bool isVerticesDirty() const { return _verticesDirty; }
  bool isMaterialDirty() const { return _materialDirty; }

  // Brings the mesh and material up to date at the PreRender stage (other
  // stages do nothing). Overrides call the base first.
  virtual void Rebuild(CanvasUpdate update);

  // Whether a pointer at `screenPoint` hits this graphic, by the raycast
  // filters on its object and its ancestors (canvas groups, masks, alpha
  // tests). The rectangle test is done by the caller.
  virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

  // Sizes the rectangle to the content's own size (images: the sprite's).
  virtual void SetNativeSize() {}

  // The tint of transitions, multiplied into the drawn colour.
  const Color& tintColor() const { return _tint; }
  void SetTintColor(Color tint);
  // Tweens the tint to `target` over `duration` seconds (real time when
  // `ignoreTimeScale`); `useAlpha` / `useRGB` select the channels that move.
  // A new cross-fade replaces the running one; 0 s applies at once.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  // The rectangle in local space, snapped to whole pixels when the canvas
  // asks for pixel-perfect drawing.
  Rect GetPixelAdjustedRect() const;

  // The mesh as last built (after the mesh effects), local space.
  const VertexList& mesh() const { return _mesh; }
  // Increases on every vertex rebuild.
  std::uint64_t meshVersion() const { return _meshVersion; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Makes room for one quad (the mesh of most graphics); Awake does the same.
  void Prepare() override;

 protected:
  // Fills `mesh` (empty on entry). Default: one quad over the rectangle in
  // color(), texture coordinates 0..1.
  virtual void OnPopulateMesh(VertexList& mesh);
  virtual void UpdateGeometry();
  virtual void UpdateMaterial();
  // Called by the canvas system before it decides whether to rebuild, once
  // per frame while the graphic is drawn; overrides mark themselves dirty
  // when something they depend on changed (texts: the canvas scale).
  virtual void OnCanvasUpdate() {}

  // canvas(), answered from the canvas system's walk while it rebuilds
  // the graphic (no search up the hierarchy).
  Canvas* drawingCanvas() const;

  // Room in the mesh for `quads` quads (4 vertices and 6 indices each), so
  // that rebuilds within it allocate nothing. Only grows.
  void ReserveQuads(std::size_t quads);

  Color _color{1, 1, 1, 1};

 private:
  friend class CanvasSystem;

  VertexList _mesh;
  std::shared_ptr<Material> _material;
  std::shared_ptr<Material> _renderMaterial;
  std::shared_ptr<Texture> _renderTexture;
  Color _tint{1, 1, 1, 1};
  Tween _tintTween;
  std::uint64_t _meshVersion = 0;
  Rect _builtRect{0, 0, -1, -1};
  int _depth = -1;
  int _stencilDepth = 0;       // masks above it in its canvas
  Ref<Canvas> _drawingCanvas;  // nearest canvas, as of the last walk
  bool _inUpdate = false;      // the canvas system is updating it
  bool _verticesDirty = true;
  bool _materialDirty = true;
  bool _layoutDirty = true;
};

}  // namespace engine
