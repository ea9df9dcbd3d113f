// The looks shown on the sky ledge of the demo world, played in the sandbox
// on the real backend: the hanged drifter (woken by the hero) drifts with
// its rope hanging from it and swinging (the rope's masses keep moving from
// frame to frame), and the pilgrim's robe is drawn round its legs. The picture is written to the
// render output folder as looks_ledge.png for anyone to look at.
#include <algorithm>
#include <string>

#include "character/CharMgr.h"
#include "character/Character.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "character/cloth/CharRope.h"
#include "content/MonsterDef.h"
#include "services/ScrollManager.h"
#include "tests/render/SandboxWorld.h"

namespace {

class LooksLedge : public SandboxWorld {
 protected:
  LooksLedge() : SandboxWorld("vi_looks_ledge") {}
  // The live character of kind `name`, or null.
  static Character* Find(const std::string& name) {
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      Character& c = CharMgr::State().character[i];
      const MonsterDef* k = c.exists ? c.GetDef() : nullptr;
      if (k && k->name == name) return &c;
    }
    return nullptr;
  }
};

TEST_F(LooksLedge, TheDriftersRopeSwingsAndThePilgrimWearsItsRobe) {
  Sandbox::Switches().startAt = Vector2(10300, 10300);
  Sandbox::Switches().startAtSet = true;
  Sandbox game;
  ASSERT_TRUE(StartPlaying(game)) << "the world never loaded";
  for (int i = 0; i < 30; ++i) game.Tick();
  Character* drifter = Find("hanged_drifter");
  Character* pilgrim = Find("pilgrim");
  ASSERT_NE(drifter, nullptr) << "the ledge has its rope prop";
  ASSERT_NE(pilgrim, nullptr) << "the ledge has its robed pilgrim";
  ASSERT_NE(drifter->anim.rope, nullptr) << "drawing the noose starts the rope";
  CharRope& rope = *drifter->anim.rope;
  ASSERT_EQ(rope.Masses(), CharRope::HANGMAN_SEGS);

  // Two seconds: the rope's end keeps moving, sideways too, and the rope
  // hangs below the drifter.
  const int last = rope.Masses() - 1;
  float minX = 1e9f, maxX = -1e9f, travelled = 0;
  Vector2 before = rope.At(last).pos;
  for (int f = 0; f < 120; ++f) {
    game.Tick();
    const Vector2 now = rope.At(last).pos;
    travelled += (now - before).Length() / rope.scalar;
    before = now;
    minX = std::min(minX, now.X / rope.scalar);
    maxX = std::max(maxX, now.X / rope.scalar);
  }
  EXPECT_GT(travelled, 100) << "px the rope's end moved";
  EXPECT_GT(maxX - minX, 10) << "px the rope's end swung sideways";
  EXPECT_GT(rope.At(last).pos.Y / rope.scalar, drifter->loc.Y + 60) << "the rope hangs down";

  // The robe: drawn this frame round the pilgrim's legs.
  for (int i = 0; i < CharRobeVertexBufferDraw::VERTS; ++i)
    CharRobeVertexBufferDraw::SetNode(i, Vector2(0, 0), 1, 1, -1, false);
  game.shotPath = out_ + "/looks_ledge.png";
  game.Tick();
  ASSERT_TRUE(game.WriteShot());
  game.shotPath.clear();
  const Vector2 feet = ScrollManager::GetScreenLoc(pilgrim->loc, 0);
  const Vector2 half = ScrollManager::State().screenSize / 2;
  for (const auto& v : CharRobeVertexBufferDraw::Vertices()) {
    const Vector2 at(v.Position.X + half.X, half.Y - v.Position.Y);
    EXPECT_NEAR(at.X, feet.X, 60) << "robe vertex beside the pilgrim";
    EXPECT_GT(at.Y, feet.Y - 120) << "robe vertex above the hips";
    EXPECT_LT(at.Y, feet.Y + 15) << "robe vertex below the feet";
  }
  game.Stop();
}

}  // namespace
