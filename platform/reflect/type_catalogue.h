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

namespace engine {

std::string TypeCatalogue();

}  // namespace engine
