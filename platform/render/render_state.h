#pragma once
// RenderState: the fixed-function state of a draw, as one record. Drawing
// code outside the renderer describes what it needs here and the renderer
// applies it through its state cache, so only what changes reaches GL.
// Defaults are the state scene drawing expects: opaque, back faces culled,
// depth tested (less or equal) and written, no stencil, every colour
// channel written, no scissor.

#include <cstdint>

#include "platform/render/shader.h"

namespace engine {

enum class StencilCompare { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
// What a fragment that passes the stencil (and depth) test does to the
// stencil value; failing fragments keep it.
enum class StencilAction { Keep, Zero, Replace, IncrementSaturate, DecrementSaturate, Invert, IncrementWrap, DecrementWrap };

struct StencilState {
  bool enabled = false;  // off: compare, action and masks are left as they are
  StencilCompare compare = StencilCompare::Always;
  StencilAction pass = StencilAction::Keep;
  int reference = 0;
  std::uint32_t readMask = 0xFF;
  std::uint32_t writeMask = 0xFF;

  bool operator==(const StencilState&) const = default;
};

struct ColorMask {
  bool red = true, green = true, blue = true, alpha = true;
  bool operator==(const ColorMask&) const = default;
};

// Pixels of the bound target, origin bottom-left.
struct ScissorRect {
  bool enabled = false;
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScissorRect&) const = default;
};

struct RenderState {
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  bool depthTest = true;
  bool depthWrite = true;
  StencilState stencil;
  ColorMask colorMask;
  ScissorRect scissor;
};

}  // namespace engine
