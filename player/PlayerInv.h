#pragma once
// A player's inventory: a fixed table of item instances that the
// character's equipment slots refer to by index, the rules for adding,
// stacking and consuming items, the effects of using a consumable and the
// quick selection of the use slots, and the inventory screen: its equipment
// page, category heading and menu page (PlayerInvScreen.cpp).
#include <array>
#include <string>
#include <string_view>

#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"
#include "player/InvPicker.h"

class BinaryReader;
class BinaryWriter;
class Character;
class CharEquipment;
class LootDef;
class Player;
class PlayerStats;
struct EquippedLoot;

// One item instance of an inventory slot; empty while catalogIdx is -1.
class InvLoot {
 public:
  static constexpr int ELEMENTAL_NONE = 0;
  static constexpr int ELEMENTAL_FIRE = 1;
  static constexpr int ELEMENTAL_LIGHTNING = 2;
  static constexpr int ELEMENTAL_POISON = 3;
  static constexpr int ELEMENTAL_FROST = 4;
  static constexpr int ELEMENTAL_HOLY = 5;
  static constexpr int ELEMENTAL_DARK = 6;
  static constexpr int UPGRADE_MAX = 7;

  std::string name;
  int category = 0;
  int catalogIdx = -1;
  int count = 0;
  float durability = 0;
  int upgrade = 0;
  int elemental = 0;
  // The creed that issued this creed-loadout item, 0 none.
  int ivrenholdConsumableCreed = 0;
  // Display marker: the item sits in one of the character's slots.
  bool equipped = false;
  // The display name, built by GetName.
  std::string title;
  bool operator==(const InvLoot&) const = default;

  bool Empty() const { return catalogIdx < 0; }
  // Resolves item id `id` in the catalogue: upgrade 0, the definition's
  // durability, count 1. An unknown id is logged and leaves the instance
  // empty (catalogIdx -1).
  void InitFromName(std::string_view id);
  // Finds the first definition of that id, searching the categories in
  // order; an unknown id logs "Can't find loot: <id>" and leaves catalogIdx
  // at -1.
  void SetIndex(std::string_view id);
  void Clear() { *this = InvLoot(); }
  // Id, durability, count, creed, upgrade, enchantment and marker, resolved
  // again by id.
  void CopyFrom(const InvLoot& other);
  // The definition in the item catalogue, null when out of range.
  const LootDef* GetDef() const;
  static int GetUpgradeMax() { return UPGRADE_MAX; }
  // The localised title with the upgrade numeral (" I" .. " VII").
  const std::string& GetName();
  // Item value `value` (an index into the definition's values): weapons
  // answer their attack (halved for an elemental weapon, which also answers
  // its own element's damage), armour and shields their values (shields at
  // most 100), x upgradeFac per upgrade level; other items 0.
  float GetValue(int value, const Player* p) const;
  // Weapons: the value scaled by the player's attributes, as if
  // `replaceLoot` were worn; other items GetValue.
  float GetScaledValue(int value, const Player* p, const PlayerStats* stats, bool twoHanded,
                       const InvLoot* replaceLoot = nullptr) const;
  // One stored item: id, durability, count, category, upgrade, enchantment,
  // creed. Read throws DataError naming a category, upgrade or enchantment
  // out of range; an id that is unknown or lies outside the stored category
  // reads as an empty instance.
  void Write(BinaryWriter& w) const;
  void Read(BinaryReader& r);
};

class PlayerInv {
 public:
  static constexpr int TOTAL_INVENTORY = 1024;
  // Items that count against the room: at most this many slots in use.
  static constexpr int COUNTED_LIMIT = TOTAL_INVENTORY - 50;
  static constexpr int STACK_LIMIT = 99;
  static constexpr int AMMO_STACK_LIMIT = 999;
  // The ring of use slots the d-pad steps through: 6 consumables, then 6
  // incantations.
  static constexpr int USE_RING = 12;
  // Seconds the use picker shows after a quick selection step.
  static constexpr float USE_PICKER_TIME = 3.0f;

  // The player owning this inventory (set by Player).
  Player* owner = nullptr;

  // Screen categories: the equipment page, the eight item lists of the
  // heading row, and the menu page (pause menu and bestiary).
  static constexpr int CATEGORY_EQUIP = 0;
  static constexpr int CATEGORY_CONSUMABLES = 1;
  static constexpr int CATEGORY_MAGIC = 2;
  static constexpr int CATEGORY_ARMOR = 3;
  static constexpr int CATEGORY_WEAPONS = 4;
  static constexpr int CATEGORY_RINGS = 5;
  static constexpr int CATEGORY_KEYS = 6;
  static constexpr int CATEGORY_BLACKSMITH = 7;
  static constexpr int CATEGORY_RUNES = 8;
  static constexpr int CATEGORY_SETTINGS = 9;
  static constexpr int CATEGORY_MENU = CATEGORY_SETTINGS;
  static constexpr int TOTAL_CATEGORIES = 10;

  // Equipment-page items.
  static constexpr int ITEM_HELM = 0;
  static constexpr int ITEM_ARMOR = 1;
  static constexpr int ITEM_GLOVES = 2;
  static constexpr int ITEM_BOOTS = 3;
  static constexpr int ITEM_LOADOUT_1_1 = 4;
  static constexpr int ITEM_LOADOUT_1_2 = 5;
  static constexpr int ITEM_LOADOUT_1_3 = 6;
  static constexpr int ITEM_LOADOUT_2_1 = 7;
  static constexpr int ITEM_LOADOUT_2_2 = 8;
  static constexpr int ITEM_LOADOUT_2_3 = 9;
  static constexpr int ITEM_CONSUMABLE_1 = 10;
  static constexpr int ITEM_CONSUMABLE_6 = 15;
  static constexpr int ITEM_RING_1 = 16;
  static constexpr int ITEM_RING_4 = 19;
  static constexpr int ITEM_INCANTATION_1 = 20;
  static constexpr int ITEM_INCANTATION_6 = 25;
  static constexpr int ITEM_MENU_INVENTORY = 26;
  static constexpr int ITEM_MENU_BESTIARY = 27;
  static constexpr int ITEM_MENU_SETTINGS = 28;
  static constexpr int TOTAL_ITEMS = 29;

  // Pick modes (the placing of an item chosen in a list).
  static constexpr int PICK_NONE = 0;
  static constexpr int PICK_HELM = 1;
  static constexpr int PICK_ARMOR = 2;
  static constexpr int PICK_BOOTS = 3;
  static constexpr int PICK_GLOVES = 4;
  static constexpr int PICK_WEAPON = 5;
  static constexpr int PICK_SHIELD = 6;
  static constexpr int PICK_CHARM = 7;
  static constexpr int PICK_ARROWS = 8;
  static constexpr int PICK_SPELLS = 9;
  static constexpr int PICK_INCANTATION = 10;
  static constexpr int PICK_CONSUMABLE = 11;
  static constexpr int PICK_RING = 12;
  static constexpr int PICK_OFFHAND = 13;
  static constexpr int PICK_LOADOUT_ITEM = 14;

  // The cursor's step on the equipment page (grid units) and its bounds.
  static constexpr float CURSOR_STEP = 1.25f;
  static constexpr float CURSOR_MAX_COLUMN = 9;
  static constexpr float CURSOR_MIN_ROW = -1;
  static constexpr float CURSOR_MAX_ROW = 4;
  // The screen's panel and help strip (times the HUD scale), the heading's
  // height and the spacing of its icons.
  static constexpr float PANEL_WIDTH = 520;
  static constexpr float PANEL_HEIGHT = 400;
  static constexpr float HELP_HEIGHT = 50;
  static constexpr float HEADING_HEIGHT = 36;
  static constexpr float HEADING_SPACING = 50;
  // Fade speed per second of the screen and its highlights.
  static constexpr float FADE_SPEED = 10;

  // The inventory screen is open, and its fade.
  bool active = false;
  float alpha = 0;
  // The category shown (0..9), the pick mode (0 none) and the categories'
  // fades.
  int selCategory = 0;
  int pickMode = 0;
  std::array<float, TOTAL_CATEGORIES> catAlpha{};
  // The equipment-page item selected (0..28) and the items' highlights.
  int selItem = 0;
  std::array<float, TOTAL_ITEMS> itemAlpha{};
  // Screen position of the selected list entry (places the options box).
  Vector2 selVector{};
  // The item description's scroll (px).
  float descScroll = 0;
  // The item lists and the menu frame.
  InvPicker invPicker;
  // The equipped markers are recomputed on the next update.
  bool needsRefreshEquipped = false;
  // Quick selection: how long the use picker still shows, and the HUD's
  // slide (-1 left, 1 right) of the last step.
  float usePickerFrame = 0;
  int useSlide = 0;
  std::array<InvLoot, TOTAL_INVENTORY> inventory{};

  // Adds `count` of the item: consumables and materials stack onto the first
  // stack of the same item (no cap here: callers check HasRoom where a limit
  // matters); anything else takes the first empty slot, refused (-1) when
  // the item counts against the room and COUNTED_LIMIT slots are in use.
  // Equipment slots still pointing at the slot taken are cleared; with
  // autoSelect a usable consumable goes into the first free consumable slot.
  // Returns the slot, or -1.
  int Add(const InvLoot& loot, bool autoSelect, int count);
  // The slot of an instance of the same weapon, shield or armour, else -1.
  int Match(const InvLoot& loot) const;
  // Whether `count` more of the item fit under the stack limit (99; 999 for
  // arrows, bolts and shot).
  bool HasRoom(const InvLoot& loot, int count) const;
  // One unit off slot idx; true when that emptied the slot. A creed-loadout
  // item stays at 0 unless removeIvrenholdItems; an emptied slot clears the
  // first consumable slot of c pointing at it.
  bool RemoveConsumable(int idx, Character* c, bool removeIvrenholdItems);
  // One unit off the first stack of this item, emptying it at 0; false when
  // there is none.
  bool UseMaterialDef(int category, int catalogIdx);
  int GetMaterialDefCount(int category, int catalogIdx) const;
  // Pearls held (dice excluded) and paying with them from one stack that
  // holds enough.
  int GetBlackPearlCount() const;
  int GetGrayPearlCount() const;
  bool UseBlackPearl(int count);
  bool UseGrayPearl(int count);
  bool HasKey(std::string_view id) const;
  // The key's localised title, "" when not held.
  std::string GetKeyName(std::string_view id) const;
  // Empties every key slot (a new playthrough).
  void RemoveKeys();
  bool HasInvItem(std::string_view id) const;
  // The creed of the selected idol when the player has joined it, else -1.
  int GetEquippedCreed(const Character& c) const;
  // The selected dark weapon buff's flags while c stands in a shrine with no
  // desecration running, else -1.
  int GetEquippedCreedusable(const Character& c) const;
  // The flags of the first idol in any consumable slot, else -1.
  int GetSlottedCreed(const Character& c) const;
  // Steps the selected consumable slot forward (wrapping over six) until a
  // filled one, at most six steps.
  void SelectNextConsumable(CharEquipment& eq) const;
  // Whether an equipment slot holds an item of this inventory: its
  // catalogue index is set and its inventory slot is not empty. A slot
  // left pointing at an emptied inventory slot reads as empty.
  bool Holds(const EquippedLoot& e) const;
  // The owner's rune flags from the runes held (shared in co-op); `newItem`
  // is the item just added: holding exactly one rune then awards
  // achievement 25, exactly five achievement 26. Returns the achievement
  // awarded, -1 none.
  int UpdateRunes(const InvLoot* newItem);
  // The owner's rune flags from its own inventory alone: no other player is
  // touched (a save-slot scan reads into players that are not in the game).
  void UpdateOwnRunes();
  // Uses the current consumable of c (its use animation fired).
  void FireUseItem(Character& c);
  // Throws the current consumable of c from `loc` along `straj`.
  void FireUseItem(Character& c, Vector2 loc, Vector2 straj);
  // Quick selection while the screen is closed: d-pad up, left and right.
  void NavigateConsumables(Character& c);
  // The equipped markers are recomputed on the next update.
  void RefreshEquipped() { needsRefreshEquipped = true; }
  void UpdateEquipped();
  // The markers from `eq` instead of the owner's character.
  void UpdateEquipped(const CharEquipment& eq);
  // Opens the screen on the equipment page with no pick mode, no list and
  // every category fade at 0.
  void Open() {
    active = true;
    selCategory = CATEGORY_EQUIP;
    pickMode = PICK_NONE;
    catAlpha.fill(0);
    invPicker.Close();
  }
  // Once per frame: the equipped marks refreshed when asked, the use
  // picker's clock, the picker, and the screen: while open its fade-in and
  // keys (the category keys, Cancel, the cursor, the heading's mouse clicks,
  // Accept on the menu items); while closed its fade-out and, with the talk
  // box closed too, the quick selection of the use slots.
  void Update(float frameTime);
  // The screen while it shows, at the HUD's scale (in a begun alpha batch).
  void Draw(Player& p, float scale);
  // The heading row within `rect`: the shoulder glyphs when a gamepad is in
  // use and the icons of categories 1..8.
  void DrawCategoryHeading(const Rectangle& rect, float alpha, float scale);
  // Runs when the category changed: opens its list, the pause menu
  // (settings) or nothing (the equipment page).
  void InitCategory();

  // The equipment page's layout: item `item`'s grid point (column, row),
  // the item nearest to a point (the sum of the column and row distances,
  // the lower id on a tie), and the item the cursor reaches from item
  // `from` moving by (dx, dy) steps.
  static Vector2 GetItemGridPoint(int item);
  static int GetNearestItem(Vector2 point);
  static int GetCursorTarget(int from, int dx, int dy);
  // The screen's panel (centred) and the click box of heading icon
  // `category` (1..8) in a heading row `rect`, in screen pixels.
  static Rectangle GetPanelRect(float scale);
  static Rectangle GetHeadingIconRect(const Rectangle& rect, int category, float scale);
  // Empties every slot.
  void Reset() { inventory.fill(InvLoot()); }
  // Deep copy, then runes recomputed.
  void CopyFrom(const PlayerInv& other);
  // 1024 entries: present (bool), then the item. Read replaces the
  // inventory only when the whole block reads; then the owner's own runes
  // are recomputed and the markers cleared (the save record marks them from
  // the equipment it reads).
  void Write(BinaryWriter& w) const;
  void Read(BinaryReader& r);
  // The item in slot idx, null when idx is out of range or the slot empty.
  InvLoot* GetLoot(int idx);
  const InvLoot* GetLoot(int idx) const;

 private:
  // Applies a consumable; false when it is not used up.
  bool ApplyItem(Character& c, const LootDef& def);
  // The open screen's keys.
  void UpdateScreen(Character& c, float frameTime);
  // The placing of an item handed back by the picker (pickMode set): the
  // slot keys, Accept and Cancel.
  void UpdatePickMode(Character& c);
  // Y on the selected equipment-page item: unequips it, or on an empty
  // off hand of a sword-and-shield loadout takes up a one-handed shield.
  void YAction(Character& c);
  // Accept on a menu item: the bestiary or the pause menu in the frame.
  void OpenMenuLevel(int level);
  void DrawEquipPage(Player& p, const Rectangle& rect, float scale);
  void DrawHelpStrip(Player& p, const Rectangle& rect, float scale);

  // Takes one unit of inventory slot `slot` (-1: none) after a use, clears
  // the usable picker's item and, when the selected use slot emptied, selects
  // the next filled one.
  void UseUpItem(Character& c, int slot);
};
