#pragma once
// Small valid data files for the reader tests that run over every reader
// (truncation, end of data): a few records each, with the shapes that decide
// how a record is read.
#include <cstdint>
#include <vector>

#include "content/DialogMgr.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "content/SkillTree.h"
#include "content/GlyphData.h"
#include "tools/formats/DialogWriter.h"
#include "tools/formats/GlyphWriter.h"
#include "tools/formats/LootWriter.h"
#include "tools/formats/MonsterWriter.h"
#include "tools/formats/SkillTreeWriter.h"
#include "tools/formats/StringsWriter.h"

namespace smallfiles {

inline std::vector<uint8_t> StringsFile() {
  std::vector<LocPair> t(2);
  t[0] = {"STR_SHIELD_REDUC", {"Reduction", "Réduction", "", "", "", "", "軽減"}};
  t[1] = {"STR_SHIELD_DEFLECT", {"Deflect", "", "", "", "", "", ""}};
  return StringsWriter::ToBytes(t);
}

inline std::vector<uint8_t> DialogFile() {
  NPCDialog d;
  d.name = "smith";
  DialogNode n;
  n.name = "hello";
  n.text[0] = TextSeries{{"Well met.", "Need a blade?"}};
  NodeOption o;
  o.text[0] = "Yes";
  o.action = "shop";
  n.option = {o};
  n.giveScript = {"rusty_key"};
  d.nodeList = {n};
  return DialogWriter::ToBytes({d});
}

inline std::vector<uint8_t> LootFile() {
  // A weapon (25 values, two paths) beside a key (one value, one path).
  LootCatalog c;
  LootDef sword(LootCatalog::CATEGORY_WEAPON);
  sword.name = "sword";
  sword.upgradePath[1] = {"red_stone", 2, "red_sword", 500};
  c.category[0].loot.push_back(sword);
  LootDef key(LootCatalog::CATEGORY_KEYS);
  key.name = "key";
  c.category[6].loot.push_back(key);
  return LootWriter::ToBytes(c);
}

inline std::vector<uint8_t> MonsterFile() {
  MonsterDef m;
  m.name = "rat";
  m.def = "rat";
  m.monsterDrop[0] = {0.5f, "cheese", 1};
  return MonsterWriter::ToBytes({m});
}

inline std::vector<uint8_t> SkillTreeFile() {
  SkillNode root;
  root.name = "root";
  SkillNode child;
  child.name = "child";
  child.parent = {0, -1};
  return SkillTreeWriter::ToBytes({root, child}, {SkillImg{10, {1, 2}, 0.5f, {1, 1}}});
}

inline std::vector<uint8_t> GlyphFile() { return GlyphWriter::ToBytes({{65, 12.5f, 0}, {700, 20.0f, 1}}); }

}  // namespace smallfiles
