/*
 * Makes copies of a material with given stencil settings and shares them between callers that ask
 * for the same thing. Add searches one process-wide list for a matching live copy, and otherwise
 * drops dead entries, makes a new copy and records it. The list holds weak references only, so the
 * callers own the copies.
 */
#include "platform/ui/stencil_material.h"

#include <cstdint>
#include <vector>

#include "platform/render/material.h"

namespace engine {
namespace {

struct Entry {
  // Needed besides basePointer: a new material may be allocated at a destroyed one's address, and
  // the expired reference keeps the old entry from matching it.
  std::weak_ptr<Material> base;
  const Material* basePointer;
  std::uint64_t baseVersion;
  int stencilId, op, compare, colorMask, readMask, writeMask;
  std::weak_ptr<Material> copy;
};

std::vector<Entry>& Cache() {
  static std::vector<Entry> cache;
  return cache;
}

}  // namespace

std::shared_ptr<Material> StencilMaterial::Add(const std::shared_ptr<Material>& base, int stencilId, StencilOp op,
                                               CompareFunction compare, int colorWriteMask, int readMask,
                                               int writeMask) {
  if (!base) return nullptr;
  auto& cache = Cache();
  const int opValue = static_cast<int>(op), compareValue = static_cast<int>(compare);
  for (const Entry& e : cache) {
    if (e.basePointer != base.get() || e.baseVersion != base->version() || e.stencilId != stencilId ||
        e.op != opValue || e.compare != compareValue || e.colorMask != colorWriteMask || e.readMask != readMask ||
        e.writeMask != writeMask || e.base.expired())
      continue;
    // If the matching copy has died, the search goes on and ends in a fresh copy.
    if (auto copy = e.copy.lock()) return copy;
  }
  // Dead entries are cleared only when a new copy is needed; until then CachedCount has to skip
  // them.
  std::erase_if(cache, [](const Entry& e) { return e.copy.expired() || e.base.expired(); });

  auto copy = std::make_shared<Material>(*base);
  copy->name = base->name + " (stencil " + std::to_string(stencilId) + ")";
  copy->SetFloat("_StencilComp", static_cast<float>(compareValue));
  copy->SetFloat("_Stencil", static_cast<float>(stencilId));
  copy->SetFloat("_StencilOp", static_cast<float>(opValue));
  copy->SetFloat("_StencilWriteMask", static_cast<float>(writeMask));
  copy->SetFloat("_StencilReadMask", static_cast<float>(readMask));
  copy->SetFloat("_ColorMask", static_cast<float>(colorWriteMask));
  copy->SetFloat("_UseUIAlphaClip", op != StencilOp::Keep && writeMask > 0 ? 1.0f : 0.0f);
  cache.push_back(Entry{base, base.get(), base->version(), stencilId, opValue, compareValue, colorWriteMask, readMask,
                        writeMask, copy});
  return copy;
}

int StencilMaterial::CachedCount() {
  int n = 0;
  for (const Entry& e : Cache()) n += e.copy.expired() ? 0 : 1;
  return n;
}

}  // namespace engine
