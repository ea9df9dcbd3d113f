#pragma once
// Bitmap-font text drawing: Latin, accented Latin, Cyrillic and Japanese
// text, in-text controller glyphs written as tokens ("[a]"), element icons,
// numbers and the rune script of in-world messages. Text is held in text
// builders of 16-bit characters; drawing a builder replaces its tokens by
// their glyph characters in place.
//
// Loaded once on the loader thread; drawn from the main thread only, into
// the shared sprite batch the caller has begun.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Rectangle.h"
#include "platform/math/Vector.h"

class ContentManager;
class GlyphData;
struct TextState;
struct TextProgram;
class Player;
class Texture2D;

// A growable text of 16-bit characters.
using TextBuilder = std::u16string;

class Text {
 public:
  static constexpr int ALIGN_LEFT = 0;
  static constexpr int ALIGN_CENTER = 1;
  static constexpr int ALIGN_RIGHT = 2;

  static constexpr int REPLACE_ICONS_NONE = 0;
  static constexpr int REPLACE_ICONS_MENU = 1;
  static constexpr int REPLACE_ICONS_GAME = 2;
  static constexpr int REPLACE_ICONS_GAME_NOSHOW = 3;
  static constexpr int REPLACE_ICONS_MENU_NOSHOW = 4;
  static constexpr int REPLACE_ICONS_MENU_INLINE_CONFIRM = 5;

  static constexpr char16_t CHAR_FIRST_SPECIAL = 160;
  static constexpr char16_t CHAR_JPN = 12000;

  static constexpr char16_t CHAR_DPAD_LEFT_RIGHT = 566;
  static constexpr char16_t CHAR_DPAD_RIGHT = 567;
  static constexpr char16_t CHAR_DPAD_UP = 568;
  static constexpr char16_t CHAR_DPAD_DOWN = 569;
  static constexpr char16_t CHAR_LT = 570;
  static constexpr char16_t CHAR_RT = 571;
  static constexpr char16_t CHAR_LB = 572;
  static constexpr char16_t CHAR_RB = 573;
  static constexpr char16_t CHAR_X = 574;
  static constexpr char16_t CHAR_Y = 575;
  static constexpr char16_t CHAR_A = 576;
  static constexpr char16_t CHAR_B = 577;
  static constexpr char16_t CHAR_BACK = 578;
  static constexpr char16_t CHAR_START = 579;
  static constexpr char16_t CHAR_L3 = 580;
  static constexpr char16_t CHAR_R3 = 581;
  static constexpr char16_t CHAR_DPAD_LEFT = 582;
  static constexpr char16_t CHAR_R_ANALOG_UP = 583;
  static constexpr char16_t CHAR_R_ANALOG_DOWN = 584;
  static constexpr char16_t CHAR_R_ANALOG_LEFT = 585;
  static constexpr char16_t CHAR_R_ANALOG_RIGHT = 586;
  static constexpr char16_t CHAR_L_ANALOG_UP = 741;
  static constexpr char16_t CHAR_L_ANALOG_DOWN = 742;
  static constexpr char16_t CHAR_L_ANALOG_LEFT = 743;
  static constexpr char16_t CHAR_L_ANALOG_RIGHT = 744;

  static constexpr char16_t CHAR_LIGHTNING = 587;
  static constexpr char16_t CHAR_POISON = 588;
  static constexpr char16_t CHAR_ACID = 589;
  static constexpr char16_t CHAR_DEF_FIRE = 590;
  static constexpr char16_t CHAR_WOUNDING = 591;
  static constexpr char16_t CHAR_DEF_LIGHTNING = 592;
  static constexpr char16_t CHAR_DEF_POISON = 593;
  static constexpr char16_t CHAR_DEF_ACID = 594;
  static constexpr char16_t CHAR_LEECH = 595;
  static constexpr char16_t CHAR_KNOCKBACK = 596;
  static constexpr char16_t CHAR_PERCING = 597;
  static constexpr char16_t CHAR_ICE = 598;
  static constexpr char16_t CHAR_DARK_FIRE = 599;
  static constexpr char16_t CHAR_CRIPPLING = 600;
  static constexpr char16_t CHAR_CRITS = 601;

  static constexpr char16_t CHAR_ARROW_RIGHT = 133;
  static constexpr char16_t CHAR_ARROW_LEFT = 134;
  static constexpr char16_t CHAR_TRADEMARK_R = 174;
  static constexpr char16_t CHAR_TRADEMARK_TM = 8482;

  // The font sheets and the glyph table.
  static TextState& State();
  // The menus' arrow pulse.
  static TextProgram& Program();

  // Loads the font sheets and the glyph table, then sets `loaded` (loader
  // thread).
  static void Init(ContentManager* content);

  // UTF-8 to a text builder (characters beyond 16 bits are dropped).
  static TextBuilder FromUtf8(std::string_view utf8);
  // The same into `out` (replacing its text; its storage is reused).
  static void FromUtf8(std::string_view utf8, TextBuilder& out);

  // One line of text; tokens in `text` are replaced in place.
  static void DrawText(TextBuilder& text, Vector2 location, Color color, float size, int align);
  static void DrawText(TextBuilder& text, Vector2 location, Color color, float size, int align, const Player* player,
                       int replaceIcons);
  // The same, squeezed horizontally to fit in maxLen pixels.
  static void DrawText(TextBuilder& text, Vector2 location, Color color, float size, int align, float maxLen);
  static void DrawText(TextBuilder& text, Vector2 location, Color color, float size, int align, float maxLen,
                       const Player* player, int replaceIcons);
  // A UTF-8 line drawn through a temporary builder.
  static void DrawText(std::string_view utf8, Vector2 location, Color color, float size, int align);
  // A line drawn and measured as it reads: brackets are plain characters
  // (no tokens, no icons), so "[Esc] Cancel" and key names such as
  // "[Space]" centre and squeeze by their real width. maxLen <= 0: no
  // squeeze.
  static void DrawPlainText(TextBuilder& text, Vector2 location, Color color, float size, int align, float maxLen = 0);
  // The width of such a line at `size` (the 0.8 factor is not applied here).
  static float GetPlainSpace(const TextBuilder& text, float size);
  // Size 1.3, 20 px lower, no icon replacement (area titles, boss card).
  static void DrawBigText(TextBuilder& text, Vector2 location, Color color, int align);

  // The width of a line at `size` (the 0.8 factor is not applied here).
  static float GetStringSpace(const TextBuilder& text, float size, const Player* player, int replaceIcons);
  // The advance of one character at size 1.
  static float GetLength(char16_t c);
  // The cell of a character from 160 on; for a stick glyph the arrow cell is
  // drawn too.
  static Rectangle GetSpecialRect(char16_t c, Vector2 location, float size, Color color, float xFac);
  // The action number of a glyph in the replacement mode, or -1.
  static int GetInputIdxFromChar(char16_t c, int replaceIcons);

  // Whole numbers; a negative value draws nothing.
  static void DrawScore(int value, Vector2 location, Color color, float size, int align);
  static void DrawScore(int value, Vector2 location, Color color, float size, int align, float maxLen);
  static float GetStringSpace(int value, float size);
  // Right-aligned numbers ending at `location`.
  static void DrawScore(float value, Vector2 location, Color color, float size);
  static void DrawPercentage(float fraction, Vector2 location, Color color, float size);
  static void DrawFraction(int part, int total, Vector2 location, Color color, float size);
  static void DrawFraction(float part, float total, Vector2 location, Color color, float size);
  // One character (or the digit's character 48 + digit); returns where it
  // was drawn.
  static Vector2 DrawCharacter(char16_t c, Vector2 location, Color color, float size, int align);
  static Vector2 DrawCharacter(int digit, Vector2 location, Color color, float size, int align);

  // The rune script of in-world messages.
  static float GetRuneSpace(const TextBuilder& text, float size);
  static void DrawRunes(const TextBuilder& text, Vector2 location, Color color, float size, int align);
};

// What Text::Init loads. Init runs on the loader thread and sets `loaded`
// last (release); the main thread reads the rest only after it sees it set.
// The content manager owns the sheets.
struct TextState {
  TextState();
  ~TextState();
  TextState(const TextState&) = delete;
  TextState& operator=(const TextState&) = delete;
  // The sheets; null until Init.
  Texture2D* texture = nullptr;
  Texture2D* jpTexture = nullptr;
  // The table Init read; `glyphData` may point at a test's own instead.
  std::unique_ptr<GlyphData> ownGlyphs;
  GlyphData* glyphData = nullptr;
  // Set (release) once the font sheets and the glyph table are loaded; the
  // boot screens draw text only after that.
  std::atomic<bool> loaded{false};
};

// A clock of the menus, kept across games: not loaded, and not a world's.
struct TextProgram {
  // Highlight pulse of the option arrows (-1..1), written by the menus.
  float arrowHighlight = 0;
  bool operator==(const TextProgram&) const = default;
};
