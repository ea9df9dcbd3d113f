/*
 * Serialises the item catalogue as one counted list per category, with no category number ahead of
 * a list, so lists are told apart by their order alone. A definition stores its own category
 * before its values and upgrade paths, because that number decides how many of each follow.
 */
#include "tools/formats/LootWriter.h"

#include <stdexcept>

#include "base/FileMgr.h"
#include "content/LootCatalog.h"

void LootWriter::WriteDef(BinaryWriter& w, const LootDef& def) {
  // Comes before the first write and before the category is used to look up the value and path
  // counts.
  if (def.category < 0 || def.category >= LootCatalog::TOTAL_CATEGORIES) {
    throw std::invalid_argument("item \"" + def.name + "\" has category " + std::to_string(def.category));
  }
  w.Write(def.name);
  // Titles and descriptions alternate, and the title count bounds both, so desc needs at least as
  // many entries.
  for (size_t l = 0; l < def.title.size(); l++) {
    w.Write(def.title[l]);
    w.Write(def.desc[l]);
  }
  w.Write(def.texture);
  w.Write(static_cast<int32_t>(def.category));
  w.Write(static_cast<int32_t>(def.type));
  w.Write(static_cast<int32_t>(def.upgrade));
  w.Write(def.upgradeFac);
  w.Write(static_cast<int32_t>(def.flags));
  w.Write(def.weight);
  w.Write(static_cast<int32_t>(def.special));
  w.Write(static_cast<int32_t>(def.img));
  w.Write(def.value);
  w.Write(def.durability);
  for (int i = 0; i < LootDef::GetValueCount(def.category); i++) w.Write(def.GetValue(i));
  for (int i = 0; i < LootDef::GetPathCount(def.category); i++) {
    UpgradePath p;
    // Past the end of the list, p keeps its default value and so is stored as absent.
    if (static_cast<size_t>(i) < def.upgradePath.size()) p = def.upgradePath[static_cast<size_t>(i)];
    // An empty path between two filled ones still writes its false flag, which keeps the later
    // path in its slot.
    bool present = !(p == UpgradePath{});
    w.Write(present);
    if (!present) continue;
    w.Write(p.reqLoot);
    w.Write(static_cast<int32_t>(p.reqCount));
    w.Write(p.outLoot);
    w.Write(static_cast<int32_t>(p.cost));
  }
}

void LootWriter::Write(BinaryWriter& w, const LootCatalog& catalog) {
  for (const LootCategory& cat : catalog.category) {
    w.Write(static_cast<int32_t>(cat.loot.size()));
    for (const LootDef& def : cat.loot) WriteDef(w, def);
  }
}

std::vector<uint8_t> LootWriter::ToBytes(const LootCatalog& catalog) {
  BinaryWriter w;
  Write(w, catalog);
  return w.Bytes();
}

bool LootWriter::WriteFile(const std::string& path, const LootCatalog& catalog) {
  return FileMgr::WriteFileAtomic(path, ToBytes(catalog));
}
