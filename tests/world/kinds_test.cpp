// The program's state and the loaded content, each one value: every member,
// dirtied through the game's own calls, is what a freshly made one holds
// after the value is made fresh; and a program or content of one's own
// (a test's, a second game's) shares nothing with the one outside it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/BloomParams.h"
#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Locale.h"
#include "base/PerfMgr.h"
#include "base/SpriteTools.h"
#include "platform/graphics/GraphicsDevice.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"
#include "services/Textures.h"
#include "shell/Content.h"
#include "shell/Program.h"

namespace {

// A device with no backend, for the batch: kept to the end of the process,
// past every program that holds a batch on it.
GraphicsDevice* BareDevice() {
  static GraphicsDevice* const device = new GraphicsDevice(nullptr);
  return device;
}

// Both profiles bind every action to the same codes.
bool SameBindings(const InputMgrState& a, const InputMgrState& b) {
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < InputProfile::TOTAL_KEYS; ++k)
      for (int s = 0; s < 3; ++s)
        if (a.inputProfile[p].inputMapping[k].keys[s] != b.inputProfile[p].inputMapping[k].keys[s]) return false;
  return true;
}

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
      {"developer switches and the frame counter",
       [] {
         DebugMgr::State().godMode = true;
         DebugMgr::Draw();
       },
       [] { return DebugMgr::State() == DebugMgrState{}; }},
      {"the game state's program part",
       [] {
         GameState::Saving();
         GameState::Program().coopPlayerIdx = 1;
       },
       [] { return GameState::Program() == GameStateProgram{}; }},
      {"the frame clock", [] { FrameClock::State().frameTime = 0.1f; },
       [] { return FrameClock::State() == FrameClockState{}; }},
      {"the language", [] { Locale::State().language = 3; }, [] { return Locale::State() == LocaleState{}; }},
      {"the bloom parameters", [] { BloomParams::State().bloomIntensity = 1.5f; },
       [] { return BloomParams::State() == BloomParamsState{}; }},
      {"the performance graph", [] { PerfMgr::Update(0.01f, 0.02f); },
       [] { return PerfMgr::State() == PerfMgrState{}; }},
      {"the sprite batch", [] { SpriteTools::Init(BareDevice()); },
       [] { return !SpriteTools::State().sprite && !SpriteTools::State().batch; }},
      // services/
      {"ConfigMgr",
       [] {
         ConfigMgr::ReadLines({"sfx=3", "debug=1", "online=off"});
       },
       [] { return ConfigMgr::State() == ConfigMgrState{}; }},
      {"InputMgr", [] { InputMgr::ReadConfigLine("key_p1_jump", "70|-15|-2"); },
       [] { return SameBindings(InputMgr::State(), InputMgrState{}); }},
      {"ScrollManager", [] { ScrollManager::Init(nullptr, Vector2(640, 360)); },
       [] { return ScrollManager::State() == ScrollManagerState{}; }},
      {"Textures",
       [] {
         TexturesProgram& t = Textures::Program();
         t.backOffSleep = [](int) {};
         t.streamLoad = [](const std::string&) -> Texture2D* { return nullptr; };
       },
       [] {
         const TexturesProgram& t = Textures::Program();
         return !t.loading && !t.backOffSleep && !t.streamLoad;
       }},
      // the storage queue
      {"StorageJobMgr",
       [] {
         StorageJobMgrState& s = StorageJobMgr::State();
         s.sleepMs = [](int) {};
         s.hireSlotList = [] { return static_cast<StorageJobMgr::SlotList*>(nullptr); };
         s.titleScanFinished = [](bool) {};
         s.timeOut = StorageJobMgr::TIME_OUT_MAX;
         // A title scan with no list to fill, started on the worker: it
         // fails there (before touching the disk) and stays queued until
         // the next frame.
         StorageJobMgr::AddJob(StorageJob::JOB_READ_CHAR_SAVE, 0, 3);
         StorageJobMgr::Update(0.0f);
       },
       [] {
         const StorageJobMgrState& s = StorageJobMgr::State();
         const StorageJobMgrState fresh;
         return s.storageJob.empty() && !s.worker.joinable() && s.busy == fresh.busy &&
                s.jobWorking == fresh.jobWorking && s.topJob == fresh.topJob && s.timeOut == fresh.timeOut &&
                s.failedJob == fresh.failedJob && s.failedSlot == fresh.failedSlot &&
                s.synchronous == fresh.synchronous && s.sleepMs == fresh.sleepMs &&
                s.titleSlotList == fresh.titleSlotList && s.hireSlotList == fresh.hireSlotList &&
                s.titleScanFinished == fresh.titleScanFinished;
       }},
      // world floor
      // render/ and shell/
  };
}

std::vector<Member> ContentMembers() {
  return {
      // base/, content/ and services/
      // world floor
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
