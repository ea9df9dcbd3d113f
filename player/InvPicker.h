#pragma once
// The item grid of the inventory screen, opened in one of 28 list kinds: as
// an equipment picker, as a browser of one kind of item, or as the frame that
// hosts the pause menu and the bestiary (CATEGORY_MENU). Every player's
// inventory owns one. The texts of the item screens (`Content().strs`) are
// loaded content.
//
// Accepting an item places it into the equipment slot the inventory screen
// is picking (a picker kind) or opens the options level on it (a browser
// kind: use, equip, drop). The grid, the information panel, the description
// and the category strip are drawn by the static renderers of
// InvPickerDraw.cpp, which the shop and the smithy share.
#include <array>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hud/Text.h"
#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

class CharEquipment;
class InvLoot;
class LootDef;
class Player;
struct InvPickerContent;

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
  // Least room between two prompts of the strip, and kept free at its end.
  static constexpr float PROMPT_GAP = 24;
  static constexpr float PROMPT_MARGIN = 12;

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

  // Builds the item screens' texts (InvPickerContent::strs) in the current
  // language, after the UI strings are read.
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
  // Picking for a slot the hero wears or holds: the looks the listed items
  // would give it start streaming, so that the one chosen shows at once.
  void AskForListedLooks();
  // Whether list kind `kind` takes this item.
  static bool Lists(int kind, const InvLoot& loot);
  // The kinds that browse one sort of item (the inventory screen closes
  // them, not Cancel).
  static bool IsBrowser(int kind);
  // The prompt strip's places: prompt i wants place x[i] and is w[i] wide
  // at text size 1 (design units); each moves right past the one before
  // it with a gap, and when the last would pass `width` less a margin all
  // are drawn smaller. Fills x and returns the text size (at most `size`).
  static float PlacePrompts(std::span<float> x, std::span<const float> w, float width, float size);
  // The text shown by kind `kind` when its list is empty.
  static int GetEmptyString(int kind);

  // Which items of the options level an item of browser kind `kind` in
  // inventory slot `invIdx` offers (cancel always is).
  struct Options {
    bool use = false, equip = false, drop = false;
  };
  static Options GetOptions(int kind, const Player& p, int invIdx);

  // Puts inventory slot `invIdx` into the equipment slot the inventory
  // screen is picking (PlayerInv::selItem 0..25). Everything is checked
  // first and applied in one step: a failure leaves every slot as it was
  // and answers false.
  bool PlaceItem(int invIdx);
  // Clears what loadout `loadout` can no longer hold once `item` goes into
  // its slot `slot` (0 main hand, 1 off hand; the extra slot changes
  // nothing).
  static void ProcessLoadoutChange(CharEquipment& eq, int loadout, int slot, const LootDef& item);
  // Hands the selected item of a browser list to the inventory screen's
  // placing mode; false when the kind and item have none.
  bool InitPickMode();
  // Rebuilds the list on the same kind keeping the position, clamped to the
  // list (after a drop).
  void RebuildKeepingPosition();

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

  // What a list shows, for the shared renderers below. A list comes either
  // from inventory slots (`invItems`, the pickers) or from definitions with
  // their instances (`defs` and `instances`, the shop and the smithy).
  struct ListSource {
    const std::vector<int>* invItems = nullptr;
    const std::vector<const LootDef*>* defs = nullptr;
    const std::vector<InvLoot>* instances = nullptr;
    // The list kind (its empty text and its layout).
    int kind = CATEGORY_ALL;
    // The item the shown one is compared with instead of what is worn (the
    // smithy's item before an upgrade), null none.
    const InvLoot* compare = nullptr;
    // The shop's unit price of the shown item (the price line; -1 none),
    // drawn red when the player's gold falls short.
    int price = -1;
    bool priceShort = false;
    int Count() const;
    // Entry i as an instance (a definition-only entry as a fresh instance
    // kept in `scratch`), null outside the list.
    const InvLoot* Get(int i, InvLoot& scratch) const;
  };
  // The item grid: background, cells, highlights, pictures, equipped marks
  // and the mouse. `list` is the list's rectangle (screen pixels), `sel`
  // the selected position; returns the selected cell's corner.
  static Vector2 DrawList(const Rectangle& list, float alpha, const ListSource& src, float scroll, Player* p,
                          const std::vector<float>& highlights, int sel, float scale);
  // The information panel of entry `sel` on `page` (PAGE_STATS rows,
  // PAGE_INFO description) beside the list's rectangle.
  static void DrawItemInfo(const Rectangle& list, int sel, float alpha, Player* p, const ListSource& src, int page,
                           float scale);
  // The item's description from `at`, wrapped, cached in the definition and
  // scrolled by PlayerInv::descScroll (clamped here; a scroll bar when it
  // does not fit).
  static void DrawLootDesc(Player* p, const LootDef& def, Vector2 at, float line, float descStart, float size,
                           float alpha, float scale);
  // The category strip: icons of `categories` (item categories) between the
  // shoulder glyphs, the selected one framed; a click on an icon returns its
  // position in `categories`, else -1.
  static int DrawCategories(Player* p, const Rectangle& rect, float alpha, const std::vector<int>& categories,
                            int selected, int catScroll, float scale);

  // The grade of a scaling value: "S" (3 and above) .. "E", as a text
  // index (STRING_SCL_S .. STRING_SCL_E); STRING_SCL_N at 0 or less.
  static int GetGrade(float value);
  // Description layout: whether `lines` lines `line` px apart need the
  // scroll bar, and the largest scroll.
  static constexpr float DESC_VIEW_HEIGHT = 250;
  static float GetDescExcess(int lines, float line);
  // The description's lines: wrapped at WORD_WRAP characters, cached per
  // definition and language (InvPickerContent).
  static constexpr int WORD_WRAP = 26;
  static const std::vector<TextBuilder>& GetDescLines(const LootDef& def);
  // The current content's part: the wrapped descriptions.
  static InvPickerContent& Content();
  // A weapon that could be held in the off hand when the main weapon is
  // given (crossbow, flintlock, wand).
  static bool IsOffhandWeaponType(int type) { return type == 9 || type == 14 || type == 16; }

 private:
  // A list's keys: the description scroll, moving through the grid,
  // paging and Accept.
  void UpdateList(float frameTime);
  void Accept();
  // The picker's grid (the shared one) and its mouse hover and clicks.
  void DrawPickerList(float scale, const Rectangle& frame);
  // The information panel of the selected item on pages above the list.
  void DrawInfo(float scale, Rectangle rect);
};

// The item screens' part of the loaded content: each description wrapped, per
// definition and language, as drawn. It goes with the catalogue whose
// definitions it is keyed by (a catalogue is never edited while shown).
struct InvPickerContent {
  // The item screens' texts, built by Init from the loaded UI strings.
  std::array<TextBuilder, InvPicker::TOTAL_STRS> strs{};
  std::map<std::pair<const LootDef*, int>, std::vector<TextBuilder>> descLines;
  bool operator==(const InvPickerContent&) const = default;
};
