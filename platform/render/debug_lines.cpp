/*
 * Queues world-space segments and draws them as screen-wide strips from a hook that the
 * constructor adds to the world. The ray, box and circle helpers all break down into DrawLine(),
 * which alone appends to the queue. When the hook fires, Render() draws first and removes expired
 * lines afterwards; that order is what lets a line of duration 0 appear once. Draw() finds a
 * camera, rebuilds the vertices from the queue and leaves the widening to the vertex shader. Gpu
 * owns the GL handles and makes new ones when the context they came from is gone.
 */
#include "platform/render/debug_lines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl_state.h"
#include "platform/render/graphics_device.h"
#include "platform/render/render_system.h"
#include "platform/render/shader.h"
#include "platform/services/debug_panel.h"

namespace engine {

namespace {

constexpr const char* kShaderName = "Hidden/Quorvel/DebugLines";

// Each line is a screen-aligned quad of two triangles. A vertex carries its
// own end (qv_Position), the other end (qv_Normal) and which side of the
// line it lies on (qv_UV.x); the vertex stage widens the line in pixels.
const char* kVertex = R"(
uniform float _LineWidth;
out vec4 v_Color;
void main() {
  vec4 a = qv_MatrixVP * vec4(qv_Position, 1.0);
  vec4 b = qv_MatrixVP * vec4(qv_Normal, 1.0);
  v_Color = qv_Color;
  // Clip the segment at the near plane so that its direction on screen is defined.
  float da = a.z + a.w, db = b.z + b.w;
  if (da < 0.0 && db < 0.0) {
    gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
    return;
  }
  vec4 a0 = a;
  if (da < 0.0) a = mix(a, b, da / (da - db));
  if (db < 0.0) b = mix(b, a0, db / (db - da));
  vec2 halfSize = qv_ScreenParams.xy * 0.5;
  vec2 d = b.xy / b.w * halfSize - a.xy / a.w * halfSize;
  d = dot(d, d) > 1e-12 ? normalize(d) : vec2(1.0, 0.0);
  vec2 offset = vec2(-d.y, d.x) * (_LineWidth * 0.5 * qv_UV.x);
  gl_Position = vec4(a.xy + offset / halfSize * a.w, a.z, a.w);
}
)";

const char* kFragment = R"(
in vec4 v_Color;
void main() { qv_FragColor = v_Color; }
)";

// The static initialiser registers the shader on the first call; later calls share that same
// object.
std::shared_ptr<Shader> LineShader() {
  static const std::shared_ptr<Shader> shader = [] {
    ShaderDesc desc;
    desc.vertexSource = kVertex;
    desc.fragmentSource = kFragment;
    // The default of 2 is replaced by lineWidth at each draw.
    desc.properties = {ShaderProperty{"_LineWidth", ShaderPropertyType::Float, Vector4(2, 0, 0, 0), "white"}};
    desc.blend = BlendMode::Alpha;
    desc.cull = CullMode::Off;
    desc.depthTest = false;
    desc.depthWrite = false;
    desc.castShadows = false;
    return Shader::Register(kShaderName, desc);
  }();
  return shader;
}

struct Vertex {
  Vector3 position;
  Vector3 other;
  Vector2 side;  // x: +1 or -1
  Color color;
};
// Prepare() describes the fields to GL as 3, 3, 2 and 4 floats. Those 12 floats of 4 bytes make
// 48, so a math type of another size, or padding, stops the build here.
static_assert(sizeof(Vertex) == 48);

}  // namespace

// Handles, buffer size and scratch vertices for drawing. The handles are valid only in the context
// whose generation is stored beside them; a vao of 0 means none were made yet.
struct DebugLines::Gpu {
  GLuint vao = 0, vbo = 0;
  std::uint32_t generation = 0;
  std::size_t capacity = 0;  // vertices the buffer holds
  std::vector<Vertex> vertices;

  ~Gpu() {
    // After a context change the same numbers may name other objects in the new context, so stale
    // handles are dropped without a delete.
    if (vao && GraphicsDevice::IsLive(generation)) {
      glDeleteBuffers(1, &vbo);
      gl::BindVertexArray(0);
      glDeleteVertexArrays(1, &vao);
    }
  }

  void Prepare() {
    // Binds nothing when the handles are still good, which is why Draw() binds the vertex array
    // itself afterwards.
    if (vao && GraphicsDevice::IsLive(generation)) return;
    // Handles of an older context died with it.
    generation = GraphicsDevice::generation();
    // The new buffer has no storage yet, so the next Upload() must allocate.
    capacity = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    gl::BindVertexArray(vao);
    // Must come before the attribute calls below: each of them records the currently bound buffer
    // in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // With a buffer bound, GL reads the pointer argument as a byte offset into it.
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, other)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, side)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, color)));
  }

  void Upload() {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (vertices.size() > capacity) {
      // Grows at least twofold, so a slowly growing queue seldom reallocates: with room for 600
      // vertices, a need for 606 allocates 1200. The null data pointer reserves space that the
      // call below fills.
      capacity = std::max(vertices.size(), capacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data());
  }
};

DebugLines::DebugLines(World& world) : _world(world), _gpu(std::make_unique<Gpu>()) {
  _hook = world.AddHook(frame_slot::kDebugLines, [this] { Render(); });
}

// The hook captures this object's address, so it has to go before the object does.
DebugLines::~DebugLines() { _world.RemoveHook(_hook); }

DebugLines& DebugLines::Current() { return World::Current().GetService<DebugLines>(); }

bool DebugLines::isShown() const {
  if (alwaysShown) return true;
  const DebugPanel* panel = _world.FindService<DebugPanel>();
  return panel && panel->isVisible();
}

void DebugLines::DrawLine(Vector3 start, Vector3 end, Color color, float duration) {
  if (_lines.size() >= kMaxLines) {
    // One warning per full spell; Render() rearms it once expiry has made room.
    if (!_warnedFull)
      Debug::LogWarning("DebugLines: more than " + std::to_string(kMaxLines) +
                        " lines are waiting; further lines are dropped until some expire");
    _warnedFull = true;
    return;
  }
  const double now = _world.clock.unscaledTime;
  // NaN fails the comparison and counts as 0. The line then expires at the current time, so the
  // next Render() draws it and removes it.
  _lines.push_back({start, end, color, duration > 0 ? now + duration : now});
}

void DebugLines::DrawRay(Vector3 start, Vector3 direction, Color color, float duration) {
  DrawLine(start, start + direction, color, duration);
}

void DebugLines::DrawWireBox(const Bounds& box, Color color, float duration) {
  const Vector3 lo = box.min(), hi = box.max();
  // Bits 0, 1 and 2 of the index choose the high x, y and z: corner 5 is (hi.x, lo.y, hi.z). The
  // loop below starts an edge only from the end whose bit is clear, so 8 * 3 / 2 = 12 edges come
  // out without duplicates.
  const auto corner = [&](int i) { return Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
  // Corners differing in one bit share an edge.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) DrawLine(corner(i), corner(i | bit), color, duration);
}

void DebugLines::DrawWireCircle(Vector3 center, Vector3 normal, float radius, Color color, float duration,
                                int segments) {
  const float length = glm::length(normal);
  // Written as a negated test so that a NaN length is rejected too.
  if (segments < 1 || !(length > 0)) return;
  const Vector3 n = normal / length;
  // A helper nearly parallel to the normal would make the cross product close to zero and its
  // direction unreliable.
  const Vector3 helper = std::abs(n.y) < 0.99f ? math::kUp : math::kRight;
  const Vector3 u = glm::normalize(glm::cross(n, helper));
  const Vector3 v = glm::cross(n, u);
  const float step = 6.28318530718f / static_cast<float>(segments);
  Vector3 previous = center + u * radius;
  for (int i = 1; i <= segments; ++i) {
    const float angle = step * static_cast<float>(i);
    // The last corner repeats the first one's formula, because the float sine of a full turn is
    // not exactly 0 and would leave a small gap.
    const Vector3 next = i == segments ? center + u * radius
                                       : center + (u * std::cos(angle) + v * std::sin(angle)) * radius;
    DrawLine(previous, next, color, duration);
    previous = next;
  }
}

void DebugLines::Render() {
  _lastDrawn = 0;
  // Counted before the expiry below, so lines on their final frame are included.
  if (!_lines.empty() && isShown() && Draw()) _lastDrawn = static_cast<int>(_lines.size());
  const double now = _world.clock.unscaledTime;
  std::erase_if(_lines, [now](const Line& line) { return line.expiresAt <= now; });
  if (_lines.size() < kMaxLines) _warnedFull = false;
}

// Returns false, having drawn nothing, when a service, context, camera, usable area, shader
// program or target is lacking. The lines stay queued and Render() still expires them on time.
bool DebugLines::Draw() {
  RenderSystem* render = _world.FindService<RenderSystem>();
  if (!render || !GraphicsDevice::IsAvailable()) return false;
  Camera* camera = render->mainCamera();
  if (!camera)
    for (Camera* c : render->cameras())
      if (c->isActiveAndEnabled()) {
        camera = c;
        break;
      }
  if (!camera) return false;
  const CameraView view = CameraView::Of(*camera);
  const int x = static_cast<int>(std::floor(view.pixelRect.x)), y = static_cast<int>(std::floor(view.pixelRect.y));
  const int w = static_cast<int>(std::lround(view.pixelRect.width));
  const int h = static_cast<int>(std::lround(view.pixelRect.height));
  // Also protects the divisions by w and h below.
  if (w < 1 || h < 1) return false;
  if (!_shader) _shader = LineShader();
  Shader::Program* program = _shader ? _shader->program() : nullptr;
  if (!program || !render->BindFrameTarget()) return false;

  Gpu& gpu = *_gpu;
  gpu.Prepare();
  gpu.vertices.clear();
  for (const Line& line : _lines) {
    const Vertex a0{line.start, line.end, {1, 0}, line.color}, a1{line.start, line.end, {-1, 0}, line.color};
    // Seen from the other end the side flips.
    const Vertex b0{line.end, line.start, {-1, 0}, line.color}, b1{line.end, line.start, {1, 0}, line.color};
    // Two triangles share the diagonal a1 to b0, six vertices a line. A full queue of 65536 lines
    // makes 393216 vertices, about 18.9 MB.
    gpu.vertices.insert(gpu.vertices.end(), {a0, a1, b0, a1, b1, b0});
  }
  gl::BindVertexArray(gpu.vao);
  gpu.Upload();

  gl::UseProgram(program->id);
  gl::SetBlend(BlendMode::Alpha);
  gl::SetCull(CullMode::Off);
  gl::SetDepth(false, false);
  glViewport(x, y, w, h);
  // glm stores matrices by column, as GL expects, so no transpose is asked for.
  glUniformMatrix4fv(program->matrixVP, 1, GL_FALSE, &view.viewProjection[0][0]);
  // The size is that of the camera's rectangle, not the whole screen; the shader needs it to turn
  // a width in pixels into clip space.
  glUniform4f(program->screenParams, static_cast<float>(w), static_cast<float>(h), 1.0f / static_cast<float>(w),
              1.0f / static_cast<float>(h));
  static const int widthId = Shader::PropertyToID("_LineWidth");
  if (const Shader::Uniform* u = program->Find(widthId)) glUniform1f(u->location, std::max(lineWidth, 0.0f));
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(gpu.vertices.size()));
  return true;
}

}  // namespace engine
