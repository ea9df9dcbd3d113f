#pragma once
// The interface atlas and its drawing primitives: nine-slice panels in five
// styles, flat bars and status bars, icons, creed marks, currency icons,
// arrows, crosses, item images, status icons, the count picker's arrows and
// the short button-glyph texts that panels print.
//
// Everything draws into the shared sprite batch that the caller has begun
// (the status bars end it for their additive glow and begin it again
// alpha-blended). Main thread only, after `loaded`.
#include <array>
#include <atomic>

#include "hud/Text.h"
#include "platform/math/Color.h"
#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

class Character;
class ContentManager;
class InvLoot;
class Player;
class Texture2D;

// What InterfaceRender::Init loads. Init runs on the loader thread and sets
// `loaded` last (release); the main thread reads the sheets only after it
// sees it set. The content manager owns the sheets.
struct InterfaceRenderState {
  // The sheets; null until Init (tests may set them directly).
  Texture2D* interfaceTex = nullptr;
  Texture2D* itemsTex = nullptr;
  Texture2D* fastTravelTex = nullptr;
  std::array<Texture2D*, 2> controlsTex{};
  // Set (release) once the interface atlas and its sheets are loaded.
  std::atomic<bool> loaded{false};
};

class InterfaceRender {
 public:
  static constexpr int ICON_HELM = 0;
  static constexpr int ICON_ARMOR = 1;
  static constexpr int ICON_GLOVES = 2;
  static constexpr int ICON_BOOTS = 3;
  static constexpr int ICON_SWORD = 4;
  static constexpr int ICON_SHIELD = 5;
  static constexpr int ICON_MAGIC = 6;
  static constexpr int ICON_CONSUMABLE = 7;
  static constexpr int ICON_PLAYER = 8;
  static constexpr int ICON_KEY = 9;
  static constexpr int ICON_BLACKSMITH = 10;
  static constexpr int ICON_SETTINGS = 11;
  static constexpr int ICON_EQUIP = 12;
  static constexpr int ICON_ATTACK = 13;
  static constexpr int ICON_DEFEND = 14;
  static constexpr int ICON_DURABILITY = 15;
  static constexpr int ICON_RING = 16;
  static constexpr int ICON_ARROW = 17;
  static constexpr int ICON_STATS_MAIN = 18;
  static constexpr int ICON_STATS_DEF = 19;
  static constexpr int ICON_BESTIARY = 21;
  static constexpr int ICON_STATS_CREED = 24;
  static constexpr int ICON_CIRCLE = 25;
  static constexpr int ICON_CREED = 51;
  static constexpr int ICON_ONE_HANDED = 64;
  static constexpr int ICON_TWO_HANDED = 77;

  static constexpr int HALF_X = 0;
  static constexpr int FULL_X = 1;

  static constexpr int ARROW_LEFT = 0;
  static constexpr int ARROW_RIGHT = 1;
  static constexpr int ARROW_UP = 2;
  static constexpr int ARROW_DOWN = 3;

  static constexpr int STAT_SPEEDUP = 0;
  static constexpr int STAT_POISON_FORE = 1;
  static constexpr int STAT_POISON_BG = 2;
  static constexpr int STAT_ITEM_FIND = 3;
  static constexpr int STAT_HEALING = 4;
  static constexpr int STAT_DAMAGE = 5;
  static constexpr int STAT_DEFENSE = 6;
  static constexpr int STAT_GOLD_UP = 7;
  static constexpr int STAT_VESK_UP = 8;
  static constexpr int STAT_MAGIC_DEF = 9;
  static constexpr int STAT_PRIEST = 10;
  static constexpr int STAT_MAGE = 11;
  static constexpr int STAT_DRUNK_FORE = 12;
  static constexpr int STAT_DRUNK_BG = 13;
  static constexpr int STAT_1H = 14;
  static constexpr int STAT_2H = 15;
  static constexpr int STAT_MAG_FORE = 16;
  static constexpr int STAT_MAG_BG = 17;

  // Panel styles: 1 frame only (lists, HUD boxes), 4 message boxes, 0 dark
  // parchment (the player HUD's bar frames), 2 and 3 parchment pages.
  static constexpr int TOTAL_STYLES = 5;

  // Fixed cells of the atlas.
  static constexpr Rectangle VESK_CELL{960, 128, 64, 64};
  static constexpr Rectangle GOLD_CELL{896, 128, 64, 64};
  static constexpr Rectangle ARROW_CELL{576, 128, 64, 64};
  static constexpr Rectangle CURSOR_CELL{1344, 192, 64, 64};
  static constexpr Rectangle STORAGE_CELL{768, 64, 128, 128};
  static constexpr Rectangle BAR_LEFT_CELL{128, 64, 4, 32};
  static constexpr Rectangle BAR_MID_CELL{132, 64, 24, 32};
  static constexpr Rectangle BAR_RIGHT_CELL{156, 64, 4, 32};
  // A plain white patch inside the bar's middle piece (lines, plates).
  static constexpr Rectangle WHITE_CELL{136, 72, 16, 16};
  // The equipped mark of the item grids: two cells side by side, one for
  // the even entries and one for the odd.
  static constexpr Rectangle EQUIPPED_MARK_CELL{1792, 1664, 64, 64};
  // The text sheet's confirm-arrow cell (the count picker's arrows).
  static constexpr Rectangle CONFIRM_ARROW_CELL{1984, 1664, 64, 64};

  // The sheets Init loads.
  static InterfaceRenderState& State();

  // Button-glyph texts for panels: the glyph with a blank on each side.
  static inline const TextBuilder CHAR_LB{u' ', Text::CHAR_LB, u' '};
  static inline const TextBuilder CHAR_RB{u' ', Text::CHAR_RB, u' '};
  static inline const TextBuilder CHAR_LT{u' ', Text::CHAR_LT, u' '};
  static inline const TextBuilder CHAR_RT{u' ', Text::CHAR_RT, u' '};
  static inline const TextBuilder CHAR_B{u' ', Text::CHAR_B, u' '};
  static inline const TextBuilder CHAR_A{u' ', Text::CHAR_A, u' '};
  static inline const TextBuilder CHAR_X{u' ', Text::CHAR_X, u' '};
  static inline const TextBuilder CHAR_Y{u' ', Text::CHAR_Y, u' '};
  static inline const TextBuilder CHAR_DPAD_RIGHT{u' ', Text::CHAR_DPAD_RIGHT, u' '};
  static inline const TextBuilder CHAR_DPAD_LEFT_RIGHT{u' ', Text::CHAR_DPAD_LEFT_RIGHT, u' '};
  static inline const TextBuilder CHAR_DPAD_UP{u' ', Text::CHAR_DPAD_UP, u' '};
  static inline const TextBuilder CHAR_DPAD_DOWN{u' ', Text::CHAR_DPAD_DOWN, u' '};
  static inline const TextBuilder CHAR_XY{u' ', Text::CHAR_X, Text::CHAR_Y, u' '};
  static inline const TextBuilder CHAR_TIMES{u'x'};
  static inline const TextBuilder CHAR_PLUS{u" + "};
  static inline const TextBuilder CHAR_MINUS{u" - "};
  static inline const TextBuilder CHAR_GREATER_THAN{u" > "};
  static inline const TextBuilder CHAR_LESS_THAN{u" < "};

  // Loads "gfx/interface", "gfx/items", "gfx/fasttravel" and the two
  // controller diagrams, then sets `loaded` (loader thread).
  static void Init(ContentManager* content);

  // Cells of the atlas and of the item sheet.
  static Rectangle GetIconRect(int icon);
  static Rectangle GetCreedRect(int creed);
  static Rectangle GetStatusRect(int cell);
  // The 128 x 128 nine-slice block of a panel style.
  static Rectangle GetPanelBlock(int style);
  // Item image n: pages of 512 images, 16 a row, side by side.
  static Rectangle GetItemRect(int image);

  // Centred cells, white with the alpha.
  static void DrawIcon(int icon, Vector2 location, float scale, float alpha);
  // The equipped mark centred at `location`, from the cell of the entry's
  // parity (`entry` mod 2).
  static void DrawEquippedMark(int entry, Vector2 location, float scale, float alpha);
  static void DrawCreed(int creed, Vector2 location, float scale, float alpha);
  // Shrine idx's picture of the fast-travel sheet (5 cells of 192 x 128 a
  // row, each with a 1 px border), centred, darkened to `brightness`.
  static void DrawFastTravelPicture(int idx, Vector2 location, float scale, float brightness, float alpha);
  static void DrawVeskIcon(Vector2 location, float size, float alpha);
  static void DrawGoldIcon(Vector2 location, float size, float alpha);

  // A panel: style 0 and brightness 1 unless given.
  static void DrawRect(const Rectangle& rect, float alpha);
  static void DrawRect(const Rectangle& rect, float alpha, int style);
  static void DrawRect(const Rectangle& rect, float alpha, int style, float brightness);
  // A half-scale panel (white, no background).
  static void DrawRect(Vector2 location, Vector2 size, float alpha, int style);

  // A flat bar of three pieces; nothing below 2 px of width.
  static void DrawBar(const Rectangle& rect, Color color);
  static void DrawBar(Vector2 location, Vector2 size, Color color);

  // The framed status bar of the player HUD: `point` px of value, a
  // pending loss up to `goalPoint`, a recent gain down to `goalPoint` when
  // showIncreasing; reduct above -1 dims the frame beyond width - reduct.
  static void DrawStatusBar(float x, float y, float width, float height, float point, float goalPoint, float r,
                            float g, float b, float a, float alpha, bool showIncreasing, float reduct, bool flip);
  // The light status bar (boss bars, timers) and its small variant (enemy
  // bars).
  static void DrawStatusBar(Vector2 location, Vector2 size, float point, float goalPoint, float r, float g, float b,
                            float a, float alpha, bool showIncreasing);
  static void DrawTinyBar(Vector2 location, Vector2 size, float point, float goalPoint, float r, float g, float b,
                          float a, float alpha, bool showIncreasing);

  // An item image centred on the location.
  static void DrawItem(Vector2 location, int image, float brightness, float alpha, float scale);
  // An item with its state: dimmed when the player cannot use it, crossed
  // when drawX, with its count and creed mark. Nothing without an item.
  static void DrawItem(Vector2 location, const InvLoot* item, float alpha, float scale, const Player* player,
                       const Character* character, bool drawX, int count);

  static void DrawArrow(Vector2 location, int kind, float alpha);
  static void DrawArrow(Vector2 location, int kind, float alpha, float scale);
  // A red cross (HALF_X one stroke, FULL_X two).
  static void DrawX(Vector2 location, float alpha, int kind, float scale);

  // Status icons in a row: each returns slot + 1 for the next icon.
  static int DrawStatusIcon(Vector2 location, int slot, int cell, float r, float g, float b, float scale, bool flip);
  static int DrawStatusIcon(Vector2 location, int slot, int cell, float scale, int sprite, float sr, float sg,
                            float sb, float spriteScale, bool flip);
  static int DrawStatusIcon(Vector2 location, int slot, int cell, float r, float g, float b, float scale, int sprite,
                            float sr, float sg, float sb, float spriteScale, bool flip);
  static int DrawStatueIcon(Vector2 location, int slot, int image, float scale, bool flip);
  static int DrawStatueStatusIcon(Vector2 location, int slot, int cell, float r, float g, float b, float scale,
                                  bool flip);

  // One arrow of a count picker ("up" raises the count).
  static void DrawQuantityBox(Player* player, bool up, Vector2 location, float scale, float alpha);

  // Mirrors about the screen's width when flip is set (the co-op player's
  // HUD is drawn flipped).
  static Rectangle GetFlipAdjustedRect(const Rectangle& rect, bool flip);
  static Vector2 GetFlipAdjustedVec(Vector2 point, bool flip);

  // The portrait image of merchant 1..8 (212 for any other).
  static int GetMerchantImgIdx(int merchant);

  // The particle sheet's soft cloud (cell 0) centred at `centre`.
  static void DrawGlow(Vector2 centre, Vector2 scale, float r, float g, float b, float a);
  // The decorative corner piece of the atlas (CORNER_CELL) at each corner of
  // `rect`, mirrored for the right and bottom ones, white with the alpha.
  static void DrawCornerPieces(const Rectangle& rect, float scale, float alpha);
  static constexpr Rectangle CORNER_CELL{128, 128, 448, 384};

 private:
  static void DrawLightBar(Vector2 location, Vector2 size, float point, float goalPoint, float r, float g, float b,
                           float a, float alpha, bool showIncreasing, float frameOut, float frameAlpha);
  static void DrawBarSegments(float x, float y, float height, float point, float goalPoint, float r, float g, float b,
                              float a, float alpha, bool showIncreasing, bool flip);
};
