#pragma once
// The save-slot list (the load screen) and its two delete confirmations.
//
// The list shows the ten slots of Loaded::State().charSaveList in two columns of
// five, each existing slot with a live portrait of its character. While a
// storage job runs (or the slot scan the list waits for is not over) the
// screen takes no input and shows only its frame.
#include <string>

#include "content/LocStrings.h"
#include "menu/MenuLevel.h"

class CharSaveChar;

class CharListLevel : public MenuLevel {
 public:
  static constexpr int TOTAL_SLOTS = 10;
  static constexpr int SLOTS_PER_COLUMN = 5;
  // Names longer than this are cut to NAME_KEPT characters and "...".
  static constexpr int NAME_WHOLE = 10;
  static constexpr int NAME_KEPT = 9;
  // The UI string an unreadable slot shows (a damaged save or one of
  // another version).
  static constexpr int STR_UNREADABLE_SLOT = LocStrings::STR_ERR_STORE_CORRUPT;

  CharListLevel();

  // The portrait zoom, found by feedback while the portraits show.
  float scrollAdjust = 0;
  // scrollAdjust has been started from the projection.
  bool scrollAdjustSet = false;
  // The texts were built while the list was not ready: built again once
  // it is.
  bool textsStale = false;
  // The portraits were drawn in the last Draw (the zoom had settled).
  bool portraitsShown = false;

  // Rebuilds the ten entry texts from the list.
  void Init(Player* p);

  // The slot's entry in the list, or null.
  static CharSaveChar* Slot(int slot);
  // The list may be read: no storage job is running and the scan it waits
  // for is over.
  static bool ListReady();
  // A name as the list shows it: up to NAME_WHOLE characters whole, longer
  // ones cut to NAME_KEPT characters and "..." (characters, not bytes).
  static std::string ShortName(const std::string& name);
  // The new-game-plus mark of a playthrough: "" for the first, "NG+" for
  // the second, "NG+2", "NG+3" ... after that.
  static std::string NewGamePlusMark(int playthrough);

  // Slot `slot` may be loaded: it holds a save that did not die for good.
  static bool CanLoad(int slot);
  // Slot `slot` may be deleted: it holds a save or an unreadable file.
  static bool CanDelete(int slot);

  // The mouse over the cells (drawn on a destination `dest`), while this
  // level is current: a left click selects a cell or accepts the selected
  // one; a right click selects it and asks to delete it.
  void UpdateMouse(Player* p, const Rectangle& dest);

  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void Update(Player* p, int levelIdx, float frameTime) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;

 private:
  // The cell of slot i on the panel whose top-left is `panel`.
  static Rectangle CellRect(Vector2 panel, int i);
  void DrawSlots(Player* p, float alpha, Vector2 panel);
  void DrawPortraits(Vector2 panel);
};

// "Delete this character?" (first of two confirmations).
class DeleteCharYouSure : public MenuLevel {
 public:
  DeleteCharYouSure();
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;
};

// "Really delete?": yes queues the deletion and shows the slot empty at once.
class ReallyDeleteCharYouSure : public MenuLevel {
 public:
  ReallyDeleteCharYouSure();
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;
};
