// The program's state and the loaded content, each one value: every member,
// dirtied through the game's own calls, is what a freshly made one holds
// after the value is made fresh; and a program or content of one's own
// (a test's, a second game's) shares nothing with the one outside it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/StorageJobMgr.h"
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
