#pragma once
// The post-processing stack's shaders, registered with the built-in ones:
//   "Hidden/Quorvel/PostProcess/ColorGrading", ".../Vignette",
//   ".../AmbientOcclusion", ".../DepthOfField", ".../MotionBlur" (the
//   built-in effects, see builtin_post_effects.h for their inputs),
//   ".../MotionVectors" (the object motion pass) and
//   "Quorvel/PostProcess/SobelOutline": pass 0 reads _MainTex, finds edges
//   with a Sobel operator whose taps lie one cell apart on a grid of
//   _ResX x _ResY cells and draws _Outline (alpha: its opacity) over them.
// A custom effect's shader uses PostProcessVertexSource() as its vertex
// stage: it gives `in vec2 v_UV` (0..1 over the image) to the fragment stage.

namespace engine {

const char* PostProcessVertexSource();
void RegisterPostProcessShaders();  // called with the built-in shaders

}  // namespace engine
