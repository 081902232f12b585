/*
 * Decodes image files into textures and wraps them as sprites with a pixel rectangle, pivot and
 * borders. RegisterSpriteLoader gives LoadSpriteFile to the resource cache, and Sprite::Load makes
 * sure of that before asking the cache for a name. LoadSpriteFile decodes the image, applies the
 * optional settings file and builds the sprite. LoadTextureFile shares the decoder but does not go
 * through the cache. The borders are clamped against the rectangle, so the rectangle has to be
 * final before SetBorder runs.
 */
#include "platform/ui/sprite.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cassert>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/resources.h"

namespace engine {

namespace {

std::shared_ptr<Texture2D> DecodeImage(const std::string& path, std::string& error) {
  // The comma expression lets a static initialiser run IMG_Init once, on the first decode.
  static const bool initialized = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
  (void)initialized;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = std::string("cannot be decoded: ") + IMG_GetError();
    return nullptr;
  }
  // Brings palette, RGB and other layouts to four bytes per pixel in R, G, B, A order, which the
  // copy below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = std::string("cannot be converted to RGBA: ") + SDL_GetError();
    return nullptr;
  }
  const int w = rgba->w, h = rgba->h;
  std::vector<std::uint8_t> tight(static_cast<std::size_t>(w) * h * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may exceed w * 4. With a width of 3 and a pitch of
  // 16, row 1 is read from byte 16 but written at byte 12.
  for (int y = 0; y < h; ++y)
    std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                static_cast<std::size_t>(w) * 4, tight.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  auto texture = Texture2D::FromRgbaTopFirst(w, h, tight.data());
  texture->name = path;
  texture->mipmaps = false;
  return texture;
}

std::unique_ptr<Object> LoadSpriteFile(const std::filesystem::path& file, std::string& error) {
  std::shared_ptr<Texture2D> texture = DecodeImage(file.string(), error);
  if (!texture) return nullptr;
  Vector4 border(0);
  Vector2 pivot(0.5f);
  float ppu = 100.0f;
  std::filesystem::path settings = file;
  // For button.png this looks for button.sprite beside it; if that cannot be opened, the defaults
  // above stand.
  settings.replace_extension(".sprite");
  if (std::ifstream in(settings); in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      // Comments are cut off before parsing, and lines left blank are skipped but still counted,
      // so the number in an error matches the file.
      if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
      std::istringstream words(line);
      std::string key;
      if (!(words >> key)) continue;
      // Stays false for an unknown key as well as for missing or malformed numbers, so one test
      // below rejects both. A single bad line fails the whole sprite.
      bool ok = false;
      if (key == "border")
        ok = static_cast<bool>(words >> border.x >> border.y >> border.z >> border.w);
      else if (key == "pixelsPerUnit")
        ok = static_cast<bool>(words >> ppu) && ppu > 0;
      else if (key == "pivot")
        ok = static_cast<bool>(words >> pivot.x >> pivot.y);
      if (!ok) {
        error = settings.filename().string() + " line " + std::to_string(number) +
                ": expected 'border L B R T', "
                "'pixelsPerUnit N' (N > 0) or 'pivot X Y', got '" +
                line + "'";
        return nullptr;
      }
    }
  }
  // The empty rectangle makes the constructor use the whole texture.
  auto sprite = std::make_unique<Sprite>(texture, Rect{}, pivot, ppu, border);
  return sprite;
}

}  // namespace

void RegisterSpriteLoader() {
  static bool registered = false;
  // Sprite::Load and the Selectable constructor call this every time; the flag makes the later
  // calls do nothing.
  if (registered) return;
  registered = true;
  Resources::RegisterLoader("sprite", ".png", LoadSpriteFile);
}

std::shared_ptr<Texture2D> LoadTextureFile(const std::string& path) {
  std::string error;
  auto texture = DecodeImage(path, error);
  if (!texture) Debug::LogError("LoadTextureFile: image '" + path + "' " + error);
  return texture;
}

// A rectangle without area becomes the whole texture, and a pixelsPerUnit that is not positive
// becomes 100. SetBorder comes last because it clamps against the final _rect.
Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border)
    : _texture(std::move(texture)),
      _rect(rect),
      _pivot(pivot),
      _pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 100) {
  assert(_texture && "Sprite needs a texture");
  if (_rect.width <= 0 || _rect.height <= 0)
    _rect = Rect{0, 0, static_cast<float>(_texture->width()), static_cast<float>(_texture->height())};
  SetBorder(border);
}

std::unique_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
  return std::make_unique<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit, border);
}

Sprite* Sprite::Load(std::string_view name) {
  RegisterSpriteLoader();
  // The cast also gives null if the cached asset is not a Sprite.
  auto* sprite = dynamic_cast<Sprite*>(Resources::Load("sprite", name));
  // A bad file has been reported by the resource cache; a missing one is reported here.
  std::error_code ec;
  // Reports only when the name is valid and its file is absent, so a file that exists but failed
  // to load is not reported twice. The error_code overload keeps the file check from throwing.
  if (!sprite && Resources::IsValidName(name) &&
      !std::filesystem::is_regular_file(Resources::Root() / (std::string(name) + ".png"), ec))
    Debug::LogError("Sprite::Load: no sprite '" + std::string(name) + "' (" +
                    (Resources::Root() / (std::string(name) + ".png")).string() + " does not exist)");
  return sprite;
}

// Left and bottom are clamped first, and right and top get at most what remains. In a rectangle 10
// wide, left 7 and right 6 become 7 and 3, so the inner area never has a negative size.
void Sprite::SetBorder(Vector4 border) {
  border = glm::max(border, Vector4(0));
  border.x = std::min(border.x, _rect.width);
  border.z = std::min(border.z, _rect.width - border.x);
  border.y = std::min(border.y, _rect.height);
  border.w = std::min(border.w, _rect.height - border.y);
  _border = border;
}

Vector4 Sprite::outerUV() const {
  const float w = static_cast<float>(_texture->width()), h = static_cast<float>(_texture->height());
  return {_rect.x / w, _rect.y / h, (_rect.x + _rect.width) / w, (_rect.y + _rect.height) / h};
}

// With a whole texture 100 pixels wide, a left border of 10 and a right border of 20, the inner x
// range is 0.1 to 0.8.
Vector4 Sprite::innerUV() const {
  const float w = static_cast<float>(_texture->width()), h = static_cast<float>(_texture->height());
  return {(_rect.x + _border.x) / w, (_rect.y + _border.y) / h, (_rect.x + _rect.width - _border.z) / w,
          (_rect.y + _rect.height - _border.w) / h};
}

}  // namespace engine
