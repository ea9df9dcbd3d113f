#include "hud/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "content/GlyphData.h"
#include "hud/TextTables.h"
#include "platform/content/ContentManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "player/Player.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"

namespace {

// Every drawing operation (except the runes) draws at 0.8 of the size it is
// given.
constexpr float kDrawScale = 0.8f;
constexpr int kCell = 64;
// Cells of the main sheet outside the tables.
constexpr Rectangle kFallbackCell(448, 192, kCell, kCell);
constexpr Rectangle kEmptyCell(0, 0, kCell, kCell);
constexpr Rectangle kStickArrowCell(1920, 1664, kCell, kCell);
constexpr Rectangle kRightStickCell(1856, 1664, kCell, kCell);
constexpr Rectangle kLeftStickCell(1792, 1664, kCell, kCell);
constexpr Rectangle kConfirmArrowCell(1984, 1664, kCell, kCell);
constexpr float kConfirmArrowRotation = 3.926991f;  // 5 pi / 4
constexpr char16_t kZeroWidthSpace = 8203;
constexpr char16_t kNoBreakSpace = 160;

// A binding name decoded to font characters, without touching the heap.
struct KeyName {
  std::array<char16_t, 48> c{};
  int len = 0;
};

bool IsStick(char16_t c) {
  return (c >= Text::CHAR_R_ANALOG_UP && c <= Text::CHAR_R_ANALOG_RIGHT) ||
         (c >= Text::CHAR_L_ANALOG_UP && c <= Text::CHAR_L_ANALOG_RIGHT);
}

// Glyphs that the replacement modes swap for the player's binding name.
bool IsReplaceable(char16_t c) {
  return c == Text::CHAR_DPAD_LEFT_RIGHT || c == Text::CHAR_DPAD_RIGHT ||
         (c >= Text::CHAR_DPAD_DOWN && c <= Text::CHAR_B) || c == Text::CHAR_START || c == Text::CHAR_L3 ||
         (c >= Text::CHAR_DPAD_LEFT && c <= Text::CHAR_R_ANALOG_RIGHT) ||
         (c >= Text::CHAR_L_ANALOG_UP && c <= Text::CHAR_L_ANALOG_RIGHT);
}

// Controller glyphs, white with the text's alpha: cells of the button block.
Color CellColor(const Rectangle& r, Color color) {
  if (r.X >= 512 && r.Y < 1024) return Color(255, 255, 255, color.A);
  return color;
}

Color AlphaOnly(Color color) { return Color(255, 255, 255, color.A); }

// Decodes UTF-8 into font characters (16-bit code units); malformed bytes
// become "?", characters beyond 16 bits are dropped. `emit` is called per
// character.
template <class Emit>
void DecodeUtf8(std::string_view s, Emit emit) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<uint8_t>(s[i]);
    int extra = 0;
    uint32_t cp = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, cp = b & 0x1Fu;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, cp = b & 0x0Fu;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, cp = b & 0x07u;
    } else {
      emit(u'?');
      ++i;
      continue;
    }
    if (i + static_cast<size_t>(extra) >= s.size()) {
      // A sequence cut short by the end of the text.
      emit(u'?');
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cb = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
      if ((cb & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cb & 0x3Fu);
    }
    if (!ok) {
      emit(u'?');
      ++i;
      continue;
    }
    i += static_cast<size_t>(extra) + 1;
    if (cp <= 0xFFFF) emit(static_cast<char16_t>(cp));
  }
}

// The binding name of the action that glyph c stands for in `mode`, from the
// player's input profile; false when the mode gives the glyph no action.
bool GetKeyNameFor(char16_t c, int mode, const Player* player, KeyName& out) {
  const int action = Text::GetInputIdxFromChar(c, mode);
  if (action < 0) return false;
  const bool coop =
      player && GameState::Program().coopPlayerIdx > -1 && player->ID == GameState::Program().coopPlayerIdx;
  const std::string name = InputMgr::State().inputProfile[coop ? 1 : 0].GetKeyName(action);
  out.len = 0;
  DecodeUtf8(name, [&](char16_t ch) {
    if (out.len < static_cast<int>(out.c.size())) out.c[static_cast<size_t>(out.len++)] = ch;
  });
  return true;
}

// The 16 tokens and their characters, in replacement order.
struct Token {
  std::u16string_view text;
  char16_t c;
};
constexpr Token kTokens[] = {
    {u"[a]", Text::CHAR_A},           {u"[b]", Text::CHAR_B},           {u"[x]", Text::CHAR_X},
    {u"[y]", Text::CHAR_Y},           {u"[lt]", Text::CHAR_LT},         {u"[rt]", Text::CHAR_RT},
    {u"[lb]", Text::CHAR_LB},         {u"[rb]", Text::CHAR_RB},         {u"[ld]", Text::CHAR_L_ANALOG_DOWN},
    {u"[lu]", Text::CHAR_L_ANALOG_UP}, {u"[dl]", Text::CHAR_DPAD_LEFT_RIGHT}, {u"[dr]", Text::CHAR_DPAD_RIGHT},
    {u"[du]", Text::CHAR_DPAD_UP},    {u"[dd]", Text::CHAR_DPAD_DOWN},  {u"[k]", Text::CHAR_BACK},
    {u"[s]", Text::CHAR_START},
};

// Replaces every token by its character, in place. Tokens begin with "["
// and hold no other bracket, so occurrences never overlap and one pass from
// the left gives the same text as replacing token by token.
void ReplaceTokens(TextBuilder& text) {
  bool scan = false;
  for (size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == u'[') {
      scan = true;
      break;
    }
  if (!scan) return;
  size_t out = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == u'[') {
      const std::u16string_view rest(text.data() + i, text.size() - i);
      bool matched = false;
      for (const Token& t : kTokens) {
        if (rest.substr(0, t.text.size()) == t.text) {
          text[out++] = t.c;
          i += t.text.size();
          matched = true;
          break;
        }
      }
      if (matched) continue;
    }
    text[out++] = text[i++];
  }
  text.resize(out);
}

SpriteBatch* Batch() {
  SpriteBatch* b = SpriteTools::State().sprite;
  return b && b->InBegin() ? b : nullptr;
}

// The cell of a character of the main sheet by the ordinary rules (ASCII
// block, special-cell table); draws a stick glyph's arrow on the way.
// False for a character that has no cell (control characters).
bool OrdinaryCell(char16_t c, Vector2 pen, float size, Color color, float xFac, Rectangle& cell) {
  if (c < 32) return false;
  if (c < Text::CHAR_FIRST_SPECIAL) {
    cell = Rectangle(((c - 32) % 8) * kCell, ((c - 32) / 8) * kCell, kCell, kCell);
    return true;
  }
  cell = Text::GetSpecialRect(c, pen, size, color, xFac);
  return true;
}

// Draws one cell of `tex` into `b` (Batch(), read once per line) with its
// origin at (0, 32), the pen on the line's vertical middle.
void DrawCell(SpriteBatch* b, const Texture2D* tex, const Rectangle& cell, Vector2 pen, Color color, float size,
              float xFac, bool mirror = false) {
  if (!b || !tex) return;
  b->Draw(tex, pen, &cell, color, 0.0f, Vector2(0, 32), Vector2(size * xFac, size),
          mirror ? FlipHorizontally : SpriteEffects_None, 0.0f);
}

// Draws character c of the main sheet `tex` (the font's; it and the batch
// read once per line) by the ordinary rules and the colour rule at the pen.
void DrawOrdinary(SpriteBatch* b, const Texture2D* tex, char16_t c, Vector2 pen, Color color, float size, float xFac) {
  Rectangle cell;
  if (!OrdinaryCell(c, pen, size, color, xFac, cell)) return;
  DrawCell(b, tex, cell, pen, CellColor(cell, color), size, xFac, c == Text::CHAR_DPAD_LEFT);
}

// One line at the already scaled size, squeezed by xFac.
void DrawLine(TextBuilder& text, Vector2 loc, Color color, float size, int align, float xFac, float width,
              const Player* player, int mode, bool tokens = true) {
  if (align == Text::ALIGN_CENTER) loc.X -= width * xFac / 2;
  else if (align == Text::ALIGN_RIGHT) loc.X -= width * xFac;
  if (tokens) ReplaceTokens(text);
  const TextState& font = Text::State();
  SpriteBatch* const b = Batch();
  if (!b || !font.texture) return;
  // The arrows' highlight, as the line starts.
  const float h = Text::Program().arrowHighlight;
  Vector2 pen = loc;
  KeyName name;
  for (const char16_t c : text) {
    if (c >= Text::CHAR_JPN) {
      const Glyph* g = font.glyphData ? font.glyphData->GetGlyph(c) : nullptr;
      if (!g) continue;
      const Rectangle cell((g->ID % 64) * kCell, (g->ID / 64) * kCell, kCell, kCell);
      DrawCell(b, font.jpTexture, cell, pen, color, size, xFac);
      pen.X += g->width * size * xFac;
      continue;
    }
    if (c == kZeroWidthSpace) continue;
    if (mode > Text::REPLACE_ICONS_NONE && IsReplaceable(c)) {
      if (!GetKeyNameFor(c, mode, player, name)) continue;
      if (name.len > 2) {
        if (mode == Text::REPLACE_ICONS_GAME_NOSHOW || mode == Text::REPLACE_ICONS_MENU_NOSHOW) continue;
        if (mode == Text::REPLACE_ICONS_MENU_INLINE_CONFIRM) {
          b->Draw(font.texture, pen + Vector2(24 * size * xFac, 0), &kConfirmArrowCell, AlphaOnly(color),
                  kConfirmArrowRotation, Vector2(32, 32), Vector2(kDrawScale * size * xFac, kDrawScale * size),
                  SpriteEffects_None, 0.0f);
          continue;
        }
        float nameWidth = 0;
        for (int k = 0; k < name.len; ++k) nameWidth += Text::GetLength(name.c[static_cast<size_t>(k)]) * size;
        if (Loaded::State().nullTex)
          b->Draw(Loaded::State().nullTex, pen + Vector2(7 * size * xFac, 0), nullptr,
                  Color(0.0f, 0.0f, 0.0f, static_cast<float>(color.A) / 500.0f), 0.0f, Vector2(0, 0.52f),
                  Vector2(nameWidth * xFac, 50 * size), SpriteEffects_None, 0.0f);
      }
      const Color nameColor(color.R, color.G, static_cast<int>(std::lround(color.B * 0.6f)), color.A);
      for (int k = 0; k < name.len; ++k) {
        const char16_t nc = name.c[static_cast<size_t>(k)];
        DrawOrdinary(b, font.texture, nc, pen, nameColor, size, xFac);
        pen.X += Text::GetLength(nc) * size * xFac;
      }
      continue;
    }
    DrawOrdinary(b, font.texture, c, pen, color, size, xFac);
    if (c == Text::CHAR_ARROW_LEFT && h < 0) {
      DrawOrdinary(b, font.texture, c, pen, Color(1 + h, 1.0f, 1 + h, color.A / 255.0f), size, xFac);
    } else if (c == Text::CHAR_ARROW_RIGHT && h > 0) {
      DrawOrdinary(b, font.texture, c, pen, Color(1 - h, 1.0f, 1 - h, color.A / 255.0f), size, xFac);
    }
    pen.X += Text::GetLength(c) * size * xFac;
  }
}

// Writes the decimal digits of v (>= 0) right to left ending at `end`;
// returns the first written position.
char16_t* WriteDigits(uint64_t v, char16_t* end) {
  do {
    *--end = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  return end;
}

// A number with one truncated decimal ("-2.5"), right to left ending at
// `end`; returns the first written position.
char16_t* WriteOneDecimal(float value, char16_t* end) {
  if (!std::isfinite(value)) value = 0;
  const bool negative = value < 0;
  // Tenths, truncated; the tiny relative nudge keeps a float such as 0.7f
  // (0.69999...) from losing its last shown digit.
  double tenths = std::fabs(static_cast<double>(value)) * 10.0;
  tenths = std::floor(tenths * (1.0 + 1e-6));
  const auto t = static_cast<uint64_t>(std::min(tenths, 1e15));
  *--end = static_cast<char16_t>(u'0' + t % 10);
  *--end = u'.';
  end = WriteDigits(t / 10, end);
  if (negative) *--end = u'-';
  return end;
}

char16_t* WriteInt(int value, char16_t* end) {
  const bool negative = value < 0;
  const uint64_t mag =
      negative ? static_cast<uint64_t>(-(static_cast<int64_t>(value))) : static_cast<uint64_t>(value);
  end = WriteDigits(mag, end);
  if (negative) *--end = u'-';
  return end;
}

// Places the characters [first, last) right-aligned ending at `loc`, from
// the right end leftward (size already scaled).
void DrawRightAligned(const char16_t* first, const char16_t* last, Vector2 loc, Color color, float size) {
  const Texture2D* const tex = Text::State().texture;
  SpriteBatch* const b = Batch();
  Vector2 pen = loc;
  for (const char16_t* p = last; p != first;) {
    const char16_t c = *--p;
    pen.X -= Text::GetLength(c) * size;
    DrawOrdinary(b, tex, c, pen, color, size, 1.0f);
  }
}

}  // namespace

// --- loading -------------------------------------------------------------------

void Text::Init(ContentManager* content) {
  const std::vector<Texture2D*> t = content->LoadTextures({"gfx/text", "gfx/jptext"});  // side by side
  // The loader thread's part: the current one when the load began (tests
  // swap it only while no load runs).
  TextState& s = State();
  s.texture = t[0];
  s.jpTexture = t[1];
  s.ownGlyphs = std::make_unique<GlyphData>("hud/glyph.zgx");
  s.glyphData = s.ownGlyphs.get();
  s.loaded.store(true, std::memory_order_release);
}

TextState::TextState() = default;
TextState::~TextState() = default;

TextBuilder Text::FromUtf8(std::string_view utf8) {
  TextBuilder out;
  FromUtf8(utf8, out);
  return out;
}

void Text::FromUtf8(std::string_view utf8, TextBuilder& out) {
  out.clear();
  out.reserve(utf8.size());
  DecodeUtf8(utf8, [&](char16_t c) { out.push_back(c); });
}

// --- lines -----------------------------------------------------------------------

void Text::DrawText(TextBuilder& text, Vector2 location, Color color, float size, int align) {
  DrawText(text, location, color, size, align, nullptr, REPLACE_ICONS_NONE);
}

void Text::DrawText(TextBuilder& text, Vector2 location, Color color, float size, int align, const Player* player,
                    int replaceIcons) {
  size *= kDrawScale;
  const float width = GetStringSpace(text, size, player, replaceIcons);
  DrawLine(text, location, color, size, align, 1.0f, width, player, replaceIcons);
}

void Text::DrawText(TextBuilder& text, Vector2 location, Color color, float size, int align, float maxLen) {
  DrawText(text, location, color, size, align, maxLen, nullptr, REPLACE_ICONS_NONE);
}

void Text::DrawText(TextBuilder& text, Vector2 location, Color color, float size, int align, float maxLen,
                    const Player* player, int replaceIcons) {
  size *= kDrawScale;
  const float width = GetStringSpace(text, size, player, replaceIcons);
  if (!(width > 0)) return;
  const float f = std::min(1.0f, maxLen / width);
  DrawLine(text, location, color, size, align, f, width, player, replaceIcons);
}

void Text::DrawText(std::string_view utf8, Vector2 location, Color color, float size, int align) {
  // One reused builder: debug and developer lines drawn every frame.
  static TextBuilder scratch;
  scratch.clear();
  DecodeUtf8(utf8, [&](char16_t c) { scratch.push_back(c); });
  DrawText(scratch, location, color, size, align);
}

float Text::GetPlainSpace(const TextBuilder& text, float size) {
  float width = 0;
  for (const char16_t c : text) width += GetLength(c) * size;
  return width;
}

void Text::DrawPlainText(TextBuilder& text, Vector2 location, Color color, float size, int align, float maxLen) {
  size *= kDrawScale;
  const float width = GetPlainSpace(text, size);
  if (!(width > 0)) return;
  const float f = maxLen > 0 ? std::min(1.0f, maxLen / width) : 1.0f;
  DrawLine(text, location, color, size, align, f, width, nullptr, REPLACE_ICONS_NONE, false);
}

void Text::DrawBigText(TextBuilder& text, Vector2 location, Color color, int align) {
  DrawText(text, location + Vector2(0, 20), color, 1.3f, align);
}

// --- measuring -------------------------------------------------------------------

float Text::GetStringSpace(const TextBuilder& text, float size, const Player* player, int replaceIcons) {
  float width = 0;
  KeyName name;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'[') {
      // An unreplaced token: a fixed 32 px, and its next two characters
      // (never past the end of the text).
      width += 32;
      i = std::min(i + 2, text.size());
      continue;
    }
    if (c >= CHAR_JPN) {
      width += (State().glyphData ? State().glyphData->GetGlyphLength(c) : 0.0f) * size;
    } else if (replaceIcons > REPLACE_ICONS_NONE && IsReplaceable(c) && c != CHAR_L3) {
      if (GetKeyNameFor(c, replaceIcons, player, name))
        for (int k = 0; k < name.len; ++k) width += GetLength(name.c[static_cast<size_t>(k)]) * size;
    } else {
      width += GetLength(c) * size;
    }
  }
  return width;
}

float Text::GetLength(char16_t c) {
  if (c >= CHAR_JPN) return State().glyphData ? State().glyphData->GetGlyphLength(c) : 0.0f;
  return text_tables::Advance(c);
}

Rectangle Text::GetSpecialRect(char16_t c, Vector2 location, float size, Color color, float xFac) {
  if (c == kNoBreakSpace) return kEmptyCell;
  if (IsStick(c)) {
    float rotation = 0;  // right
    bool alongY = false;
    switch (c) {
      case CHAR_R_ANALOG_DOWN:
      case CHAR_L_ANALOG_DOWN: rotation = 1.5707964f, alongY = true; break;
      case CHAR_R_ANALOG_LEFT:
      case CHAR_L_ANALOG_LEFT: rotation = 3.1415927f; break;
      case CHAR_R_ANALOG_UP:
      case CHAR_L_ANALOG_UP: rotation = 4.712389f, alongY = true; break;
      default: break;
    }
    Vector2 scale(size, size);
    if (xFac < 1) (alongY ? scale.Y : scale.X) *= xFac;
    if (SpriteBatch* b = Batch(); b && State().texture)
      b->Draw(State().texture, location + Vector2(32 * size * xFac, 0), &kStickArrowCell, color, rotation,
              Vector2(4, 32), scale, SpriteEffects_None, 0.0f);
    return c <= CHAR_R_ANALOG_RIGHT ? kRightStickCell : kLeftStickCell;
  }
  int k = text_tables::SpecialCell(c);
  if (k < 0) return kFallbackCell;
  if (k >= 100) return Rectangle(((k - 100) % 16) * kCell, 1024 + ((k - 100) / 16) * kCell, kCell, kCell);
  // Controller glyphs take the second pad style's cells when it is chosen;
  // the element icons (23 and on) never do.
  if (k < 16 && ConfigMgr::State().gamepadIcons == ConfigMgr::GAMEPAD_ICONS_PS4) k += 16;
  return Rectangle(512 + (k % 8) * kCell, (k / 8) * kCell, kCell, kCell);
}

int Text::GetInputIdxFromChar(char16_t c, int replaceIcons) {
  using IP = InputProfile;
  const bool game = replaceIcons == REPLACE_ICONS_GAME || replaceIcons == REPLACE_ICONS_GAME_NOSHOW;
  const bool menu = replaceIcons == REPLACE_ICONS_MENU || replaceIcons == REPLACE_ICONS_MENU_NOSHOW ||
                    replaceIcons == REPLACE_ICONS_MENU_INLINE_CONFIRM;
  if (menu) {
    switch (c) {
      case CHAR_X: return IP::KEY_X_OPTION;
      case CHAR_Y: return IP::KEY_Y_OPTION;
      case CHAR_A: return IP::KEY_ACCEPT;
      case CHAR_B: return IP::KEY_CANCEL;
      default: return -1;
    }
  }
  if (!game) return -1;
  switch (c) {
    case CHAR_DPAD_LEFT_RIGHT:
    case CHAR_DPAD_RIGHT: return IP::KEY_ITEM_RIGHT;
    case CHAR_DPAD_DOWN: return IP::KEY_TORCH;
    case CHAR_LT: return IP::KEY_OFFHAND;
    case CHAR_RT: return IP::KEY_DODGE;
    case CHAR_LB: return IP::KEY_SWITCH_LOADOUT;
    case CHAR_RB: return IP::KEY_USE_ITEM;
    case CHAR_X: return IP::KEY_ATTACK;
    case CHAR_Y: return IP::KEY_STRONG;
    case CHAR_A: return IP::KEY_JUMP;
    case CHAR_B: return IP::KEY_USE;
    case CHAR_START: return IP::KEY_INVENTORY;
    case CHAR_DPAD_LEFT: return IP::KEY_ITEM_LEFT;
    case CHAR_R_ANALOG_UP: return IP::KEY_LOOK_UP;
    case CHAR_R_ANALOG_DOWN: return IP::KEY_LOOK_DOWN;
    case CHAR_R_ANALOG_LEFT: return IP::KEY_LOOK_LEFT;
    case CHAR_R_ANALOG_RIGHT: return IP::KEY_LOOK_RIGHT;
    case CHAR_L_ANALOG_UP: return IP::KEY_UP;
    case CHAR_L_ANALOG_DOWN: return IP::KEY_DOWN;
    case CHAR_L_ANALOG_LEFT: return IP::KEY_LEFT;
    case CHAR_L_ANALOG_RIGHT: return IP::KEY_RIGHT;
    default: return -1;
  }
}

// --- numbers ---------------------------------------------------------------------

namespace {
// Whole numbers at the given size (not yet scaled), squeezed to maxLen when
// `squeeze` is set.
void DrawWholeNumber(int value, Vector2 location, Color color, float size, int align, bool squeeze, float maxLen) {
  using T = Text;
  if (value < 0) return;
  size *= kDrawScale;
  const float width = T::GetStringSpace(value, size);
  float f = 1.0f;
  if (squeeze) {
    if (!(width > 0)) return;
    f = std::min(1.0f, maxLen / width);
  }
  Vector2 pen = location;
  if (align == T::ALIGN_LEFT) pen.X += width * f;
  else if (align == T::ALIGN_CENTER) pen.X += width * f / 2;
  // Digits from the least significant one leftward, each cell 60 px wide.
  SpriteBatch* const b = Batch();
  const Texture2D* const tex = T::State().texture;
  int v = value;
  do {
    const auto c = static_cast<char16_t>(u'0' + v % 10);
    pen.X -= T::GetLength(c) * size * f;
    const Rectangle cell(((c - 32) % 8) * kCell, ((c - 32) / 8) * kCell, 60, kCell);
    DrawCell(b, tex, cell, pen, color, size, f);
    v /= 10;
  } while (v != 0);
}
}  // namespace

void Text::DrawScore(int value, Vector2 location, Color color, float size, int align) {
  DrawWholeNumber(value, location, color, size, align, false, 0);
}

void Text::DrawScore(int value, Vector2 location, Color color, float size, int align, float maxLen) {
  DrawWholeNumber(value, location, color, size, align, true, maxLen);
}

float Text::GetStringSpace(int value, float size) {
  if (value < 0) return 0;
  float width = 0;
  do {
    width += GetLength(static_cast<char16_t>(u'0' + value % 10)) * size;
    value /= 10;
  } while (value != 0);
  return width;
}

void Text::DrawScore(float value, Vector2 location, Color color, float size) {
  std::array<char16_t, 32> buf;
  char16_t* end = buf.data() + buf.size();
  const char16_t* first = WriteOneDecimal(value, end);
  DrawRightAligned(first, end, location, color, size * kDrawScale);
}

void Text::DrawPercentage(float fraction, Vector2 location, Color color, float size) {
  std::array<char16_t, 32> buf;
  char16_t* end = buf.data() + buf.size();
  *--end = u'%';
  const char16_t* first = WriteOneDecimal(fraction * 100.0f, end);
  DrawRightAligned(first, buf.data() + buf.size(), location, color, size * kDrawScale);
}

void Text::DrawFraction(int part, int total, Vector2 location, Color color, float size) {
  std::array<char16_t, 32> buf;
  char16_t* end = buf.data() + buf.size();
  char16_t* p = WriteInt(total, end);
  *--p = u'/';
  const char16_t* first = WriteInt(part, p);
  DrawRightAligned(first, end, location, color, size * kDrawScale);
}

void Text::DrawFraction(float part, float total, Vector2 location, Color color, float size) {
  std::array<char16_t, 48> buf;
  char16_t* end = buf.data() + buf.size();
  char16_t* p = WriteOneDecimal(total, end);
  *--p = u'/';
  const char16_t* first = WriteOneDecimal(part, p);
  DrawRightAligned(first, end, location, color, size * kDrawScale);
}

Vector2 Text::DrawCharacter(char16_t c, Vector2 location, Color color, float size, int align) {
  size *= kDrawScale;
  const float w = GetLength(c) * size;
  if (align == ALIGN_CENTER) location.X -= w / 2;
  else if (align == ALIGN_RIGHT) location.X -= w;
  DrawOrdinary(Batch(), State().texture, c, location, color, size, 1.0f);
  return location;
}

Vector2 Text::DrawCharacter(int digit, Vector2 location, Color color, float size, int align) {
  return DrawCharacter(static_cast<char16_t>(u'0' + digit), location, color, size, align);
}

// --- runes -----------------------------------------------------------------------

namespace {
int RuneCount(const TextBuilder& text) { return static_cast<int>(std::min<size_t>(4, (text.size() + 1) / 2)); }
}  // namespace

float Text::GetRuneSpace(const TextBuilder& text, float size) {
  return static_cast<float>(RuneCount(text)) * 56 * size;
}

void Text::DrawRunes(const TextBuilder& text, Vector2 location, Color color, float size, int align) {
  const int count = RuneCount(text);
  if (align == ALIGN_CENTER) location.X -= static_cast<float>(count) * 28 * size;
  else if (align == ALIGN_RIGHT) location.X -= static_cast<float>(count) * 56 * size;
  Vector2 pen = location;
  SpriteBatch* const b = Batch();
  for (int n = 0; n < count; ++n) {
    const size_t i = static_cast<size_t>(n) * 2;
    int rune;
    switch (text[i]) {
      case u':': rune = 16; break;
      case u'.': rune = 17; break;
      case u',': rune = 18; break;
      case u'?': rune = 19; break;
      case u'!': rune = 20; break;
      default: rune = i + 1 < text.size() ? (text[i] + text[i + 1]) % 16 : text[i] % 16; break;
    }
    const Rectangle cell(512 + (rune % 8) * kCell, 832 + (rune / 8) * kCell, kCell, kCell);
    DrawCell(b, State().texture, cell, pen, color, size, 1.0f);
    pen.X += 56 * size;
  }
}
