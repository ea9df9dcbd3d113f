#include "character/CharAI.h"

#include <algorithm>
#include <cmath>

#include "character/CharCols.h"
#include "character/Character.h"

void CharAI::Init() {
  alertMode = ALERT_MODE_INACTIVE;
  job = JOB_IDLE;
  attackType = ATTACK_IDLE;
  attackFrame = -1;
  hoverTarg = c ? c->loc : Vector2{};
  jobFrame = -1;
  alertFrame = 0;
  targetIdx = -1;
}

// The decisions of the AI come with the AI code.
void CharAI::Update() {}

bool CharAI::CheckLineOfSight(Vector2 from, Vector2 to) {
  const Vector2 d = to - from;
  if (d.LengthSquared() < 60.0f * 60.0f) return true;
  if (CharCols::GetLayer(from) != CharCols::GetLayer(to)) return false;
  const float span = std::max(std::fabs(d.X), std::fabs(d.Y));
  if (!(span < 1.0e7f)) return false;
  const int n = static_cast<int>(span / 30.0f);
  for (int i = 1; i < n; ++i) {
    const Vector2 p = from + d * (static_cast<float>(i) / static_cast<float>(n));
    if (CharCols::TestCol(p, false, 0)) return false;
  }
  return true;
}
