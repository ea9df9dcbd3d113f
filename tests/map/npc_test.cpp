// The story NPC registry: lookups by kind, brand facings, the pose of an NPC
// serving at a shrine, and the dialog a character speaks.
#include <gtest/gtest.h>

#include <string>

#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/DialogMgr.h"
#include "content/MonsterDef.h"
#include "map/MapMgr.h"
#include "map/NPCMgr.h"
#include "player/IvrenholdMgr.h"
#include "tests/character/CharFixture.h"

namespace {

class NPCTest : public chartest::CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    PlaceShrine();
  }
  // A row's world of its own, with shrine 5 in it again.
  void NewShrineWorld() {
    NewWorld();
    PlaceShrine();
  }
  static void PlaceShrine() {
    Ivrenhold shrine;
    shrine.loc = Vector2(2000, 500);  // pilgrim spots at x 1500, 1750, 2250, 2500
    shrine.creed = 3;
    MapMgr::Shrines().ivrenholds[5] = shrine;
  }
  static Ivrenhold& Shrine() { return *MapMgr::Shrines().ivrenholds[5]; }

  // A character of kind "hero" at x, hired into shrine 5's slot `slot`
  // (-1: not registered with the shrine).
  Character& ShrineChar(float x, int slot, int face) {
    const int i = CharMgr::AddCharacter("hero", Vector2(x, 500), face, -1, 0);
    EXPECT_GE(i, 0);
    Character& c = CharMgr::State().character[i];
    c.ivrenholdIdx = 5;
    if (slot > -1) Shrine().ivrenholdChar[static_cast<size_t>(slot)].charIdx = i;
    return c;
  }
};

TEST_F(NPCTest, KindsFindTheirEntryAndOthersNone) {
  struct Case {
    const char* kind;
    int idx;
  } cases[] = {
      {"masterless", 0}, {"jester", 3},         {"catmerch", 11},  {"boatman", 14}, {"rightboatman", 15},
      {"princess", 20},  {"princess_maid", 21}, {"soldier", -1},   {"", -1},        {"Boatman", -1},
      {"boat", -1},
  };
  for (const Case& c : cases) {
    MonsterDef def;
    def.name = c.kind;
    EXPECT_EQ(NPCMgr::GetNPCIdx(def), c.idx) << c.kind;
  }
  for (int i = 0; i < NPCMgr::TOTAL_NPCS; ++i) {
    EXPECT_EQ(NPCMgr::GetNPCIdx(NPCMgr::State().npc[static_cast<size_t>(i)].monsterName), i);
    EXPECT_EQ(NPCMgr::State().npc[static_cast<size_t>(i)].brandFire, 0);
  }
}

// However a friendly kind comes into the pool (the map, a priest come to
// carry a fallen player back), it knows its registry entry; others have
// none, and a reused slot forgets the last one's.
TEST_F(NPCTest, AFriendlyCharacterTakesItsRegistryIndexWhenItSpawns) {
  struct Case {
    const char* kind;
    int flags;
    int idx;
  } cases[] = {{"jester", MonsterDef::FLAGS_FRIENDLY, 3},
               {"boatman", MonsterDef::FLAGS_FRIENDLY, 14},
               {"masterless", 0, -1},
               {"soldier", MonsterDef::FLAGS_FRIENDLY, -1}};
  int slot = -1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    if (std::string(k.kind) != "soldier") AddKind(k.kind, 1, MonsterDef::TYPE_NPC);
    Kind(k.kind).flags = k.flags;
    const int i = CharMgr::AddCharacter(k.kind, Vector2(500, 500), Character::FACE_LEFT, -1, Character::TEAM_BAD_GUYS);
    ASSERT_GE(i, 0);
    if (slot > -1) {
      ASSERT_EQ(i, slot) << "the slot the last one left";
    }
    slot = i;
    Character& c = CharMgr::State().character[i];
    EXPECT_EQ(c.npcIdx, k.idx);
    EXPECT_EQ(c.team, k.flags == MonsterDef::FLAGS_FRIENDLY ? Character::TEAM_GOOD_GUYS : Character::TEAM_BAD_GUYS);
    c.exists = false;
  }
}

TEST_F(NPCTest, TheTwoBoatmenKeepSeparateBrandFacings) {
  MonsterDef boatman, right, soldier;
  boatman.name = "boatman";
  right.name = "rightboatman";
  soldier.name = "soldier";
  NPCMgr::SetBrandFire(boatman, 1);
  EXPECT_EQ(NPCMgr::State().npc[14].brandFire, 1);
  EXPECT_EQ(NPCMgr::State().npc[15].brandFire, 0);
  NPCMgr::SetBrandFire(right, 1);
  NPCMgr::SetBrandFire(boatman, 0);
  EXPECT_EQ(NPCMgr::State().npc[14].brandFire, 0);
  EXPECT_EQ(NPCMgr::State().npc[15].brandFire, 1);
  // A kind that is no story NPC changes no entry.
  NPCMgr::SetBrandFire(soldier, 1);
  for (int i = 0; i < NPCMgr::TOTAL_NPCS; ++i)
    EXPECT_EQ(NPCMgr::State().npc[static_cast<size_t>(i)].brandFire, i == 15 ? 1 : 0) << i;
  // A fresh world's registry forgets them and keeps the names.
  NewShrineWorld();
  EXPECT_EQ(NPCMgr::State().npc[15].brandFire, 0);
  EXPECT_EQ(NPCMgr::GetNPCIdx(NPCMgr::State().npc[15].monsterName), 15);
}

TEST_F(NPCTest, AShrineNPCFacesItsPilgrimSpotFromEitherSide) {
  struct Case {
    float x;
    int slot;
    int startFace;
    int face;
  } cases[] = {
      {1600, 0, Character::FACE_RIGHT, Character::FACE_LEFT},   // right of spot 0 (1500)
      {1400, 0, Character::FACE_LEFT, Character::FACE_RIGHT},   // left of it
      {2600, 3, Character::FACE_RIGHT, Character::FACE_LEFT},   // right of spot 3 (2500)
      {2400, 3, Character::FACE_LEFT, Character::FACE_RIGHT},
      {1750, 1, Character::FACE_LEFT, Character::FACE_RIGHT},   // on the spot: not right of it
  };
  for (const Case& c : cases) {
    NewShrineWorld();
    Character& ch = ShrineChar(c.x, c.slot, c.startFace);
    NPCMgr::SetIvrenholdNPCAnimation(ch.ID, "sleep");
    EXPECT_EQ(ch.face, c.face) << c.x;
    EXPECT_EQ(ch.anim.animName, "sleep") << c.x;
  }
}

TEST_F(NPCTest, ACharacterWithoutAShrineSlotIsLeftAsItIs) {
  Character& unslotted = ShrineChar(1600, -1, Character::FACE_RIGHT);
  Character& pilgrim = ShrineChar(1600, 4, Character::FACE_RIGHT);  // a pilgrim slot
  Character& homeless = ShrineChar(1600, -1, Character::FACE_RIGHT);
  homeless.ivrenholdIdx = -1;
  for (Character* c : {&unslotted, &pilgrim, &homeless}) {
    const std::string before = c->anim.animName;
    NPCMgr::SetIvrenholdNPCAnimation(c->ID, "sleep");
    EXPECT_EQ(c->face, Character::FACE_RIGHT);
    EXPECT_EQ(c->anim.animName, before);
  }
  // Indices outside the pool are ignored.
  NPCMgr::SetIvrenholdNPCAnimation(-1, "sleep");
  NPCMgr::SetIvrenholdNPCAnimation(CharMgr::MAX_CHARS, "sleep");
}

TEST_F(NPCTest, ACharacterSpeaksItsKindsOrItsShrineServicesDialog) {
  DialogMgr dialog;
  for (const char* name : {"smith", "jester", "smith_three", "boatman", "merchant"}) {
    NPCDialog d;
    d.name = name;
    dialog.dialogList.push_back(d);
  }
  Character& jester = ShrineChar(100, -1, 0);
  jester.ivrenholdIdx = -1;
  jester.npcIdx = 3;
  EXPECT_EQ(dialog.GetNPCDialogIdx(jester), 1);
  jester.npcIdx = 15;  // rightboatman has no dialog
  EXPECT_EQ(dialog.GetNPCDialogIdx(jester), -1);

  auto& hired = Shrine().merchant;
  hired = {3, 2, 0, 0};  // a smith and a merchant
  Character& smith = ShrineChar(1600, 0, 0);
  Character& merchant = ShrineChar(1600, 1, 0);
  EXPECT_EQ(dialog.GetNPCDialogIdx(smith), 2) << "smith_three in a shrine of creed 3";
  EXPECT_EQ(dialog.GetNPCDialogIdx(merchant), 4) << "no merchant_three: the plain one";
  Shrine().creed = 1;
  EXPECT_EQ(dialog.GetNPCDialogIdx(smith), 0);

  Character& nobody = ShrineChar(1600, -1, 0);
  EXPECT_EQ(dialog.GetNPCDialogIdx(nobody), -1);
  Character& pilgrim = ShrineChar(1600, 5, 0);
  EXPECT_EQ(dialog.GetNPCDialogIdx(pilgrim), -1);
}

}  // namespace
