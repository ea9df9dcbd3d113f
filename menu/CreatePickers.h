#pragma once
// The pickers of character creation, children of the creation level.
//
// Each picker offers the entries of one catalogue; while the menus are idle
// it writes its selection into its choice of the creation level and keeps
// the preview fresh. Select keeps the choice (ConfirmChange), Cancel puts
// every choice back (CancelChange); both return to the creation level.
// Pickers draw themselves: lists, grids of 64 px cells five a row, the skin
// map and the name field. Hovering an entry selects it, a click accepts,
// a click outside the picker cancels.
#include <string>
#include <utility>
#include <vector>

#include "hud/Text.h"
#include "menu/CreateCharacter.h"
#include "menu/MenuLevel.h"
#include "platform/input/Input.h"

class CreatePicker : public MenuLevel {
 public:
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;

  // Writes the selection into the picker's choice (only while the menus
  // are idle and the selection is an entry); marks the preview's equipment
  // for a rebuild when the choice changes what the preview wears. True
  // when the choice changed.
  bool ApplySelection(Player* p);
  // The mouse over the picker: hovering an entry selects it, a click on an
  // entry queues accept, a click outside the picker queues cancel.
  void UpdateMouse(Player* p, float scale, const Rectangle& dest);

  // Entry i's box on the screen, and the box the whole picker covers.
  virtual Rectangle EntryRect(int i, float scale, const Rectangle& dest) const = 0;
  virtual Rectangle Bounds(float scale, const Rectangle& dest) const;
  // The entry under a screen point, -1 none.
  virtual int EntryAt(Vector2 point, float scale, const Rectangle& dest) const;
  // How many entries the catalogue offers, and entry i's name.
  virtual int EntryCount() const = 0;
  virtual std::string EntryName(int i) const = 0;

 protected:
  // `choice` is the creation level's field this picker edits (null: none).
  CreatePicker(int CreateCharacter::*choice, bool changesEquipment);
  // The entries follow the catalogue (built once it is loaded).
  void RefreshItems();
  // On the first idle frame after the picker opened, the selection is the
  // current choice again (a fade-in may have held the list on its first
  // entry).
  void SyncOnOpen(Player* p);
  virtual void DrawPicker(Player* p, float alpha, float scale, const Rectangle& dest) = 0;

  int CreateCharacter::*choice;
  // A change rebuilds the preview's equipment and settles its cloth.
  bool changesEquipment;
  bool synced = false;
  // Every option's look has been asked for since the picker opened.
  bool sheetsAsked = false;
};

// Rows of 36 px, 200 wide, from a corner placed by the picker.
class ListPicker : public CreatePicker {
 public:
  static constexpr float ROW = 36;
  static constexpr float WIDTH = 200;

  Rectangle EntryRect(int i, float scale, const Rectangle& dest) const override;

 protected:
  using CreatePicker::CreatePicker;
  // The first row's top-left corner, unscaled, from the destination's centre.
  virtual Vector2 Corner() const = 0;
  // Text squeeze, -1 none.
  virtual float MaxTextLength() const { return -1; }
  void DrawPicker(Player* p, float alpha, float scale, const Rectangle& dest) override;
};

// Cells of 64 px, five a row, from (centre x - 440, centre y - 168); the
// highlighted entry's name stands above the grid.
class GridPicker : public CreatePicker {
 public:
  static constexpr float CELL = 64;
  static inline const Vector2 CORNER{-440, -168};

  Rectangle EntryRect(int i, float scale, const Rectangle& dest) const override;

 protected:
  GridPicker(int CreateCharacter::*choice);
  void DrawPicker(Player* p, float alpha, float scale, const Rectangle& dest) override;
  // Entry i's picture in a cell centred at `centre`.
  virtual void DrawCell(const CreateCharacter& cc, int i, Vector2 centre, float alpha, float scale) const = 0;
  // The colour shown as a swatch in the cell's corner; false: none.
  virtual bool Swatch(int i, Color& color) const {
    (void)i, (void)color;
    return false;
  }
  // The head of the current skin (its sheet's cell 1, faint) centred in a
  // cell; returns where the head's parts are drawn.
  static Vector2 DrawHead(const CreateCharacter& cc, Vector2 centre, float alpha, float scale);
  // Cell `cell` of sheet `sheet` at the head's point, tinted.
  static void DrawPart(int sheet, int cell, Vector2 at, Color tint, float alpha, float scale);
};

class SelectClass : public ListPicker {
 public:
  SelectClass();
  int EntryCount() const override;
  std::string EntryName(int i) const override;

 protected:
  Vector2 Corner() const override { return {-288, -35}; }
};

// The skin map: a marker per skin at its map point, moved between by
// direction rather than as a list.
class SelectSkin : public CreatePicker {
 public:
  static constexpr float MAP_SIZE = 320;
  static inline const Vector2 CORNER{-440, -168};
  static constexpr Rectangle MAP_CELL{1728, 64, 320, 320};
  // A skin's marker is cell (MARKER_X + 64 (i mod 2), MARKER_Y), lit at
  // LIT_MARKER_Y; drawn at half size.
  static constexpr int MARKER_X = 1408;
  static constexpr int MARKER_Y = 64;
  static constexpr int LIT_MARKER_Y = 128;
  static constexpr float MARKER_SCALE = 0.5f;

  SelectSkin();
  void SelectedUpdate(Player* p, float frameTime) override;
  int EntryCount() const override;
  std::string EntryName(int i) const override;
  Rectangle EntryRect(int i, float scale, const Rectangle& dest) const override;
  Rectangle Bounds(float scale, const Rectangle& dest) const override;
  int EntryAt(Vector2 point, float scale, const Rectangle& dest) const override;

  // The skin reached from skin `from` going in `dir` (map pixels, y down):
  // among the others within 1 rad of the direction the lowest
  // 80 |angle| + distance, the first on a tie; `from` when none qualifies.
  static int Navigate(int from, Vector2 dir);

 protected:
  void DrawPicker(Player* p, float alpha, float scale, const Rectangle& dest) override;
};

class SelectHair : public GridPicker {
 public:
  SelectHair();
  int EntryCount() const override;
  std::string EntryName(int i) const override;

 protected:
  void DrawCell(const CreateCharacter& cc, int i, Vector2 centre, float alpha, float scale) const override;
};

// The hair colours (beards take the same list), each with its swatch.
class ColorGrid : public GridPicker {
 public:
  int EntryCount() const override;
  std::string EntryName(int i) const override;

 protected:
  using GridPicker::GridPicker;
  bool Swatch(int i, Color& color) const override;
};

class SelectHairColor : public ColorGrid {
 public:
  SelectHairColor();

 protected:
  void DrawCell(const CreateCharacter& cc, int i, Vector2 centre, float alpha, float scale) const override;
};

class SelectEyeColor : public GridPicker {
 public:
  SelectEyeColor();
  int EntryCount() const override;
  std::string EntryName(int i) const override;

 protected:
  void DrawCell(const CreateCharacter& cc, int i, Vector2 centre, float alpha, float scale) const override;
  bool Swatch(int i, Color& color) const override;
};

class SelectSkinClass : public ListPicker {
 public:
  SelectSkinClass();
  int EntryCount() const override;
  std::string EntryName(int i) const override;

 protected:
  Vector2 Corner() const override { return {-288, -134}; }
};

// The name field: typing edits the creation level's name, Enter returns.
class SelectName : public CreatePicker {
 public:
  static inline const Vector2 CORNER{-288, -167};
  static constexpr float FIELD_WIDTH = 200, FIELD_HEIGHT = 36;

  SelectName();
  void SelectedUpdate(Player* p, float frameTime) override;
  int EntryCount() const override { return 1; }
  std::string EntryName(int i) const override;
  Rectangle EntryRect(int i, float scale, const Rectangle& dest) const override;

 protected:
  void DrawPicker(Player* p, float alpha, float scale, const Rectangle& dest) override;

 private:
  // The keyboard as of the last frame the field was current.
  KeyboardState lastKeys{};
};

class SelectBeard : public GridPicker {
 public:
  SelectBeard();
  int EntryCount() const override;
  std::string EntryName(int i) const override;

 protected:
  void DrawCell(const CreateCharacter& cc, int i, Vector2 centre, float alpha, float scale) const override;
};

class SelectBeardColor : public ColorGrid {
 public:
  SelectBeardColor();

 protected:
  void DrawCell(const CreateCharacter& cc, int i, Vector2 centre, float alpha, float scale) const override;
};

class SelectSupplies : public ListPicker {
 public:
  SelectSupplies();
  int EntryCount() const override;
  std::string EntryName(int i) const override;

 protected:
  // The list ends at centre y + 166.
  Vector2 Corner() const override;
  float MaxTextLength() const override { return 185; }
};

// The challenges: every option of every category, toggled with at most one
// active per category, and the summary the creation level shows. It edits
// no creation choice: Select toggles and stays, Cancel keeps the toggles.
class SelectChallenge : public CreatePicker {
 public:
  static constexpr float ROW = 36;
  static constexpr float WIDTH = 252;
  // The creation level's challenges box, from the destination's centre
  // (the list ends at its top).
  static inline const Vector2 BOX_CORNER{208, 100};
  static constexpr int SUMMARY_WRAP = 20;
  static constexpr size_t SUMMARY_LINES = 3;

  SelectChallenge();
  // Lists every option of every category in category order, and builds the
  // summary.
  void Init(Player* p);
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  int EntryCount() const override { return static_cast<int>(entries.size()); }
  std::string EntryName(int i) const override;
  Rectangle EntryRect(int i, float scale, const Rectangle& dest) const override;

  // The active challenges' names joined by " / " (UI string 422 with none).
  void BuildSummary(const Player* p);
  // `text` wrapped at 20 characters, cut to three lines of which the third
  // ends in "..." when there were more.
  static std::vector<TextBuilder> WrapSummary(const TextBuilder& text);

  // (category, option) of each entry.
  std::vector<std::pair<int, int>> entries;
  // The summary lines the creation level draws in its challenges box
  // (cleared when creation starts over).
  std::vector<TextBuilder> summary;
  // Any challenge is active (the summary is drawn lit).
  bool anyActive = false;

 protected:
  void DrawPicker(Player* p, float alpha, float scale, const Rectangle& dest) override;

 private:
  std::vector<std::string> names;
};
