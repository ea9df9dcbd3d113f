#pragma once
// The item grid of the inventory screen, opened in one of 28 list kinds: as
// an equipment picker, as a browser of one kind of item, or as the frame that
// hosts the pause menu and the bestiary (CATEGORY_MENU). Every player's
// inventory owns one. The texts of the item screens (`strs`) live here too.
//
// Built so far: opening, closing and fading, the lists of every kind with
// their grid of pictures and the moves through it, the menu frame with its
// prompt strip and the cancel rules. A list's information panel, mouse
// hover and accepting an item come with the item screens.
#include <array>
#include <vector>

#include "hud/Text.h"
#include "platform/math/Rectangle.h"

class InvLoot;
class Player;

class InvPicker {
 public:
  // List kinds.
  static constexpr int CATEGORY_HELM = 0;
  static constexpr int CATEGORY_ARMOR = 1;
  static constexpr int CATEGORY_GLOVES = 2;
  static constexpr int CATEGORY_BOOTS = 3;
  static constexpr int CATEGORY_WEAPON = 4;
  static constexpr int CATEGORY_SHIELD = 5;
  static constexpr int CATEGORY_CONSUMABLE = 6;
  static constexpr int CATEGORY_BLACKSMITH = 7;
  static constexpr int CATEGORY_KEYS = 8;
  static constexpr int CATEGORY_SPELLS = 9;
  static constexpr int CATEGORY_ARROWS = 10;
  static constexpr int CATEGORY_RINGS = 11;
  static constexpr int CATEGORY_USABLE = 12;
  static constexpr int CATEGORY_ALL = 13;
  static constexpr int CATEGORY_OFFERINGS = 14;
  static constexpr int CATEGORY_INCANTATIONS = 15;
  static constexpr int CATEGORY_CHARMS = 16;
  static constexpr int CATEGORY_TRANSMUTATION = 17;
  static constexpr int CATEGORY_RUNES = 18;
  static constexpr int CATEGORY_BOLTS = 19;
  static constexpr int CATEGORY_BULLETS = 20;
  static constexpr int CATEGORY_USABLE_CONSUMABLES = 21;
  static constexpr int CATEGORY_SHIELD_OR_BULLETS = 22;
  static constexpr int CATEGORY_LOADOUT_ITEMS = 23;
  static constexpr int CATEGORY_ALL_ARMOR = 24;
  static constexpr int CATEGORY_MAGIC = 25;
  static constexpr int CATEGORY_MENU = 26;
  static constexpr int CATEGORY_ALL_RINGS = 27;
  static constexpr int TOTAL_KINDS = 28;

  static constexpr int PAGE_LIST = 0;
  static constexpr int PAGE_STATS = 1;
  static constexpr int PAGE_INFO = 2;
  static constexpr int PAGE_UPGRADES = 3;
  static constexpr int TOTAL_PAGES = 3;

  // Fade speed per second.
  static constexpr float FADE_SPEED = 10;
  // The item grid: columns, the cell pitch and the visible height (px at
  // scale 1).
  static constexpr int COLUMNS = 4;
  static constexpr float CELL = 56;
  static constexpr float VIEW_HEIGHT = 280;
  // The top of the frame left to the inventory screen's category heading,
  // and the prompt strip's height and gap below the frame.
  static constexpr float HEADING_HEIGHT = 36;
  static constexpr float STRIP_HEIGHT = 50;
  static constexpr float STRIP_GAP = 5;

  // The texts of the item screens, by the indices below.
  enum StringIdx {
    STRING_SHIELD_REDUC, STRING_SHIELD_DEFLECT, STRING_SHIELD_PHYS, STRING_SHIELD_FIRE, STRING_SHIELD_LIT,
    STRING_SHIELD_POISON, STRING_SHIELD_BLADED, STRING_SHIELD_HOLY, STRING_SHIELD_DARK,
    STRING_ARMOR_PHYS, STRING_ARMOR_FIRE, STRING_ARMOR_LIT, STRING_ARMOR_BLADED, STRING_ARMOR_POISON,
    STRING_ARMOR_HOLY, STRING_ARMOR_DARK, STRING_ARMOR_POISE,
    STRING_WEAP_ATTACK, STRING_WEAP_SCL_STR, STRING_WEAP_SCL_DEX, STRING_WEAP_SCL_MAG, STRING_WEAP_SCL_WIS,
    STRING_WEAP_FIRE, STRING_WEAP_LIT, STRING_WEAP_POISON, STRING_WEAP_FROST, STRING_WEAP_HOLY, STRING_WEAP_DARK,
    STRING_WEIGHT, STRING_DURABILITY,
    STRING_SCL_S, STRING_SCL_A, STRING_SCL_B, STRING_SCL_C, STRING_SCL_D, STRING_SCL_E, STRING_SCL_N,
    STRING_REQ_STR, STRING_REQ_DEX, STRING_REQ_MAG, STRING_REQ_WIS, STRING_S_REQ_STR, STRING_S_REQ_DEX,
    STRING_S_REQ_MAG, STRING_S_REQ_WIS,
    STRING_WEAP_SPARK, STRING_WEAP_NATURAL, STRING_WEAP_MAGIC, STRING_TENDENCY_PHYSICAL, STRING_TENDENCY_NATURAL,
    STRING_TENDENCY_SPARK, STRING_TENDENCY_MAGIC,
    STRING_VESK, STRING_TENDENCY, STRING_SLASH,
    STRING_ELEMENTAL_NONE, STRING_ELEMENTAL_FIRE, STRING_ELEMENTAL_LIGHTNING, STRING_ELEMENTAL_FROST,
    STRING_ELEMENTAL_POISON, STRING_ELEMENTAL_HOLY, STRING_ELEMENTAL_DARK, STRING_ELEMENTAL,
    STRING_O_PAREN, STRING_C_PAREN, STRING_POWER,
    STRING_POWER_NAT_BUFF, STRING_POWER_NAT_RAIN, STRING_POWER_NAT_NOVA, STRING_POWER_SPARK_BUFF,
    STRING_POWER_SPARK_WAVE, STRING_POWER_SPARK_BOLT, STRING_POWER_MAGIC_BUFF, STRING_POWER_MAGIC_HEAL,
    STRING_POWER_MAGIC_PILLAR, STRING_POWER_MAGIC_COIL,
    STRING_REQ_FORT, STRING_NO_MATERIAL, STRING_NO_KEYS,
    STRING_SELECT, STRING_UNEQUIP, STRING_INFO, STRING_CLOSE, STRING_DESCRIPTION, STRING_EQUIP,
    STRING_NO_WEAPONS, STRING_NO_SHIELDS, STRING_NO_HELMS, STRING_NO_ARMOR, STRING_NO_GLOVES, STRING_NO_BOOTS,
    STRING_NO_ARROWS, STRING_NO_RINGS, STRING_NO_CONSUMABLES, STRING_NO_SPELLS,
    STRING_BUY, STRING_MAGIC_COST, STRING_NO_OFFERINGS, STRING_CONFIRM, STRING_CANCEL, STRING_TRANSMUTE,
    STRING_TRAVEL, STRING_VISITS, STRING_NO_TRANSMUTE, STRING_UPGRADE,
    STRING_REQ_WEAP_TYPE_DAGGER, STRING_REQ_WEAP_TYPE_SWORD, STRING_REQ_WEAP_TYPE_HAMMER, STRING_REQ_WEAP_TYPE_AXE,
    STRING_REQ_WEAP_TYPE_SPEAR, STRING_REQ_WEAP_TYPE_HALBERD, STRING_REQ_WEAP_TYPE_GREATSWORD,
    STRING_REQ_WEAP_TYPE_GREATHAMMER, STRING_REQ_WEAP_TYPE_BOW, STRING_REQ_WEAP_TYPE_CROSSBOW,
    STRING_REQ_WEAP_TYPE_STAFF, STRING_REQ_WEAP_TYPE_WHIP, STRING_REQ_WEAP_TYPE_GREATAXE,
    STRING_REQ_WEAP_TYPE_POLEAXE, STRING_REQ_WEAP_TYPE_FLINTLOCK, STRING_REQ_WEAP_TYPE_TORCH,
    STRING_REQ_WEAP_TYPE_WAND,
    STRING_REQ_WEAP_TYPE_UNUSED_1, STRING_REQ_WEAP_TYPE_UNUSED_2, STRING_REQ_WEAP_TYPE_UNUSED_3,
    STRING_REQ_WEAP_TYPE_UNUSED_4, STRING_REQ_WEAP_TYPE_UNUSED_5, STRING_REQ_WEAP_TYPE_UNUSED_6,
    STRING_REQ_WEAP_TYPE_UNUSED_7, STRING_REQ_WEAP_TYPE_UNUSED_8,
    STRING_CLASS, STRING_MAGIC_CLASS, STRING_PRAYER_CLASS,
    STRING_SHIELD_BUCKLER, STRING_SHIELD_HEATER, STRING_SHIELD_KITE, STRING_SHIELD_TOWER,
    STRING_ARMOR, STRING_NO_CHARMS, STRING_NO_BOLTS, STRING_NO_STOCK, STRING_TURN_IN, STRING_NO_RUNES,
    STRING_L3_PERCENT, STRING_LIGHT_ARMOR, STRING_R1_INFO, STRING_R1_STATS, STRING_DELETE, STRING_SELL,
    STRING_INVENTORY, STRING_BESTIARY, STRING_MENU, STRING_NO_BULLETS, STRING_1H, STRING_2H,
    STRING_TOGGLE_1H_2H, STRING_PEARL_UPGRADE, STRING_REMOVE, STRING_OWNED, STRING_NO_INCANTATIONS,
    STRING_A_INVENTORY,
    TOTAL_STRS
  };
  static_assert(STRING_NO_MATERIAL == 77 && STRING_SELECT == 79 && STRING_NO_WEAPONS == 85 &&
                STRING_REQ_WEAP_TYPE_DAGGER == 105 && STRING_CLASS == 130 && STRING_ARMOR == 137 &&
                STRING_A_INVENTORY == 160 && TOTAL_STRS == 161);

  // Built once by Init after the UI strings are read.
  static inline std::array<TextBuilder, TOTAL_STRS> strs{};
  // Builds `strs` in the current language.
  static void Init();

  Player* p = nullptr;
  bool active = false;
  float alpha = 0;
  // The list kind.
  int category = 0;
  // Inventory slots listed, in slot order, and their highlights.
  std::vector<int> items;
  std::vector<float> itemAlpha;
  float scroll = 0;
  // Position in the list.
  int selItem = 0;
  int page = PAGE_INFO;
  // The inventory slot handed to the inventory screen's placing mode.
  int pickModeInvIdx = -1;

  // Opens on kind `kind` with the item in inventory slot invIdx (-1 none)
  // preselected.
  void Activate(int kind, int invIdx);
  void Activate(int kind, const InvLoot* item);
  // Hides the picker; it fades out.
  void Close() { active = false; }
  // Lists every inventory item kind `category` takes; the last item with the
  // category and catalogue index of `item` becomes the selection.
  void CreateList(const InvLoot* item);
  // Whether list kind `kind` takes this item.
  static bool Lists(int kind, const InvLoot& loot);
  // The kinds that browse one sort of item (the inventory screen closes
  // them, not Cancel).
  static bool IsBrowser(int kind);
  // The text shown by kind `kind` when its list is empty.
  static int GetEmptyString(int kind);

  int GetItemCount() const { return static_cast<int>(items.size()); }
  // The inventory slot under the cursor, -1 when closed or off the list.
  int GetSelectedInvIdx() const;
  const InvLoot* GetSelectedLoot() const;

  // Each frame, from the inventory screen.
  void Update(float frameTime);
  // The frame within `rect` (screen pixels), its contents and the prompt
  // strip, at the HUD's scale.
  void Draw(float scale, Rectangle rect);
  // The frame's rectangle for a given inventory panel: shifted right as it
  // fades, its top left to the heading, grown on the controls page.
  Rectangle GetFrameRect(float scale, Rectangle rect) const;

 private:
  // A list's keys: the description scroll, moving through the grid.
  void UpdateList(float frameTime);
  // The item grid of a list, or its empty text.
  void DrawList(float scale, const Rectangle& frame);
};
