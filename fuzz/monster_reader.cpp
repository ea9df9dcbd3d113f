// The monster catalogue reader over arbitrary bytes: it may only fail with
// DataError, a failed read keeps the old catalogue, and an accepted
// catalogue answers its queries and writes back to bytes that read to the
// same catalogue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "content/MonsterCatalog.h"
#include "tools/formats/MonsterWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // No character definitions are loaded here, so every kind is logged as
  // unusable.
  GameConsole::SetSink([](std::string_view) {});
  MonsterCatalog c;
  c.catalog.resize(1);
  c.catalog[0].name = "kept";
  BinaryReader r(std::vector<uint8_t>(data, data + size), "monsters.zox");
  try {
    c.ReadMaster(r);
  } catch (const DataError&) {
    if (c.catalog.size() != 1 || c.catalog[0].name != "kept") std::abort();
    return 0;
  }
  for (const MonsterDef& m : c.catalog) {
    if (c.GetIdxFromString(m.name) < 0 || m.IsUsable()) std::abort();
    MonsterDef::GetRange(m.attackReach);
    m.GetIdle(m.idleAnim);
    m.GetIdleOrRunning(m.runAnim);
  }
  std::vector<uint8_t> bytes = MonsterWriter::ToBytes(c.catalog);
  MonsterCatalog again;
  BinaryReader r2(bytes, "monsters.zox");
  again.ReadMaster(r2);
  if (MonsterWriter::ToBytes(again.catalog) != bytes) std::abort();
  return 0;
}
