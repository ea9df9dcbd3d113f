#pragma once
// The breakable-prop catalogue, smash/data/master.zsx. The map refers to a
// kind by its index in `smash` (file order).
#include <string>
#include <vector>

#include "content/SmashDef.h"

class BinaryReader;

class SmashCatalog {
 public:
  std::vector<SmashDef> smash;

  // Opens `path` through FileMgr and reads the catalogue. A missing or
  // damaged file throws FileNotFoundError or DataError naming it (and, for
  // a damaged one, the definition, spawn and field); the catalogue keeps
  // what it held before. A definition with more than 32 spawns, or a
  // negative spawn count, is a damaged file: it is rejected, not clipped.
  void Read(const std::string& path);
  // Reads the catalogue from any reader; same failure rules.
  void Read(BinaryReader& reader);
};
