#pragma once
// GlContext: the OpenGL 3.3 core context of a Window, made through SDL.
// Creating it tells GraphicsDevice a context is live (so GL objects are made
// for it); destroying it tells GraphicsDevice first. What is drawn and how
// the frame reaches the window is render's business (frame_presenter.h):
// this module makes no GL call itself.

struct SDL_Window;

namespace engine {

class GlContext {
 public:
  GlContext() = default;
  ~GlContext() { Destroy(); }
  GlContext(const GlContext&) = delete;

  // Sets SDL's attributes for the next window: 3.3 core, double-buffered,
  // no depth, stencil or multisampling on the window itself (the renderer
  // draws into its own targets).
  static void RequestAttributes();

  // Makes the context for `window` and makes it current; false with one
  // error line (no context, or a driver older than 3.3).
  bool Create(SDL_Window* window);
  void Destroy();
  bool isCreated() const { return _context != nullptr; }

  // Shows the frame drawn into the window (double-buffer swap).
  void Swap();

 private:
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
};

}  // namespace engine
