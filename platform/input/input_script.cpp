/*
 * Turns the text of an input script into events sorted by frame, which InputSystem walks from
 * front to back. Load reads a file in chunks and hands the text to Parse, which cuts it into lines
 * and tokens and checks them against a verb table before it stores an event. Tokens are views into
 * the caller's text, used only while parsing. The first bad line ends the work, so the caller gets
 * the whole script or nullopt.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/log.h"

namespace engine {
namespace {

// Runs of blanks give no empty tokens, and the '\r' of a CRLF line end counts as whitespace, so it
// never sticks to the last token. The casts are needed because isspace is undefined for negative
// char values.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// A token as quoted in a message: cut short, control bytes shown as '?'.
std::string Shown(std::string_view token) {
  constexpr std::size_t kShown = 40;
  std::string out;
  for (char c : token.substr(0, kShown)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  if (token.size() > kShown) out += "...";
  return out;
}

// The whole token must be the number: for "12x" from_chars stops at 'x', short of the end, and the
// token is refused. So are a leading '+' and a value too large for int.
bool ParseInt(std::string_view s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
#ifdef __EMSCRIPTEN__
  // The web's C++ library has no floating-point from_chars; strtof reads the
  // same numbers once a sign of '+' and leading blanks are refused.
  if (s.empty() || s[0] == '+' || std::isspace(static_cast<unsigned char>(s[0]))) return false;
  // strtof needs a terminating zero, which a view into the middle of the text does not have.
  const std::string text(s);
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
#else
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also accepts "inf" and "nan"; isfinite keeps them out of positions.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
#endif
}

struct Verb {
  std::string_view name;
  InputScriptEvent::Kind kind;
  enum Args { None, Point, KeyName } args;
};

// Parse compares these names exactly, so verbs are case-sensitive while key names are not. `args`
// decides both the token count and how the arguments are read. A new verb also needs a case in
// InputSystem::QueueScriptEvents and a mention in Parse's error text.
constexpr Verb kVerbs[] = {
    {"down", InputScriptEvent::Kind::Down, Verb::Point},
    {"move", InputScriptEvent::Kind::Move, Verb::Point},
    {"up", InputScriptEvent::Kind::Up, Verb::Point},
    {"cancel", InputScriptEvent::Kind::Cancel, Verb::None},
    {"key", InputScriptEvent::Kind::Key, Verb::KeyName},
    {"keydown", InputScriptEvent::Kind::KeyDown, Verb::KeyName},
    {"keyup", InputScriptEvent::Kind::KeyUp, Verb::KeyName},
};

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view sourceName) {
  InputScript script;
  int lineNumber = 0;
  // Captures lineNumber by reference, so the message names the line being read at the time of the
  // call.
  auto fail = [&](const std::string& what) {
    Debug::LogError("input script '" + std::string(sourceName) + "' line " + std::to_string(lineNumber) + ": " +
                    what);
    return std::nullopt;
  };
  if (text.size() > kMaxBytes) {
    Debug::LogError("input script '" + std::string(sourceName) + "': larger than " + std::to_string(kMaxBytes) +
                    " bytes, the limit of an input script");
    return std::nullopt;
  }
  std::size_t pos = 0;
  // With `<=`, the text "a\n" (size 2) gets a last, empty line at pos 2, which is skipped; pos
  // then becomes 3 and the loop ends. Without a final newline `end` is the size, so pos steps past
  // it just the same.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    // Tested before the comment is cut off, so text after '#' counts toward the limit.
    if (line.size() > kMaxLineLength)
      return fail("longer than " + std::to_string(kMaxLineLength) + " bytes, the limit of a line");
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> t = Tokens(line);
    if (t.empty()) continue;

    InputScriptEvent e;
    if (!ParseInt(t[0], e.frame) || e.frame < 1)
      return fail("'" + Shown(t[0]) + "' is not a frame number (1 or more)");
    if (t.size() < 2) return fail("missing event after the frame number");
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
      if (v.name == t[1]) verb = &v;
    if (!verb)
      return fail("unknown event '" + Shown(t[1]) +
                  "' (expected down, move, up, cancel, key, keydown or keyup)");
    e.kind = verb->kind;
    // Counts the frame and the verb too: "9 cancel" has 2 tokens, "9 key A" has 3 and "9 down 10
    // 20" has 4.
    std::size_t expected = verb->args == Verb::None ? 2 : verb->args == Verb::Point ? 4 : 3;
    if (t.size() != expected) {
      const char* usage = verb->args == Verb::None ? "no arguments" : verb->args == Verb::Point ? "X Y" : "a key name";
      return fail("'" + std::string(verb->name) + "' takes " + usage);
    }
    if (verb->args == Verb::Point) {
      if (!ParseFloat(t[2], e.position.x) || !ParseFloat(t[3], e.position.y))
        return fail("'" + Shown(t[2]) + " " + Shown(t[3]) + "' is not a screen position X Y");
    } else if (verb->args == Verb::KeyName) {
      std::optional<KeyCode> key = KeyCodeFromName(t[2]);
      if (!key) return fail("unknown key '" + Shown(t[2]) + "'");
      e.key = *key;
    }
    script._events.push_back(e);
  }
  // Replay stops at the first event that lies in a later frame, so the order by frame is required.
  // A stable sort keeps a "5 down" written before a "5 up" ahead of it.
  std::stable_sort(script._events.begin(), script._events.end(),
                   [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.frame < b.frame; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path) {
  std::error_code error;
  // On some platforms a folder opens as a stream and fails only when read, so it is refused first.
  // This overload reports through `error` instead of throwing; a path that cannot be examined
  // gives false and goes on to the open below.
  if (std::filesystem::is_directory(path, error)) {
    Debug::LogError("input script '" + path + "': cannot be opened: it is a folder");
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    Debug::LogError("input script '" + path + "': cannot be opened");
    return std::nullopt;
  }
  // Reading stops one chunk past the limit: Parse then refuses the text.
  std::string text;
  char chunk[64 * 1024];
  // The last read usually falls short of a chunk and fails, but gcount() still tells how many
  // bytes came, so they are kept. A file of 102400 bytes appends 65536, then 36864, and the next
  // read yields 0 and ends the loop.
  while (text.size() <= kMaxBytes && (file.read(chunk, sizeof chunk) || file.gcount() > 0))
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
  // A normal end of file sets the eof and fail bits but not the bad bit, so bad() singles out a
  // read error.
  if (file.bad()) {
    Debug::LogError("input script '" + path + "': cannot be read");
    return std::nullopt;
  }
  return Parse(text, path);
}

}  // namespace engine
