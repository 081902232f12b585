// Data-file names of the canvas system's types. Properties go through the
// components' setters, so values read from a file mark graphics dirty and
// lay rectangles out like calls from code. A RectTransform listed among an
// object's components replaces its transform and keeps the pose; its
// anchoredPosition wins whatever the order of the fields:
//
//   {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
//                                        "pivot": [0.5, 1], "sizeDelta": [0, 120],
//                                        "anchoredPosition": [0, -40]}},
//   {"type": "Image", "fields": {"sprite": "sprite:sprites/ui/panel", "type": "Sliced",
//                                "color": "#FFFFFFCC"}},
//   {"type": "Text", "fields": {"text": "Play", "font": "DejaVuSans-Bold", "fontSize": 64,
//                               "alignment": "MiddleCenter"}}

#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/mask.h"
#include "platform/ui/maskable_graphic.h"
#include "platform/ui/mesh_effect.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"

namespace engine {

// The enumerator names listed here are the strings a data file uses, such as "Sliced" or
// "MiddleCenter", so renaming an enumerator also changes the file format.
QUORVEL_ENUM(RenderMode, "RenderMode", ScreenSpaceOverlay, ScreenSpaceCamera);
// UIImage goes by "Image" in data files, here and in its type registration below, so the quoted
// name and the class name differ on purpose.
QUORVEL_ENUM(UIImage::Type, "Image.Type", Simple, Sliced, Filled);
QUORVEL_ENUM(UIImage::FillMethod, "Image.FillMethod", Horizontal, Vertical, Radial90, Radial180, Radial360);
QUORVEL_ENUM(TextAnchor, "TextAnchor", UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
             LowerLeft, LowerCenter, LowerRight);
QUORVEL_ENUM(HorizontalWrapMode, "HorizontalWrapMode", Wrap, Overflow);
QUORVEL_ENUM(VerticalWrapMode, "VerticalWrapMode", Truncate, Overflow);
QUORVEL_ENUM(Selectable::Transition, "Selectable.Transition", None, ColorTint, SpriteSwap);
QUORVEL_ENUM(Toggle::ToggleTransition, "Toggle.ToggleTransition", None, Fade);

// These are plain members listed by name, with no setter, unlike the getter and setter pairs used
// where a change has to mark a graphic dirty. UnitOf finds its field by the registered name, so
// the two spellings must match.
QUORVEL_TYPE(ColorBlock, "ColorBlock") {
  QUORVEL_FIELDS(type, normalColor, highlightedColor, pressedColor, selectedColor, disabledColor, colorMultiplier,
                 fadeDuration);
  type.UnitOf("colorMultiplier", "x");
  type.UnitOf("fadeDuration", "s (real time)");
}
QUORVEL_TYPE(SpriteState, "SpriteState") {
  QUORVEL_FIELDS(type, highlightedSprite, pressedSprite, selectedSprite, disabledSprite);
}

QUORVEL_TYPE(Sprite, "Sprite") {
  type.Property("pixelsPerUnit", &Sprite::pixelsPerUnit).Property("border", &Sprite::border, &Sprite::SetBorder);
  type.UnitOf("border", "texture px");
}
QUORVEL_TYPE(Font, "Font") { type.Property("fontName", &Font::fontName); }

QUORVEL_TYPE(RectTransform, "RectTransform") {
  type.Base<Transform>()
      .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
      .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
  type.UnitOf("anchorMin", "0..1");
  type.UnitOf("anchorMax", "0..1");
  type.UnitOf("pivot", "0..1");
  type.UnitOf("sizeDelta", "px");
  type.UnitOf("anchoredPosition", "px");
}

QUORVEL_TYPE(Canvas, "Canvas") {
  QUORVEL_FIELDS(type, renderMode, worldCamera, planeDistance, sortingOrder, referenceResolution, matchWidthOrHeight,
                 referencePixelsPerUnit, pixelPerfect);
  type.UnitOf("planeDistance", "m");
  type.UnitOf("sortingOrder", "order");
  type.UnitOf("referenceResolution", "px");
  type.UnitOf("matchWidthOrHeight", "0..1");
  // UIImage::pixelsPerUnit divides by this value: raising it from 100 to 200 halves the result,
  // which doubles the drawn width of sliced borders and the native size of a sprite.
  type.UnitOf("referencePixelsPerUnit", "texture px per px");
}

QUORVEL_TYPE(CanvasGroup, "CanvasGroup") {
  type.Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
      .Property("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable)
      .Property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
      .Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
  type.UnitOf("alpha", "0..1");
}

QUORVEL_TYPE(Graphic, "Graphic") {
  type.Property(
          "color", [](const Graphic& g) { return g.color(); }, [](Graphic& g, Color c) { g.SetColor(c); })
      .Field("raycastTarget", &Graphic::raycastTarget)
      // A material of its own with the named shader ("" for the default).
      .Property(
          "shader",
          [](const Graphic& g) {
            // No material, or one without a shader, reads back as "", the same text the setter
            // takes for the default.
            const auto& m = g.material();
            return m && m->shader() ? m->shader()->name() : std::string();
          },
          [](Graphic& g, std::string name) -> std::string {
            // The setter reports failure by returning a message and success by returning an empty
            // string. The name is checked before anything changes, so an unknown shader leaves the
            // current material in place.
            if (!name.empty() && !Shader::Exists(name)) return "unknown shader '" + name + "'";
            // A named shader goes through Material::Create even when it is the one in use, so
            // settings made on the previous material are not carried over.
            g.SetMaterial(name.empty() ? nullptr : Material::Create(name));
            return {};
          });
}

QUORVEL_TYPE(MaskableGraphic, "MaskableGraphic") {
  // Image, RawImage and Text build on this type, so color, raycastTarget, shader and maskable
  // reach them through the chain without being repeated.
  type.Base<Graphic>().Property("maskable", &MaskableGraphic::maskable, &MaskableGraphic::SetMaskable);
}

QUORVEL_TYPE(UIImage, "Image") {
  // The sprite property reads and writes the base sprite; overrideSprite is not registered, so a
  // sprite swapped in by a transition does not show up here. alphaHitTestMinimumThreshold is a
  // plain field because it affects hit testing and not the mesh, so there is nothing to mark
  // dirty.
  type.Base<MaskableGraphic>()
      .Property(
          "sprite", [](const UIImage& i) { return Ref<Sprite>(i.sprite()); },
          [](UIImage& i, Ref<Sprite> s) { i.SetSprite(s.Get()); })
      .Property("type", &UIImage::type, &UIImage::SetType)
      .Property("preserveAspect", &UIImage::preserveAspect, &UIImage::SetPreserveAspect)
      .Property("fillCenter", &UIImage::fillCenter, &UIImage::SetFillCenter)
      .Property("fillMethod", &UIImage::fillMethod, &UIImage::SetFillMethod)
      .Property("fillOrigin", &UIImage::fillOrigin, &UIImage::SetFillOrigin)
      .Property("fillAmount", &UIImage::fillAmount, &UIImage::SetFillAmount)
      .Property("fillClockwise", &UIImage::fillClockwise, &UIImage::SetFillClockwise)
      .Property("pixelsPerUnitMultiplier", &UIImage::pixelsPerUnitMultiplier, &UIImage::SetPixelsPerUnitMultiplier)
      .Field("alphaHitTestMinimumThreshold", &UIImage::alphaHitTestMinimumThreshold)
      .Method("SetNativeSize", &UIImage::SetNativeSize);
  // The index is read according to fillMethod: 2 is TopRight for Radial90 but Top for Radial180.
  // Changing the method resets it to 0, so fillOrigin has to be applied afterwards to survive.
  type.UnitOf("fillOrigin", "index");
  type.UnitOf("fillAmount", "0..1");
  type.UnitOf("pixelsPerUnitMultiplier", "x");
  type.UnitOf("alphaHitTestMinimumThreshold", "0..1");
}

QUORVEL_TYPE(RawImage, "RawImage") {
  type.Base<MaskableGraphic>()
      // The texture of the sprite asset of that name ("sprites/ui/coin").
      .Property(
          "texture", [](const RawImage& r) { return r.texture() ? r.texture()->name : std::string(); },
          [](RawImage& r, std::string name) {
            // A name that loads no sprite clears the texture, just like an empty one. Of a loaded
            // sprite only the texture is passed on, not its border.
            Sprite* s = name.empty() ? nullptr : Sprite::Load(name);
            r.SetTexture(s ? s->texture() : nullptr);
          })
      .Property(
          "uvRect",
          [](const RawImage& r) {
            // Packed as x, y, width, height, so the last two numbers are a size and not a far
            // corner: [0.5, 0, 0.5, 1] is the right half.
            const Rect u = r.uvRect();
            return Vector4(u.x, u.y, u.width, u.height);
          },
          [](RawImage& r, Vector4 v) {
            r.SetUVRect(Rect{v.x, v.y, v.z, v.w});
          });
  type.UnitOf("uvRect", "0..1");
}

QUORVEL_TYPE(Text, "Text") {
  // An empty font name selects the default font. Reading the property back then gives the default
  // font's name, because font() falls back to it, and not the empty string.
  type.Base<MaskableGraphic>()
      .Property(
          "text", [](const Text& t) { return t.text(); }, [](Text& t, std::string s) { t.SetText(s); })
      // A font by name ("DejaVuSans-Bold").
      .Property(
          "font", [](const Text& t) { return t.font() ? t.font()->fontName() : std::string(); },
          [](Text& t, std::string name) { t.SetFont(name.empty() ? nullptr : Font::Load(name)); })
      .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
      .Property("alignment", &Text::alignment, &Text::SetAlignment)
      .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow)
      .Property("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow)
      .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing);
  // These are canvas units: glyphs are rasterised at this size times the canvas scale, so 36 at
  // scale 2 uses 72 pixel glyphs.
  type.UnitOf("fontSize", "px");
  type.UnitOf("lineSpacing", "x");
}

QUORVEL_TYPE(Mask, "Mask") { type.Property("showMaskGraphic", &Mask::showMaskGraphic, &Mask::SetShowMaskGraphic); }

QUORVEL_TYPE(MeshEffect, "MeshEffect") {}

QUORVEL_TYPE(Selectable, "Selectable") {
  // These four are listed as bare members, whereas interactable goes through its setter.
  QUORVEL_FIELDS(type, transition, colors, spriteState, targetGraphic);
  type.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable);
}

QUORVEL_TYPE(Button, "Button") { type.Base<Selectable>().Method("Press", &Button::Press); }

QUORVEL_TYPE(Toggle, "Toggle") {
  // isOn is paired with the silent setter, so loading a value does not call onValueChanged
  // listeners; the registered SetIsOn method does raise the event on a change. The silent path
  // still updates the graphic, through Toggle::Set.
  type.Base<Selectable>();
  QUORVEL_FIELDS(type, toggleTransition, graphic);
  // The value as authored: set without notifying.
  type.Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify).Method("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace engine
