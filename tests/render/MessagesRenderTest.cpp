// The message screens and a death replay's ghost through the game's own
// loader and passes on the real backend, each written to the render output
// folder for anyone to look at: msg_letter_wheel.png (the writer with its
// letter wheel, a dictionary column and a message of three words),
// msg_bottle_read.png (another player's bottle read by the hero; with a
// partner, msg_bottle_read_coop.png) and
// msg_ghost.png (a ghost replaying its steps beside the hero).
#include <algorithm>
#include <string>
#include <vector>

#include "base/GameState.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/CharDef.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/MessageLevels.h"
#include "map/SmashMgr.h"
#include "online/BottleMessageMgr.h"
#include "online/CharSequenceMgr.h"
#include "online/SteamDataConversion.h"
#include "online/SteamServiceMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "tests/render/SandboxWorld.h"

namespace {

class MessagesRender : public SandboxWorld {
 protected:
  MessagesRender() : SandboxWorld("vi_messages") {}
  // Updates allowed for any one state to come about (ten seconds of game).
  static constexpr int kWait = 600;
  static void Wait(Sandbox& game, const std::vector<Condition>& wanted) {
    const std::string missing = TickUntil(game, wanted, kWait);
    ASSERT_TRUE(missing.empty()) << "after " << kWait << " ticks: not so that " << missing;
  }
};

TEST_F(MessagesRender, TheWriterABottleReadAndAGhostShow) {
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  Player& p = *PlayerMgr::State().player[0];
  Character* hero = CharMgr::GetPlayerCharacter(&p);
  ASSERT_NE(hero, nullptr);
  for (int i = 0; i < 30; ++i) game.Tick();
  const Image first = Still(game);
  const int w = first.width, h = first.height;
  // Each picture below is compared with the same state drawn again without
  // what it shows, so nothing that moves in the world counts.

  {
    SCOPED_TRACE("the letter wheel");
    p.dialog.Activate(DialogMenuMgr::LEVEL_WRITE_MESSAGE, -1);
    WriteMessage& wm = p.dialog.menuMgr.writeMessage;
    wm.Init(BottleMessageMgr::BOTTLE_IDX);
    ASSERT_GT(RuneMessage::State().letters.size(), 2u) << "the demo strings give no dictionary";
    RuneMessage& m = wm.message[0];
    for (int i = 0; i < 3; ++i) {
      m.messageLetter[static_cast<size_t>(i)] = i == 2 ? static_cast<int>(RuneMessage::State().letters.size()) - 1 : i;
      m.messageWord[static_cast<size_t>(i)] = 1;
    }
    m.messageCurrentWord = 3;
    wm.selLetter = 1;
    wm.UpdateWordMap();
    wm.mode = WriteMessage::MODE_DICTIONARY;
    ASSERT_NO_FATAL_FAILURE(Wait(game, MenuResting(p, DialogMenuMgr::LEVEL_WRITE_MESSAGE)));
    const auto [wheel, bare] = WithAndWithoutMenus(game, p);
    Shot("msg_letter_wheel.png", wheel);
    // The wheel's half of the box and the message strip both changed.
    EXPECT_GT(Changed(wheel, bare, w / 4, h / 2, w / 2, h * 3 / 4), 300);
    EXPECT_GT(Changed(wheel, bare, w / 3, h / 4, w * 2 / 3, h / 3 + 20), 200);
    p.dialog.menuMgr.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
    ASSERT_NO_FATAL_FAILURE(Wait(game, MenuClosed(p)));
  }

  {
    SCOPED_TRACE("a bottle read");
    const int slot =
        BottleMessageMgr::AddMessage("76561190000000001", hero->loc + Vector2(hero->face == 1 ? 60.0f : -60.0f, 0),
                                     "Help me . Go [a] away", "", 0, BottleMessageMgr::MAX_FRAME);
    ASSERT_GE(slot, 0);
    ASSERT_NO_FATAL_FAILURE(
        Wait(game, {{"the hero can reach the bottle", [&p, slot] { return p.prompts.GetBottle() == slot; }}}));
    hero->anim.SetAnimation("bottleread");
    ASSERT_EQ(hero->anim.animName, "bottleread");
    hero->update.bottleReadIdx = slot;
    p.dialog.menuMgr.LevelAs<ViewMessage>(DialogMenuMgr::LEVEL_VIEW_MESSAGE).Init(*BottleMessageMgr::Get(slot));
    p.dialog.Activate(DialogMenuMgr::LEVEL_VIEW_MESSAGE, -1);
    ASSERT_NO_FATAL_FAILURE(Wait(game, MenuResting(p, DialogMenuMgr::LEVEL_VIEW_MESSAGE)));
    const auto [read, bare] = WithAndWithoutMenus(game, p);
    Shot("msg_bottle_read.png", read);
    EXPECT_GT(Changed(read, bare, w / 4, h / 2 + h / 8, w * 3 / 4, h - 20), 300) << "no message strip";
    p.dialog.menuMgr.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
    hero->anim.SetAnimation("idle");
    ASSERT_NO_FATAL_FAILURE(Wait(game, MenuClosed(p)));

    // With a partner the strip stands on a dark cloud in place of the framed
    // box: the open viewer darkens the strip beside its words (the co-op
    // camera, drawn with the viewer and again without it).
    Player& partner = *PlayerMgr::State().player[1];
    const bool wasActive = partner.active;
    partner.active = true;
    GameState::Program().coopPlayerIdx = 1;
    // The picture waits for both HUDs to settle and the camera to rest.
    std::vector<Condition> wanted = HudSettled(partner);
    for (Condition& c : CameraResting(p)) wanted.push_back(std::move(c));
    hero->anim.SetAnimation("bottleread");
    hero->update.bottleReadIdx = slot;
    p.dialog.Activate(DialogMenuMgr::LEVEL_VIEW_MESSAGE, -1);
    for (Condition& c : MenuResting(p, DialogMenuMgr::LEVEL_VIEW_MESSAGE)) wanted.push_back(std::move(c));
    Wait(game, wanted);
    const auto [coopOpen, coopClosed] = HasFatalFailure() ? std::pair<Image, Image>{} : WithAndWithoutMenus(game, p);
    // Where the framed box would stand: the HUD's scale with the menus open,
    // the player's half of the co-op screen.
    const float hs = p.draw.scale;
    const Rectangle box =
        DialogMenuMgr::CoopAdjustRect(Rectangle(static_cast<int>(w / 2 - 500 * hs), static_cast<int>(h / 2 + 69 * hs),
                                                static_cast<int>(1000 * hs), static_cast<int>(212 * hs)),
                                      &p);
    p.dialog.menuMgr.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
    hero->anim.SetAnimation("idle");
    if (!HasFatalFailure()) Wait(game, MenuClosed(p));
    GameState::Program().coopPlayerIdx = -1;
    partner.active = wasActive;
    if (HasFatalFailure()) return;
    Shot("msg_bottle_read_coop.png", coopOpen);
    // The framed box is gone in co-op: along its top edge the open viewer
    // changes next to nothing (the dark cloud sits behind the words; see
    // the picture).
    const int x0 = std::max(0, box.X + box.Width / 5), x1 = std::min(w, box.Right() - box.Width / 5);
    const int y0 = box.Y, y1 = box.Y + static_cast<int>(12 * hs);
    EXPECT_LT(Changed(coopOpen, coopClosed, x0, y0, x1, y1), (x1 - x0) * (y1 - y0) / 20) << "a framed box in co-op";
  }

  {
    SCOPED_TRACE("a ghost");
    const CharDef* def = hero->GetCharDef();
    ASSERT_NE(def, nullptr);
    const int run = def->GetAnimationIdx("run");
    std::string text;
    for (int j = 0; j < CharSequence::TOTAL_SERIALIZED_STEPS; ++j) {
      SequenceStep s;
      s.loc = hero->loc + Vector2(150.0f + 12.0f * static_cast<float>(j), 0);
      s.face = 1;
      s.anim = run;
      text += s.ToString();
    }
    std::array<int32_t, SteamServiceMgr::SEQUENCE_DETAILS> d{};
    d[0] = static_cast<int32_t>(hero->loc.X + 150);
    d[1] = static_cast<int32_t>(hero->loc.Y);
    SteamDataConversion::StringToIntArray(hero->equipment.SerializeToString(), d, 2, CharSequence::EQUIP_LEN);
    SteamDataConversion::StringToIntArray(text, d, 2 + CharSequence::EQUIP_LEN, CharSequence::SEQUENCE_LEN);
    CharSequence& seq = CharSequenceMgr::State().charSequence[CharSequenceMgr::TOTAL_CHAR_SEQUENCES - 1];
    ASSERT_TRUE(seq.Init("them", d));
    SmashMgr::State().smashable[static_cast<size_t>(seq.smashIdx)].Destroy(Vector2());
    // Wait for the playback to begin, then hold the ghost in the middle of
    // its first range, fully shown: a tick runs as many updates as the wall
    // clock asks for, and on a busy machine one tick can carry the playback
    // from its fade-in into its fade-out.
    for (int i = 0; i < 600 && seq.phase != CharSequence::PHASE_PLAYING; ++i) game.Tick();
    ASSERT_EQ(seq.phase, CharSequence::PHASE_PLAYING) << "the ghost never began to play";
    seq.frame = 1.5f / CharSequence::PLAYBACK_RATE;
    seq.Update(0, 0);
    ASSERT_EQ(seq.Fade(), 1.0f) << "the ghost is not fully shown in its second step";
    const int phase = seq.phase;
    const auto [ghost, bare] = RedrawPair(game, [&seq] { seq.phase = CharSequence::PHASE_OFF; });
    seq.phase = phase;
    Shot("msg_ghost.png", ghost);
    const Vector2 at = ScrollManager::GetScreenLoc(seq.GhostLoc(), 0);
    const float s = ScrollManager::GetSize(0);
    // The ghost is a grey shade: over the yard's pale figures and the
    // altar's glow most of its pixels differ by little, so count every
    // pixel it changes at all (one state drawn twice changes nothing else).
    const int changed = Changed(ghost, bare, static_cast<int>(at.X - 60 * s), static_cast<int>(at.Y - 200 * s),
                                static_cast<int>(at.X + 60 * s), static_cast<int>(at.Y + 5), 8);
    EXPECT_GT(changed, 1000) << "no ghost at its point";
  }
}

}  // namespace
