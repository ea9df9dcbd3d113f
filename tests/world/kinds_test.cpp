// The program's state and the loaded content, each one value: every member,
// dirtied through the game's own calls, is what a freshly made one holds
// after the value is made fresh; and a program or content of one's own
// (a test's, a second game's) shares nothing with the one outside it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/Music.h"
#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "character/CharMgr.h"
#include "dialog/HireLevels.h"
#include "hud/MouseMgr.h"
#include "menu/LogoRender.h"
#include "menu/MenuMgr.h"
#include "menu/OptionsLevels.h"
#include "menu/PlayerDebug.h"
#include "online/Stats.h"
#include "online/SteamServiceMgr.h"
#include "particles/HitManager.h"
#include "platform/online/OnlineService.h"
#include "player/Player.h"
#include "shell/Content.h"
#include "shell/Program.h"

namespace {

struct Member {
  std::string name;
  // Changes the member of the current part as the game would.
  std::function<void()> dirty;
  // Whether the current part's member holds what a fresh one holds.
  std::function<bool()> fresh;
};

std::vector<Member> ProgramMembers() {
  return {
      // base/
      // services/
      // the storage queue
      // world floor
      {"the mouse", [] { MouseMgr::FrameDrawn(); },
       [] {
         const MouseMgrState& m = MouseMgr::State();
         const MouseMgrState f;
         return m.mLoc == f.mLoc && m.preState.X == f.preState.X && m.preState.Y == f.preState.Y &&
                m.preState.ScrollWheelValue == f.preState.ScrollWheelValue &&
                m.preState.LeftButton == f.preState.LeftButton && m.preState.RightButton == f.preState.RightButton &&
                m.isClick == f.isClick && m.isRightClick == f.isRightClick && m.clickLoc == f.clickLoc &&
                m.drawSeen == f.drawSeen && m.isScrollUp == f.isScrollUp && m.isScrollDown == f.isScrollDown &&
                m.activeFrame == f.activeFrame && m.isActive == f.isActive;
       }},
      {"the title's clocks", [] { LogoRender::Update(nullptr, 0.5f); },
       [] { return LogoRender::State() == LogoRenderState{}; }},
      {"the menus' hooks", [] { MenuMgr::State().loadGameHook = [](Player*, int) { return true; }; },
       [] { return MenuMgr::State() == MenuMgrState{}; }},
      {"the video mode's hook", [] { AcceptVideo::State().applyModeHook = [](int, int, int) {}; },
       [] { return AcceptVideo::State() == AcceptVideoState{}; }},
      {"the hiring's hooks", [] { HireMenu::State().setCoopTargsHook = [] {}; },
       [] { return HireMenu::State() == HireMenuState{}; }},
      {"the vesk log's path", [] { PlayerStuff::State().veskLogPath = "elsewhere/vesklog.txt"; },
       [] { return PlayerStuff::State() == PlayerStuffState{}; }},
      {"the sound bank file and engine", [] { Sound::Program().sndMgr = std::make_unique<SoundManager>(); },
       [] {
         const SoundProgram& s = Sound::Program();
         return !s.sndMgr && !s.sound && !s.voxSound && !s.engine && !s.musicCategory;
       }},
      {"the music", [] { Music::SetMusic(Music::TRACK_SHRINE); },
       [] {
         const MusicState& m = Music::State();
         for (const Music::Track& t : m.library)
           if (!t.name.empty() || t.cue || t.silent) return false;
         return m.currentTrack == -1 && m.goalTrack == -1 && m.vol == 0.0f && m.ambientFrame == 0.0f && !m.isInited &&
                !m.waveBank && !m.soundBank;
       }},
      {"the stats",
       [] {
         Stats::Init();
         Stats::AddBoss("boss dread");
         Stats::Finalize();
       },
       [] {
         StatsState& s = Stats::State();
         std::lock_guard<std::mutex> hold(s.statsLock);
         return s.stats.empty() && !s.inited && !s.initRun;
       }},
      // Started with its refresh thread: making it fresh stops the thread
      // and closes the service.
      {"the online service",
       [] {
         SteamServiceMgr::Start(online::CreateMemoryStore(online::NewMemoryData()), online::Identity{1, "one"});
       },
       [] {
         const SteamServiceProgram& g = SteamServiceMgr::Program();
         return !g.service && !g.storeView && !g.refreshThread.joinable() && !g.steamInitialized && g.name.empty() &&
                g.steamID == 0 && g.leaderState == SteamServiceMgr::LEADER_STATE_NONE && !g.needsCancel;
       }},
      {"the strikes", [] { HitManager::Program().strikeStatue = [](const Particle&, Vector2) {}; },
       [] { return HitManager::Program() == HitManagerProgram{}; }},
      {"the play-time clock", [] { Player::State().clockTicks = [] { return int64_t{1}; }; },
       [] { return Player::State() == PlayerState{}; }},
      {"the pool's switches", [] { CharMgr::Program().allSlotPairs = true; },
       [] { return CharMgr::Program() == CharMgrProgram{}; }},
      // render/ and shell/
  };
}

std::vector<Member> ContentMembers() {
  return {
      // base/, content/ and services/
      // world floor
      {"the title logo", [] { LogoRender::Content().logoTexIdx = 3; },
       [] { return LogoRender::Content() == LogoRenderContent{}; }},
      // render/ and shell/
  };
}

template <class Top>
void EachDirtiedAndMadeFreshIsFresh(const std::vector<Member>& members) {
  ASSERT_FALSE(members.empty());
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    Own<Top> own;
    ASSERT_TRUE(m.fresh()) << "a new value does not start fresh";
    m.dirty();
    ASSERT_FALSE(m.fresh()) << "dirtying changed nothing, so making it fresh is not tested";
    MakeFresh<Top>();
    EXPECT_TRUE(m.fresh());
  }
}

template <class Top>
void TwoSideBySideShareNothing(const std::vector<Member>& members) {
  Own<Top> first;
  for (const Member& m : members) m.dirty();
  {
    Own<Top> second;
    for (const Member& m : members) EXPECT_TRUE(m.fresh()) << m.name << " leaked into a second value";
  }
  for (const Member& m : members) EXPECT_FALSE(m.fresh()) << m.name << " lost by the first value";
}

TEST(KindsTest, EachProgramMemberDirtiedAndMadeFreshIsFresh) {
  EachDirtiedAndMadeFreshIsFresh<Program>(ProgramMembers());
}

TEST(KindsTest, EachContentMemberDirtiedAndMadeFreshIsFresh) {
  EachDirtiedAndMadeFreshIsFresh<Content>(ContentMembers());
}

TEST(KindsTest, TwoProgramsSideBySideShareNothing) { TwoSideBySideShareNothing<Program>(ProgramMembers()); }

TEST(KindsTest, TwoContentsSideBySideShareNothing) { TwoSideBySideShareNothing<Content>(ContentMembers()); }

}  // namespace
