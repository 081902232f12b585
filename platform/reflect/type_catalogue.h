#pragma once
// TypeCatalogue: every reflected type a data file can name, as Markdown:
// for components, settings assets and records a table of their writable
// fields (name, type, unit, default, whether required), for enums their
// value names. Types are in full-name order, fields in registration order
// (base type's first). Defaults are read from a freshly made object (a
// component on a detached object); secret fields never show theirs.
// `quorvel-game --list-types` prints it; assets/README.md carries a copy
// that a test keeps equal to it. Main thread only (components are made).

#include <string>
#include <vector>

namespace engine {

std::string TypeCatalogue();

// The catalogue's numeric fields (whole numbers, decimals, vectors,
// rotations and lists of them) that register no unit, as
// "Type.field (type)", in catalogue order, each under the type that
// declares it (not again under its subclasses): a new designer field that
// forgot its `.Unit(...)`. A field whose number truly has no unit
// registers "count", "index" or "x" (a factor) all the same.
std::vector<std::string> FieldsMissingUnits();

}  // namespace engine
