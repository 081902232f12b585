#pragma once
// The designers' data tools of quorvel-game: --check-data and --list-types.

#include <string>

namespace app {

// Loads every data file below `dir` (empty: the assets folder) as the game
// would, writes each error as an error line and a summary line on stdout
// ("check-data: 24 files, 0 with errors"); 0 when all load, 1 otherwise.
int CheckData(const std::string& dir);

// Prints the catalogue of every type and field data files can use
// (TypeCatalogue); 0.
int ListTypes();

// Prints the catalogue's numeric fields that register no unit, one a line
// ("Type.field (type)"), and a summary line ("missing-units: 3 fields");
// 0 when there is none, 1 otherwise.
int ListMissingUnits();

}  // namespace app
