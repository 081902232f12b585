#include "platform/services/key_value_store_log.h"

#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Layout of a write-ahead log (all header fields big-endian):
//   header, 32 bytes: magic, version, page size, checkpoint sequence,
//     salt 1, salt 2, checksum 1, checksum 2 (over the first 24 bytes)
//   frames: a 24-byte frame header (page number, database size in pages
//     for a commit frame or 0, salt 1, salt 2, checksum 1, checksum 2) and
//     one page. A frame's checksum continues from the previous frame's (the
//     header's for the first) over the first 8 bytes of its header and the
//     page.
// The magic's lowest bit says in which byte order the checksum reads words.
constexpr std::uint32_t kMagic = 0x377f0682;
constexpr std::uint32_t kVersion = 3007000;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;

std::uint32_t Big32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

std::uint32_t Little32(const unsigned char* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]);
}

struct Checksum {
  std::uint32_t s0 = 0, s1 = 0;
  bool operator==(const Checksum&) const = default;
};

// `size` is a multiple of 8 in every use.
void Add(Checksum& sum, const unsigned char* data, std::size_t size, bool bigEndian) {
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    const std::uint32_t a = bigEndian ? Big32(data + i) : Little32(data + i);
    const std::uint32_t b = bigEndian ? Big32(data + i + 4) : Little32(data + i + 4);
    sum.s0 += a + sum.s1;
    sum.s1 += b + sum.s0;
  }
}

Checksum Stored(const unsigned char* p) { return {Big32(p), Big32(p + 4)}; }

}  // namespace

StoreLogCheck CheckStoreLog(std::string_view bytes) {
  StoreLogCheck out;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < kHeaderSize) return out;  // empty, or a header cut short

  const std::uint32_t magic = Big32(data);
  std::uint32_t pageSize = Big32(data + 8);
  if (pageSize == 1) pageSize = 65536;
  auto bad = [&](std::string problem) {
    out.damaged = true;
    out.problem = std::move(problem);
    return out;
  };
  if ((magic & ~1u) != kMagic) return bad("its header has no log signature");
  const bool bigEndian = (magic & 1u) != 0;
  Checksum running;
  Add(running, data, 24, bigEndian);
  if (!(running == Stored(data + 24))) return bad("its header fails its checksum");
  if (Big32(data + 4) != kVersion) return bad("its header names an unknown log version");
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
    return bad("its header names an invalid page size");

  const std::size_t frameSize = kFrameHeaderSize + pageSize;
  out.frames = static_cast<int>((bytes.size() - kHeaderSize) / frameSize);
  for (int i = 0; i < out.frames; ++i) {
    const unsigned char* frame = data + kHeaderSize + static_cast<std::size_t>(i) * frameSize;
    const bool commit = Big32(frame + 4) != 0;
    const char* fault = nullptr;
    if (Big32(frame + 8) != Big32(data + 16) || Big32(frame + 12) != Big32(data + 20)) {
      fault = "does not belong to this log";
    } else if (Big32(frame) == 0) {
      fault = "names page 0";
    } else {
      Checksum next = running;
      Add(next, frame, 8, bigEndian);
      Add(next, frame + kFrameHeaderSize, pageSize, bigEndian);
      if (next == Stored(frame + 16))
        running = next;
      else
        fault = "fails its checksum";
    }
    if (fault) {
      for (int j = i; j < out.frames; ++j)
        if (Big32(data + kHeaderSize + static_cast<std::size_t>(j) * frameSize + 4) != 0) ++out.lostCommits;
      return bad("frame " + std::to_string(i + 1) + " of " + std::to_string(out.frames) + " " + fault);
    }
    if (commit) ++out.keptCommits;
  }
  return out;
}

StoreLogCheck CheckStoreLogFile(const std::filesystem::path& log) {
  std::ifstream in(log, std::ios::binary);
  if (!in) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return CheckStoreLog(bytes);
}

}  // namespace engine
