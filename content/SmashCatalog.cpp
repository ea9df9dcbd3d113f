#include "content/SmashCatalog.h"

#include <string>
#include <utility>

#include "core/FileMgr.h"

namespace {

// Smallest stored definition: empty name, image, size x, size y, spawn count.
constexpr size_t kMinDefBytes = 1 + 4 + 4 + 4 + 4;
// One stored spawn: eight floats, type, index, count, rotation.
constexpr size_t kSpawnBytes = 8 * 4 + 3 * 4 + 4;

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
  std::vector<SmashDef> list;
  const int32_t defCount = reader.ReadCount(kMinDefBytes);
  for (int i = 0; i < defCount; ++i) {
    SmashDef& def = list.emplace_back();
    def.name = reader.ReadString();
    def.image = reader.ReadInt32();
    def.size.X = reader.ReadSingle();
    def.size.Y = reader.ReadSingle();
    const size_t countAt = reader.Position();
    const int32_t spawnCount = reader.ReadCount(kSpawnBytes);
    if (spawnCount > SmashDef::TOTAL_SPAWNS) {
      reader.Seek(countAt);
      reader.Fail("breakable \"" + def.name + "\" has " + std::to_string(spawnCount) +
                  " spawns, at most " + std::to_string(SmashDef::TOTAL_SPAWNS) + " are allowed");
    }
    def.totalSpawns = spawnCount;
    for (int s = 0; s < spawnCount; ++s) {
      SmashSpawn& sp = def.spawn[s];
      sp.loc.X = reader.ReadSingle();
      sp.loc.Y = reader.ReadSingle();
      sp.locRange.X = reader.ReadSingle();
      sp.locRange.Y = reader.ReadSingle();
      sp.traj.X = reader.ReadSingle();
      sp.traj.Y = reader.ReadSingle();
      sp.trajRange.X = reader.ReadSingle();
      sp.trajRange.Y = reader.ReadSingle();
      sp.type = reader.ReadInt32();
      sp.idx = reader.ReadInt32();
      sp.count = reader.ReadInt32();
      if (sp.count < 1) sp.count = 1;  // a stored count below 1 spawns once
      sp.rotation = reader.ReadSingle();
    }
  }
  smash = std::move(list);
}
