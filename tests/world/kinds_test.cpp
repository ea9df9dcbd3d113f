// The program's state and the loaded content, each one value: every member,
// dirtied through the game's own calls, is what a freshly made one holds
// after the value is made fresh; and a program or content of one's own
// (a test's, a second game's) shares nothing with the one outside it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Loaded.h"
#include "base/SheetIndex.h"
#include "content/CharDefMgr.h"
#include "content/DialogMgr.h"
#include "content/LootCodes.h"
#include "content/SkillTree.h"
#include "services/Textures.h"
#include "services/XTexture.h"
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
      // render/ and shell/
  };
}

std::vector<Member> ContentMembers() {
  return {
      // base/, content/ and services/
      {"the loaded catalogues",
       [] {
         static DialogMgr dialog;
         Loaded::State().dialog = &dialog;
       },
       [] { return Loaded::State() == LoadedState{}; }},
      {"the sheet name index", [] { SheetIndex::State().textures["sprites"] = 0; },
       [] { return SheetIndex::State() == SheetIndexState{}; }},
      {"the character definitions", [] { CharDefMgr::State().charDefList.emplace_back(); },
       [] { return CharDefMgr::State().charDefList.empty(); }},
      {"the skill tree", [] { SkillTree::State().nodes.emplace_back(); },
       [] { return SkillTree::State() == SkillTreeState{}; }},
      {"the consumables sheet", [] { Consumables::Init([](const std::string&) { return 7; }); },
       [] { return Consumables::State() == ConsumablesState{}; }},
      {"the texture sheets", [] { Textures::State().tex.push_back(std::make_unique<XTexture>()); },
       [] { return Textures::State().tex.empty() && !Textures::State().StreamingContent; }},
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
