#pragma once
// The choices of character creation (the creation level of a player's
// menus): starting class, body type, skin, hair and its colour, beard and
// its colour, eye colour, starting supplies and the name. Every choice is an
// index into its catalogue (menu/ClassCatalog.h, menu/AppearanceCatalog.h).
// The new game reads them when the player ventures forth.
//
// Each choice has a `p` copy holding its value from before the current
// picker opened: ConfirmChange keeps what the picker chose, CancelChange
// puts the old values back.
#include <string>

#include "menu/MenuLevel.h"

class Player;

class CreateCharacter : public MenuLevel {
 public:
  static constexpr const char* DEFAULT_NAME = "New Player";
  static constexpr int MAX_NAME_LENGTH = 16;

  int startingClass = 0;
  int startingSkinClass = 0;  // body type
  int startingSkin = 0;
  int startingHair = 0;
  int startingHairColor = 0;
  int startingBeard = 0;
  int startingBeardColor = 0;
  int startingEyes = 0;
  int startingSupplies = 0;

  int pstartingClass = 0;
  int pstartingSkinClass = 0;
  int pstartingSkin = 0;
  int pstartingHair = 0;
  int pstartingHairColor = 0;
  int pstartingBeard = 0;
  int pstartingBeardColor = 0;
  int pstartingEyes = 0;
  int pstartingSupplies = 0;

  std::string name = DEFAULT_NAME;
  // The name as shown (rebuilt whenever `name` changes).
  std::string nameStr = DEFAULT_NAME;
  // The preview's equipment must be rebuilt.
  bool needsEquipmentUpdate = false;

  // Back to the defaults: messy hair, skin 5, light-brown hair, the knight.
  // Body type, eyes, beard, beard colour and supplies keep their values (a
  // fresh record holds 0 for each: male, brown, no beard, black, none).
  // With a player its challenges are cleared too. The preview is marked
  // for a rebuild.
  void Init(Player* p);
  // A picker opens (the choices as they are now become the ones to return
  // to) or closes with its choice kept.
  void ConfirmChange();
  // A picker is cancelled: every choice back to its value from before it
  // opened, including changes made by hovering.
  void CancelChange();
  void SetName(const std::string& text);
  // Lets the preview's cloth settle with one update of `updateTime`
  // seconds, so new clothes hang still at once (the class and supplies
  // pickers call it after a change). Empty until the preview is built.
  void SettleCloth(float updateTime) { (void)updateTime; }
};
