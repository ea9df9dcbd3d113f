#include "map/NPCMgr.h"

#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/DialogMgr.h"
#include "content/MonsterDef.h"
#include "map/MapMgr.h"
#include "player/IvrenholdMgr.h"

namespace {

constexpr const char* kNames[NPCMgr::TOTAL_NPCS] = {
    "masterless", "nomad",       "wisewoman",  "jester",     "despondent",      "oldman",   "oldgreg",       "memories",
    "zenfern",    "choppy",      "shellshop",  "catmerch",   "scarecrow",       "shipcaptain", "boatman",    "rightboatman",
    "domefriend", "swampfriend", "treelady",   "dark_gatekeeper", "princess",   "princess_maid",
};

// The shrine a character serves at in one of its hired NPC slots (0..3), and
// the slot; null for any other character.
const Ivrenhold* ShrineOf(const Character& c, int& slot) {
  slot = -1;
  if (c.ivrenholdIdx < 0 || c.ivrenholdIdx >= IvrenholdMgr::MAX_IVRENHOLDS) return nullptr;
  const auto& s = MapMgr::Shrines().ivrenholds[static_cast<size_t>(c.ivrenholdIdx)];
  if (!s) return nullptr;
  for (int i = 0; i < Ivrenhold::CHAR_PILGRIM_1; ++i)
    if (s->ivrenholdChar[static_cast<size_t>(i)].charIdx == c.ID) slot = i;
  return slot > -1 ? &*s : nullptr;
}

}  // namespace

std::array<NPC, NPCMgrState::TOTAL_NPCS> NPCMgrState::Entries() {
  std::array<NPC, TOTAL_NPCS> npc;
  for (int i = 0; i < TOTAL_NPCS; ++i) npc[static_cast<size_t>(i)] = NPC{kNames[i], 0};
  return npc;
}

int NPCMgr::GetNPCIdx(std::string_view monsterName) {
  const auto& npc = State().npc;
  for (int i = 0; i < TOTAL_NPCS; ++i)
    if (npc[static_cast<size_t>(i)].monsterName == monsterName) return i;
  return -1;
}

int NPCMgr::GetNPCIdx(const MonsterDef& monsterDef) { return GetNPCIdx(monsterDef.name); }

void NPCMgr::SetBrandFire(std::string_view monsterName, int value) {
  for (NPC& n : State().npc)
    if (n.monsterName == monsterName) n.brandFire = value;
}

void NPCMgr::SetBrandFire(const MonsterDef& monsterDef, int value) { SetBrandFire(monsterDef.name, value); }

void NPCMgr::SetIvrenholdNPCAnimation(int charIdx, std::string_view anim) {
  if (charIdx < 0 || charIdx >= CharMgr::MAX_CHARS) return;
  Character& c = CharMgr::State().character[charIdx];
  int slot = -1;
  const Ivrenhold* s = ShrineOf(c, slot);
  if (!s) return;
  c.anim.SetAnimation(anim);
  c.face = c.loc.X > s->GetPilgrimLoc(slot).X ? Character::FACE_LEFT : Character::FACE_RIGHT;
}

// The dialog of a character: a story NPC speaks the dialog named by its
// kind, a character serving at a shrine the one of its service there.
// (Declared with the dialog trees; it reads the world's characters and
// shrines, so it lives with the NPC registry.)
int DialogMgr::GetNPCDialogIdx(const Character& c) const {
  if (c.npcIdx > -1 && c.npcIdx < NPCMgr::TOTAL_NPCS)
    return GetNPCDialogIdx(NPCMgr::State().npc[static_cast<size_t>(c.npcIdx)].monsterName);
  int slot = -1;
  const Ivrenhold* s = ShrineOf(c, slot);
  return s ? GetIvrenholdDialogIdx(s->merchant[static_cast<size_t>(slot)], s->creed) : -1;
}
