// The program's state and the loaded content, each one value: every member,
// dirtied through the game's own calls, is what a freshly made one holds
// after the value is made fresh; and a program or content of one's own
// (a test's, a second game's) shares nothing with the one outside it.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "shell/Content.h"
#include "shell/Program.h"
#include "world/WorldContent.h"
#include "world/WorldProgram.h"

namespace {

// Stands for a sheet, an effect or a target the content manager or the
// render passes own: only its address is kept, never drawn through.
template <class T>
T* Sentinel() {
  static char at;
  return reinterpret_cast<T*>(&at);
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
      // the storage queue
      // world floor
      {"the menus' arrow pulse", [] { Text::Program().arrowHighlight = 1; },
       [] { return Text::Program() == TextProgram{}; }},
      // render/ and shell/
  };
}

std::vector<Member> ContentMembers() {
  return {
      // base/, content/ and services/
      // world floor
      {"the skins", [] { SkinCatalog::Init(); }, [] { return SkinCatalog::State() == SkinCatalogState{}; }},
      {"the hair styles", [] { HairCatalog::Init(); }, [] { return HairCatalog::State() == HairCatalogState{}; }},
      {"the beards", [] { BeardCatalog::Init(); }, [] { return BeardCatalog::State() == BeardCatalogState{}; }},
      {"the eye colours", [] { EyeCatalog::Init(); }, [] { return EyeCatalog::State() == EyeCatalogState{}; }},
      {"the starting classes", [] { ClassCatalog::Init(); },
       [] { return ClassCatalog::State() == ClassCatalogState{}; }},
      {"the starting supplies", [] { SuppliesCatalog::Init(); },
       [] { return SuppliesCatalog::State() == SuppliesCatalogState{}; }},
      {"the credits text", [] { Credits::InitData(); }, [] { return Credits::Content() == CreditsContent{}; }},
      {"the button hints", [] { BottomRightMessage::Init(); },
       [] { return BottomRightMessage::State() == BottomRightMessageState{}; }},
      {"the particle behaviours", [] { ParticleCatalog::State().particle[ParticleCatalog::SMOKE] = nullptr; },
       [] { return ParticleCatalog::State() == ParticleCatalogState{}; }},
      {"the swoosh paths", [] { ParticleManager::Init(); },
       [] { return ParticleManager::Content() == ParticleManagerContent{}; }},
      {"the breakables catalogue", [] { SmashMgr::Content().catalog.smash.resize(2); },
       [] {
         const SmashMgrContent& c = SmashMgr::Content();
         return c.catalog.smash.empty() && c.smashIdx == -1 && c.smashBitIdx == -1;
       }},
      {"the grading presets",
       [] { LayerTintCatalog::State().layerTintData[3].brite = 9; },  // as the preset editor writes them
       [] { return LayerTintCatalog::State() == LayerTintCatalogState{}; }},
      {"the map", [] { MapMgr::Init(); }, [] { return MapMgr::Content() == MapMgrContent{}; }},
      {"the light map's effect", [] { GlowMgr::Content().lightEffect = Sentinel<Effect>(); },
       [] { return GlowMgr::Content() == GlowMgrContent{}; }},
      {"the boss card's target", [] { BossCard::Content().toastTarg = Sentinel<RenderTarget2D>(); },
       [] { return BossCard::Content() == BossCardContent{}; }},
      {"the interface sheets",
       [] {
         InterfaceRender::State().interfaceTex = Sentinel<Texture2D>();
         InterfaceRender::State().loaded.store(true);
       },
       [] {
         const InterfaceRenderState& s = InterfaceRender::State();
         return !s.interfaceTex && !s.itemsTex && !s.fastTravelTex && s.controlsTex == std::array<Texture2D*, 2>{} &&
                !s.loaded.load();
       }},
      {"the font",
       [] {
         Text::State().texture = Sentinel<Texture2D>();
         Text::State().loaded.store(true);
       },
       [] {
         const TextState& s = Text::State();
         return !s.texture && !s.jpTexture && !s.glyphData && !s.ownGlyphs && !s.loaded.load();
       }},
      {"the release notes", [] { ReleaseNotes::Read("no-such-folder/release.txt"); },
       [] { return ReleaseNotes::State() == ReleaseNotesState{}; }},
      {"the creeds", [] { Creeds::Init(); }, [] { return Creeds::State() == CreedsState{}; }},
      {"the level costs", [] { LevelMgr::Init(); }, [] { return LevelMgr::State() == LevelMgrState{}; }},
      {"the stats labels", [] { PlayerStats::Init(); }, [] { return PlayerStats::Content() == PlayerStatsContent{}; }},
      {"the overlay indices", [] { CharOverlayIndex::State().shared.resize(3); },
       [] { return CharOverlayIndex::State().shared.empty(); }},
      {"the rune dictionary",
       [] {
         RuneMessage::Build({{"door", "door"}, {"hero", "hero"}}, 0);
       },
       [] { return RuneMessage::State() == RuneMessageState{}; }},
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
