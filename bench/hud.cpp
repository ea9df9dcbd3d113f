// The player HUD's draw submission per frame on the headless backend, with
// the demo world's atlases, font and sheets: one hero mid-fight (bars with a
// pending loss, portrait, loadouts, use ring, counters with a gain, the
// items-received list), then the same with a co-op partner's mirrored HUD.
// Reported per frame: sprites submitted, batches, and heap allocations.
#include <filesystem>
#include <memory>

#include "base/FileMgr.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "bench/BenchDemo.h"
#include "character/CharMgr.h"
#include "content/DialogMgr.h"
#include "content/LootCatalog.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/headless/Headless.h"
#include "player/LevelMgr.h"
#include "player/PlayerMgr.h"
#include "player/PlayerStats.h"
#include "services/ScrollManager.h"
#include "shell/GameStateManager.h"
#include "shell/WorldReset.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/HeadlessDeviceScope.h"
#include "world/World.h"

namespace {

// Builds a playing world on the headless device and submits the HUD for its active players, so the
// timed loop holds nothing but HUD work. The constructor brings up scroll, content, text, catalogs
// and players in that order, then fits out one or two heroes. Frame steps and draws each active
// player's HUD, and Run drives it through a warm-up, one recorded frame and then the timed ones.
// The managers are shared static state, and Loaded keeps raw pointers to this scene's dialog and
// loot members, so the scene must outlive every frame drawn from it.
class HudScene {
 public:
  explicit HudScene(bool coop) {
    const std::string& root = benchdemo::DemoRoot();
    ScrollManager::Init(nullptr, Vector2(1920, 1080));
    ScrollManager::State().screenSize = ScrollManager::State().totalScreenSize = Vector2(1920, 1080);
    content_ = std::make_unique<ContentManager>(headless_.Device(), root + "Content");
    InterfaceRender::Init(content_.get());
    const std::filesystem::path old = std::filesystem::current_path();
    // The working directory is the demo root only while Text loads, and is put back at once
    // because root and later paths may be relative to the old one.
    std::filesystem::current_path(root);
    Text::Init(content_.get());
    std::filesystem::current_path(old);
    BinaryReader strings = BinaryReader::FromFile(root + DialogMgr::STRINGS_PATH);
    dialog_.ReadLocText(strings);
    Loaded::State().dialog = &dialog_;
    PlayerStats::Init();
    LevelMgr::Init();
    Textures::Init(content_.get(), root);
    benchdemo::LoadAllSheets(*content_, root);
    ParticleManager::Content().spritesTexIdx = Textures::GetTextureIdx("sprites");
    BinaryReader loot = BinaryReader::FromFile(root + LootCatalog::PATH);
    loot_.ReadMaster(loot);
    Loaded::State().lootCatalog = &loot_;
    GameStateManager::Init();
    GameState::Program().gameState = GameState::GAME_STATE_PLAYING;
    PlayerMgr::Init();
    // Runs after the loot catalog and the players are set up, since FitOut finds items by name and
    // writes into player slots.
    for (int i = 0; i < (coop ? 2 : 1); ++i) FitOut(i);
    if (coop) GameState::Program().coopPlayerIdx = 1;
  }
  ~HudScene() {
    // Unloads while the dialog, loot and device members still exist; they are destroyed only after
    // this body ends.
    WorldReset::Unload();
    content_.reset();
  }

  void Frame() {
    for (int i = 0; i < 2; ++i) {
      Player& p = *PlayerMgr::State().player[i];
      if (!p.active) continue;
      p.draw.Update(p, 1.0f / 60);
      p.draw.Draw(p);
    }
  }

 private:
  // Adds the item to the inventory and points the slot at the entry it landed in. An id that gives
  // an empty item, or a negative index from Add, leaves the slot as it was.
  void Give(Player& p, const char* id, int count, EquippedLoot& slot) {
    InvLoot l;
    l.InitFromName(id);
    if (l.Empty()) return;
    const int at = p.playerInv.Add(l, false, count);
    if (at >= 0) slot = {p.playerInv.inventory[static_cast<size_t>(at)].catalogIdx, l.category, at};
  }
  void FitOut(int i) {
    Player& p = *PlayerMgr::State().player[i];
    Character& c = CharMgr::State().character[i];
    c.exists = true;
    c.playerIdx = i;
    c.loc = Vector2(1000.0f + 150.0f * i, 1000);
    c.equipment.active = true;
    p.charIdx = i;
    p.active = true;
    ScrollManager::State().scroll = Vector2(1000, 1000);
    ScrollManager::UpdateCannedValues();
    CharEquipment& e = c.equipment;
    Give(p, "sword", 1, e.loadout[0][CharEquipment::LOADOUT_WEAPON]);
    Give(p, "shield_tower", 1, e.loadout[0][CharEquipment::LOADOUT_SHIELD]);
    Give(p, "potion_red", 3, e.consumable[0]);
    Give(p, "health_shard", 3, e.consumable[1]);
    // Health sits below gHP to keep a loss pending: with a maximum of 100, hp is 60 and gHP 80, a
    // gap of 20.
    c.hp = 0.6f * c.stats.GetIvrenholdMaxHP();
    c.update.gHP = 0.8f * c.stats.GetIvrenholdMaxHP();
    c.stamina = 0.5f * c.stats.GetMaxSP();
    p.vesk = p.drawVesk = 1234;
    p.drawVeskAdd = 120;
    // Floats near 1e9 are 64 apart, so a 1/60 step up or down leaves this value unchanged.
    p.drawVeskAddFrame = 1e9f;
    // Reads the slot filled by Give above, so it has to come after it.
    p.pickup.push_back({e.consumable[0].invIdx, LootCatalog::CATEGORY_CONSUMABLE, e.consumable[0].catalogIdx, 2, 0});
    p.pickupFrame = 2;
  }

  // The benchmark's own world: made fresh with it and dropped after it.
  OwnWorld own_;
  HeadlessDeviceScope headless_;
  std::unique_ptr<ContentManager> content_;
  DialogMgr dialog_;
  LootCatalog loot_;
};

void Run(benchmark::State& state, bool coop) {
  HudScene scene(coop);
  // Warm-up frames, so first-use growth falls outside the figures.
  for (int i = 0; i < 30; ++i) scene.Frame();
  // One frame recorded: what it submits.
  HeadlessGraphics* g = GetHeadlessGraphics();
  g->spriteDraws.clear();
  g->recordDraws = true;
  scene.Frame();
  // Recording stops before the timed loop, so storing draws adds neither time nor allocations to
  // it.
  g->recordDraws = false;
  size_t sprites = 0;
  // A sprite is four vertices: a batch of 48 counts as 12.
  for (const auto& r : g->spriteDraws) sprites += r.vertices.size() / 4;
  const size_t batches = g->spriteDraws.size();
  g->spriteDraws.clear();
  const AllocScope allocs;
  for (auto _ : state) scene.Frame();
  state.counters["sprites"] = static_cast<double>(sprites);
  state.counters["batches"] = static_cast<double>(batches);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocs.Count()) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_HudSingle(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_HudSingle)->Unit(benchmark::kMicrosecond);

void BM_HudCoop(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_HudCoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchdemo::Main(argc, argv); }
