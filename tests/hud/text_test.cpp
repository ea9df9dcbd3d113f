// The bitmap-font renderer: cells, colours, advances, token replacement,
// binding names, squeezed lines, numbers and runes, checked on the sprites
// the headless backend records.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "content/GlyphData.h"
#include "hud/Text.h"
#include "menu/BossToast.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/Texture2D.h"
#include "platform/headless/Headless.h"
#include "player/Player.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "shell/WorldReset.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "tools/formats/GlyphWriter.h"
#include "world/World.h"

namespace {

constexpr char16_t kHiraganaA = 0x3042;  // in the fixture's glyph table, cell 1
constexpr char16_t kHiraganaI = 0x3044;  // cell 2
// Left out of the table that SetUp builds, so it measures 0 and draws nothing.
constexpr char16_t kUnmappedJp = 0x3046;

// One recorded sprite, read back from its four vertices.
struct Sprite {
  // Compared by address with the fixture's textures, which tells font cells, Japanese cells and
  // plain boxes apart.
  const Texture2D* tex = nullptr;
  Rectangle src;         // source cell on the texture
  bool flipped = false;  // mirrored horizontally
  float rotation = 0;
  // Taken from the lengths of the sprite's edges, so a rotated sprite reports the same scale as an
  // upright one.
  Vector2 scale;         // destination size over source size
  Vector2 tl;            // top-left corner (before rotation: the position less origin x scale)
  // Midpoint of the diagonal, so it can be checked on a rotated sprite, where the top-left corner
  // is not the upper left one on screen.
  Vector2 centre;
  Color col;
  // The pen of an unrotated cell drawn with origin (0, 32).
  Vector2 Pen() const { return Vector2(tl.X, tl.Y + 32 * scale.Y); }
};

// Builds a small font on a headless device and points the global text state at it. The globals
// hold raw pointers to objects the fixture owns, so SetUp must set them again for each test.
// Record turns a piece of drawing into a list of sprites in draw order, and the tests compare
// cells, pens and colours from that list.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_.emplace();
    // Large enough for the furthest cell the tests expect, at x 1984 with a width of 64, which
    // ends exactly at 2048. Texture coordinates are fractions of this size, and Record multiplies
    // by it to get pixels back.
    sheet_ = std::make_unique<Texture2D>(headless_->Device(), 2048, 2048);
    jpSheet_ = std::make_unique<Texture2D>(headless_->Device(), 4096, 512);
    pixel_ = std::make_unique<Texture2D>(headless_->Device(), 1, 1);
    // Character, advance width and cell number. Cell 1 on the Japanese sheet starts at x 64 and
    // cell 2 at x 128.
    std::vector<Glyph> glyphs = {{65, 34, 0}, {kHiraganaA, 40, 1}, {kHiraganaI, 44, 2}};
    // The table goes through the writer's bytes and the reader, so the tests also depend on the
    // two agreeing on the format.
    BinaryReader reader(GlyphWriter::ToBytes(glyphs), "glyph.zgx");
    glyphs_ = std::make_unique<GlyphData>(reader);
    Text::State().texture = sheet_.get();
    Text::State().jpTexture = jpSheet_.get();
    Text::State().glyphData = glyphs_.get();
    // From here on SetUp resets globals that individual tests change, such as the highlight, the
    // pad style and the co-op index. Without this the result of a test would depend on which one
    // ran before it.
    Text::Program().arrowHighlight = 0;
    // The one-pixel texture is what the box behind a long binding name is drawn with.
    Loaded::State().nullTex = pixel_.get();
    ConfigMgr::State().gamepadIcons = ConfigMgr::GAMEPAD_ICONS_XBOX;
    GameState::Program().coopPlayerIdx = -1;
    InputMgr::Init();
  }
  void TearDown() override {
    // Runs while the textures and the device still exist. The resources are then released before
    // the device that they were created on.
    WorldReset::Unload();
    glyphs_.reset();
    pixel_.reset();
    jpSheet_.reset();
    sheet_.reset();
    headless_.reset();
  }

  // Runs draw inside one sprite batch and returns its sprites in the order they were drawn. Calls
  // can't be nested, since each one clears the shared list and switches recording off at the end.
  template <class F>
  std::vector<Sprite> Record(F&& draw) {
    HeadlessGraphics& g = *GetHeadlessGraphics();
    g.spriteDraws.clear();
    g.recordDraws = true;
    SpriteTools::BeginAlpha();
    draw();
    // The batch is ended before recording stops, because sprites may be held back until the end of
    // the batch and would otherwise be missed.
    SpriteTools::End();
    g.recordDraws = false;
    std::vector<Sprite> out;
    for (const auto& d : g.spriteDraws)
      for (size_t v = 0; v + 3 < d.vertices.size(); v += 4) {
        // Four vertices make a sprite, in the order top-left, top-right, bottom-left,
        // bottom-right. The tests' corner and edge arithmetic relies on this order.
        const auto& tl = d.vertices[v];
        const auto& tr = d.vertices[v + 1];
        const auto& bl = d.vertices[v + 2];
        const auto& br = d.vertices[v + 3];
        Sprite s;
        s.tex = d.texture;
        const float w = static_cast<float>(d.texture->Width()), h = static_cast<float>(d.texture->Height());
        // A mirrored sprite has its left and right texture coordinates swapped. Taking the smaller
        // and larger one gives the same source cell either way, and the comparison below keeps the
        // mirroring.
        const float u0 = std::min(tl.TextureCoordinate.X, tr.TextureCoordinate.X);
        const float u1 = std::max(tl.TextureCoordinate.X, tr.TextureCoordinate.X);
        s.flipped = tl.TextureCoordinate.X > tr.TextureCoordinate.X;
        // Rounding undoes the division by the texture size: 768 / 2048 = 0.375 comes back as 768.
        // Plain truncation could land one pixel low.
        s.src = Rectangle(static_cast<int>(std::lround(u0 * w)), static_cast<int>(std::lround(tl.TextureCoordinate.Y * h)),
                          static_cast<int>(std::lround((u1 - u0) * w)),
                          static_cast<int>(std::lround((bl.TextureCoordinate.Y - tl.TextureCoordinate.Y) * h)));
        // The top and left edges as vectors. Their lengths give the drawn size whatever the
        // rotation: a 64 px cell with a top edge of 51.2 has scale 0.8.
        const Vector2 across(tr.Position.X - tl.Position.X, tr.Position.Y - tl.Position.Y);
        const Vector2 down(bl.Position.X - tl.Position.X, bl.Position.Y - tl.Position.Y);
        // The result lies between -pi and pi, so a rotation of 3/2 pi reads back as -pi/2. Tests
        // that expect larger angles have to allow for the full turn.
        s.rotation = std::atan2(across.Y, across.X);
        s.scale = Vector2(std::hypot(across.X, across.Y) / static_cast<float>(s.src.Width),
                          std::hypot(down.X, down.Y) / static_cast<float>(s.src.Height));
        s.tl = Vector2(tl.Position.X, tl.Position.Y);
        s.centre = Vector2((tl.Position.X + br.Position.X) / 2, (tl.Position.Y + br.Position.Y) / 2);
        // Only the first vertex is read, so a sprite is taken to have one colour throughout.
        s.col = tl.Col;
        out.push_back(s);
      }
    return out;
  }
  // The text is taken by reference on purpose: drawing replaces tokens in it, and several tests
  // check the caller's text afterwards.
  std::vector<Sprite> DrawLine(TextBuilder& t, Vector2 at, Color c, float size, int align, const Player* p = nullptr,
                               int mode = Text::REPLACE_ICONS_NONE) {
    return Record([&] { Text::DrawText(t, at, c, size, align, p, mode); });
  }
  // The font character of a main-sheet cell of the ASCII block.
  static char16_t AsciiOf(const Rectangle& r) { return static_cast<char16_t>(32 + (r.Y / 64) * 8 + r.X / 64); }
  // Keeps draw order, so numbers drawn from the right come out reversed. The ASCII block has eight
  // cells to a row from character 32: a cell at (64, 256) is 32 + 4 * 8 + 1 = 65, the letter A.
  // Cells outside that block give meaningless characters.
  static std::u16string AsciiText(const std::vector<Sprite>& s) {
    std::u16string out;
    for (const Sprite& sp : s) out.push_back(AsciiOf(sp.src));
    return out;
  }

  // Optional so that the device is made in SetUp and destroyed in TearDown, after the textures.
  std::optional<HeadlessDeviceScope> headless_;
  std::unique_ptr<Texture2D> sheet_, jpSheet_, pixel_;
  std::unique_ptr<GlyphData> glyphs_;
};

// Four different channel values with a partial alpha, so a swapped channel or a lost alpha shows
// up in the colour checks.
const Color kInk(200, 100, 50, 128);

// --- tables ------------------------------------------------------------------

TEST_F(TextTest, AdvanceWidthsFollowTheFontTable) {
  struct Case {
    char16_t c;
    float width;
  };
  // Widths are unscaled. Characters without a cell of their own, such as 216, 0x460 and 602, get
  // the 17 of the question mark; the button glyphs have 50; the zero-width space and the unmapped
  // Japanese character have 0.
  const Case cases[] = {
      {u'A', 34},  {u'W', 38},  {u'i', 12},  {u't', 17},  {u'z', 24},  {u'0', 26},   {u'7', 24},   {u' ', 17},
      {u'\'', 7},  {u'.', 10},  {u'@', 28},  {u'?', 17},  {129, 32},   {134, 28},    {160, 10},    {192, 24},
      {198, 48},   {216, 17},   {223, 33},   {255, 28},   {338, 48},   {376, 30},    {0x401, 27},  {0x430, 26},
      {0x431, 29}, {0x45F, 16}, {0x460, 17}, {566, 50},   {601, 50},   {602, 17},    {744, 50},    {8203, 0},
      {8482, 43},  {kHiraganaA, 40}, {kUnmappedJp, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Text::GetLength(c.c), c.width) << "character " << int(c.c);
}

TEST_F(TextTest, SpecialCellsAccentBlockButtonsIconsAndFallback) {
  struct Case {
    char16_t c;
    int icons;  // gamepadIcons
    Rectangle cell;
  };
  // From k 100 the cells run sixteen to a row starting at (0, 1024): k 144 is 44 cells on, row 2
  // column 12, so (768, 1152). Lower k run eight to a row starting at (512, 0): k 12 is row 1
  // column 4, so (768, 64). The second pad style adds 16 to k, two rows down. The fallback (448,
  // 192) is the question mark's cell.
  const Case cases[] = {
      {160, 0, {0, 0, 64, 64}},        // no-break space: the empty cell
      {161, 0, {0, 1024, 64, 64}},     // ¡ k 100
      {8482, 0, {640, 1024, 64, 64}},  // ™ k 110
      {192, 0, {0, 1088, 64, 64}},     // À k 116
      {207, 0, {960, 1088, 64, 64}},   // Ï k 131
      {376, 0, {768, 1152, 64, 64}},   // Ÿ k 144
      {255, 0, {768, 1280, 64, 64}},   // ÿ k 176
      {0x401, 0, {0, 1344, 64, 64}},   // Ё k 180
      {0x45F, 0, {896, 1664, 64, 64}}, // џ k 274
      {216, 0, {448, 192, 64, 64}},    // Ø: fallback
      {215, 0, {448, 192, 64, 64}},    // ×: fallback
      {566, 0, {576, 0, 64, 64}},      // d-pad left-right k 1
      {569, 0, {512, 0, 64, 64}},      // d-pad down k 0
      {576, 0, {768, 64, 64, 64}},     // A k 12
      {576, 1, {768, 192, 64, 64}},    // A, second pad style: k 28
      {569, 1, {512, 128, 64, 64}},    // d-pad down, second style: k 16
      {587, 0, {960, 128, 64, 64}},    // lightning k 23
      {587, 1, {960, 128, 64, 64}},    // element icons take no offset
      {591, 0, {576, 256, 64, 64}},    // wounding k 33
      {601, 1, {832, 256, 64, 64}},    // crits k 37
  };
  for (const Case& c : cases) {
    // Set before each lookup because the cell of a pad button depends on this setting.
    ConfigMgr::State().gamepadIcons = c.icons;
    const Rectangle r = Text::GetSpecialRect(c.c, Vector2(0, 0), 1, kInk, 1);
    EXPECT_EQ(r, c.cell) << "character " << int(c.c) << " style " << c.icons;
  }
}

TEST_F(TextTest, InputIndexByModeFollowsTheGlyphTable) {
  using IP = InputProfile;
  struct Case {
    char16_t c;
    int game, menu;
  };
  // The two columns are the action in play and the action in menus, with -1 for none. A glyph can
  // have one without the other: the left trigger has no menu action, which is what makes menu mode
  // drop it when drawing.
  const Case cases[] = {
      {Text::CHAR_DPAD_LEFT_RIGHT, IP::KEY_ITEM_RIGHT, -1}, {Text::CHAR_DPAD_UP, -1, -1},
      {Text::CHAR_DPAD_DOWN, IP::KEY_TORCH, -1},           {Text::CHAR_LT, IP::KEY_OFFHAND, -1},
      {Text::CHAR_X, IP::KEY_ATTACK, IP::KEY_X_OPTION},     {Text::CHAR_Y, IP::KEY_STRONG, IP::KEY_Y_OPTION},
      {Text::CHAR_A, IP::KEY_JUMP, IP::KEY_ACCEPT},         {Text::CHAR_B, IP::KEY_USE, IP::KEY_CANCEL},
      {Text::CHAR_BACK, -1, -1},                            {Text::CHAR_START, IP::KEY_INVENTORY, -1},
      {Text::CHAR_L3, -1, -1},                              {Text::CHAR_R3, -1, -1},
      {Text::CHAR_DPAD_LEFT, IP::KEY_ITEM_LEFT, -1},        {Text::CHAR_R_ANALOG_LEFT, IP::KEY_LOOK_LEFT, -1},
      {Text::CHAR_L_ANALOG_DOWN, IP::KEY_DOWN, -1},         {Text::CHAR_L_ANALOG_RIGHT, IP::KEY_RIGHT, -1},
      {Text::CHAR_LIGHTNING, -1, -1},                       {u'A', -1, -1},
  };
  for (const Case& c : cases) {
    // Without a replace mode even a glyph that has actions gives -1, so it is drawn as a pad
    // button.
    EXPECT_EQ(Text::GetInputIdxFromChar(c.c, Text::REPLACE_ICONS_NONE), -1);
    // The no-show variants look up the same action as their plain modes; they differ in what is
    // drawn for a long name.
    for (int mode : {Text::REPLACE_ICONS_GAME, Text::REPLACE_ICONS_GAME_NOSHOW})
      EXPECT_EQ(Text::GetInputIdxFromChar(c.c, mode), c.game) << int(c.c) << " mode " << mode;
    for (int mode : {Text::REPLACE_ICONS_MENU, Text::REPLACE_ICONS_MENU_NOSHOW, Text::REPLACE_ICONS_MENU_INLINE_CONFIRM})
      EXPECT_EQ(Text::GetInputIdxFromChar(c.c, mode), c.menu) << int(c.c) << " mode " << mode;
  }
}

// --- lines -------------------------------------------------------------------

TEST_F(TextTest, LineDrawsCellsAtScaledSizeWithOriginOnTheMiddle) {
  TextBuilder t = u"Ab";
  const auto s = DrawLine(t, Vector2(100, 200), kInk, 1.5f, Text::ALIGN_LEFT);
  ASSERT_EQ(s.size(), 2u);
  // Line text is drawn at 0.8 of the requested size, so 1.5 becomes 1.2 and the second letter
  // starts at 100 + 34 * 1.2 = 140.8.
  const float size = 1.5f * 0.8f;
  EXPECT_EQ(AsciiText(s), u"Ab");
  EXPECT_EQ(s[0].src.Width, 64);
  EXPECT_FLOAT_EQ(s[0].scale.X, size);
  EXPECT_FLOAT_EQ(s[0].scale.Y, size);
  EXPECT_FLOAT_EQ(s[0].Pen().X, 100);
  EXPECT_FLOAT_EQ(s[0].Pen().Y, 200);
  EXPECT_FLOAT_EQ(s[1].Pen().X, 100 + 34 * size);
  EXPECT_EQ(s[0].tex, sheet_.get());
}

TEST_F(TextTest, AlignmentShiftsByTheMeasuredWidth) {
  const float size = 0.8f;
  for (int align : {Text::ALIGN_LEFT, Text::ALIGN_CENTER, Text::ALIGN_RIGHT}) {
    TextBuilder t = u"AB";
    // The unscaled widths of A and B, 53.6 after scaling. The check below uses the align constants
    // as 0, 1 and 2 half widths, which puts the pen at 500, 473.2 and 446.4.
    const float w = (34 + 33) * size;
    const auto s = DrawLine(t, Vector2(500, 0), kInk, 1, align);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_FLOAT_EQ(s[0].Pen().X, 500 - w * static_cast<float>(align) / 2) << "align " << align;
  }
}

TEST_F(TextTest, TokenMeasuresThirtyTwoUntilTheFirstDrawReplacesItInTheCallersText) {
  TextBuilder t = u"[a]";
  // The size passed is 2 and the result is still 32, so an unreplaced token is measured without
  // the size factor, unlike the glyph that takes its place.
  EXPECT_FLOAT_EQ(Text::GetStringSpace(t, 2, nullptr, Text::REPLACE_ICONS_NONE), 32);
  // The first draw centres on the token's 32 px (measured before the
  // replacement) and leaves the glyph in the text.
  auto s = DrawLine(t, Vector2(300, 0), kInk, 1, Text::ALIGN_CENTER);
  // Three characters became one, so the caller's text is shorter after the draw.
  EXPECT_EQ(t, TextBuilder(1, Text::CHAR_A));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].src, Rectangle(768, 64, 64, 64));
  EXPECT_FLOAT_EQ(s[0].Pen().X, 300 - 16);
  // Now the glyph's own width counts: 50 at size 2. Measuring leaves out the 0.8 that drawing
  // applies.
  EXPECT_FLOAT_EQ(Text::GetStringSpace(t, 2, nullptr, Text::REPLACE_ICONS_NONE), 100);
  s = DrawLine(t, Vector2(300, 0), kInk, 1, Text::ALIGN_CENTER);
  ASSERT_EQ(s.size(), 1u);
  // The second draw centres on 50 * 0.8 = 40 px and starts at 280, where the first one started at
  // 284. The line moves by 4 px between the two draws.
  EXPECT_FLOAT_EQ(s[0].Pen().X, 300 - 50 * 0.8f / 2);
}

TEST_F(TextTest, TokensAreScannedOnlyWhenABracketStandsBeforeTheLastTwoCharacters) {
  struct Case {
    std::u16string in, out;
  };
  // A token needs at least three characters, so a bracket in the last two positions can't open
  // one. In the last case the outer brackets stay and the inner token is replaced.
  const Case cases[] = {
      {u"Press [a]", u"Press \u0240"},
      {u"[lt][rt] [lb][rb]", u"\u023A\u023B \u023C\u023D"},
      {u"[ld][lu][dl][dr][du][dd][k][s]", u"\u02E6\u02E5\u0236\u0237\u0238\u0239\u0242\u0243"},
      {u"[x] or [y] or [b]", u"\u023E or \u023F or \u0241"},
      {u"[q] [a", u"[q] [a"},      // the scan runs, but neither is a token
      {u"ab[a", u"ab[a"},          // "[" in the last two positions: not scanned
      {u"ab[", u"ab["},
      {u"[[a]]", u"[\u0240]"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, since the draw writes its replacements into the text.
    TextBuilder t = c.in;
    DrawLine(t, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT);
    EXPECT_EQ(t, c.out);
  }
}

TEST_F(TextTest, ColourRuleWhitensButtonBlockCellsKeepingTheTextAlpha) {
  TextBuilder t = u"A\u0240\u00C9\u024B";  // letter, A glyph, É, element icon
  const auto s = DrawLine(t, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT);
  ASSERT_EQ(s.size(), 4u);
  // A white tint leaves the colours of an icon's cell as they are, while the alpha of 128 lets it
  // fade along with the text around it. The accented letter is a special cell too but keeps the
  // ink.
  const Color white(255, 255, 255, 128);
  EXPECT_EQ(s[0].col, kInk);
  EXPECT_EQ(s[1].col, white);
  EXPECT_EQ(s[2].col, kInk);
  EXPECT_EQ(s[3].col, white);
}

TEST_F(TextTest, FallbackCellAdvancesSeventeenAndInvisibleCharactersTakeNothing) {
  TextBuilder t = u"\u00D8\u200BA";  // Ø, zero-width space, A
  // Three characters give two sprites. The fallback advances by 17 * 0.8 = 13.6 and the zero-width
  // space by nothing, so the A starts at 23.6.
  const auto s = DrawLine(t, Vector2(10, 0), kInk, 1, Text::ALIGN_LEFT);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].src, Rectangle(448, 192, 64, 64));
  EXPECT_FLOAT_EQ(s[1].Pen().X, 10 + 17 * 0.8f);
}

TEST_F(TextTest, DpadLeftIsTheRightCellMirroredAndArrowsLightWithTheHighlight) {
  TextBuilder t = u"\u0246";
  auto s = DrawLine(t, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].src, Rectangle(704, 0, 64, 64));
  EXPECT_TRUE(s[0].flipped);

  // Left arrow lit while the highlight is negative, right arrow while positive.
  TextBuilder arrows = {Text::CHAR_ARROW_LEFT, Text::CHAR_ARROW_RIGHT};
  Text::Program().arrowHighlight = -0.5f;
  s = DrawLine(arrows, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT);
  // Two characters give three sprites, because the lit arrow is drawn a second time on top of
  // itself. With the left arrow lit the copy comes second, before the right arrow.
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[1].src, s[0].src);
  // Red and blue are one minus the size of the highlight and green stays full: -0.5 gives 0.5, and
  // 0.25 below gives 0.75. The alpha is still the text's.
  EXPECT_EQ(s[1].col, Color(0.5f, 1.0f, 0.5f, 128 / 255.0f));
  Text::Program().arrowHighlight = 0.25f;
  s = DrawLine(arrows, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT);
  ASSERT_EQ(s.size(), 3u);
  // With the right arrow lit the extra copy is the last sprite.
  EXPECT_EQ(AsciiOf(s[2].src), Text::CHAR_ARROW_RIGHT);
  EXPECT_EQ(s[2].col, Color(0.75f, 1.0f, 0.75f, 128 / 255.0f));
}

TEST_F(TextTest, StickGlyphDrawsARotatedArrowUnderTheStickCell) {
  struct Case {
    char16_t c;
    float rotation;
    Rectangle stick;
  };
  // Angles grow clockwise on screen, since y points down: right 0, down a quarter turn, left a
  // half, up three quarters. The left and right sticks have different cells but share the arrow.
  const Case cases[] = {
      {Text::CHAR_R_ANALOG_RIGHT, 0, {1856, 1664, 64, 64}},
      {Text::CHAR_R_ANALOG_DOWN, 1.5707964f, {1856, 1664, 64, 64}},
      {Text::CHAR_L_ANALOG_LEFT, 3.1415927f, {1792, 1664, 64, 64}},
      {Text::CHAR_L_ANALOG_UP, 4.712389f, {1792, 1664, 64, 64}},
  };
  for (const Case& c : cases) {
    TextBuilder t(1, c.c);
    const auto s = DrawLine(t, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT);
    // The arrow is the first sprite and the stick the second, so the stick covers the arrow where
    // they overlap.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].src, Rectangle(1920, 1664, 64, 64));
    // Compares modulo a full turn, because Record reads three quarters of a turn as minus one
    // quarter.
    EXPECT_NEAR(std::remainder(s[0].rotation - c.rotation, 6.2831853f), 0, 1e-4) << int(c.c);
    // Both parts keep the ink, unlike the button cells, which turn white.
    EXPECT_EQ(s[0].col, kInk);
    EXPECT_EQ(s[1].src, c.stick);
    EXPECT_EQ(s[1].col, kInk);
  }
}

TEST_F(TextTest, JapaneseCellsComeFromTheGlyphTableAndUnmappedOnesAreSkipped) {
  TextBuilder t = {kHiraganaA, kUnmappedJp, kHiraganaI};
  const auto s = DrawLine(t, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].tex, jpSheet_.get());
  EXPECT_EQ(s[0].src, Rectangle(64, 0, 64, 64));
  EXPECT_EQ(s[1].src, Rectangle(128, 0, 64, 64));
  // The skipped character leaves no gap: the second cell starts right after the first one's 40 *
  // 0.8 = 32 px.
  EXPECT_FLOAT_EQ(s[1].Pen().X, 40 * 0.8f);
  EXPECT_EQ(s[0].col, kInk);
}

// --- binding names -------------------------------------------------------------

TEST_F(TextTest, MenuModeDropsGlyphsWithoutAMenuActionModeZeroDrawsThem) {
  TextBuilder t = u"[lt]A";
  auto s = DrawLine(t, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT, nullptr, Text::REPLACE_ICONS_MENU);
  // The trigger has no menu action, so it is neither drawn nor given an advance, and the A starts
  // at 0.
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(AsciiOf(s[0].src), u'A');
  EXPECT_FLOAT_EQ(s[0].Pen().X, 0);

  // Assigned again because the first draw has already replaced the token in the text.
  t = u"[lt]A";
  s = DrawLine(t, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT, nullptr, Text::REPLACE_ICONS_NONE);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].src, Rectangle(768, 0, 64, 64));
  EXPECT_FLOAT_EQ(s[1].Pen().X, 50 * 0.8f);
}

TEST_F(TextTest, LongBindingNameGetsADarkBoxAndTintedLetters) {
  // Profile 0, keyboard in use: jump is "[Space]".
  TextBuilder t = u"[a]!";
  const float size = 0.8f;
  const auto s = DrawLine(t, Vector2(100, 50), kInk, 1, Text::ALIGN_LEFT, nullptr, Text::REPLACE_ICONS_GAME);
  // The box, the seven characters of the name and the exclamation mark. The box comes first so
  // that the letters lie on top of it.
  ASSERT_EQ(s.size(), 1u + 7 + 1);
  // The box: black, alpha 128 / 500, 7 px in, as wide as the name.
  const float nameW = (17 + 29 + 25 + 26 + 24 + 24 + 17) * size;  // [ S p a c e ]
  EXPECT_EQ(s[0].tex, pixel_.get());
  EXPECT_EQ(s[0].col, Color(0.0f, 0.0f, 0.0f, 128 / 500.0f));
  EXPECT_FLOAT_EQ(s[0].tl.X, 100 + 7 * size);
  // The box texture is a single pixel, so its scale equals its size in pixels: 162 * 0.8 = 129.6
  // wide and 40 high.
  EXPECT_NEAR(s[0].scale.X, nameW, 1e-3);
  EXPECT_NEAR(s[0].scale.Y, 50 * size, 1e-3);
  // The top lies 0.52 of the box height above the line: 50 - 20.8 = 29.2, which makes the box
  // reach down to 69.2.
  EXPECT_NEAR(s[0].tl.Y, 50 - 0.52f * 50 * size, 1e-3);
  std::u16string name;
  for (size_t i = 1; i <= 7; ++i) {
    name.push_back(AsciiOf(s[i].src));
    // The name differs from the surrounding ink in blue alone, 30 in place of 50.
    EXPECT_EQ(s[i].col, Color(200, 100, 30, 128));
  }
  EXPECT_EQ(name, u"[Space]");
  // The text goes on right after the name, at 229.6. The 7 px inset of the box adds nothing to the
  // advance.
  EXPECT_NEAR(s[8].Pen().X, 100 + nameW, 1e-3);
  EXPECT_EQ(s[8].col, kInk);
}

TEST_F(TextTest, NoShowModesDropLongNamesAndInlineConfirmShowsOnlyTheArrow) {
  // Mode 3: "[Space]" is too long to show, nothing drawn and no advance.
  TextBuilder t = u"[a]!";
  auto s = DrawLine(t, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT, nullptr, Text::REPLACE_ICONS_GAME_NOSHOW);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FLOAT_EQ(s[0].Pen().X, 0);

  // Mode 5: accept is "[Left Mouse]"; the confirm arrow in its place.
  t = u"[a]!";
  s = DrawLine(t, Vector2(100, 40), kInk, 1, Text::ALIGN_LEFT, nullptr, Text::REPLACE_ICONS_MENU_INLINE_CONFIRM);
  ASSERT_EQ(s.size(), 2u);
  const float size = 0.8f;
  EXPECT_EQ(s[0].src, Rectangle(1984, 1664, 64, 64));
  EXPECT_EQ(s[0].col, Color(255, 255, 255, 128));
  // Five quarters of pi, less a full turn to match the range in which Record reads angles.
  EXPECT_NEAR(s[0].rotation, 3.926991f - 6.2831853f, 1e-4);
  EXPECT_NEAR(s[0].scale.X, 0.8f * size, 1e-4);
  // The arrow is centred 24 * 0.8 = 19.2 px right of the pen, and its own scale has a further
  // factor of 0.8, which makes 0.64.
  EXPECT_NEAR(s[0].centre.X, 100 + 24 * size, 1e-3);
  EXPECT_NEAR(s[0].centre.Y, 40, 1e-3);
  // The arrow takes no advance, so the next character starts at the same pen.
  EXPECT_FLOAT_EQ(s[1].Pen().X, 100);
  // Measuring still counts the name.
  float nameW = 0;
  for (char16_t c : std::u16string(u"[Left Mouse]")) nameW += Text::GetLength(c);
  // The measured width therefore exceeds the drawn one: the full name plus 17 for the exclamation
  // mark. Alignment in this mode goes by the larger width.
  EXPECT_FLOAT_EQ(Text::GetStringSpace(t, 1, nullptr, Text::REPLACE_ICONS_MENU_INLINE_CONFIRM), nameW + 17);
}

TEST_F(TextTest, CoopPlayerReadsTheSecondProfile) {
  // The index must equal coopPlayerIdx for this player to read the second profile; both conditions
  // are tried below.
  Player coop(1);
  // Profile 1 uses the pad: jump shows the pad's A glyph, a one-character
  // name drawn in place without a box.
  GameState::Program().coopPlayerIdx = 1;
  TextBuilder t(1, Text::CHAR_A);
  auto s = DrawLine(t, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT, &coop, Text::REPLACE_ICONS_GAME);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].src, Rectangle(768, 64, 64, 64));
  EXPECT_EQ(s[0].col, Color(255, 255, 255, 128));
  EXPECT_FLOAT_EQ(Text::GetStringSpace(t, 1, &coop, Text::REPLACE_ICONS_GAME), 50);
  // Without a co-op player the same player reads profile 0 ("[Space]").
  GameState::Program().coopPlayerIdx = -1;
  // The same player and text now measure 162 in place of 50, so a width can't be kept across a
  // change of the co-op index.
  EXPECT_FLOAT_EQ(Text::GetStringSpace(t, 1, &coop, Text::REPLACE_ICONS_GAME), 17 + 29 + 25 + 26 + 24 + 24 + 17);
  // L3 has no action in any mode: dropped when drawn, measured as a glyph.
  TextBuilder l3(1, Text::CHAR_L3);
  // Drawn and measured widths differ here: the glyph takes no room on screen yet counts 50 when
  // measured.
  EXPECT_TRUE(DrawLine(l3, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT, nullptr, Text::REPLACE_ICONS_GAME).empty());
  EXPECT_FLOAT_EQ(Text::GetStringSpace(l3, 1, nullptr, Text::REPLACE_ICONS_GAME), 50);
}

// --- squeezed lines --------------------------------------------------------------

TEST_F(TextTest, SqueezedLineScalesGlyphsAdvancesAndShift) {
  const float size = 0.8f;
  const float w = 4 * 34 * size;
  struct Case {
    float maxLen, factor;
  };
  // The first limit is half the line's 108.8 px, so the factor is 0.5. The second is three times
  // the width and gives 1: a short line is never stretched to fill its limit.
  for (const Case& c : {Case{w / 2, 0.5f}, Case{w * 3, 1.0f}}) {
    TextBuilder t = u"AAAA";
    const auto s = Record([&] { Text::DrawText(t, Vector2(400, 0), kInk, 1, Text::ALIGN_RIGHT, c.maxLen); });
    ASSERT_EQ(s.size(), 4u);
    EXPECT_FLOAT_EQ(s[0].scale.X, size * c.factor);
    // Squeezing narrows the glyphs and leaves their height alone.
    EXPECT_FLOAT_EQ(s[0].scale.Y, size);
    // The shift uses the squeezed width, so a right-aligned line still ends at the location: it
    // starts at 400 - 54.4 = 345.6.
    EXPECT_FLOAT_EQ(s[0].Pen().X, 400 - w * c.factor);
    EXPECT_NEAR(s[1].Pen().X - s[0].Pen().X, 34 * size * c.factor, 1e-3);
  }
  // A squeezed stick arrow is narrowed along the line.
  TextBuilder stick = {Text::CHAR_R_ANALOG_UP, u'A'};
  const float sw = (50 + 34) * size;
  const auto s = Record([&] { Text::DrawText(stick, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT, sw / 2); });
  ASSERT_EQ(s.size(), 3u);
  // The up arrow is turned by three quarters, so its own height lies along the line. The squeeze
  // has to go to its Y scale, and its X scale stays full.
  EXPECT_NEAR(s[0].scale.X, size, 1e-4);
  EXPECT_NEAR(s[0].scale.Y, size * 0.5f, 1e-4);
  // An empty line draws nothing.
  TextBuilder empty;
  EXPECT_TRUE(Record([&] { Text::DrawText(empty, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT, 100.0f); }).empty());
}

// --- numbers ----------------------------------------------------------------------

TEST_F(TextTest, WholeNumbersAlignAtTheLocationWithSixtyPixelCells) {
  const float size = 0.8f;
  auto s = Record([&] { Text::DrawScore(120, Vector2(100, 0), kInk, 1, Text::ALIGN_LEFT); });
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(AsciiText(s), u"021");  // least significant first
  EXPECT_EQ(s[0].src.Width, 60);
  // Digits are drawn from the right, so the last sprite is the leading 1 and it stands at the
  // location. The others follow at 100 + 22 * 0.8 = 117.6 and 100 + 49 * 0.8 = 139.2.
  EXPECT_FLOAT_EQ(s[2].Pen().X, 100);
  EXPECT_FLOAT_EQ(s[1].Pen().X, 100 + 22 * size);
  EXPECT_FLOAT_EQ(s[0].Pen().X, 100 + (22 + 27) * size);
  EXPECT_FLOAT_EQ(Text::GetStringSpace(120, 1), 22 + 27 + 26);

  s = Record([&] { Text::DrawScore(0, Vector2(100, 0), kInk, 1, Text::ALIGN_CENTER); });
  // Zero still gives one digit, a case that a loop dividing until nothing is left would miss.
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(AsciiOf(s[0].src), u'0');
  EXPECT_FLOAT_EQ(s[0].Pen().X, 100 - 26 * size / 2);

  s = Record([&] { Text::DrawScore(7, Vector2(100, 0), kInk, 1, Text::ALIGN_RIGHT); });
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FLOAT_EQ(s[0].Pen().X, 100 - 24 * size);

  // A negative whole number draws nothing, while the float overload draws a minus sign.
  EXPECT_TRUE(Record([&] { Text::DrawScore(-5, Vector2(100, 0), kInk, 1, Text::ALIGN_LEFT); }).empty());

  // Squeezed to half its width.
  s = Record([&] { Text::DrawScore(11, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT, 22 * size); });
  ASSERT_EQ(s.size(), 2u);
  EXPECT_FLOAT_EQ(s[0].scale.X, size / 2);
  EXPECT_FLOAT_EQ(s[1].Pen().X, 0);
}

TEST_F(TextTest, RightAlignedNumbersTruncateToOneDecimal) {
  struct Case {
    const char* what;
    // Wraps overloads with different arguments so that one loop can check them all.
    std::function<void(Vector2)> draw;
    std::u16string text;
  };
  // Digits past the first decimal are cut off towards zero: -2.56 gives -2.5 and 1.25 gives 1.2.
  // The float 0.7 is stored slightly below 0.7, so cutting it without care would show 0.6.
  const Case cases[] = {
      {"percentage", [&](Vector2 at) { Text::DrawPercentage(0.1234f, at, kInk, 1); }, u"12.3%"},
      {"negative", [&](Vector2 at) { Text::DrawScore(-2.56f, at, kInk, 1); }, u"-2.5"},
      {"small", [&](Vector2 at) { Text::DrawScore(0.05f, at, kInk, 1); }, u"0.0"},
      {"float 0.7", [&](Vector2 at) { Text::DrawScore(0.7f, at, kInk, 1); }, u"0.7"},
      {"fraction", [&](Vector2 at) { Text::DrawFraction(3, 10, at, kInk, 1); }, u"3/10"},
      {"float fraction", [&](Vector2 at) { Text::DrawFraction(1.25f, 20.0f, at, kInk, 1); }, u"1.2/20.0"},
  };
  for (const Case& c : cases) {
    const auto s = Record([&] { c.draw(Vector2(500, 0)); });
    std::u16string drawn = AsciiText(s);
    // Drawn from the right end leftward.
    EXPECT_EQ(std::u16string(drawn.rbegin(), drawn.rend()), c.text) << c.what;
    ASSERT_FALSE(s.empty());
    // The last character ends at the location, so its pen lies its own width to the left of 500.
    EXPECT_FLOAT_EQ(s[0].Pen().X, 500 - Text::GetLength(c.text.back()) * 0.8f) << c.what;
    // Each further character starts to the left of the one before by its own width, which leaves
    // no gaps between them.
    for (size_t i = 1; i < s.size(); ++i)
      EXPECT_NEAR(s[i - 1].Pen().X - s[i].Pen().X, Text::GetLength(AsciiOf(s[i].src)) * 0.8f, 1e-3) << c.what;
  }
}

TEST_F(TextTest, DrawCharacterReturnsWhereTheCharacterWent) {
  const float size = 0.8f;
  const Vector2 at(100, 30);
  EXPECT_FLOAT_EQ(Text::DrawCharacter(u'A', at, kInk, 1, Text::ALIGN_LEFT).X, 100);
  Vector2 where;
  // An integer argument draws that digit, not the character with that code. The 3 is 27 wide, so
  // centring puts it at 100 - 10.8 = 89.2.
  const auto s = Record([&] { where = Text::DrawCharacter(3, at, kInk, 1, Text::ALIGN_CENTER); });
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(AsciiOf(s[0].src), u'3');
  EXPECT_FLOAT_EQ(where.X, 100 - 27 * size / 2);
  EXPECT_FLOAT_EQ(s[0].Pen().X, where.X);
}

// --- runes -------------------------------------------------------------------------

TEST_F(TextTest, RunesPairCharactersAndStopAtFour) {
  // The pairs are "ab", ":.", ",?" and "!x", and the y is left over. Two letters are added
  // together, while a pair that begins with one of these marks takes the mark's own rune and
  // ignores its second character.
  TextBuilder t = u"ab:.,?!xy";  // nine characters: four runes
  // A rune advances by 56 at size 1, so four at size 2 take 448. Centring starts them at 500 - 224
  // = 276 and they follow in steps of 112.
  EXPECT_FLOAT_EQ(Text::GetRuneSpace(t, 2), 4 * 56 * 2);
  const auto s = Record([&] { Text::DrawRunes(t, Vector2(500, 10), kInk, 2, Text::ALIGN_CENTER); });
  ASSERT_EQ(s.size(), 4u);
  const Rectangle want[] = {{512 + 3 * 64, 832, 64, 64},  // ('a' + 'b') mod 16 = 3
                            {512, 960, 64, 64},           // ":" 16
                            {512 + 128, 960, 64, 64},     // "," 18
                            {512 + 256, 960, 64, 64}};    // "!" 20
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s[i].src, want[i]);
    EXPECT_EQ(s[i].col, kInk);
    EXPECT_FLOAT_EQ(s[i].scale.X, 2);  // no 0.8 factor
    EXPECT_FLOAT_EQ(s[i].Pen().X, 500 - 4 * 28 * 2 + static_cast<float>(i) * 56 * 2);
  }
  // An odd last character stands alone.
  TextBuilder odd = u"abc";
  EXPECT_FLOAT_EQ(Text::GetRuneSpace(odd, 1), 2 * 56);
  const auto o = Record([&] { Text::DrawRunes(odd, Vector2(300, 0), kInk, 1, Text::ALIGN_RIGHT); });
  ASSERT_EQ(o.size(), 2u);
  // The lone c is 99, and 99 mod 16 = 3, the same rune as the pair "ab" above.
  EXPECT_EQ(o[1].src, Rectangle(512 + ('c' % 16) * 64, 832, 64, 64));
  EXPECT_FLOAT_EQ(o[0].Pen().X, 300 - 2 * 56);
  TextBuilder none;
  EXPECT_TRUE(Record([&] { Text::DrawRunes(none, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT); }).empty());
}

// --- misc --------------------------------------------------------------------------

TEST_F(TextTest, BigTextIsLargerLowerAndNeverReplacesIcons) {
  TextBuilder t = u"[a]";
  const auto s = Record([&] { Text::DrawBigText(t, Vector2(0, 100), kInk, Text::ALIGN_LEFT); });
  ASSERT_EQ(s.size(), 1u);
  // The token still becomes the pad's button glyph, but that glyph is not turned into the name of
  // the bound key as the replace modes do.
  EXPECT_EQ(s[0].src, Rectangle(768, 64, 64, 64));
  EXPECT_FLOAT_EQ(s[0].scale.X, 1.3f * 0.8f);
  // Big text is drawn 20 px below the location passed in.
  EXPECT_FLOAT_EQ(s[0].Pen().Y, 120);
}

TEST_F(TextTest, Utf8ConversionKeepsSixteenBitCharactersOnly) {
  EXPECT_EQ(Text::FromUtf8("A\xC3\xB1\xE2\x82\xAC"), u"A\u00F1\u20AC");
  EXPECT_EQ(Text::FromUtf8("x\xF0\x9F\x98\x80y"), u"xy");             // beyond 16 bits: dropped
  // The literal is split because a hex escape takes in all hex digits after it, and the b would
  // become part of it.
  EXPECT_EQ(Text::FromUtf8("a\xFF" "b\xC3"), u"a?b?");                // malformed and cut short
  // The lead byte and the continuation byte each give a question mark, and decoding goes on at the
  // bracket that broke the sequence. The expected text is split so that its two question marks and
  // the bracket can't be read as a trigraph.
  EXPECT_EQ(Text::FromUtf8("\xE2\x82(z"), u"?" u"?(z");                // a broken sequence
  const auto s = Record([&] { Text::DrawText(std::string_view("Hi"), Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT); });
  EXPECT_EQ(AsciiText(s), u"Hi");
}

TEST_F(TextTest, NothingIsDrawnBeforeTheFontIsLoaded) {
  // SetUp sets the pointer again for the next test.
  Text::State().texture = nullptr;
  TextBuilder t = u"[a]bc";
  EXPECT_TRUE(DrawLine(t, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT).empty());
  EXPECT_TRUE(Record([&] { Text::DrawScore(12, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT); }).empty());
}

TEST_F(TextTest, DrawingAllocatesNothingPerCharacter) {
  // Mixes plain letters, tokens with long and short binding names, an accented and a Cyrillic
  // letter and a Japanese one, so the different paths through the renderer are all exercised.
  TextBuilder line = u"The quick [a] fox [lt] jumps \u00C9\u0416 \u3042 over 12 [x] dogs";
  TextBuilder menu = u"[a] Accept [b] Back";
  auto drawAll = [&] {
    Text::DrawText(line, Vector2(0, 0), kInk, 1, Text::ALIGN_CENTER, nullptr, Text::REPLACE_ICONS_GAME);
    Text::DrawText(menu, Vector2(0, 0), kInk, 1, Text::ALIGN_LEFT, 200.0f, nullptr, Text::REPLACE_ICONS_MENU);
    Text::DrawScore(123456, Vector2(0, 0), kInk, 1, Text::ALIGN_RIGHT);
    Text::DrawScore(-12.75f, Vector2(0, 0), kInk, 1);
    Text::DrawPercentage(0.5f, Vector2(0, 0), kInk, 1);
    Text::DrawFraction(3, 40, Vector2(0, 0), kInk, 1);
    Text::DrawRunes(line, Vector2(0, 0), kInk, 1, Text::ALIGN_CENTER);
  };
  SpriteTools::BeginAlpha();
  // Has to run once before counting: it shortens the texts and grows buffers that later draws
  // reuse.
  drawAll();  // first draw: tokens replaced, batch buffers grown
  SpriteTools::End();
  SpriteTools::BeginAlpha();
  // Opened after the batch has begun, so that starting the batch isn't counted.
  AllocScope scope;
  drawAll();
  // Read before the batch ends and before the check, which keeps their allocations out of the
  // count.
  const int64_t allocations = scope.Count();
  SpriteTools::End();
  EXPECT_EQ(allocations, 0);
}

// The boss card's title is the big text over one large faint copy of it:
// the faint copy is drawn in the card's first pass only (added again in the
// bright pass it stands beside the title as a second, grey title).
TEST_F(TextTest, TheBossCardShowsItsTitleOverOneFaintLargeCopy) {
  ScrollManager::State().screenSize = Vector2(1280, 720);
  // Must outlive its use through the global pointer, which is cleared again below before this
  // local is destroyed.
  RenderTarget2D snapshot(headless_->Device(), 64, 36);
  OwnWorld world;  // the card's state is this test's own
  BossCard::State().title = "AAA";
  BossCard::State().active = true;
  BossCard::State().frame = 2.5f;
  BossCard::Content().toastTarg = &snapshot;
  // Recording is switched by hand because the card is drawn here without a surrounding batch,
  // which Record would open.
  HeadlessGraphics& g = *GetHeadlessGraphics();
  g.spriteDraws.clear();
  g.recordDraws = true;
  BossToast::Draw(nullptr);
  g.recordDraws = false;
  BossCard::Content().toastTarg = nullptr;
  int large = 0, big = 0;
  for (const auto& d : g.spriteDraws) {
    // Leaves out the card's other sprites, so that only title letters are counted.
    if (d.texture != sheet_.get()) continue;
    for (size_t v = 0; v + 3 < d.vertices.size(); v += 4) {
      // From the top-left to the bottom-left vertex. Big text is 64 * 1.3 * 0.8 = 66.6 px high and
      // text of size 2 is 102.4, so 70 separates them.
      const float height = d.vertices[v + 2].Position.Y - d.vertices[v].Position.Y;
      (height > 70 ? large : big) += 1;
    }
  }
  // Three letters drawn once. A count of 6 would mean that the faint copy was drawn in the second
  // pass as well.
  EXPECT_EQ(large, 3) << "the faint copy at text size 2, once";
  EXPECT_EQ(big, 6) << "the big text in both passes";
}

}  // namespace
