// The screens of the global game state, drawn over the HUD: the death
// screen (alone with its message, in co-op with the party's two lines, or
// white after a death at sea), the victory and expunge banners, and the
// story text with its skip prompt.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/GameState.h"
#include "base/SpriteTools.h"
#include "character/CharCols.h"
#include "content/LocStrings.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/PlayerDrawArt.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "map/Map.h"
#include "platform/math/MathHelper.h"
#include "player/PlayerMgr.h"

using namespace hudart;

namespace {

// DrawBanner takes the first two; a death at sea is a plain white screen without a banner.
constexpr int SCREEN_DEATH = 0;
constexpr int SCREEN_VANQUISHED = 1;
constexpr int SCREEN_DEATH_AT_SEA = 2;

// Banner words of the interface atlas (960 px wide).
constexpr Rectangle DEATH_WORDS{0, 576, 960, 192};
constexpr Rectangle VANQUISHED_WORDS{0, 768, 960, 256};
constexpr Rectangle EXPUNGED_WORDS{0, 1792, 960, 256};

void DrawPlate(Vector2 centre, float width, float alpha) {
  // The width is in pixels: 320 gives a horizontal scale of 5, and below 64 it stays at 1.
  Sprite(0, centre, Vector2(std::max(1.0f, width / 64), 0.6f), 0, Black(0.6f * alpha));
}

// The wisps, frames and banner of the death and victory screens.
void DrawBanner(int screen, float f) {
  // Callers start this at f = 2, where s is 0; an earlier clock would make s and the alphas
  // negative.
  const Vector2 centre = ScrollManager::State().screenSize / 2 - Vector2(0, 50);
  // Opens over one second, then creeps on by 0.3 a second: 0 at f = 2, 1 at 3, 1.6 at 5.
  const float s = f <= 3 ? f - 2 : 1 + (f - 3) * 0.3f;
  // Only the victory screen fades itself, from 4.5 to 5 (0.5 at 4.75). The death screen keeps 1
  // because DrawStateScreens lays black over it.
  const float out = screen == SCREEN_VANQUISHED && f > 4.5f ? std::max(0.0f, (5 - f) * 2) : 1.0f;
  const float grow = std::clamp(s, 0.0f, 2.0f);

  // Backdrop plate and frames.
  Sprite(0, centre, Vector2(14 * grow + 2, 2.5f), 0, Black(0.5f * out * std::min(1.0f, s)));
  for (int k = 0; k < 3; ++k) {
    const float w = 700 * std::min(1.0f, s) + 20.0f * k, h = 120 * std::min(1.0f, s) + 10.0f * k;
    // Each outer frame has a tenth of the alpha of the one inside it: 1, 0.1, 0.01.
    const float a = out * std::min(1.0f, s) * std::pow(0.1f, static_cast<float>(k));
    if (w > 8 && h > 8)
      InterfaceRender::DrawRect(Rectangle(static_cast<int>(centre.X - w / 2), static_cast<int>(centre.Y - h / 2),
                                          static_cast<int>(w), static_cast<int>(h)),
                                a, 1);
  }
  // Wisps, four-fold mirrored about the centre.
  SpriteTools::End();
  // The blend mode belongs to the batch, so the alpha batch is closed before the wisps. Death
  // takes green and blue out of the scene, which leaves it red; victory adds white.
  if (screen == SCREEN_DEATH)
    SpriteTools::BeginSubtractive();
  else
    SpriteTools::BeginAdditive();
  for (int i = 0; i < GameState::TOTAL_WISPS; ++i) {
    // The wisp vector is an offset per sixtieth of a clock unit, so the wisps are already 120
    // steps out when the banner opens at f = 2.
    const Vector2 w = GameState::Program().wisp[static_cast<size_t>(i)] * (f * 60);
    const float a = 0.25f * out * std::min(1.0f, s);
    for (int m = 0; m < 4; ++m) {
      // Bit 0 of m mirrors X and bit 1 mirrors Y; copies mirrored in X also spin the other way.
      const Vector2 d(m & 1 ? -w.X : w.X, m & 2 ? -w.Y : w.Y);
      Sprite(41 + i % 9, centre + d, Vector2(0.6f, 0.6f), f * (m % 2 ? -1.0f : 1.0f) + static_cast<float>(i),
             screen == SCREEN_DEATH ? Color(0.0f, 1.0f, 1.0f, a) : White(a));
    }
  }
  SpriteTools::End();
  // The banner word, and whatever the caller draws next, needs the alpha batch back.
  SpriteTools::BeginAlpha();
  // The banner word.
  float a = (f - 2) * 0.35f * (screen == SCREEN_VANQUISHED ? 2.0f : 1.0f);
  a = std::clamp(a, 0.0f, 1.0f);
  // From f = 4 the word fades to nothing at 5. The death word, at 0.35 a second, gets to 0.7 by
  // then; the victory word rises twice as fast and is already full.
  if (f > 4) a *= std::max(0.0f, 5 - f);
  const Rectangle& word = screen == SCREEN_VANQUISHED
                              ? (GameState::State().vanquishedMode == GameState::VANQUISHED_MODE_EXPUNGED ? EXPUNGED_WORDS
                                                                                                   : VANQUISHED_WORDS)
                              : DEATH_WORDS;
  AtlasCentred(word, centre, (1 + 0.1f * s) * 0.8f, 0, Color(1.0f, 1.0f, 1.0f, a));
}

}  // namespace

// Entry i of the result matches lines[i], which DrawWordsScreen relies on. The reference stays
// good until a call with other lines rebuilds the list.
const std::vector<TextBuilder>& HUDLineCache::Get(const std::vector<std::string>& lines) {
  if (lines != source) {
    source = lines;
    built.clear();
    for (const std::string& l : lines) built.push_back(Text::FromUtf8(l));
  }
  return built;
}

void HUD::DrawStateScreens() {
  if (!Batch()) return;
  // A death hides the victory banner, while the story text is drawn over either.
  if (GameState::State().uberDeadFrame > 0) {
    const float f = GameState::State().uberDeadFrame;
    const float a = std::clamp(f - 1, 0.0f, 1.0f);
    int screen = SCREEN_DEATH;
    // Without a main character the ordinary death screen is used.
    if (const Character* c = PlayerMgr::GetMainCharacter()) {
      const int layer = CharCols::GetLayer(c->loc - Vector2(0, 10));
      if (layer == Map::LAYER_SHIP_IN || layer == Map::LAYER_SHIP_OUT) screen = SCREEN_DEATH_AT_SEA;
    }
    if (screen == SCREEN_DEATH_AT_SEA) {
      Screen(White(a));
    } else {
      Screen(Color(0.2f, 0.0f, 0.0f, 0.5f * a));
      if (f >= 2) DrawBanner(SCREEN_DEATH, f);
      // Order matters: this black covers the tint and banner by f = 4.5, and the words drawn after
      // it stay readable on top.
      if (f >= 4) Screen(Black(std::min(1.0f, (f - 4) * 2)));
      DrawDeathWords(f);
    }
  } else if (GameState::State().vanquishedFrame > 0) {
    const float f = GameState::State().vanquishedFrame;
    if (f >= 2) DrawBanner(SCREEN_VANQUISHED, f);
  }
  if (GameState::State().wordsFrame > 0) DrawWordsScreen();
}

void HUD::DrawDeathWords(float clock) {
  const std::vector<std::string>& lines = GameState::State().obliteratedStr;
  if (lines.empty()) return;
  // DrawStateScreens calls this inside its batch, the respawn fade outside one; only a batch begun
  // here is ended here.
  const bool ownBatch = !Batch();
  if (ownBatch) {
    if (!SpriteTools::State().sprite) return;
    SpriteTools::BeginAlpha();
  }
  HUDLineCache& cache = Program().deathLines;
  const std::vector<TextBuilder>& built = cache.Get(lines);
  const Vector2 centre = ScrollManager::State().screenSize / 2;
  const size_t n = built.size();
  for (size_t i = 0; i < n; ++i) {
    float start = 2.5f + 0.5f * static_cast<float>(i);
    // With four lines the last would start at 4.0 and is held back to 4.5; with five it falls on
    // 4.5 anyway.
    if (n > 3 && i == n - 1) start = 4.5f;
    const float own = clock - start;
    if (own <= 0) continue;
    // Each line comes in over half a second, dims slowly once it is 5 seconds old, and goes
    // quickly after clock 8. At 8.25 the first line has 1 - 0.1875 - 0.5 = 0.3125, and by 8.5 all
    // are gone.
    float a = std::min(1.0f, own * 2);
    if (own > 5) a -= (own - 5) * 0.25f;
    if (clock > 8) a -= (clock - 8) * 2;
    if (a <= 0 || built[i].empty()) continue;
    const Vector2 at = centre + Vector2(0, 180 + 40.0f * static_cast<float>(i));
    const float width = Text::GetStringSpace(built[i], 0.55f, nullptr, Text::REPLACE_ICONS_NONE) * 0.8f;
    DrawPlate(at + Vector2(0, 14), width + 60, a);
    const Color col = n == 5 && i == 0 ? Color(1.0f, 0.2f, 0.2f, a) : White(a);
    // Drawing replaces tokens in its text, so a copy is drawn and the cached line stays whole.
    cache.scratch.assign(built[i]);
    Text::DrawText(cache.scratch, at, col, 0.55f, Text::ALIGN_CENTER);
  }
  if (ownBatch) SpriteTools::End();
}

float HUD::GetWordsParagraphAlpha(float elapsed, int k, bool lastStays, float left) {
  // Paragraph k starts 1 + 4k seconds in and rises for about 2.9 seconds, holds as long and fades
  // as long. For k = 1 at 7 seconds v is 0.7.
  const float v = (elapsed - 1 - 4.0f * static_cast<float>(k)) * 0.35f;
  if (v <= 0) return 0;
  if (lastStays) return std::min(1.0f, v) * std::clamp(left / 5, 0.0f, 1.0f);
  if (v <= 1) return v;
  if (v <= 2) return 1;
  return std::max(0.0f, 3 - v);
}

float HUD::GetSkipPromptAlpha(float stage) {
  // Rises over stages 1 to 2, holds to 3 and is gone at 4: 1.5 and 3.5 both give 0.5.
  if (stage <= 1) return 0;
  if (stage <= 2) return stage - 1;
  if (stage <= 3) return 1;
  return std::max(0.0f, 4 - stage);
}

void HUD::DrawWordsScreen() {
  const bool first = GameState::State().wordsMode == GameState::WORDS_INTRO_1;
  const float left = GameState::State().wordsFrame;
  // The later story lasts 20 seconds; a longer count waits here, which keeps its elapsed time from
  // being negative.
  if (!first && left > 20) return;
  const float total = first ? 24.0f : 20.0f;
  const float elapsed = total - left;
  const float W = ScrollManager::State().screenSize.X, H = ScrollManager::State().screenSize.Y;

  // The wrapped paragraphs, built once; two blank lines part them.
  std::vector<std::string>& lines = first ? GameState::Program().wordsIntro1 : GameState::Program().wordsIntro2;
  const int firstId = first ? LocStrings::STR_INTRO_1_1 : LocStrings::STR_INTRO_2_1;
  const int paragraphs = first ? 4 : 3;
  // The lines outlive the screen and are wrapped again only after something empties the list.
  if (lines.empty())
    for (int k = 0; k < paragraphs; ++k) {
      if (k > 0) lines.insert(lines.end(), 2, std::string());
      for (const TextBuilder& l : WordWrap::Wrap(Text::FromUtf8(LocStrings::GetLocString(firstId + k)), 50)) {
        std::string utf8;
        for (char16_t ch : l) {
          // Back to UTF-8, the form the line cache takes: one byte below 0x80, two below 0x800,
          // else three. 0xE9 becomes 0xC3 0xA9.
          if (ch < 0x80) {
            utf8.push_back(static_cast<char>(ch));
          } else if (ch < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (ch >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
          } else {
            utf8.push_back(static_cast<char>(0xE0 | (ch >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
          }
        }
        // A blank line inside a paragraph becomes a space, because an empty string marks a
        // paragraph break below.
        lines.push_back(utf8.empty() ? std::string(" ") : utf8);
      }
    }

  // The plate.
  if (first) {
    const float toBlack = std::clamp(elapsed, 0.0f, 1.0f);
    // The first story's plate turns from white to black in the first second and clears over the
    // last four.
    Screen(Grey(1 - toBlack, std::clamp(left / 4, 0.0f, 1.0f)));
  } else {
    Screen(White(std::clamp(std::min(elapsed / 4, left / 4), 0.0f, 1.0f)));
  }
  HUDProgram& texts = Program();
  const std::vector<TextBuilder>& built = texts.wordLines.Get(lines);
  const float top = (H - 32.0f * static_cast<float>(built.size())) / 2;
  int k = 0;
  bool blank = false;
  for (size_t i = 0; i < built.size(); ++i) {
    if (lines[i].empty()) {
      // A run of empty lines counts once, so the two between paragraphs move k on by one.
      if (!blank) ++k;
      blank = true;
      continue;
    }
    blank = false;
    // In the first story the last paragraph starts at 13 of 24 seconds and stays; in the other it
    // ends before the screen does.
    const float a = GetWordsParagraphAlpha(elapsed, k, first && k == paragraphs - 1, left);
    if (a <= 0) continue;
    texts.wordLines.scratch.assign(built[i]);
    const Vector2 at(0.2f * W + 50.0f * static_cast<float>(k), top + 38.0f * static_cast<float>(i));
    Text::DrawText(texts.wordLines.scratch, at, first ? White(a) : Black(a), 1, Text::ALIGN_LEFT);
  }

  // The skip prompt.
  const float prompt = GetSkipPromptAlpha(GameState::State().wordsExitFrame);
  if (prompt > 0 && !GameState::Program().wordsExitStr.empty()) {
    const Vector2 at(W - 80, H - 80);
    const Player* p = PlayerMgr::GetMainPlayer();
    if (texts.exitSource != GameState::Program().wordsExitStr) {
      texts.exitSource = GameState::Program().wordsExitStr;
      texts.exitText = Text::FromUtf8(texts.exitSource);
      // A fully transparent draw swaps the tokens for glyph names first, so the visible draw below
      // measures its right alignment on the final text.
      Text::DrawText(texts.exitText, at, Color(0, 0, 0, 0), 0.6f, Text::ALIGN_RIGHT, p, Text::REPLACE_ICONS_MENU);
    }
    Text::DrawText(texts.exitText, at, first ? White(prompt) : Black(prompt), 0.6f, Text::ALIGN_RIGHT, p,
                   Text::REPLACE_ICONS_MENU);
  }
}
