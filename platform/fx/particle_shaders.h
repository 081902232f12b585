#pragma once
// Shaders and textures of particles drawn in the 3D scene.
//
// "Quorvel/Particles"           camera-facing quads: _Color x _MainTex x the
//                               particle colour, alpha blended, no depth
//                               writes, drawn after opaque geometry
// "Quorvel/Particles/Additive"  the same, added to what lies below (glows)
//
// The quads are expanded on the GPU: every vertex of a particle carries the
// particle's centre as its position (object space) and its corner's offset
// in view space, metres, as uv2; uv holds the corner's texture coordinates.
// So one mesh serves every camera.

#include <memory>

namespace engine {

class Material;
class Texture2D;

inline constexpr const char* kParticleShader = "Quorvel/Particles";
inline constexpr const char* kAdditiveParticleShader = "Quorvel/Particles/Additive";

// Registers both shaders (once; called by everything that needs them).
void RegisterParticleShaders();
// A soft white disc fading to transparent at its rim, 64 x 64; the texture of
// particle materials made without one.
const std::shared_ptr<Texture2D>& DefaultParticleTexture();

}  // namespace engine
