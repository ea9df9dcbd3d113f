/*
 * Loads the monster kinds from their data file and finds a kind by name. Each record is decoded
 * into a local list, tied to the loaded character definitions, and only then moved into `catalog`,
 * so a DataError part way leaves the old list in place. CharDefMgr's list has to be filled before
 * the read.
 */
#include "content/MonsterCatalog.h"

#include <string>
#include <utility>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/Locale.h"
#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/RecordContext.h"

namespace {

// Smallest stored kind: 50 texts of at least one byte, 197 bytes of
// numbers and flags.
constexpr size_t kMinMonsterDefBytes = 50 + 197;

}  // namespace

void MonsterCatalog::ReadMaster() {
  FileMgrScope file(PATH);
  ReadMaster(*FileMgr::reader);
}

void MonsterCatalog::ReadMaster(BinaryReader& r) {
  // The value indexes the seven titles of a kind, so a language outside 0..6, such as -1 or 7,
  // falls back to 0.
  int language = Locale::State().language >= 0 && Locale::State().language < 7 ? Locale::State().language : 0;
  RecordContext ctx;
  std::vector<MonsterDef> kinds;
  try {
    ctx.Field("kind count");
    // Every character is of a kind, the player's too ("hero"): the
    // catalogue cannot be empty.
    int32_t n = r.ReadNonZeroCount(kMinMonsterDefBytes, "monster kinds");
    kinds.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) {
      ctx.Record(0, "monster kind", i);
      MonsterDef def;
      def.Read(r, &ctx);
      def.titleStr = def.title[static_cast<size_t>(language)];
      kinds.push_back(std::move(def));
    }
    // Cleared first, so that an error from ExpectEnd is not blamed on the last kind.
    ctx.Clear();
    r.ExpectEnd();
  } catch (const DataError& e) {
    ctx.Rethrow(e);
  }
  ResolveDefs(kinds, CharDefMgr::State().charDefList, r.Name());
  catalog = std::move(kinds);
}

void MonsterCatalog::ResolveDefs(std::vector<MonsterDef>& kinds, std::span<const CharDef> defs,
                                 std::string_view source) {
  for (size_t k = 0; k < kinds.size(); k++) {
    MonsterDef& kind = kinds[k];
    kind.defIdx = -1;
    kind.canJump = false;
    // Searching from the back lets the last duplicate path win. The test runs before the
    // decrement: three definitions give 2, 1, 0, and an empty span gives no pass.
    for (size_t d = defs.size(); d-- > 0;) {
      if (defs[d].path == kind.def) {
        kind.defIdx = static_cast<int>(d);
        kind.canJump = defs[d].GetHasAnimation("jump");
        break;
      }
    }
    if (kind.defIdx < 0) {
      GameConsole::WriteLine(std::string(source) + ": monster kind " + std::to_string(k) + " \"" + kind.name +
                             "\" names character definition \"" + kind.def +
                             "\", which does not exist; the kind cannot be used");
    }
  }
}

int MonsterCatalog::GetIdxFromString(std::string_view name) const {
  for (size_t i = 0; i < catalog.size(); i++) {
    if (catalog[i].name == name) return static_cast<int>(i);
  }
  return -1;
}
