/*
 * Prepares and animates the ending: poem lines, drifting wisps and a camera path, all kept in the
 * current world's state. SetText picks the poem by creed and ending, splits it into lines and
 * restarts the wisps; UpdateWisps then moves them by the frame time, and a wisp whose life runs
 * out restarts itself. InitEscapeVec fills the path independently of the other two.
 */
#include "player/EndGameMgr.h"

#include <algorithm>
#include <cmath>

#include "base/FrameClock.h"
#include "base/Rand.h"
#include "content/LocStrings.h"
#include "hud/PlayerDrawArt.h"
#include "player/Player.h"
#include "services/ScrollManager.h"

void EndGameWisp::Reset() {
  const Vector2 s = ScrollManager::State().screenSize;
  // Drawn in separate statements because C++ does not fix the order in which arguments are
  // evaluated; this keeps the random sequence the same everywhere.
  const auto draw0 = Rand::GetRandomFloat(0, s.Y);
  const auto draw1 = Rand::GetRandomFloat(0, s.X);
  loc = Vector2(draw1, draw0);
  traj = Vector2();
  idx = Rand::GetRandomInt(92, 96);
  rDir = Rand::GetRandomFloat(-10, 10);
  rotation = Rand::GetRandomFloat(0, 6.2831855f);
  size = Rand::GetRandomFloat(1, 2);
  frame = 1;
}

float EndGameWisp::GetAlpha() const {
  // Life 1 gives 0, 0.5 gives the peak of 0.5, and 0 gives 0 again. Above 1 the result is negative
  // and clamps to 0, so such a wisp is still hidden.
  const float a = frame <= 0.5f ? frame : 1 - frame;
  return std::clamp(a, 0.0f, 1.0f);
}

void EndGameWisp::Update(float ft) {
  frame -= 0.25f * ft;
  if (frame <= 0) {
    Reset();
    return;
  }
  const auto draw0 = Rand::GetRandomFloat(-10, 10);
  const auto draw1 = Rand::GetRandomFloat(-10, 10);
  traj += Vector2(draw1, draw0);
  if (traj.Y < 180) traj.Y += 100 * ft;
  loc += traj * ft;
  rotation += rDir * ft;
  const Vector2 s = ScrollManager::State().screenSize;
  if (loc.X < 0) loc.X += s.X;
  if (loc.X > s.X) loc.X -= s.X;
  if (loc.Y > s.Y) loc.Y -= s.Y;
}

void EndGameWisp::Draw(float alpha) const {
  const float a = GetAlpha() * alpha;
  if (a <= 0) return;
  hudart::Sprite(idx, loc, Vector2(size, size), rotation, Color(0.0f, 0.0f, 0.0f, a));
}

int EndGameMgr::GetPoemStr(int creed, bool good) {
  // Fool (7) and bones (9) have no poem of their own: the three creed's
  // good one in either ending.
  if (creed == 7 || creed == 9) return 1040;
  static constexpr int kBase[] = {-1, 1044, 1042, 1040, 1046, 1050, 1052, -1, 1048, -1};
  const int base = creed >= 0 && creed < 10 && kBase[creed] > 0 ? kBase[creed] : 1040;
  // The other ending's string follows the good one: creed 1 gives 1044 or 1045.
  return base + (good ? 0 : 1);
}

void EndGameMgr::SetText(const Player& p, bool good) {
  auto& s = State();
  for (EndGameWisp& w : s.endGameWisp) {
    w.Reset();
    // Replaces the life of 1 that Reset set. At a quarter per second, a wisp starting at 2 stays
    // hidden for four seconds, so they appear one after another.
    w.frame = Rand::GetRandomFloat(1, 2);
  }
  int creed = p.GetCurrentCreedIdx();
  if (creed < 0) creed = 3;
  const std::string text = LocStrings::GetLocString(GetPoemStr(creed, good));
  s.poem.fill({});
  size_t start = 0;
  for (int line = 0; line < POEM_LINES; ++line) {
    const size_t slash = text.find('/', start);
    s.poem[static_cast<size_t>(line)] =
        text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  s.inited = true;
}

void EndGameMgr::UpdateWisps() {
  const float ft = FrameClock::State().frameTime;
  for (EndGameWisp& w : State().endGameWisp) w.Update(ft);
}

void EndGameMgr::InitEscapeVec() {
  // Descending from the helm over the ship, then west along the coast to
  // the first shrine: node 0, node 10 and node 133 are the fixed points;
  // the others are spread between them.
  const Vector2 a(67702.84f, 46970), b(61283.21f, 46593.79f), c(804.3954f, 14802.67f);
  auto& path = State().escapeVec;
  path.clear();
  path.reserve(134);
  for (int i = 0; i <= 10; ++i) path.push_back(Vector2::Lerp(a, b, static_cast<float>(i) / 10));
  // Starts at 1 because the first loop already added b as node 10; the total is 11 + 123 = 134
  // nodes.
  for (int i = 1; i <= 123; ++i) path.push_back(Vector2::Lerp(b, c, static_cast<float>(i) / 123));
}
