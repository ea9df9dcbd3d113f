// The bestiary's save block over arbitrary bytes: it may only fail with
// DataError, a failed read keeps the old bestiary, and an accepted block
// writes back to bytes that read to the same bestiary.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/FileMgr.h"
#include "player/PlayerBeasts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlayerBeasts b;
  b.AddKill("kept");
  BinaryReader r(std::vector<uint8_t>(data, data + size), "dat0.slv");
  try {
    b.Read(r);
  } catch (const DataError&) {
    if (b.playerBeast.size() != 1 || b.playerBeast.at("kept").kills != 1) std::abort();
    return 0;
  }
  for (const auto& [name, beast] : b.playerBeast) {
    if (beast.kills < 0 || beast.killedBy < 0) std::abort();
    for (int d : beast.drops)
      if (d < 0) std::abort();
  }
  BinaryWriter w;
  b.Write(w);
  PlayerBeasts again;
  BinaryReader r2(w.Bytes(), "dat0.slv");
  again.Read(r2);
  if (again.playerBeast != b.playerBeast || !r2.AtEnd()) std::abort();
  return 0;
}
