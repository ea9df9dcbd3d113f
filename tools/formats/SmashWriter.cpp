/*
 * Writes breakable definitions as a count followed by variable-length records, each with its own
 * number of spawns. ToBytes fills a local writer, so when Write throws, WriteFile never gets as
 * far as FileMgr.
 */
#include "tools/formats/SmashWriter.h"

#include <stdexcept>

#include "base/FileMgr.h"
#include "content/SmashCatalog.h"

void SmashWriter::Write(BinaryWriter& w, const SmashCatalog& catalog) {
  w.Write(static_cast<int32_t>(catalog.smash.size()));
  for (const SmashDef& def : catalog.smash) {
    // The count bounds the reads from def.spawn below. The check comes before this record's first
    // field, but a caller's own writer already holds the list count and the earlier records when
    // it throws.
    if (def.totalSpawns < 0 || def.totalSpawns > SmashDef::TOTAL_SPAWNS) {
      throw std::invalid_argument("breakable spawn count out of range");
    }
    w.Write(std::string_view(def.name));
    w.Write(static_cast<int32_t>(def.image));
    w.Write(def.size.X);
    w.Write(def.size.Y);
    w.Write(static_cast<int32_t>(def.totalSpawns));
    for (int s = 0; s < def.totalSpawns; ++s) {
      const SmashSpawn& sp = def.spawn[s];
      w.Write(sp.loc.X);
      w.Write(sp.loc.Y);
      w.Write(sp.locRange.X);
      w.Write(sp.locRange.Y);
      w.Write(sp.traj.X);
      w.Write(sp.traj.Y);
      w.Write(sp.trajRange.X);
      w.Write(sp.trajRange.Y);
      w.Write(static_cast<int32_t>(sp.type));
      w.Write(static_cast<int32_t>(sp.idx));
      w.Write(static_cast<int32_t>(sp.count));
      w.Write(sp.rotation);
    }
  }
}

std::vector<uint8_t> SmashWriter::ToBytes(const SmashCatalog& catalog) {
  BinaryWriter w;
  Write(w, catalog);
  return std::move(w.Bytes());
}

bool SmashWriter::WriteFile(const std::string& path, const SmashCatalog& catalog) {
  return FileMgr::WriteFileAtomic(path, ToBytes(catalog));
}
