// The item catalogue reader over arbitrary bytes: it may only fail with
// DataError, a failed read keeps the old catalogue, and an accepted
// catalogue's queries stay in range and it writes back to bytes that read
// to the same catalogue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "tools/formats/LootWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LootCatalog c;
  c.category[0].loot.emplace_back(LootCatalog::CATEGORY_WEAPON);
  c.category[0].loot[0].name = "kept";
  BinaryReader r(std::vector<uint8_t>(data, data + size), "loot.zlx");
  try {
    c.ReadMaster(r);
  } catch (const DataError&) {
    if (c.category[0].loot.size() != 1 || c.category[0].loot[0].name != "kept") std::abort();
    return 0;
  }
  std::vector<std::string> names;
  std::vector<LootRef> refs;
  for (int cat = 0; cat < LootCatalog::TOTAL_CATEGORIES; cat++) {
    const auto& list = c.category[static_cast<size_t>(cat)].loot;
    for (size_t i = 0; i < list.size(); i++) {
      const LootDef& d = list[i];
      if (d.category != cat) std::abort();
      if (d.values.size() != static_cast<size_t>(LootDef::GetValueCount(cat))) std::abort();
      if (d.upgradePath.size() != static_cast<size_t>(LootDef::GetPathCount(cat))) std::abort();
      LootCatalog::CanSell(d);
      d.GetUpgradeMaterial();
      names.push_back(d.name);
      refs.push_back({cat, static_cast<int>(i)});
    }
  }
  refs.push_back({9, 0});
  refs.push_back({0, -1});
  c.GetCategories(names);
  c.GetCategories(refs);
  Magic::GetPlayerAlreadyHas(refs, 0);
  std::vector<uint8_t> bytes = LootWriter::ToBytes(c);
  LootCatalog again;
  BinaryReader r2(bytes, "loot.zlx");
  again.ReadMaster(r2);
  if (LootWriter::ToBytes(again) != bytes) std::abort();
  return 0;
}
