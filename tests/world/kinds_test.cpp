// The program's state and the loaded content, each one value: every member,
// dirtied through the game's own calls, is what a freshly made one holds
// after the value is made fresh; and a program or content of one's own
// (a test's, a second game's) shares nothing with the one outside it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "shell/Content.h"
#include "shell/Program.h"

namespace {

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
         t.loading = true;
         t.backOffSleep = [](int) {};
         t.streamLoad = [](const std::string&) -> Texture2D* { return nullptr; };
       },
       [] {
         const TexturesProgram& t = Textures::Program();
         return !t.loading && !t.backOffSleep && !t.streamLoad;
       }},
      // the storage queue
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
