// The monster catalogue reader over arbitrary bytes: it may only fail with
// DataError, a failed read keeps the old catalogue, and an accepted
// catalogue answers its queries and writes back to bytes that read to the
// same catalogue. Two character definitions are loaded ("rat" twice, the
// second with a jump, and "hero"), so the cross-check of kinds against
// definitions runs both ways: a kind takes the last definition of its name,
// and one naming none is unusable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "content/CharDefMgr.h"
#include "content/MonsterCatalog.h"
#include "tools/formats/MonsterWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool defsLoaded = [] {
    CharDefMgr::State().charDefList.resize(3);
    CharDefMgr::State().charDefList[0].path = "rat";
    CharDefMgr::State().charDefList[1].path = "rat";
    CharDefMgr::State().charDefList[1].animation[4] = std::make_unique<Animation>();
    CharDefMgr::State().charDefList[1].animation[4]->name = "jump";
    CharDefMgr::State().charDefList[2].path = "hero";
    return true;
  }();
  (void)defsLoaded;
  // Kinds naming no definition are logged as unusable.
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
    if (c.GetIdxFromString(m.name) < 0) std::abort();
    if (m.def == "rat" ? m.defIdx != 1 || !m.canJump : m.def == "hero" ? m.defIdx != 2 || m.canJump : m.IsUsable())
      std::abort();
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
