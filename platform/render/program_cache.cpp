/*
 * Stores linked GL programs on disk so later runs can load them instead of compiling. A caller
 * checks IsUsable, builds a key with KeyOf and tries Load; if that fails it compiles, calling
 * PrepareForStore before linking and Store afterwards. The directory, driver details and counters
 * are process-wide and unlocked. A failed write costs just the cached file, as the program itself
 * is untouched.
 */
#include "platform/render/program_cache.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/graphics_device.h"

namespace engine {
namespace {

struct State {
  std::filesystem::path directory;
  // What the live context offers, asked once per context.
  std::uint32_t driverGeneration = 0;
  bool binaries = false;
  std::string driver;  // vendor, renderer and version lines
  int loaded = 0;
  int stored = 0;
  bool warned = false;
};

State& S() {
  static State state;
  return state;
}

constexpr char kMagic[4] = {'Q', 'V', 'P', 'B'};
// Raise this when Header or the key's make-up changes, so that Load rejects older files and they
// get replaced.
constexpr std::uint32_t kVersion = 1;

// File header; the binary follows.
struct Header {
  // The struct is written as raw bytes: 4 + 4 + 8 + 4 * 4 = 32, with `reserved` filling the last
  // four so that no padding is needed.
  char magic[4];
  std::uint32_t version;
  std::uint64_t keyCheck;  // a second hash of the key: a file-name collision is no match
  std::uint32_t keyLength;
  std::uint32_t format;    // GLenum of the binary
  std::uint32_t length;    // bytes of the binary
  std::uint32_t reserved;
};

std::uint64_t Fnv(const std::string& text, std::uint64_t seed) {
  std::uint64_t h = seed;
  // Reading bytes as unsigned keeps values above 127 from being sign-extended into the hash's
  // upper bits. The multiplication is meant to wrap.
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001B3ull;
  }
  return h;
}

constexpr std::uint64_t kNameSeed = 0xCBF29CE484222325ull;
constexpr std::uint64_t kCheckSeed = 0x84222325CBF29CE4ull;

std::filesystem::path FileOf(const std::string& key) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(Fnv(key, kNameSeed)));
  return S().directory / name;
}

const char* GlString(GLenum what) {
  const GLubyte* s = glGetString(what);
  return s ? reinterpret_cast<const char*>(s) : "";
}

const State& Driver() {
  State& s = S();
  if (s.driverGeneration == GraphicsDevice::generation()) return s;
  // Recorded before asking, so a context without binary support is not queried again. The calls
  // below need that context to be current.
  s.driverGeneration = GraphicsDevice::generation();
  GLint formats = 0;
  if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary"))
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  s.binaries = formats > 0;
  s.driver = std::string(GlString(GL_VENDOR)) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION) + '\n';
  return s;
}

void WarnOnce(const std::string& message) {
  if (S().warned) return;
  S().warned = true;
  Debug::LogWarning("ProgramCache: " + message + "; programs are compiled each run");
}

}  // namespace

void ProgramCache::SetDirectory(std::filesystem::path directory) { S().directory = std::move(directory); }
const std::filesystem::path& ProgramCache::directory() { return S().directory; }
int ProgramCache::loadedCount() { return S().loaded; }
int ProgramCache::storedCount() { return S().stored; }

// The order matters: Driver makes GL calls, so it comes after the check that a device is
// available.
bool ProgramCache::IsUsable() { return !S().directory.empty() && GraphicsDevice::IsAvailable() && Driver().binaries; }

std::string ProgramCache::KeyOf(const std::string& vertexSource, const std::string& fragmentSource) {
  // Binaries fit the driver that made them; with its strings in the key, a driver update leads to
  // different files.
  const std::string& driver = Driver().driver;
  std::string key;
  key.reserve(driver.size() + vertexSource.size() + fragmentSource.size() + 1);
  key += driver;
  key += vertexSource;
  // Separates the sources, so that "ab" + "c" and "a" + "bc" do not give the same key.
  key += '\0';
  key += fragmentSource;
  return key;
}

bool ProgramCache::Load(unsigned int program, const std::string& key) {
  std::ifstream in(FileOf(key), std::ios::binary);
  if (!in) return false;
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
  // The length is limited to 64 MiB before the buffer is allocated, so a damaged header cannot
  // request up to 4 GiB.
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kVersion ||
      h.keyCheck != Fnv(key, kCheckSeed) || h.keyLength != key.size() || h.length == 0 ||
      h.length > (64u << 20))
    return false;
  std::vector<char> binary(h.length);
  if (!in.read(binary.data(), static_cast<std::streamsize>(binary.size()))) return false;
  glProgramBinary(program, h.format, binary.data(), static_cast<GLsizei>(binary.size()));
  GLint ok = 0;
  // A driver may refuse a binary it once produced. That shows as a failed link status, and the
  // caller can still compile into the same program.
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) return false;
  ++S().loaded;
  return true;
}

void ProgramCache::PrepareForStore(unsigned int program) {
  // The hint takes effect at the next link, so this must be called before glLinkProgram.
  glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramCache::Store(unsigned int program, const std::string& key) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  // The driver offers no binary for this program, which is not worth a warning.
  if (length <= 0) return;
  std::vector<char> binary(static_cast<std::size_t>(length));
  GLsizei written = 0;
  GLenum format = 0;
  glGetProgramBinary(program, length, &written, &format, binary.data());
  if (written <= 0) return;
  std::error_code ec;
  std::filesystem::create_directories(S().directory, ec);
  if (ec) {
    WarnOnce("cannot create '" + S().directory.string() + "': " + ec.message());
    return;
  }
  const std::filesystem::path file = FileOf(key);
  // Writing beside the target and renaming at the end keeps a half-written file from appearing
  // under the final name.
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.keyCheck = Fnv(key, kCheckSeed);
    h.keyLength = static_cast<std::uint32_t>(key.size());
    h.format = format;
    h.length = static_cast<std::uint32_t>(written);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(binary.data(), written);
    if (!out.flush()) {
      // Closed first because some platforms refuse to remove an open file.
      out.close();
      std::filesystem::remove(temporary, ec);
      WarnOnce("cannot write '" + temporary.string() + "'");
      return;
    }
  }
  // Replaces an existing file of that name. If two keys share a name the later one stays, and
  // Load's key check rejects it for the other.
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    WarnOnce("cannot write '" + file.string() + "'");
    return;
  }
  ++S().stored;
}

}  // namespace engine
