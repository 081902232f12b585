#include "platform/reflect/json_reader.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;
using Members = Json::object_t::Container;

// Objects with this many members get a hash index of their keys.
constexpr std::size_t kIndexedFrom = 16;

// Longest number text quoted in a message.
constexpr std::size_t kQuotedNumber = 40;

// Builds the document from the parser's events. The parser itself keeps
// its nesting on the heap; this keeps one frame per open container.
class Builder {
 public:
  Builder(Json& root, int maxDepth, JsonReadError& error) : _root(root), _maxDepth(maxDepth), _error(error) {}

  bool null() { return Add(nullptr); }
  bool boolean(bool v) { return Add(v); }
  bool number_integer(std::int64_t v) { return Add(v); }
  bool number_unsigned(std::uint64_t v) { return Add(v); }
  bool number_float(double v, const std::string&) { return Add(v); }
  bool string(std::string& v) { return Add(std::move(v)); }
  bool binary(Json::binary_t& v) { return Add(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool key(std::string& k) {
    _frames.back().key = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
    if (e.id == 406) {  // a number beyond the range of double
      _error.kind = JsonReadError::Kind::NumberOutOfRange;
      std::string shown = token.size() > kQuotedNumber ? token.substr(0, kQuotedNumber) + "..." : token;
      _error.what = "the number " + shown + " is out of range";
    } else {
      _error.kind = JsonReadError::Kind::Syntax;
      std::string text = e.what();
      // "[json.exception.parse_error.101] parse error at line 3, column 5: ...; last read: '...'"
      // The text last read may be part of a secret value: line and column say where.
      std::size_t close = text.find("] ");
      if (close != std::string::npos) text = text.substr(close + 2);
      if (std::size_t read = text.find("; last read: "); read != std::string::npos) text.resize(read);
      _error.what = text;
    }
    _error.path = PendingPath();
    return false;
  }

 private:
  struct Frame {
    Json* value;
    std::string key;                                   // objects: the key of the value being read
    std::unordered_map<std::string, std::size_t> at;  // objects: member index by key
  };

  // The path to the value the parser is reading now.
  std::vector<JsonStep> PendingPath() const {
    std::vector<JsonStep> path;
    for (std::size_t i = 0; i < _frames.size(); ++i) {
      const Frame& f = _frames[i];
      const bool top = i + 1 == _frames.size();
      if (f.value->is_array()) {
        std::size_t n = f.value->size();
        path.push_back({true, {}, top ? n : n - 1});
      } else {
        path.push_back({false, f.key, 0});
      }
    }
    return path;
  }

  Json* Place(Json&& v) {
    if (_frames.empty()) {
      _root = std::move(v);
      return &_root;
    }
    Frame& f = _frames.back();
    if (f.value->is_array()) {
      f.value->push_back(std::move(v));
      return &f.value->back();
    }
    // ordered_map looks keys up one by one: a small object is searched the
    // same way, a larger one through the frame's index, which keeps it
    // linear to build.
    auto& members = static_cast<Members&>(f.value->get_ref<Json::object_t&>());
    std::size_t at = members.size();
    if (f.at.empty() && members.size() < kIndexedFrom) {
      for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].first == f.key) {
          at = i;
          break;
        }
    } else {
      if (f.at.empty())
        for (std::size_t i = 0; i < members.size(); ++i) f.at.emplace(members[i].first, i);
      at = f.at.try_emplace(f.key, members.size()).first->second;
    }
    if (at == members.size()) {
      members.emplace_back(f.key, std::move(v));  // the key stays: error paths name it
    } else {
      members[at].second = std::move(v);
    }
    return &members[at].second;
  }

  bool Add(Json&& v) {
    Place(std::move(v));
    return true;
  }

  bool Open(Json&& container) {
    if (static_cast<int>(_frames.size()) >= _maxDepth) {
      _error.kind = JsonReadError::Kind::TooDeep;
      _error.what = "values nested deeper than " + std::to_string(_maxDepth) + " levels";
      _error.path = PendingPath();
      return false;
    }
    Json* placed = Place(std::move(container));
    _frames.push_back({placed, {}, {}});
    return true;
  }

  bool Close() {
    _frames.pop_back();
    return true;
  }

  Json& _root;
  int _maxDepth;
  JsonReadError& _error;
  std::vector<Frame> _frames;
};

}  // namespace

bool ReadJson(std::string_view text, int maxDepth, Json& root, JsonReadError& error) {
  root = Json();
  Builder builder(root, maxDepth, error);
  return Json::sax_parse(text.begin(), text.end(), &builder);
}

}  // namespace engine
