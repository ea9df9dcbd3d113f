/*
 * Reads the breakable definitions into a local list and moves it into `smash` after the end of the
 * data has been checked, so a failure at any point leaves the previous catalogue in place. The
 * path form opens the reader shared through FileMgr and passes it to the reader form, which does
 * all the parsing and keeps the current record and field in ctx for error reports.
 */
#include "content/SmashCatalog.h"

#include <string>
#include <utility>

#include "base/FileMgr.h"
#include "content/RecordContext.h"

namespace {

// Smallest stored definition: empty name, image, size x, size y, spawn count.
constexpr size_t kMinDefBytes = 1 + 4 + 4 + 4 + 4;
// One stored spawn: eight floats, type, index, count, rotation.
constexpr size_t kSpawnBytes = 8 * 4 + 3 * 4 + 4;

// Closes the file from a destructor, so it also happens when parsing throws. It is created after
// Open has returned, so a throwing Open does not lead to a Close.
struct CloseOnExit {
  ~CloseOnExit() { FileMgr::Close(); }
};

}  // namespace

void SmashCatalog::Read(const std::string& path) {
  FileMgr::Open(path);
  CloseOnExit close;
  Read(*FileMgr::reader);
}

void SmashCatalog::Read(BinaryReader& reader) {
  RecordContext ctx;
  std::vector<SmashDef> list;
  try {
    ctx.Field("definition count");
    const int32_t defCount = reader.ReadCount(kMinDefBytes);
    for (int i = 0; i < defCount; ++i) {
      ctx.Record(0, "breakable", i);
      // Filled in place; the reference holds because the list does not grow again until the next
      // definition.
      SmashDef& def = list.emplace_back();
      ctx.Field("name");
      def.name = reader.ReadString();
      ctx.Name(0, def.name);
      ctx.Field("image");
      def.image = reader.ReadInt32();
      ctx.Field("size");
      def.size.X = reader.ReadSingle();
      def.size.Y = reader.ReadSingle();
      ctx.Field("totalSpawns");
      // Kept so that the reader can go back to the count before failing on it. The limit must be
      // checked before the spawn loop, whose index into the fixed array is unchecked: 32 passes,
      // 33 is rejected.
      const size_t countAt = reader.Position();
      const int32_t spawnCount = reader.ReadCount(kSpawnBytes);
      // The definition has 32 spawn slots; more is a damaged file, not
      // something to clip silently.
      if (spawnCount > SmashDef::TOTAL_SPAWNS) {
        reader.Seek(countAt);
        reader.Fail("breakable has " + std::to_string(spawnCount) + " spawns, at most " +
                    std::to_string(SmashDef::TOTAL_SPAWNS) + " are allowed");
      }
      def.totalSpawns = spawnCount;
      for (int s = 0; s < spawnCount; ++s) {
        ctx.Record(1, "spawn", s);
        ctx.Field("loc");
        SmashSpawn& sp = def.spawn[s];
        sp.loc.X = reader.ReadSingle();
        sp.loc.Y = reader.ReadSingle();
        ctx.Field("locRange");
        sp.locRange.X = reader.ReadSingle();
        sp.locRange.Y = reader.ReadSingle();
        ctx.Field("traj");
        sp.traj.X = reader.ReadSingle();
        sp.traj.Y = reader.ReadSingle();
        ctx.Field("trajRange");
        sp.trajRange.X = reader.ReadSingle();
        sp.trajRange.Y = reader.ReadSingle();
        ctx.Field("type");
        sp.type = reader.ReadInt32();
        ctx.Field("idx");
        sp.idx = reader.ReadInt32();
        ctx.Field("count");
        sp.count = reader.ReadInt32();
        if (sp.count < 1) sp.count = 1;  // a stored count below 1 spawns once
        ctx.Field("rotation");
        sp.rotation = reader.ReadSingle();
      }
    }
    ctx.Clear();
    reader.ExpectEnd();
  } catch (const DataError& e) {
    ctx.Rethrow(e);
  }
  smash = std::move(list);
}
