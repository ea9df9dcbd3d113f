#pragma once
// The character-creation screen (level 3 of a player's menus) and its
// choices: starting class, body type, skin, hair and its colour, beard and
// its colour, eye colour, starting supplies and the name. Every choice is an
// index into its catalogue (menu/ClassCatalog.h, menu/AppearanceCatalog.h).
// The new game reads them when the player ventures forth.
//
// Each choice has a `p` copy holding its value from before the current
// picker opened: ConfirmChange keeps what the picker chose, CancelChange
// puts the old values back.
//
// The screen shows a live preview: its own character (not a pool slot)
// dressed from the class as an NPC would be, rendered into a 280 x 320
// picture before the menu pass (Prepare). The pickers (levels 4..14, 29,
// 33) call SelectedUpdate while they are current, so the preview follows
// what they choose.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "character/Character.h"
#include "menu/MenuLevel.h"
#include "platform/graphics/Texture2D.h"

class GraphicsDevice;
class Player;

// Owns one object made on first use; a copy starts without one (a copied
// creation record makes its own preview).
template <class T>
class MadeOnUse {
 public:
  MadeOnUse() = default;
  MadeOnUse(const MadeOnUse&) {}
  MadeOnUse& operator=(const MadeOnUse&) { return *this; }
  T* get() const { return ptr.get(); }
  T* operator->() const { return ptr.get(); }
  T& operator*() const { return *ptr; }
  explicit operator bool() const { return ptr != nullptr; }
  std::unique_ptr<T> ptr;
};

class CreateCharacter : public MenuLevel {
 public:
  static constexpr const char* DEFAULT_NAME = "New Player";
  static constexpr int MAX_NAME_LENGTH = 16;

  // Entries.
  static constexpr int NAME = 0;
  static constexpr int SEX = 1;
  static constexpr int HAIR = 2;
  static constexpr int HAIR_COLOR = 3;
  static constexpr int BEARD = 4;
  static constexpr int BEARD_COLOR = 5;
  static constexpr int EYE_COLOR = 6;
  static constexpr int SKIN = 7;
  static constexpr int CLASS = 8;
  static constexpr int SUPPLIES = 9;
  static constexpr int VENTURE_FORTH = 10;
  static constexpr int CHALLENGES = 11;
  static constexpr int TOTAL_ENTRIES = 12;
  // Row pitch of the choice rows.
  static constexpr float LINE = 33.0f;

  // The screen's panel and the preview picture.
  static constexpr int PANEL_W = 960, PANEL_H = 500;
  static constexpr int TARG_W = 280, TARG_H = 320;
  // The hero stands at (150, 280) of the picture at scale 2.25, zoomed to
  // (170, 400) at 3.25 onto the head; our hero art is about 137 px tall at
  // scale 1, which those scales would push out of the picture's top, so
  // both are drawn at this fraction (the head shows whole, and fills the
  // picture when zoomed).
  static constexpr float PREVIEW_FIT = 0.7f;

  CreateCharacter();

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
  // The name is one the game offered (the default or the player's online
  // name): the first key typed replaces it rather than adding to it.
  bool nameSuggested = true;
  // The name as shown (rebuilt whenever `name` changes).
  std::string nameStr = DEFAULT_NAME;
  // The preview's equipment must be rebuilt.
  bool needsEquipmentUpdate = false;

  // The preview character ("hero" at the origin, playing "idle"), made by
  // the first SelectedUpdate; it stays without a body (exists false) while
  // the monster catalogue lacks "hero", but still takes its equipment.
  MadeOnUse<Character> createChar;
  // The preview picture, TARG_W x TARG_H, made by the first Prepare.
  MadeOnUse<RenderTarget2D> charTarg;

  // Back to the defaults: messy hair, skin 5, light-brown hair, the knight.
  // Body type, eyes, beard, beard colour and supplies keep their values (a
  // fresh record holds 0 for each: male, brown, no beard, black, none).
  // With a player its challenges are cleared too, and so is the challenge
  // picker's summary. The preview is marked for a rebuild.
  void Init(Player* p);
  // A picker opens (the choices as they are now become the ones to return
  // to) or closes with its choice kept.
  void ConfirmChange();
  // A picker is cancelled: every choice back to its value from before it
  // opened, including changes made by hovering.
  void CancelChange();
  void SetName(const std::string& text, bool suggested = false);
  // Lets the preview's cloth settle with one update of `updateTime`
  // seconds, so new clothes hang still at once (the class and supplies
  // pickers call it after a change).
  void SettleCloth(float updateTime);
  // Asks for the sheets the preview would need with `choice` set to each of
  // `values` (a picker's neighbours of its selection), so that moving to one
  // shows it at once instead of the last look while its sheets stream in.
  void RequestSheetsFor(int CreateCharacter::*choice, std::initializer_list<int> values);

  // The level entry `entry` opens: -1 for none (hair colour while bald,
  // beard colour without a beard, an entry out of range).
  int PickerFor(int entry) const;

  // Opens the entry's picker, or the venture-forth confirmation.
  void Select(Player* p, int idx) override;
  // Asks whether to give up creating.
  void Cancel(Player* p, int idx) override;
  // The preview: rebuilt equipment when asked, animation and cloth,
  // appearance; with a player its attributes, class nodes, level and
  // derived statistics follow the class.
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;
  // The text of the current choice of entry 0..9 (NAME .. SUPPLIES), ""
  // for another entry or a choice outside its catalogue.
  const std::string& ChoiceText(int entry) const;

  // Renders the preview picture (before the menu pass, outside any batch);
  // the device's target is restored afterwards.
  void Prepare(Player* p, GraphicsDevice* device);
  // Forgets the picture (with the device that holds it); the next Prepare
  // makes it again.
  void ReleaseTarg() { charTarg.ptr.reset(); }

  // The corner ornament mirrored into the four corners of `rect`.
  static void DrawOrnaments(const Rectangle& rect, float scale, float alpha);
  // The ornament's corner at `corner`, the flourish running right
  // (mirrorX: left) and down (mirrorY: up).
  static void DrawOrnament(Vector2 corner, float scale, float alpha, bool mirrorX, bool mirrorY);
  // The whole-pixel rectangle of `w` x `h` from `at` (the screens' boxes).
  static Rectangle RectAt(Vector2 at, float w, float h);
  // A line of the creation screens in one reused text builder.
  static std::u16string& LineText(std::string_view utf8);

 private:
  void EnsurePreview();
  void RebuildEquipment();
  // The looks (skin, hair, beard, eyes) chosen so far onto the preview.
  void ApplyLooks(CharEquipment& eq) const;
  void DrawItemGrid(Vector2 origin, float alpha);
  void DrawRows(Player* p, Vector2 origin, float alpha, float scale);
  void DrawChallenges(Player* p, Vector2 origin, float alpha, float scale);
};
