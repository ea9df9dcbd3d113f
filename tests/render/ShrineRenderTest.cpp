// A claimed shrine drawn for real with the demo world's sheets: its creed's
// far silhouette, the altar's plinth, idols and candles behind the idol,
// and the hires' furniture in front. The picture (shrine_creeds.png, three
// creeds side by side) is written to the render output folder for a look.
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
    ParticleManager::spritesTexIdx = Textures::GetTextureIdx("sprites");
    Consumables::consumableTexIdx = Textures::GetTextureIdx("consumables");
    ScrollManager::zoom = -11;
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
    ScrollManager::scroll = Vector2(1000, 900);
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

}  // namespace
