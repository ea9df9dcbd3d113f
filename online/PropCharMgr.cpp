/*
 * Shows fallen bodies on the spots laid out by Reset and AddPropChar. SetPropChar queues bodies,
 * and Update moves one at a time onto a free spot near the screen, then counts its life down until
 * Release. A spot's pcdIdx and a draw slot's pcIdx name each other, so they must be set and
 * cleared together. The queue outlives Reset, so waiting bodies can land on the next set of spots.
 */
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
  // Without a carriage return find gives npos and the whole text is kept; "deadprop lie\rx" gives
  // "lie".
  return text.substr(0, text.find('\r'));
}

// A body takes no lit torch from its owner's hands.
void DropOffhandTorch(CharEquipment& e) {
  if (!Loaded::State().lootCatalog) return;
  for (auto& loadout : e.loadout) {
    EquippedLoot& off = loadout[CharEquipment::LOADOUT_SHIELD];
    // From this offset up the shield slot holds a weapon, its catalogue index shifted by the
    // offset; lower values are no weapon and stay.
    if (off.catalogIdx < CharEquipment::LOADOUT_OFFHAND_WEAP_IDX) continue;
    const LootDef* d = Loaded::State().lootCatalog->GetLootDef(
        LootCatalog::CATEGORY_WEAPON, off.catalogIdx - CharEquipment::LOADOUT_OFFHAND_WEAP_IDX);
    if (d && d->name == "torch") off.Reset();
  }
}

// Fades in over the first second of life and out over the last: frame 23 gives 0.5, 11.75 gives 1,
// 0.25 gives 0.25.
float Alpha(const PropChar& pc) { return std::clamp(std::min(PropChar::FRAME_TOTAL - pc.frame, pc.frame), 0.0f, 1.0f); }

}  // namespace

bool PropCharMgr::OnScreen(Vector2 loc) {
  const Vector2 at = ScrollManager::GetScreenLoc(loc, 0);
  const Vector2 s = ScrollManager::State().screenSize;
  return at.X > -SCREEN_MARGIN && at.Y > -SCREEN_MARGIN && at.X < s.X + SCREEN_MARGIN && at.Y < s.Y + SCREEN_MARGIN;
}

// Defined here because destroying the unique_ptr needs the complete Character, which the header
// only declares.
PropCharDraw::PropCharDraw() = default;
PropCharDraw::~PropCharDraw() = default;

void PropCharMgr::Reset() {
  auto& s = State();
  // Only the link is cleared; the slot keeps its Character for the next body.
  for (PropCharDraw& d : s.propCharDraw) d.pcIdx = -1;
  for (int i = 0; i < TOTAL_PROP_CHARS; ++i) {
    s.propChar[static_cast<size_t>(i)] = PropChar{};
    s.propChar[static_cast<size_t>(i)].ID = i;
  }
  s.totalPropChars = 0;
}

void PropCharMgr::AddPropChar(const Seg& seg) {
  auto& s = State();
  if (s.totalPropChars >= TOTAL_PROP_CHARS) return;
  PropChar& pc = s.propChar[static_cast<size_t>(s.totalPropChars)];
  pc = PropChar{};
  pc.ID = s.totalPropChars;
  pc.loc = seg.loc;
  // Spawn records hold the facing the other way round.
  pc.face = seg.intFlag == 0 ? Character::FACE_RIGHT : Character::FACE_LEFT;
  // The animation is looked up when a body is shown (a spot naming an
  // animation the definition lacks shows the body's first).
  pc.animName = SpotAnimation(seg);
  ++s.totalPropChars;
}

void PropCharMgr::SetPropChar(const std::string& author, Vector2 loc, const std::string& equipment) {
  auto& s = State();
  auto& queue = s.propCharDataQueueItem;
  if (s.totalPropCharDataQueueItems >= TOTAL_PROP_CHAR_DATA_QUEUE_ITEMS) return;
  // Shifts from the back since the ranges overlap; the check above leaves room for the extra
  // place. Update also takes from the front, so the newest body is shown first.
  std::move_backward(queue.begin(), queue.begin() + s.totalPropCharDataQueueItems,
                     queue.begin() + s.totalPropCharDataQueueItems + 1);
  queue[0] = PropCharDataQueueItem{loc, author, equipment};
  ++s.totalPropCharDataQueueItems;
}

void PropCharMgr::Release(PropChar& pc) {
  if (pc.pcdIdx > -1 && pc.pcdIdx < TOTAL_PROP_CHAR_DRAWS)
    State().propCharDraw[static_cast<size_t>(pc.pcdIdx)].pcIdx = -1;
  pc.pcdIdx = -1;
  pc.frame = 0;
}

void PropCharMgr::Update(float frameTime) {
  auto& s = State();
  auto& queue = s.propCharDataQueueItem;
  if (s.totalPropCharDataQueueItems > 0) {
    // Copied before the shift overwrites place 0. The item leaves the queue even if no spot or
    // slot takes it below.
    const PropCharDataQueueItem item = queue[0];
    std::move(queue.begin() + 1, queue.begin() + s.totalPropCharDataQueueItems, queue.begin());
    --s.totalPropCharDataQueueItems;
    for (int i = 0; i < s.totalPropChars; ++i) {
      PropChar& pc = s.propChar[static_cast<size_t>(i)];
      if (pc.pcdIdx > -1 || !OnScreen(pc.loc)) continue;
      bool near = false;
      // A spot within about 316 units of a shown body by the same author is passed over, and the
      // next spot is tried.
      for (int j = 0; j < s.totalPropChars && !near; ++j) {
        const PropChar& o = s.propChar[static_cast<size_t>(j)];
        near = o.pcdIdx > -1 && o.name == item.author && Vector2::DistanceSquared(o.loc, pc.loc) < SAME_AUTHOR_DIST_SQ;
      }
      if (near) continue;
      for (PropCharDraw& d : s.propCharDraw) {
        if (d.pcIdx > -1) continue;
        if (!d.character) d.character = std::make_unique<Character>();
        Character& c = *d.character;
        // The links are set only after Init succeeds, so a failure leaves spot and slot free.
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
  for (int i = 0; i < s.totalPropChars; ++i) {
    PropChar& pc = s.propChar[static_cast<size_t>(i)];
    if (pc.pcdIdx < 0) continue;
    PropCharDraw& d = s.propCharDraw[static_cast<size_t>(pc.pcdIdx)];
    // A body only poses: no scripts or triggers of its animation run.
    if (d.character) d.character->anim.Update(frameTime, true);
    // Between 11.75 and 3 s left, a body in view is put back to 11.75, where it is fully opaque;
    // at 3 s or less it runs out even if watched.
    pc.frame -= frameTime;
    // A body stays while watched.
    if (pc.frame > 3 && pc.frame < 11.75f && OnScreen(pc.loc)) pc.frame = 11.75f;
    if (pc.frame <= 0) Release(pc);
  }
}

void PropCharMgr::Draw() {
  if (!PlayerMgr::GetOnlineCapable()) return;
  auto& s = State();
  for (int i = 0; i < s.totalPropChars; ++i) {
    PropChar& pc = s.propChar[static_cast<size_t>(i)];
    if (pc.pcdIdx < 0) continue;
    PropCharDraw& d = s.propCharDraw[static_cast<size_t>(pc.pcdIdx)];
    if (!d.character || !OnScreen(pc.loc)) {
      // With more than 16 bodies waiting, those out of view give up their slots early.
      if (s.totalPropCharDataQueueItems > 16) Release(pc);
      continue;
    }
    const float a = Alpha(pc);
    d.character->spawnin = 1 - a;
    d.character->draw.Draw(ScrollManager::GetScreenLoc(pc.loc, 0), false);
  }
}
