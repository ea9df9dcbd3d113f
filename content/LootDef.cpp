/*
 * Reads one stored item definition and answers questions about its values and upgrade costs. The
 * category drives the layout: it sets how many values and paths are read, and GetValue later
 * checks against the resulting size. Read leaves titleStr and both sheet indices untouched.
 */
#include "content/LootDef.h"

#include <string>

#include "base/FileMgr.h"
#include "content/RecordContext.h"

namespace {
// No counts are stored with a record, so these tables are part of the file format: a wrong entry
// shifts each read that follows.
constexpr int kValueCount[8] = {25, 13, 12, 2, 1, 3, 1, 1};
constexpr int kPathCount[8] = {2, 2, 2, 2, 1, 1, 1, 1};
}  // namespace

int LootDef::GetValueCount(int category) {
  return category >= 0 && category < 8 ? kValueCount[category] : 0;
}

int LootDef::GetPathCount(int category) {
  return category >= 0 && category < 8 ? kPathCount[category] : 0;
}

// An unknown category is kept as given, with both lists empty.
LootDef::LootDef(int cat)
    : category(cat),
      values(static_cast<size_t>(GetValueCount(cat)), 0.0f),
      upgradePath(static_cast<size_t>(GetPathCount(cat))) {}

// Fields are overwritten as they are read, so a failure midway leaves this object partly changed.
void LootDef::Read(BinaryReader& r, int listCategory, RecordContext* ctx) {
  auto field = [ctx](const char* f) {
    if (ctx) ctx->Field(f);
  };
  field("name");
  name = r.ReadString();
  // Passed on at once, so that a failure in a later field can name the item.
  if (ctx) ctx->Name(ctx->Depth() - 1, name);
  for (size_t l = 0; l < title.size(); l++) {
    field("title");
    title[l] = r.ReadString();
    field("desc");
    desc[l] = r.ReadString();
  }
  field("texture");
  texture = r.ReadString();
  field("category");
  const size_t categoryAt = r.Position();
  category = r.ReadInt32InRange(0, 7, "item category");
  // Items are found by (list, index) and their values are read by
  // category, so a record must sit in the list its category names.
  if (listCategory >= 0 && listCategory < 8 && category != listCategory) {
    // Steps back to the start of the category field before failing, as reading it has moved the
    // reader on.
    r.Seek(categoryAt);
    r.Fail("category " + std::to_string(category) + " stored in the list of category " +
           std::to_string(listCategory));
  }
  field("type");
  type = r.ReadInt32();
  field("upgrade");
  upgrade = r.ReadInt32();
  field("upgradeFac");
  upgradeFac = r.ReadSingle();
  field("flags");
  flags = r.ReadInt32();
  field("weight");
  weight = r.ReadSingle();
  field("special");
  special = r.ReadInt32();
  field("img");
  img = r.ReadInt32();
  field("value");
  value = r.ReadSingle();
  field("durability");
  durability = r.ReadSingle();
  field("values");
  values.assign(static_cast<size_t>(GetValueCount(category)), 0.0f);
  for (float& v : values) v = r.ReadSingle();
  field("upgradePath");
  // Assigning fresh entries also clears paths left by an earlier Read into this object.
  upgradePath.assign(static_cast<size_t>(GetPathCount(category)), UpgradePath{});
  for (UpgradePath& p : upgradePath) {
    if (!r.ReadBoolean()) continue;  // absent: empty texts and zeros
    p.reqLoot = r.ReadString();
    p.reqCount = r.ReadInt32();
    p.outLoot = r.ReadString();
    p.cost = r.ReadInt32();
  }
}

int LootDef::GetUpgradeMaterial() const {
  switch (upgrade) {
    case UPGRADE_NORMAL: return 2;        // white
    case UPGRADE_KRAEKAN: return 4;       // kraeken
    case UPGRADE_RED_CARBON: return 0;    // red
    case UPGRADE_BLUE_DROWNED: return 1;  // blue
    case UPGRADE_BEASTLY: return 6;       // beast
    // Takes in UPGRADE_NONE and unknown codes, since Read does not check the range.
    default: return 2;
  }
}

int LootDef::GetUpgradeMaterialLevel(int level) {
  // The three tables are read with the same level: level 3 needs two materials of level 1 and 1500
  // currency.
  static constexpr int kLevel[7] = {0, 0, 1, 1, 2, 2, 3};
  return level >= 0 && level < 7 ? kLevel[level] : 0;
}

int LootDef::GetUpgradeMaterialCount(int level) {
  static constexpr int kCount[7] = {1, 2, 1, 2, 1, 2, 1};
  return level >= 0 && level < 7 ? kCount[level] : 1;
}

int LootDef::GetUpgradeVeskCost(int level) {
  static constexpr int kCost[7] = {250, 500, 1000, 1500, 2500, 5000, 10000};
  // The fallback is not the level 0 price, which is 250.
  return level >= 0 && level < 7 ? kCost[level] : 500;
}

float LootDef::GetValue(int i) const {
  // A definition built without a category has no values, so each index gives 0.
  return i >= 0 && static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : 0.0f;
}
