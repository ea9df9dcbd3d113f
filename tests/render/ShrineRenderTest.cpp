// A claimed shrine drawn for real with the demo world's sheets: its creed's
// far silhouette, the altar's plinth, idols and candles behind the idol,
// and the hires' furniture in front. The picture (shrine_creeds.png, three
// creeds side by side) is written to the render output folder for a look.
#include <algorithm>
#include <string>

#include "base/SpriteTools.h"
#include "content/LootCodes.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "tests/render/DemoCharsFixture.h"
#include "tests/render/DemoSuite.h"

namespace {

class ShrineRender : public DemoChars {
 protected:
  static constexpr int kW = 960, kH = 540;
  void SetUp() override {
    SetUpWorld(kW, kH, 7);
    if (HasFatalFailure()) return;
    for (const char* sheet : {"sprites", "consumables", "shrinedressing"}) demosuite::LoadSheet(*content_, sheet);
    ParticleManager::Content().spritesTexIdx = Textures::GetTextureIdx("sprites");
    Consumables::State().consumableTexIdx = Textures::GetTextureIdx("consumables");
    ScrollManager::State().zoom = -11;
  }
  // Shrine `creed` with its altar at `altarX` on the ground at y 1000: a
  // merchant and a smith hired, their furniture faded in.
  static Ivrenhold Shrine(int creed, float altarX) {
    Ivrenhold s;
    s.creed = creed;
    s.loc = Vector2(altarX, 1000);
    s.claimFrame = 2;
    s.frame = 1.3f;
    s.merchant = {Ivrenhold::MERCHANT_MERCHANT, Ivrenhold::MERCHANT_BLACKSMITH, 0, 0};
    s.ivrenholdChar[0].settingAlpha = s.ivrenholdChar[1].settingAlpha = 1;
    return s;
  }
  Image Draw(const Ivrenhold* shrines, int n) {
    ScrollManager::State().scroll = Vector2(1000, 900);
    ScrollManager::UpdateCannedValues();
    device_->Clear(Color(70, 80, 100, 255));
    SpriteTools::BeginAlpha();
    for (int i = 0; i < n; ++i) shrines[i].DrawMapBack(1);
    for (int i = 0; i < n; ++i) shrines[i].Draw(1);
    for (int i = 0; i < n; ++i) shrines[i].DrawFore(1);
    SpriteTools::End();
    return Capture();
  }
  // Pixels that differ between two pictures inside a box.
  static int Changed(const Image& a, const Image& b, const Rectangle& box) {
    int n = 0;
    for (int y = box.Y; y < box.Y + box.Height; ++y)
      for (int x = box.X; x < box.X + box.Width; ++x) {
        const size_t i = size_t(y) * size_t(a.width) + size_t(x);
        n += !(a.pixels[i] == b.pixels[i]);
      }
    return n;
  }
};

TEST_F(ShrineRender, EachCreedDressesItsClaimedShrineItsOwnWay) {
  const float xs[] = {500, 1000, 1500};
  const Ivrenhold claimed[] = {Shrine(1, xs[0]), Shrine(4, xs[1]), Shrine(5, xs[2])};
  const Image shot = Draw(claimed, 3);
  WritePng(RenderOutputDir() + "/shrine_creeds.png", shot);

  // The same shrines unclaimed show none of it; the dressing stands around
  // and above each altar.
  Ivrenhold bare[3];
  for (int i = 0; i < 3; ++i) {
    bare[i] = claimed[i];
    bare[i].creed = 0;
  }
  const Image plain = Draw(bare, 3);
  for (int i = 0; i < 3; ++i) {
    const Vector2 at = ScrollManager::GetScreenLoc(claimed[i].loc, 1);
    const Rectangle around(static_cast<int>(at.X) - 120, static_cast<int>(at.Y) - 160, 240, 190);
    EXPECT_GT(Changed(shot, plain, around), 3000) << "creed " << claimed[i].creed << " is not dressed";
  }
  // Two creeds' dressings differ: the woods shrine drawn as the dark one.
  Ivrenhold swapped[3] = {claimed[0], claimed[1], claimed[2]};
  swapped[1].creed = 5;
  const Vector2 mid = ScrollManager::GetScreenLoc(claimed[1].loc, 1);
  EXPECT_GT(Changed(shot, Draw(swapped, 3),
                    Rectangle(static_cast<int>(mid.X) - 120, static_cast<int>(mid.Y) - 160, 240, 190)),
            1000);
}

// An unclaimed shrine stands out: its claim clock falls back to 0, so the
// warm glow of a claim burns at full strength at its bare altar. Right
// after losing its creed (the clock capped at 1.5) it has none yet. The
// picture is shrine_unclaimed.png, drawn closer than the creeds' picture.
TEST_F(ShrineRender, AnUnclaimedShrineGlowsAtItsAltar) {
  for (ScrollManager::State().zoom = -11; ScrollManager::State().zoom < 0; ScrollManager::State().zoom += 0.05f) {
    ScrollManager::UpdateCannedValues();
    if (ScrollManager::GetSize(1) >= 1) break;
  }
  Ivrenhold unclaimed = Shrine(0, 1000);
  unclaimed.claimFrame = 0;
  unclaimed.merchant = {0, 0, 0, 0};
  Ivrenhold expunged = unclaimed;
  expunged.claimFrame = 1.5f;
  const Image glowing = Draw(&unclaimed, 1), dim = Draw(&expunged, 1), empty = Draw(&unclaimed, 0);
  WritePng(RenderOutputDir() + "/shrine_unclaimed.png", glowing);
  // Warm pixels (redder than blue, brighter than the backdrop) within the
  // glow's radius (the sprite's 64 px at twice the size) of the altar.
  const Vector2 at = ScrollManager::GetScreenLoc(unclaimed.loc, 1);
  const int r = static_cast<int>(64 * ScrollManager::GetSize(1));
  auto warm = [&](const Image& shot) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(at.Y) - r); y < std::min(kH, static_cast<int>(at.Y) + r); ++y)
      for (int x = std::max(0, static_cast<int>(at.X) - r); x < std::min(kW, static_cast<int>(at.X) + r); ++x) {
        const size_t i = size_t(y) * size_t(shot.width) + size_t(x);
        const Color c = shot.pixels[i], b = empty.pixels[i];
        n += c.R > b.R + 40 && c.R > c.B + 20;
      }
    return n;
  };
  EXPECT_GT(warm(glowing), r * r / 2) << "the unclaimed altar does not glow";
  EXPECT_GT(warm(glowing), 3 * warm(dim)) << "the glow is not the claim clock's";
}

}  // namespace
