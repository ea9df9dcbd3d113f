// Two games on one store, one after the other in this process, for the
// SQLite file and a Redis server: what one player leaves, the other finds
// through the boards: a bottle message, a death with its fallen body and
// ghost, and a visit to a claimed shrine. Shards are fixed so both games
// address the same boards.
#include <gtest/gtest.h>

#include <optional>

#include "dialog/MessageLevels.h"
#include "map/Layer.h"
#include "map/SmashMgr.h"
#include "online/BottleMessageMgr.h"
#include "online/CharSequenceMgr.h"
#include "online/PropCharMgr.h"
#include "online/SteamServiceMgr.h"
#include "platform/online/OnlineService.h"
#include "player/IvrenholdMgr.h"
#include "shell/Content.h"
#include "shell/Program.h"
#include "tests/character/CharFixture.h"
#include "tests/support/SharedStores.h"
#include "world/World.h"

namespace {

using S = SteamServiceMgr;
using CS = CharSequence;
constexpr float kDt = 1.0f / 60;
constexpr float kFloorY = 1600;
constexpr uint64_t kA = 11, kB = 22;

class TwoGames : public chartest::CharTest, public ::testing::WithParamInterface<std::string> {
 protected:
  static void SetUpTestSuite() { SharedStores::StartServer(); }
  static void TearDownTestSuite() { SharedStores::StopServer(); }
  void SetUp() override {
    CharTest::SetUp();
    stores_.MakeFolder();
    Paint(0, 50, 99, 99, 1);
    SmashMgr::Content().catalog.smash.assign(23, SmashDef{});
    AddKind("deadprop", 0, MonsterDef::TYPE_NPC);
    S::Program().fixedShard = 1;
  }
  void TearDown() override {
    game_.reset();
    CharTest::TearDown();
    stores_.RemoveFolder();
  }
  std::unique_ptr<online::OnlineStore> Open() { return stores_.Open(GetParam()); }
  // Player 0 plays as `user` on the store, in a run of its own: the last
  // run's service closes (its answers land in its program), its program and
  // world go, and this one starts in fresh ones, with the map's shrine built
  // into its world, and its hero on the floor.
  void Play(uint64_t user) {
    S::Shutdown();
    game_.reset();
    game_ = std::make_unique<Game>();
    chartest::StartPlaying();
    FrameClock::State().frameTime = FrameClock::State().realTime = kDt;
    S::Program().fixedShard = 1;
    PlayerMgr::Init();
    if (shrine_) MapMgr::Shrines().ivrenholds[static_cast<size_t>(shrine_->ID)] = *shrine_;
    SmashMgr::InitSlots();
    hero_ = &Hero(kHeroAt);
    ScrollManager::State().scroll = hero_->loc;
    ScrollManager::UpdateCannedValues();
    S::Start(Open(), online::Identity{user, user == kA ? "alba" : "bram"}, false);
    PlayerMgr::State().player[0]->name = user == kA ? "alba" : "bram";
    Settle();
  }
  static void Settle() {
    for (int k = 0; k < 40; ++k) {
      if (S::Service()) S::Service()->WaitIdle();
      S::Update();
    }
  }
  // The refresh's read of one board kind.
  static void Read(const std::string& prefix, int state) {
    S::GetLeaderboard(prefix + S::GetLeaderboardAreaName(), state);
    Settle();
  }

  static constexpr Vector2 kHeroAt{1280, kFloorY - 1};
  OwnContent content_;
  OwnProgram program_;
  SharedStores stores_;
  // The game being played: a run of its own (the service and what the boards
  // brought are the program's) and its world, current while it lives.
  struct Game {
    OwnProgram program;
    OwnWorld world;
  };
  std::unique_ptr<Game> game_;
  Character* hero_ = nullptr;
  // The shrine the map holds, if any.
  std::optional<Ivrenhold> shrine_;
};

TEST_P(TwoGames, ABottleWrittenByOneIsReadByTheOther) {
  Play(kA);
  const Vector2 spot = hero_->loc + Vector2(40, 0);
  S::AddMessageToWrite(PlayerMgr::State().player[0], spot, "Help me .", "", true);
  Settle();

  Play(kB);  // a world without A's own bottle
  Read("MSG_", S::LEADER_STATE_FINDING_MSG_FOR_READ);
  hero_->face = Character::FACE_RIGHT;
  const int found = PlayerMgr::State().player[0]->prompts.GetBottle();
  ASSERT_GE(found, 0) << "B never found A's bottle";
  const BottleMessage* b = BottleMessageMgr::Get(found);
  EXPECT_EQ(b->sender, std::to_string(kA));
  EXPECT_EQ(b->loc, Vector2(std::trunc(spot.X), std::trunc(spot.Y)));
  RuneMessage::Build({{"help", "help"}, {"me", "me"}}, 0);
  ViewMessage view;
  view.Init(*b);
  EXPECT_EQ(view.message.messageCurrentWord, 3);
  EXPECT_EQ(view.message.ShownText(0), "Help");
  EXPECT_EQ(view.message.ShownText(2), ".");
}

TEST_P(TwoGames, ADeathOfOneLeavesABodyAndAGhostForTheOther) {
  Play(kA);
  CharSequenceMgr::UpdatePlayerCharacterSequence(*hero_);
  for (int f = 0; f < 5 * 60; ++f) {
    hero_->loc.X = 1280 + static_cast<float>(f);
    CharSequenceMgr::Update(kDt, kDt);
  }
  CharSequenceMgr::SetDying(*hero_);
  CharSequenceMgr::Update(kDt, kDt);  // sends
  Settle();

  Play(kB);
  Seg seg;
  seg.texture = "deadprop";
  seg.strFlag = "die";
  seg.loc = hero_->loc + Vector2(-200, 0);
  PropCharMgr::AddPropChar(seg);
  Read("SEQ_", S::LEADER_STATE_FINDING_SEQ_FOR_READ);
  PropCharMgr::Update(kDt);
  EXPECT_EQ(PropCharMgr::State().propChar[0].name, std::to_string(kA)) << "no fallen body of A";
  CharSequence* ghost = nullptr;
  for (CharSequence& s : CharSequenceMgr::State().charSequence)
    if (s.phase == CS::PHASE_AWAITING_PLAY) ghost = &s;
  ASSERT_NE(ghost, nullptr) << "B never placed A's replay";
  ASSERT_GE(ghost->smashIdx, 0);
  EXPECT_EQ(ghost->author, std::to_string(kA));
  SmashMgr::State().smashable[static_cast<size_t>(ghost->smashIdx)].Destroy(Vector2());
  CharSequenceMgr::Update(kDt, kDt);
  EXPECT_EQ(ghost->phase, CS::PHASE_PLAYING);
  EXPECT_NEAR(ghost->GhostLoc().X, 1280 + 299 - 83 * 3, 6) << "starts at the oldest sent step";
}

TEST_P(TwoGames, AShrineClaimedByOneIsVisitedInTheOther) {
  constexpr int kShrine = 4;
  Ivrenhold h;
  h.ID = kShrine;
  h.left = 18, h.right = 24, h.top = 40, h.bottom = 49;
  h.loc = kHeroAt + Vector2(100, 0);
  shrine_ = h;

  Play(kA);
  PlayerMgr::State().player[0]->ivrenholdCreed[kShrine] = 3;
  S::UploadIvrenhold(*PlayerMgr::State().player[0], kShrine);
  Settle();

  Play(kB);
  PlayerMgr::State().player[0]->ivrenholdCreed[kShrine] = 1;  // B has claimed it too
  S::GetLeaderboard("IVRENHOLD", S::LEADER_STATE_FINDING_IVRENHOLD_FOR_READ);
  Settle();
  int visitors = 0;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i)
    visitors += CharMgr::State().character[i].exists && CharMgr::State().character[i].ivrenholdIdx == kShrine ? 1 : 0;
  EXPECT_EQ(visitors, 1) << "A's hero never visited B's shrine";
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoGames, ::testing::Values("sqlite", "redis"),
                         [](const auto& info) { return info.param; });

}  // namespace
