#include "player/IvrenholdMgr.h"

#include "character/Character.h"

int IvrenholdMgr::GetIvrenholdIn(const Character* c) const {
  if (!c) return -1;
  int x = static_cast<int>(c->loc.X / 64.0f);
  int y = static_cast<int>(c->loc.Y / 32.0f);
  for (int i = 0; i < MAX_IVRENHOLDS; ++i) {
    const auto& s = ivrenholds[static_cast<size_t>(i)];
    if (s && x >= s->left && x <= s->right && y >= s->top && y <= s->bottom + 1) return i;
  }
  return -1;
}
