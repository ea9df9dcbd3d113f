// The map drawn for real (llvmpipe under the offscreen video driver): a
// small fixture map through the background pass and a blood-layer pass, into
// one image: the plate in the area's colour, sprites on two layers with
// their depth scales, an additive sprite, and an off-screen segment culled.
#include "base/SpriteTools.h"
#include "map/GlowMgr.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"
#include "shell/Content.h"
#include "shell/WorldReset.h"
#include "tests/render/RenderSupport.h"

namespace {

class MapRender : public RealBackendTest {
 protected:
  void SetUp() override {
    RealBackendTest::SetUp();
    Resize(96, 64);
    SpriteTools::Init(device_.get());
    ScrollManager::Init(nullptr, Vector2(96, 64));
    ScrollManager::State().scroll = Vector2(1600, 800);
    ScrollManager::UpdateCannedValues();
    MapMgr::Init();
    PlayerMgr::Init();
  }
  void TearDown() override {
    WorldReset::Unload();
    RealBackendTest::TearDown();
  }
  // A segment of `cell` (cellSize px square, origin at its top-left) whose
  // top-left lands on screen point p, drawn `size` pixels wide.
  void Add(int l, int cell, float cellSize, Vector2 p, float size) {
    Map& map = *MapMgr::Content().map;
    const float depth = map.layer[static_cast<size_t>(l)].depth;
    Seg s;
    s.texture = "mapsheet";
    s.textureIdx = 0;
    s.idx = cell;
    s.loc = ScrollManager::GetRealLoc(p, depth);
    s.scaling = Vector2(size / cellSize / ScrollManager::GetSize(depth));
    s.depth = depth;
    map.layer[static_cast<size_t>(l)].seg.push_back(s);
    map.mapGrid.needsUpdate = true;
  }

  OwnContent content_;
};

}  // namespace

TEST_F(MapRender, FixtureMapBackgroundAndLayers) {
  // Sheet: a 16 x 16 red cell and an 8 x 8 dark green glow cell side by
  // side (drawn unscaled or shrunk, so no texel of one bleeds into the other).
  std::vector<Color> px(24 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) px[size_t(y * 24 + x)] = x < 16 ? Color(255, 0, 0) : Color(0, 40, 0);
  auto sheetTex = MakeTexture(24, 16, px);
  auto plate = MakeTexture(1, 1, {Color::White()});
  std::vector<std::optional<XSprite>> cells = {
      XSprite{"red", Rectangle(0, 0, 16, 16), Vector2(0, 0), XSpriteFlags::MAP_FLAGS_NONE},
      XSprite{"glow", Rectangle(16, 0, 8, 8), Vector2(16, 0), XSpriteFlags::MAP_FLAGS_GLOW_MUSHROOM_SMALL}};
  Textures::State().tex.push_back(std::make_unique<XTexture>("mapsheet", XTexture::TYPE_MAP, std::move(cells)));
  Textures::State().tex[0]->SetTexture(sheetTex.get());
  SheetIndex::State().textures["mapsheet"] = 0;
  MapMgr::Content().mapBack[0] = plate.get();
  MapMgr::Content().map->AllocGrid(200, 100);

  Add(Layer::O_BACK_2, 0, 16, Vector2(10, 10), 8);
  Add(Layer::O_MID, 0, 16, Vector2(40, 20), 16);
  Add(Layer::O_MID, 0, 16, Vector2(400, 20), 16);  // off screen: culled
  Add(Layer::O_BACK_4, 1, 8, Vector2(70, 40), 8);  // additive, drawn at the end of its layer

  Player* p = PlayerMgr::State().player[0];
  p->camMgr.curLayer = p->camMgr.prevLayer = Map::LAYER_OUTSIDE;
  p->camMgr.layerTransitionFrame = 1;
  device_->Clear(Color::Black());
  SpriteTools::BeginPMAlpha();
  MapMgr::DrawBack(nullptr, 1, p);
  MapMgr::DrawBloodBack(Layer::O_MID, 1, nullptr, p);
  SpriteTools::End();

  // Outside's plate colour is 0.8 grey; the glow adds its green.
  Image expected = Solid(96, 64, Color(204, 204, 204));
  FillRect(expected, 10, 10, 8, 8, Color(255, 0, 0));
  FillRect(expected, 40, 20, 16, 16, Color(255, 0, 0));
  FillRect(expected, 70, 40, 8, 8, Color(204, 244, 204));
  EXPECT_TRUE(ImagesMatch(expected, Capture(), "map_fixture", 2));
  EXPECT_EQ(MapMgr::Content().map->segsDrawn, 3);
}
