// The talk box, the prompts and the dialog levels of a conversation drawn for
// real with the demo world: a page of speech, a door's prompt under a
// message, the question list with a locked option, and the ending's poem. The pictures are written to the
// render output folder for a look.
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "content/DialogMgr.h"
#include "dialog/ConversationLevels.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/ShrineLevels.h"
#include "hud/PlayerDraw.h"
#include "map/MapMgr.h"
#include "particles/ParticleManager.h"
#include "player/EndGameMgr.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "tests/render/DemoCharsFixture.h"
#include "tests/render/DemoSuite.h"
#include "world/World.h"

namespace {

const Color kBackdrop(40, 50, 60, 255);

class TalkRender : public DemoChars {
 protected:
  void SetUp() override {
    SetUpWorld(kW, kH, 5);
    if (HasFatalFailure()) return;
    ScrollManager::State().screenSize = ScrollManager::State().totalScreenSize = Vector2(kW, kH);
    demosuite::LoadInterface(*content_, *root_, dialog_);
    for (const char* sheet : {"sprites", "logosegs", "endingtrees"}) demosuite::LoadSheet(*content_, sheet);
    ParticleManager::Content().spritesTexIdx = Textures::GetTextureIdx("sprites");
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
  }
  Player& P() { return *PlayerMgr::State().player[0]; }
  template <typename F>
  Image Draw(F draw) {
    device_->Clear(kBackdrop);
    SpriteTools::BeginAlpha();
    draw();
    SpriteTools::End();
    return Capture();
  }
  static void Keep(const Image& shot, const char* name) {
    WritePng(RenderOutputDir() + "/talk_" + name + ".png", shot);
  }
  // Pixels in a box brighter than `level` on all three channels.
  static int Bright(const Image& img, const Rectangle& box, int level = 170) {
    int n = 0;
    for (int y = std::max(0, box.Y); y < std::min(img.height, box.Y + box.Height); ++y)
      for (int x = std::max(0, box.X); x < std::min(img.width, box.X + box.Width); ++x) {
        const Color c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
        n += c.R > level && c.G > level && c.B > level;
      }
    return n;
  }
  // A question's options, by their English texts.
  static std::vector<NodeOption> Options(std::initializer_list<const char*> texts) {
    std::vector<NodeOption> options;
    for (const char* t : texts) options.emplace_back().text[0] = t;
    return options;
  }
  // Yellow pixels (a key's name) in a box.
  static int Yellow(const Image& img, const Rectangle& box) {
    int n = 0;
    for (int y = box.Y; y < box.Y + box.Height; ++y)
      for (int x = box.X; x < box.X + box.Width; ++x) {
        const Color c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
        n += c.R > 180 && c.G > 180 && c.B + 60 < c.R;
      }
    return n;
  }
  // Pixels in a box darker than 40 on all three channels.
  static int Dark(const Image& img, const Rectangle& box) {
    int n = 0;
    for (int y = box.Y; y < box.Y + box.Height; ++y)
      for (int x = box.X; x < box.X + box.Width; ++x) {
        const Color c = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
        n += c.R < 40 && c.G < 40 && c.B < 40;
      }
    return n;
  }
  // The bands of rows of a box that hold pixels brighter than `level`:
  // [top, bottom) each.
  static std::vector<std::pair<int, int>> Bands(const Image& img, const Rectangle& box, int level) {
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = box.Y; y < box.Y + box.Height; ++y) {
      const bool lit = Bright(img, {box.X, y, box.Width, 1}, level) > 0;
      if (lit && !inBand) bands.emplace_back(y, y + 1);
      if (lit) bands.back().second = y + 1;
      inBand = lit;
    }
    return bands;
  }
  // The inside of a level's list panel.
  static Rectangle Inside(const DialogMenuLevel& level) {
    const Rectangle r = level.GetListRect(1);
    return {r.X + 30, r.Y + 8, r.Width - 40, r.Height - 16};
  }

  static constexpr int kW = 960, kH = 540;
  DialogMgr dialog_;
};

TEST_F(TalkRender, PageShowsInItsBoxAboveTheMiddle) {
  PlayerDialog& d = P().dialog;
  d.Activate({"Wares for the weary. Care to look?"}, -1);
  d.dialogFrame = PlayerDialog::HOLD;
  const Image shot = Draw([&] { d.Draw(P(), 1); });
  Keep(shot, "page");
  // One line: the box's top at 0.35 of the height less 32, 64 high.
  const int top = int(kH * 0.35f) - 32;
  EXPECT_GT(Bright(shot, {100, top + 16, kW - 200, 32}), 100) << "no text in the box";
  EXPECT_EQ(Bright(shot, {0, top + 90, kW, kH - top - 90}), 0) << "the page spills below its box";
  // Faded out at the end of its time, nothing shows.
  d.dialogFrame = 5;
  EXPECT_EQ(Bright(Draw([&] { d.Draw(P(), 1); }), {0, 0, kW, kH}), 0);
}

TEST_F(TalkRender, DoorPromptAndMessageSitInTheirPanelsNearTheBottom) {
  PlayerPrompts& pr = P().prompts;
  Prompt& door = pr.prompt[PlayerPrompts::PROMPT_DOOR];
  door.active = true;
  door.alpha = 1;
  door.msgIdx = 0;
  const Image doorOnly = Draw([&] { pr.Draw(P(), 1); });
  pr.MakeMessage("The door is locked.");
  pr.UpdateMessage(1);
  const Image both = Draw([&] { pr.Draw(P(), 1); });
  Keep(both, "prompts");
  // The door's panel is 70 high, 180 above the bottom; the message's 100
  // higher.
  const Rectangle doorBand{0, kH - 180, kW, 70}, messageBand{0, kH - 280, kW, 70};
  EXPECT_GT(Bright(doorOnly, doorBand), 50) << "no door prompt text";
  EXPECT_EQ(Bright(doorOnly, messageBand), 0);
  EXPECT_GT(Bright(both, messageBand), 50) << "no message text";
}

TEST_F(TalkRender, QuestionListsItsOptionsWithTheFirstOneLit) {
  DialogMenuMgr& m = P().dialog.menuMgr;
  m.Activate(DialogMenuMgr::LEVEL_NPC_QUESTION);
  auto& q = m.LevelAs<NPCQuestion>(DialogMenuMgr::LEVEL_NPC_QUESTION);
  q.Init("talk", Options({"Show me your wares.", "A tip, for a pouch?|vesk1", "Farewell."}), &P());
  ASSERT_EQ(q.item.size(), 3u);
  ASSERT_TRUE(q.item[1].locked);
  for (int f = 0; f < 30; ++f) m.Update(1.0f / 60);
  const Image shot = Draw([&] { m.Draw(P(), 1); });
  Keep(shot, "question");
  // Every option is a line of text; only the selected one is lit.
  const auto lines = Bands(shot, Inside(q), 100);
  ASSERT_EQ(lines.size(), 3u) << "one line of text per option";
  const auto lit = Bands(shot, Inside(q), 235);
  ASSERT_FALSE(lit.empty());
  EXPECT_GE(lit.front().first, lines[0].first);
  EXPECT_LE(lit.back().second, lines[0].second) << "only the first option is lit";
  // The list fits the screen: at 960 px the panel moves left of its usual
  // place rather than running past the right edge.
  const Rectangle panel = q.GetListRect(1, &P());
  EXPECT_LE(panel.X + panel.Width, kW);
  EXPECT_EQ(Bright(shot, {kW - 16, 0, 16, kH}, 100), 0) << "the list runs off the screen";
}

TEST_F(TalkRender, EndingShowsThePoemLineByLine) {
  P().creedLevel.fill(0);
  EndGameMgr::SetText(P(), true);
  EndGameMgr::State().poem = {"The light falls far", "and farther still", "the sea takes all", "and gives it back"};
  auto at = [&](float t) {
    GameState::State().endGameMusicFrame = 35 + t;
    return Draw([&] { P().draw.playerDrawOverlays.DrawEndGame(P()); });
  };
  const Image early = at(2), full = at(14);
  Keep(full, "ending");
  // Line i stands on its strip at the centre + 2 (-75 + 50 i, -48 + 32 i).
  auto strip = [](int i) {
    return Rectangle{kW / 2 + 2 * (-75 + 50 * i) - 60, kH / 2 + 2 * (-48 + 32 * i) - 12, 120, 24};
  };
  EXPECT_GT(Dark(early, strip(0)), 20) << "the first line shows at once";
  EXPECT_EQ(Dark(early, strip(3)), 0) << "the last line waits its turn";
  for (int i = 0; i < 4; ++i) EXPECT_GT(Dark(full, strip(i)), 20) << "line " << i;
}

TEST_F(TalkRender, EndingWispsFallOverTheWhiteInBothEndings) {
  // The ending's pictures stand on the white that the fall fades into; the
  // wisps, dark and aged a few seconds, fall through both.
  P().creedLevel.fill(0);
  const float savedFt = FrameClock::State().frameTime;
  for (const bool good : {true, false}) {
    SCOPED_TRACE(good ? "good ending" : "other ending");
    EndGameMgr::SetText(P(), good);
    EndGameMgr::State().goodEndGame = good;
    FrameClock::State().frameTime = 1.0f / 60;
    for (int f = 0; f < 600; ++f) EndGameMgr::UpdateWisps();
    GameState::State().endGameMusicFrame = 35 + 14;
    auto shot = [&] {
      device_->Clear(Color(250, 250, 250, 255));
      SpriteTools::BeginAlpha();
      P().draw.playerDrawOverlays.DrawEndGame(P());
      SpriteTools::End();
      return Capture();
    };
    const Image with = shot();
    Keep(with, good ? "ending_good" : "ending_other");
    for (EndGameWisp& w : EndGameMgr::State().endGameWisp) w.frame = 0;  // every wisp at the end of its life
    const Image without = shot();
    int changed = 0;
    for (size_t i = 0; i < with.pixels.size(); ++i) changed += !(with.pixels[i] == without.pixels[i]);
    EXPECT_GT(changed, kW * kH / 50) << "the wisps do not show";
  }
  FrameClock::State().frameTime = savedFt;
}

TEST_F(TalkRender, ShrineMenuListsAMembersFourChoices) {
  // The hero prays at a shrine of the woods creed, which it has joined.
  Ivrenhold s;
  s.creed = 4;
  s.left = 0, s.right = 30, s.top = 400, s.bottom = 450;
  MapMgr::Shrines().ivrenholds[0] = s;
  const int hero = CharMgr::AddCharacter("hero", Vector2(1000, 14000), Character::FACE_LEFT, 0, 0);
  ASSERT_GE(hero, 0);
  CharMgr::State().character[hero].SetPlayerIdx(0);
  P().creedLevel.fill(0);
  P().creedLevel[4] = 1;
  DialogMenuMgr& m = P().dialog.menuMgr;
  m.Activate(DialogMenuMgr::LEVEL_ICON_MAIN);
  auto& main = m.LevelAs<IconMain>(DialogMenuMgr::LEVEL_ICON_MAIN);
  main.Init(&P());
  for (int f = 0; f < 30; ++f) m.Update(1.0f / 60);
  const Image shot = Draw([&] { m.Draw(P(), 1); });
  Keep(shot, "icon_main");
  // Level up, the skill tree, an offering and done: four lines of text.
  ASSERT_EQ(main.item.size(), 4u);
  // (A letter's detached tail, as g's, is no line of its own.)
  auto bands = Bands(shot, Inside(main), 100);
  for (size_t i = 1; i < bands.size();)
    if (bands[i].first - bands[i - 1].second <= 3) {
      bands[i - 1].second = bands[i].second;
      bands.erase(bands.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  EXPECT_EQ(bands.size(), 4u);
}

// The NPC and shrine menus' options that are not selected read as well as the
// rest of the interface (near white, not the half grey that vanished over the
// scene), and the selected one still stands out, whiter: a question's list
// panel and a confirmation box's "No".
TEST_F(TalkRender, UnselectedOptionsReadAsWellAsTheRestOfTheInterface) {
  DialogMenuMgr& m = P().dialog.menuMgr;
  struct Case {
    const char* name;
    int level;
    // The box around option i of the opened level.
    std::function<Rectangle(int)> option;
    int options;
  };
  auto& question = m.LevelAs<NPCQuestion>(DialogMenuMgr::LEVEL_NPC_QUESTION);
  const Case cases[] = {
      {"question", DialogMenuMgr::LEVEL_NPC_QUESTION,
       [&](int i) {
         const Rectangle panel = question.GetListRect(1, &P());
         return Rectangle{panel.X + 36, panel.Y + i * 38 + 10, panel.Width - 40, 34};
       },
       3},
      // The oath's box: 480 x 270 in the middle, Yes and No 212 below its top.
      {"oath", DialogMenuMgr::LEVEL_JOIN_CREED_YOU_SURE,
       [](int i) {
         return Rectangle{kW / 2 - 240 + 480 * (i + 1) / 3 - 40, kH / 2 - 135 + 212 - 18, 80, 36};
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.Activate(c.level);
    if (c.level == DialogMenuMgr::LEVEL_NPC_QUESTION)
      question.Init("talk", Options({"Show me your wares.", "Tell me of the shore.", "Farewell."}), &P());
    else
      m.LevelAs<JoinCreedYouSure>(c.level).Init(&P());
    ASSERT_EQ(static_cast<int>(m.Level(c.level).item.size()), c.options);
    for (int f = 0; f < 30; ++f) m.Update(1.0f / 60);
    const Image shot = Draw([&] { m.Draw(P(), 1); });
    Keep(shot, (std::string("unselected_") + c.name).c_str());
    EXPECT_GT(Bright(shot, c.option(0), 240), 20) << "the selected option is white";
    if (c.level == DialogMenuMgr::LEVEL_NPC_QUESTION) {
      // The Accept key's name ("[Left Mouse]") ends at the panel's edge,
      // clear of the selected option's text.
      const Rectangle gap = c.option(0);
      EXPECT_EQ(Yellow(shot, {gap.X - 14, gap.Y, 16, gap.Height}), 0) << "the key's name runs into the option";
    }
    for (int i = 1; i < c.options; ++i) {
      EXPECT_GT(Bright(shot, c.option(i), 200), 20) << "option " << i << " is too dark to read";
      EXPECT_EQ(Bright(shot, c.option(i), 240), 0) << "option " << i << " looks selected";
    }
  }
}

}  // namespace
