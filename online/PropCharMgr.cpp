#include "online/PropCharMgr.h"

#include <algorithm>

#include "base/Loaded.h"
#include "character/CharEquipment.h"
#include "character/Character.h"
#include "content/CharDef.h"
#include "content/LootCatalog.h"
#include "map/Layer.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

namespace {

constexpr const char* kKind = "deadprop";

// The animation name of a spot record: after "deadprop " in its text, else
// its script, up to a carriage return.
std::string SpotAnimation(const Seg& seg) {
  std::string text;
  const std::string prefix = std::string(kKind) + " ";
  if (seg.texture.rfind(prefix, 0) == 0)
    text = seg.texture.substr(prefix.size());
  else if (seg.strFlag)
    text = *seg.strFlag;
  return text.substr(0, text.find('\r'));
}

// A body takes no lit torch from its owner's hands.
void DropOffhandTorch(CharEquipment& e) {
  if (!Loaded::lootCatalog) return;
  for (auto& loadout : e.loadout) {
    EquippedLoot& off = loadout[CharEquipment::LOADOUT_SHIELD];
    if (off.catalogIdx < CharEquipment::LOADOUT_OFFHAND_WEAP_IDX) continue;
    const LootDef* d = Loaded::lootCatalog->GetLootDef(LootCatalog::CATEGORY_WEAPON,
                                                       off.catalogIdx - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX);
    if (d && d->name == "torch") off.Reset();
  }
}

float Alpha(const PropChar& pc) { return std::clamp(std::min(PropChar::FRAME_TOTAL - pc.frame, pc.frame), 0.0f, 1.0f); }

}  // namespace

bool PropCharMgr::OnScreen(Vector2 loc) {
  const Vector2 at = ScrollManager::GetScreenLoc(loc, 0);
  const Vector2 s = ScrollManager::screenSize;
  return at.X > -SCREEN_MARGIN && at.Y > -SCREEN_MARGIN && at.X < s.X + SCREEN_MARGIN && at.Y < s.Y + SCREEN_MARGIN;
}

void PropCharMgr::Init() {
  for (int i = 0; i < TOTAL_PROP_CHAR_DRAWS; ++i) {
    PropCharDraw& d = propCharDraw[static_cast<size_t>(i)];
    d.ID = i;
    d.pcIdx = -1;
  }
  totalPropCharDataQueueItems = 0;
  Reset();
}

void PropCharMgr::Reset() {
  for (PropCharDraw& d : propCharDraw) d.pcIdx = -1;
  for (int i = 0; i < TOTAL_PROP_CHARS; ++i) {
    propChar[static_cast<size_t>(i)] = PropChar{};
    propChar[static_cast<size_t>(i)].ID = i;
  }
  totalPropChars = 0;
}

void PropCharMgr::AddPropChar(const Seg& seg) {
  if (totalPropChars >= TOTAL_PROP_CHARS) return;
  PropChar& pc = propChar[static_cast<size_t>(totalPropChars)];
  pc = PropChar{};
  pc.ID = totalPropChars;
  pc.loc = seg.loc;
  // Spawn records hold the facing the other way round.
  pc.face = seg.intFlag == 0 ? Character::FACE_RIGHT : Character::FACE_LEFT;
  // The animation is looked up when a body is shown (a spot naming an
  // animation the definition lacks shows the body's first).
  pc.animName = SpotAnimation(seg);
  ++totalPropChars;
}

void PropCharMgr::SetPropChar(const std::string& author, Vector2 loc, const std::string& equipment) {
  if (totalPropCharDataQueueItems >= TOTAL_PROP_CHAR_DATA_QUEUE_ITEMS) return;
  std::move_backward(propCharDataQueueItem.begin(), propCharDataQueueItem.begin() + totalPropCharDataQueueItems,
                     propCharDataQueueItem.begin() + totalPropCharDataQueueItems + 1);
  propCharDataQueueItem[0] = PropCharDataQueueItem{loc, author, equipment};
  ++totalPropCharDataQueueItems;
}

void PropCharMgr::Release(PropChar& pc) {
  if (pc.pcdIdx > -1 && pc.pcdIdx < TOTAL_PROP_CHAR_DRAWS) propCharDraw[static_cast<size_t>(pc.pcdIdx)].pcIdx = -1;
  pc.pcdIdx = -1;
  pc.frame = 0;
}

void PropCharMgr::Update(float frameTime) {
  if (totalPropCharDataQueueItems > 0) {
    const PropCharDataQueueItem item = propCharDataQueueItem[0];
    std::move(propCharDataQueueItem.begin() + 1, propCharDataQueueItem.begin() + totalPropCharDataQueueItems,
              propCharDataQueueItem.begin());
    --totalPropCharDataQueueItems;
    for (int i = 0; i < totalPropChars; ++i) {
      PropChar& pc = propChar[static_cast<size_t>(i)];
      if (pc.pcdIdx > -1 || !OnScreen(pc.loc)) continue;
      bool near = false;
      for (int j = 0; j < totalPropChars && !near; ++j) {
        const PropChar& o = propChar[static_cast<size_t>(j)];
        near = o.pcdIdx > -1 && o.name == item.author && Vector2::DistanceSquared(o.loc, pc.loc) < SAME_AUTHOR_DIST_SQ;
      }
      if (near) continue;
      for (PropCharDraw& d : propCharDraw) {
        if (d.pcIdx > -1) continue;
        if (!d.character) d.character = std::make_unique<Character>();
        Character& c = *d.character;
        if (!c.Init(kKind, pc.loc, pc.face, -1, Character::TEAM_PILGRIM)) break;
        c.equipment.InitFromString(item.equipment);
        DropOffhandTorch(c.equipment);
        const CharDef* def = c.GetCharDef();
        if (def && def->GetHasAnimation(pc.animName)) c.anim.SetAnimation(pc.animName, true, false);
        pc.anim = c.anim.anim;
        d.pcIdx = pc.ID;
        pc.pcdIdx = d.ID;
        pc.name = item.author;
        pc.frame = PropChar::FRAME_TOTAL;
        break;
      }
      break;
    }
  }
  for (int i = 0; i < totalPropChars; ++i) {
    PropChar& pc = propChar[static_cast<size_t>(i)];
    if (pc.pcdIdx < 0) continue;
    PropCharDraw& d = propCharDraw[static_cast<size_t>(pc.pcdIdx)];
    // A body only poses: no scripts or triggers of its animation run.
    if (d.character) d.character->anim.Update(frameTime, true);
    pc.frame -= frameTime;
    // A body stays while watched.
    if (pc.frame > 3 && pc.frame < 11.75f && OnScreen(pc.loc)) pc.frame = 11.75f;
    if (pc.frame <= 0) Release(pc);
  }
}

void PropCharMgr::Draw() {
  if (!PlayerMgr::GetOnlineCapable()) return;
  for (int i = 0; i < totalPropChars; ++i) {
    PropChar& pc = propChar[static_cast<size_t>(i)];
    if (pc.pcdIdx < 0) continue;
    PropCharDraw& d = propCharDraw[static_cast<size_t>(pc.pcdIdx)];
    if (!d.character || !OnScreen(pc.loc)) {
      if (totalPropCharDataQueueItems > 16) Release(pc);
      continue;
    }
    const float a = Alpha(pc);
    d.character->spawnin = 1 - a;
    d.character->draw.Draw(ScrollManager::GetScreenLoc(pc.loc, 0), false);
  }
}
