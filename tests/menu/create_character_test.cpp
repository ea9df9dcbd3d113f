// The creation choices: their defaults, and a picker's confirm and cancel.
#include <gtest/gtest.h>

#include "menu/CreateCharacter.h"
#include "player/Player.h"
#include "player/PlayerChallenges.h"

namespace {

// Treats the creation choices as plain values, with no drawing or input. Init is run on a player
// to see which choices it overwrites, which it leaves, and that it clears an active challenge.
// ConfirmChange acts as the snapshot that CancelChange copies back, so a confirm has to come
// before the choices are altered.
TEST(CreateCharacter, InitSetsItsDefaultsKeepsTheRestAndClearsChallenges) {
  CreateCharacter cc;
  EXPECT_EQ(cc.name, "New Player");
  cc.startingSkinClass = 1;
  cc.startingEyes = 4;
  cc.startingBeard = 2;
  cc.startingBeardColor = 6;
  cc.startingSupplies = 3;
  cc.startingClass = 7;
  cc.startingHair = 0;
  Player p(0);
  p.challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge = 0;
  cc.Init(&p);
  EXPECT_EQ(cc.startingHair, 2);
  EXPECT_EQ(cc.startingSkin, 5);
  EXPECT_EQ(cc.startingHairColor, 2);
  EXPECT_EQ(cc.startingClass, 0);
  // Body type, eyes, beard, beard colour and supplies as they were.
  EXPECT_EQ(cc.startingSkinClass, 1);
  EXPECT_EQ(cc.startingEyes, 4);
  EXPECT_EQ(cc.startingBeard, 2);
  EXPECT_EQ(cc.startingBeardColor, 6);
  EXPECT_EQ(cc.startingSupplies, 3);
  EXPECT_EQ(p.challenge.category[PlayerChallenges::CATEGORY_ARMOR].activeChallenge, -1);
  EXPECT_TRUE(cc.needsEquipmentUpdate);
}

TEST(CreateCharacter, CancelRestoresEveryChoiceFromBeforeThePicker) {
  CreateCharacter cc;
  cc.Init(nullptr);
  cc.ConfirmChange();  // a picker opens
  // Pointers to members let one loop alter and check the nine choices. A new choice has to be
  // added here to be covered.
  int CreateCharacter::*const all[] = {
      &CreateCharacter::startingClass,      &CreateCharacter::startingSkinClass, &CreateCharacter::startingSkin,
      &CreateCharacter::startingHair,       &CreateCharacter::startingHairColor, &CreateCharacter::startingBeard,
      &CreateCharacter::startingBeardColor, &CreateCharacter::startingEyes,      &CreateCharacter::startingSupplies};
  // Copied after the confirm, so it equals the snapshot that the cancel goes back to.
  CreateCharacter before = cc;
  for (auto field : all) cc.*field += 1;  // hovering changed them
  cc.CancelChange();
  for (auto field : all) EXPECT_EQ(cc.*field, before.*field);
  // Confirmed choices stay through a later cancel.
  cc.startingHair = 9;
  cc.ConfirmChange();
  cc.startingHair = 11;
  cc.CancelChange();
  EXPECT_EQ(cc.startingHair, 9);
}

TEST(CreateCharacter, NameKeepsSixteenCharacters) {
  CreateCharacter cc;
  // Twenty letters go in, a to t; the sixteenth is p, so q to t are cut.
  cc.SetName("Abcdefghijklmnopqrst");
  EXPECT_EQ(cc.name, "Abcdefghijklmnop");
  EXPECT_EQ(cc.nameStr, cc.name);
}

}  // namespace
