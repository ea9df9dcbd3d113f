// Breakable-prop catalogue reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/FileMgr.h"
#include "content/SmashCatalog.h"

// Input may be refused only with DataError; a catalogue that reads must keep its spawn totals and
// counts in range, or the run traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BinaryReader reader(std::vector<uint8_t>(data, data + size), "fuzz.zsx");
  SmashCatalog catalog;
  try {
    catalog.Read(reader);
  } catch (const DataError&) {
    return 0;
  }
  for (const SmashDef& def : catalog.smash) {
    if (def.totalSpawns < 0 || def.totalSpawns > SmashDef::TOTAL_SPAWNS) __builtin_trap();
    // This walks all of spawn whatever totalSpawns says, so a count of 0 in any entry traps.
    for (const SmashSpawn& s : def.spawn) {
      if (s.count < 1) __builtin_trap();
    }
  }
  return 0;
}
