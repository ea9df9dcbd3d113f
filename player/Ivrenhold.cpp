// One shrine: built from its map segment, claimed, rested at, hiring NPCs,
// refilling the creed loadout, desecrated with guardian waves.
#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/Saturate.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/MonsterCatalog.h"
#include "content/SkillTree.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/ReserveEntities.h"
#include "online/Achievements.h"
#include "online/SteamServiceMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/Creeds.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/QuakeManager.h"
#include "services/ScrollManager.h"

namespace {

// Holds the state and per-frame logic of a shrine. FromSegment places it on the map grid and
// ParseText reads its setup lines; from then on Update advances the clock, runs a desecration if
// one is under way, brings in hires and emits ambient particles. Pool characters and the shrine
// point at each other: a character carries the shrine's ID in ivrenholdIdx, and a slot in
// ivrenholdChar keeps the pool index, so both sides must agree before a slot is trusted. A
// desecrationFrame above 0 is what marks a desecration as running. A rest goes through
// RefreshChar, which ends in SetCreedLoadout and AddCreedItem.
constexpr int kAchievementClaim = 19;

// The creed words of a shrine's "creed" line, by creed id 1..9.
constexpr const char* kCreedWords[] = {"",     "iron",     "cleric", "three", "woods",
                                       "dark", "splendor", "fool",   "fire",  "bones"};

struct Hire {
  const char* keyword;
  int type;
};
// Two keywords map to the priest. A segment that lists both still gets one, because AddMerchant
// refuses a type that already holds a slot.
constexpr Hire kHires[] = {
    {"hasmerchant", Ivrenhold::MERCHANT_MERCHANT}, {"hasblacksmith", Ivrenhold::MERCHANT_BLACKSMITH},
    {"hasmage", Ivrenhold::MERCHANT_MAGE},         {"hasalchemist", Ivrenhold::MERCHANT_ALCHEMIST},
    {"hasleader", Ivrenhold::MERCHANT_LEADER},     {"hassellsword", Ivrenhold::MERCHANT_SELLSWORD},
    {"hascleric", Ivrenhold::MERCHANT_PRIEST},     {"haspriest", Ivrenhold::MERCHANT_PRIEST}};

// Splits on single spaces and drops empty pieces, so repeated spaces do no harm. The views point
// into the caller's text and must not outlive it. When at reaches the line's size, find returns
// npos, min turns that into the size, and the loop ends one step later.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at <= line.size()) {
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) out.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Turns a pool index into a character, or null when the index is negative, out of range or its
// entry is not in use. A failed AddCharacter and an emptied slot can thus be handled by the same
// null test.
Character* PoolChar(int idx) {
  if (idx < 0 || idx >= CharMgr::MAX_CHARS) return nullptr;
  Character& c = CharMgr::State().character[idx];
  return c.exists ? &c : nullptr;
}

bool IsCoopPlayer(const Player& p) { return PlayerMgr::HasCoopPlayer() && p.ID == GameState::Program().coopPlayerIdx; }

void Fill(Character& c) {
  c.hpCapDmg = c.spCapDmg = 0;
  c.hp = c.stats.GetMaxHP();
  c.mp = c.stats.GetMaxMP();
  c.stamina = c.stats.GetMaxSP();
}

// Tests a single point, while the effects drawn for it spread around it, so a margin of 200 on
// each side still counts as on screen.
bool OnScreen(Vector2 at) {
  const Vector2 s = ScrollManager::GetScreenLoc(at, 1);
  const Vector2 size = ScrollManager::State().screenSize;
  return s.X > -200 && s.X < size.X + 200 && s.Y > -200 && s.Y < size.Y + 200;
}

// How far the shrine's floor runs from the altar toward one of its edges:
// the last cell a character walks to from the altar before a wall, a drop
// deeper than a step (a pond, a pit) or the map's end, and what stopped it.
struct FloorRun {
  enum Stop { EDGE, WALL, MAP_END } stop = EDGE;
  int last = 0;
};
FloorRun RunTowardEdge(const Ivrenhold& s, bool rightEdge) {
  // A slope or a stair lowers the floor by a row a cell; a drop of more
  // than that is no floor to walk on.
  constexpr float kStep = 48;
  const Map* map = MapMgr::Content().map;
  const int edge = rightEdge ? s.right + 1 : s.left;
  const int step = rightEdge ? 1 : -1;
  const float floor = CharCols::GetGround(s.loc);
  float ground = floor;
  for (int cell = s.x; cell != edge; cell += step) {
    const int next = cell + step;
    // Without a map only the left end can be detected, because the upper bound comes from xUnits.
    if (next < 0 || (map && next >= map->xUnits)) return {FloorRun::MAP_END, cell};
    // The probe keeps the height of the altar's floor, 40 above it, for the whole run. The ground
    // it finds is compared with the previous cell's ground instead, so a long slope may sink far
    // below the altar and still be walkable.
    const Vector2 probe(static_cast<float>(next) * 64 + 32, floor - 40);
    if (CharCols::TestCol(probe, false, 0)) return {FloorRun::WALL, cell};
    const float below = CharCols::GetGround(probe);
    // Y grows downward, so a larger value is a drop. Ground at 600, 632 and 664 passes with steps
    // of 32; a next cell at 720 is 56 lower, more than kStep, and the run ends on the cell before
    // it.
    if (below > ground + kStep) return {FloorRun::WALL, cell};
    ground = below;
  }
  return {FloorRun::EDGE, edge};
}

// Where a character comes into shrine s from one of its edges: the left
// bound, or one cell beyond the right bound, dropped to the ground there.
// Where a wall or a drop stands between the altar and that edge (a shrine
// built against a cliff or by a pond), the last cell before it, seen from
// the altar; an edge beyond the map's ends, or a wall or drop beside the
// altar, is no way in.
std::optional<Vector2> EdgePoint(const Ivrenhold& s, bool rightEdge) {
  const FloorRun run = RunTowardEdge(s, rightEdge);
  if (run.stop == FloorRun::MAP_END || run.last == s.x) return std::nullopt;
  if (run.stop == FloorRun::WALL) {
    const float x = static_cast<float>(run.last) * 64 + 32;
    return Vector2(x, CharCols::GetGround(Vector2(x, CharCols::GetGround(s.loc) - 40)));
  }
  // Since bottom is y + 2, this Y is the top of the altar's own row, and GetGround then drops the
  // point from there. The X is the left border of the cell, not its middle as in the wall case.
  Vector2 at(static_cast<float>(run.last) * 64, static_cast<float>(s.bottom) * 32 - 64);
  at.Y = CharCols::GetGround(at);
  return at;
}

// Whether a hire walks to its place at x from the shrine's floor around the
// altar: no wall or drop lies between them (a rampart's merlons do).
bool WalksTo(const Ivrenhold& s, float x) {
  // The two runs give the reachable cells as an inclusive range around the altar, whatever stopped
  // them.
  const int cell = CharCols::CellX(x);
  return cell >= RunTowardEdge(s, false).last && cell <= RunTowardEdge(s, true).last;
}

void SetAux(int pool, int slot, int aux) {
  auto& list = ParticleManager::State().particleList[static_cast<size_t>(pool)].particle;
  if (slot >= 0 && slot < static_cast<int>(list.size())) list[static_cast<size_t>(slot)].aux = aux;
}

}  // namespace

// Snaps the segment to cells of 64 by 32. A segment at (1310, 650) becomes cell (20, 20) with loc
// (1312, 646.4); its bounds are then columns 8 to 32 and rows 8 to 22, or columns 15 to 25 and
// rows 10 to 22 with a "shrine" line. ParseText has to run before the bounds because it sets that
// flag, and ID has to be set before ResetChars, which seeds from it.
Ivrenhold Ivrenhold::FromSegment(const Seg& seg, int id, int areaIdx) {
  Ivrenhold s;
  s.ID = id;
  s.area = areaIdx;
  s.segIdx = id;
  s.x = static_cast<int>(seg.loc.X / 64);
  s.y = static_cast<int>(seg.loc.Y / 32);
  s.loc = Vector2(static_cast<float>(s.x) * 64 + 32, static_cast<float>(s.y) * 32 + 6.4f);
  if (seg.strFlag) s.ParseText(*seg.strFlag);
  const int half = s.shrine ? 5 : 12;
  s.left = s.x - half;
  s.right = s.x + half;
  s.top = s.y - (s.shrine ? 10 : 12);
  s.bottom = s.y + 2;
  s.ResetChars();
  return s;
}

void Ivrenhold::ResetChars() {
  // The arrival times come from a stream of their own (one per shrine):
  // building the shrine table leaves the game's random sequence, which
  // scripted runs replay, where it was.
  std::minstd_rand stream(static_cast<uint32_t>(ID) * 8 + 1);
  for (int s = 0; s < TOTAL_CHARS; ++s) {
    // The wait runs from 0 to 10 in thousandths. A draw that leaves 4500 for slot 2 gives an
    // arrival time of BASE_TIME + 2 + 4.5. Resetting also forgets the pool indices, so characters
    // still standing must be removed beforehand.
    const float wait = static_cast<float>(stream() % 10001) / 1000.0f;
    ivrenholdChar[static_cast<size_t>(s)] = IvrenholdChar{-1, -1, BASE_TIME + static_cast<float>(s) + wait, 0};
  }
}

// Reads one instruction per line, chosen by its first word. A carriage return at the end is cut
// off, blank lines and unknown words are passed over, and "trigger" or "creed" without a second
// word changes nothing.
void Ivrenhold::ParseText(std::string_view text) {
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) continue;
    if (w[0] == "trigger" && w.size() > 1) {
      trigger = std::string(w[1]);
    } else if (w[0] == "shrine") {
      shrine = true;
    } else if (w[0] == "creed" && w.size() > 1) {
      // Starts at 1 to skip the empty placeholder. The word table needs an entry for every id
      // below TOTAL_CREEDS, or this loop reads past its end.
      for (int c = 1; c < Creeds::TOTAL_CREEDS; ++c)
        if (w[1] == kCreedWords[c]) {
          creed = c;
          // At 1 the claim flash in Draw is already over, so a shrine that belongs to a creed from
          // the start does not flash as if newly claimed.
          claimFrame = 1;
          SetIcon(c);
        }
    } else {
      for (const Hire& h : kHires)
        if (w[0] == h.keyword) AddMerchant(h.type);
    }
  }
}

// Returns the slot taken, or HIRE_ALREADY or HIRE_FULL. Slots 1 and 2 fill before 0 and 3, and the
// coin toss decides which side goes first: with slot 1 taken, the first order gives 2, then 0,
// then 3. The toss is drawn even when no slot is free, but not for a duplicate.
int Ivrenhold::AddMerchant(int type) {
  for (int m : merchant)
    if (m == type) return HIRE_ALREADY;
  static constexpr int kOrderA[] = {1, 2, 0, 3};
  static constexpr int kOrderB[] = {2, 1, 3, 0};
  const int* order = Rand::CoinToss(0.5f) ? kOrderA : kOrderB;
  for (int i = 0; i < TOTAL_MERCHANTS; ++i) {
    int& slot = merchant[static_cast<size_t>(order[i])];
    if (slot != MERCHANT_OFF) continue;
    slot = type;
    return order[i];
  }
  return HIRE_FULL;
}

// Builds the monster name from the hire's type and the creed's suffix. The suffixed name is used
// if the catalog knows it; otherwise the plain one stands, so a creed needs no variant for every
// hire. A type out of range falls back to "priest", and kBase needs an entry for each type up to
// MERCHANT_SELLSWORD.
std::string Ivrenhold::GetIvrenholdCharName(int type, int creedIdx) {
  static constexpr const char* kBase[] = {"priest",  "priest", "merchant", "smith",    "mage",
                                          "chemist", "guide",  "leader",   "sellsword"};
  std::string name = kBase[type >= 0 && type <= MERCHANT_SELLSWORD ? type : 0];
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  if (creedIdx > 0 && creedIdx < Creeds::TOTAL_CREEDS && cat) {
    const std::string alt = name + Creeds::State().creedDef[static_cast<size_t>(creedIdx)].altMonsterStr;
    if (alt != name && cat->GetIdxFromString(alt) > -1) return alt;
  }
  return name;
}

int Ivrenhold::GetIvrenholdCharMonsterIdx(int type, int creedIdx) {
  const MonsterCatalog* cat = Loaded::State().monsterCatalog;
  return cat ? cat->GetIdxFromString(GetIvrenholdCharName(type, creedIdx)) : -1;
}

void Ivrenhold::SetCreedAchievement(int creedIdx, Player* p) { Creeds::SetCreedAchievement(creedIdx, p); }

// Finds the consumable whose flags equal the creed id and takes its first value as the icon cell.
// With several matches the last one wins; with none, or without a catalog, the old icon stays.
void Ivrenhold::SetIcon(int idolFlags) {
  const LootCatalog* cat = Loaded::State().lootCatalog;
  if (!cat) return;
  for (const LootDef& d : cat->category[LootCatalog::CATEGORY_CONSUMABLE].loot)
    if (d.flags == idolFlags && !d.values.empty()) imgIdx = static_cast<int>(d.values[0]);
}

// Changes this shrine and leaves the player's ivrenholdCreed record alone. Setting claimFrame to 0
// starts the flash, which Update then runs forward because creed is now above 0. The clamp keeps
// creed usable as an index: 0 becomes 1, and a value too large becomes the last creed.
void Ivrenhold::Claim(int idolFlags, Player& p) {
  Achievements::AwardAchievement(kAchievementClaim, &p);
  if (!trigger.empty()) MapMgr::FireSequence(trigger);
  QuakeManager::SetQuake(0.8f, loc);
  claimFrame = 0;
  visitcount = 1;
  creed = std::clamp(idolFlags, 1, Creeds::TOTAL_CREEDS - 1);
  SetIcon(creed);
}

void Ivrenhold::RefreshChar(Player& p) {
  p.lastIvrenholdIdx = ID;
  Sound::Play3DSound("creed", loc, 0);
  const Vector2 centre = loc - Vector2(0, 30);
  for (int i = 0; i < 64; ++i) {
    // The two draws are named variables because C++ leaves the evaluation order of function
    // arguments open. Y first, then X, keeps the random sequence the same on every compiler. The +
    // 1 on bottom and right covers the last row and column in full.
    const auto draw0 = Rand::GetRandomFloat(static_cast<float>(top) * 32, static_cast<float>(bottom + 1) * 32);
    const auto draw1 = Rand::GetRandomFloat(static_cast<float>(left) * 64, static_cast<float>(right + 1) * 64);
    const Vector2 at(draw1, draw0);
    const Vector2 v = at - centre;
    ParticleManager::AddAdditiveParticle(ParticleCatalog::IVRENHOLD_BEAM, at, v, 1, std::atan2(v.Y, v.X), 0, -1);
  }
  const bool coop = IsCoopPlayer(p);
  Character* c = CharMgr::GetPlayerCharacter(&p);
  if (c) {
    c->buffs.Cleanse(true);
    // The partner's own rest does not move a respawn point, and it does not count as a visit below
    // either.
    if (!coop) p.respawnLoc = c->loc;
    Fill(*c);
  }
  // A dying partner rises here.
  if (PlayerMgr::HasCoopPlayer() && c) {
    // The partner is whichever of the two players is not resting, so either one can raise the
    // other.
    Player* partner = coop ? PlayerMgr::GetMainPlayer() : PlayerMgr::GetCoopPlayer();
    Character* pc = partner && partner != &p ? CharMgr::GetPlayerCharacter(partner) : nullptr;
    if (pc && pc->dyingFrame > 0) {
      pc->buffs.Cleanse(true);
      pc->loc = c->loc;
      Fill(*pc);
      pc->anim.SetAnimation("prayout");
      pc->dyingFrame = 0;
      // Nobody has struck the risen body yet (as at a respawn).
      pc->lastHitBy = -1;
      if (partner == PlayerMgr::GetMainPlayer()) partner->respawnLoc = pc->loc;
      SetCreedLoadout(*partner);
    }
  }
  MapMgr::IvrenholdRefresh();
  SetCreedLoadout(p);
  if (!coop && ID < Player::TOTAL_IVRENHOLDS) {
    int& visits = p.ivrenholdVisitCount[static_cast<size_t>(ID)];
    visits = Saturate::AddAmount(visits, 1, Player::MAX_TALLY);
  }
}

// Both ends of each range belong to the set: 50 is in and 51 is out, while 74 to 76, 78 and 87
// fall in the gaps. An empty item is rejected before its definition is asked for. SetCreedLoadout
// also requires the issuing creed's mark before it takes a stack back.
bool Ivrenhold::IsCreedLoadoutItem(const InvLoot& item) {
  const LootDef* d = item.Empty() ? nullptr : item.GetDef();
  if (!d || item.category != LootCatalog::CATEGORY_CONSUMABLE) return false;
  const int f = d->flags;
  return f == 0 || (f >= 39 && f <= 50) || (f >= 69 && f <= 73) || f == 77 || (f >= 79 && f <= 86) ||
         (f >= 88 && f <= 90);
}

// Grants consumable kind k of creed c and returns how many were given, 0 if none. For health, an
// itemClass of 2 gives 3 + 2 = 5, and an unlock of 1 makes it 6 once the creed has a level. If the
// consumable's name ends in "/4", the player receives 24 of the item named before the slash.
int Ivrenhold::AddCreedItem(Player& p, int k, int c) const {
  if (c <= 0 || c >= Creeds::TOTAL_CREEDS || k < 0 || k >= CreedDef::TOTAL_CONSUMABLES) return 0;
  const auto ci = static_cast<size_t>(c);
  int count = k == CreedDef::CONSUMABLE_HP   ? 3 + p.stats.itemClass[SkillNode::TYPE_HEALTH_POT]
              : k == CreedDef::CONSUMABLE_MP ? p.stats.itemClass[SkillNode::TYPE_MANA_POT]
                                             : 0;
  if (p.creedLevel[ci] > 0) count = Saturate::Add(count, p.creedUnlocks[ci][static_cast<size_t>(k)]);
  if (count <= 0) return 0;
  std::string id = Creeds::State().creedDef[ci].consumable[static_cast<size_t>(k)];
  if (const size_t slash = id.find('/'); slash != std::string::npos) {
    int times = 0;
    // The test against 10000 comes before each multiplication, so times stays at 99999 or less and
    // cannot overflow. A slash with no digit after it leaves times at 0, and nothing is granted.
    for (size_t i = slash + 1; i < id.size() && id[i] >= '0' && id[i] <= '9' && times < 10000; ++i)
      times = times * 10 + (id[i] - '0');
    count = Saturate::Clamp(int64_t{count} * times);
    id.resize(slash);
  }
  if (count <= 0) return 0;
  InvLoot item;
  item.InitFromName(id);
  if (item.Empty()) return 0;
  // The mark must be on the item before it is added, as it is what keeps issued stacks apart from
  // the player's own and lets the next rest find them.
  item.ivrenholdConsumableCreed = c;
  const int slot = p.playerInv.Add(item, true, count);
  if (slot < 0) return 0;
  p.AddPickup(slot, item.category, item.catalogIdx, count);
  return count;
}

// A claimed altar issues its own creed's items. A small shrine has no say in the creed: it uses
// the highest creed id the player has raised to CREED_LEVEL_BUFF, and with none the old issue is
// taken back and nothing replaces it.
void Ivrenhold::SetCreedLoadout(Player& p) {
  int c = creed;
  if (shrine) {
    c = 0;
    for (int i = 0; i < Creeds::TOTAL_CREEDS; ++i)
      if (p.creedLevel[static_cast<size_t>(i)] >= Creeds::CREED_LEVEL_BUFF) c = i;
  }
  // AddCreedItem appends to this list, so clearing it first leaves just what this rest handed out.
  p.pickup.clear();
  // Only the stacks a shrine issued are taken back: what the player bought
  // or found of the same kinds stays (issued items never merge with them).
  // All of them are taken back before anything is issued, so a new item
  // is never emptied again in the same rest, whichever slot or emptied
  // stack it lands in.
  int emptied = 0;
  for (InvLoot& item : p.playerInv.inventory) {
    if (!IsCreedLoadoutItem(item) || item.ivrenholdConsumableCreed <= 0) continue;
    item.count = 0;
    ++emptied;
  }
  int issued = 0;
  // As many kinds are issued before the upload as stacks were emptied. With 3 emptied, kinds 0 to
  // 2 are in the inventory when UploadIvrenhold receives the player, and the others follow after
  // it.
  const int early = c > 0 ? std::min(emptied, CreedDef::TOTAL_CONSUMABLES) : 0;
  while (issued < early) AddCreedItem(p, issued++, c);
  if (!shrine && c > 0) SteamServiceMgr::UploadIvrenhold(p, ID);
  while (c > 0 && issued < CreedDef::TOTAL_CONSUMABLES) AddCreedItem(p, issued++, c);
}

// Empty slots hold -1, so without the check for a negative index a missing character would seem to
// belong here.
bool Ivrenhold::ContainsIvrenholdChar(int c) const {
  return c >= 0 && std::any_of(ivrenholdChar.begin(), ivrenholdChar.end(),
                               [c](const IvrenholdChar& s) { return s.charIdx == c; });
}

void Ivrenhold::RemoveIvrenholdChars() {
  // This shrine's guardians and pilgrims go; its hired NPCs and every other
  // shrine's characters stay.
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& ch = pool[i];
    if (!ch.exists || ch.playerIdx >= 0 || ch.ivrenholdIdx != ID) continue;
    bool hired = false;
    for (int s = CHAR_MERCH_1; s <= CHAR_MERCH_4; ++s)
      hired = hired || ivrenholdChar[static_cast<size_t>(s)].charIdx == i;
    if (!hired) ch.exists = false;
  }
  for (int s = CHAR_PILGRIM_1; s <= CHAR_PILGRIM_4; ++s) ivrenholdChar[static_cast<size_t>(s)].charIdx = -1;
  // Clearing these three calls the desecration off. Creed and hires are untouched, so a
  // desecration that is abandoned leaves the shrine claimed.
  desecrationFrame = 0;
  desecrationWave = 0;
  desecrationWavesTotal = 0;
}

// Restores the shrine from the player's record at idx. Saved creeds are clamped and unknown hire
// types become MERCHANT_OFF, so a bad record cannot index outside the tables. A saved creed of 0
// means unclaimed and empties the hires too. ResetChars comes last because the loop before it
// needs the old pool indices.
void Ivrenhold::InitFromPlayerCreed(Player& p, int idx) {
  if (idx < 0 || idx >= Player::TOTAL_IVRENHOLDS) return;
  const auto i = static_cast<size_t>(idx);
  creed = std::clamp(p.ivrenholdCreed[i], 0, Creeds::TOTAL_CREEDS - 1);
  if (creed > 0) {
    for (int m = 0; m < TOTAL_MERCHANTS; ++m) {
      const int type = p.ivrenholdPilgrim[i][static_cast<size_t>(m)];
      merchant[static_cast<size_t>(m)] = type >= MERCHANT_OFF && type <= MERCHANT_SELLSWORD ? type : MERCHANT_OFF;
    }
    visitcount = p.ivrenholdVisitCount[i];
    SetIcon(creed);
    claimFrame = 0;
    if (!trigger.empty()) MapMgr::SetSequenceToOn(std::span<const std::string>(&trigger, 1));
  } else {
    merchant.fill(MERCHANT_OFF);
    visitcount = 0;
    imgIdx = UNCLAIMED_ICON;
  }
  // Characters of the old slots would stand beside the new ones.
  for (IvrenholdChar& s : ivrenholdChar)
    if (Character* ch = PoolChar(s.charIdx); ch && ch->ivrenholdIdx == ID) ch->exists = false;
  ResetChars();
}

// Sends a pair per wave: a horseman and a guardmage on wave 3, otherwise a guardmage and a
// guardian. The creed then swaps in its own variant where it has one, so a cleric altar gets
// guardmage_cleric and guardian_cleric. The coin toss decides which of the two takes the right
// side.
void Ivrenhold::AddGuardian() {
  const bool firstSpecial = Rand::CoinToss(0.5f);
  std::string special = desecrationWave == 3 ? "horseman" : "guardmage";
  std::string other = desecrationWave == 3 ? "guardmage" : "guardian";
  auto byCreed = [this](std::string& name) {
    if (name == "guardian")
      name = creed == Creeds::CREED_CLERIC  ? "guardian_cleric"
             : creed == Creeds::CREED_THREE ? "guardian"
             : creed == Creeds::CREED_DARK  ? "guardian_rotten"
                                            : "guardian_gen";
    else if (name == "guardmage" && creed == Creeds::CREED_CLERIC)
      name = "guardmage_cleric";
  };
  byCreed(special);
  byCreed(other);
  const Character* mainC = CharMgr::GetPlayerCharacter(PlayerMgr::GetMainPlayer());
  const Character* coopC =
      PlayerMgr::HasCoopPlayer() ? CharMgr::GetPlayerCharacter(PlayerMgr::GetCoopPlayer()) : nullptr;
  // The first comes from the right, the second from the left; an edge that
  // is no way in sends its guardian through the other, and with neither
  // both rise beside the altar.
  const std::optional<Vector2> edge[2] = {EdgePoint(*this, true), EdgePoint(*this, false)};
  for (int i = 0; i < 2; ++i) {
    const std::string& name = (i == 0) == firstSpecial ? special : other;
    Vector2 at;
    if (edge[i])
      at = *edge[i];
    else if (edge[1 - i])
      at = *edge[1 - i];
    else
      at = Vector2(loc.X + (i == 0 ? 64.0f : -64.0f), CharCols::GetGround(loc));
    const int idx = CharMgr::AddCharacter(name, at, at.X > loc.X ? Character::FACE_LEFT : Character::FACE_RIGHT, -1,
                                          Character::TEAM_BAD_GUYS);
    Character* g = PoolChar(idx);
    if (!g) continue;
    g->ivrenholdIdx = ID;
    g->anim.SetAnimation("idle");
    const Character* target = mainC;
    // The partner becomes the target when closer to this guardian, or when the main player has no
    // character. With neither present the target is -1.
    if (coopC && (!mainC || Vector2::Distance(coopC->loc, g->loc) < Vector2::Distance(mainC->loc, g->loc)))
      target = coopC;
    g->charAI.targetIdx = target ? target->ID : -1;
    g->charAI.alertMode = CharAI::ALERT_MODE_ACTIVE;
    g->charAI.alertFrame = 20;
    g->charAI.job = CharAI::JOB_ATTACK;
    g->charAI.jobFrame = 10;
    g->aggrod = true;
    g->charAI.attackFrame = -1;
  }
}

void Ivrenhold::EndDesecration() {
  desecrationFrame = 0;
  desecrationWave = 0;
  desecrationWavesTotal = 0;
  GameState::Expunge();
  if (Player* mp = PlayerMgr::GetMainPlayer()) {
    mp->expungedCount = Saturate::AddAmount(mp->expungedCount, 1, Player::MAX_TALLY);
    mp->AddInvItem("expunged_heart");
    // The saved record is wiped along with the shrine's own fields; otherwise InitFromPlayerCreed
    // would bring the creed and its hires back.
    if (ID < Player::TOTAL_IVRENHOLDS) {
      mp->ivrenholdPilgrim[static_cast<size_t>(ID)].fill(MERCHANT_OFF);
      mp->ivrenholdCreed[static_cast<size_t>(ID)] = 0;
    }
  }
  merchant.fill(MERCHANT_OFF);
  creed = 0;
  imgIdx = UNCLAIMED_ICON;
}

// Runs in three stretches. Before 6, the desecration ends as soon as no player is inside. From 6
// on, that is checked once per whole second and just in co-op, where a player with dyingFrame of
// 10 or more no longer counts. Past 10, each whole second either finds a character of this shrine
// still alive or moves on to the next wave.
void Ivrenhold::UpdateDesecration(float frameTime) {
  const float before = desecrationFrame;
  desecrationFrame += frameTime;
  const bool tick = std::floor(before) != std::floor(desecrationFrame);
  auto inside = [this](const Player* p, bool living) {
    const Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
    if (!c || (living && c->dyingFrame >= 10)) return false;
    return MapMgr::Shrines().GetIvrenholdIn(c) == ID;
  };
  const Player* coop = PlayerMgr::HasCoopPlayer() ? PlayerMgr::GetCoopPlayer() : nullptr;
  const Player* mainP = PlayerMgr::GetMainPlayer();
  if (desecrationFrame < 6) {
    if (!inside(mainP, false) && !inside(coop, false)) {
      RemoveIvrenholdChars();
      return;
    }
  } else if (tick && coop && !inside(mainP, true) && !inside(coop, true)) {
    RemoveIvrenholdChars();
    return;
  }
  if (desecrationFrame <= 10 || !tick) return;
  const auto& pool = CharMgr::State().character;
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    Character& ch = pool[i];
    if (!ch.exists || ch.playerIdx >= 0 || ch.ivrenholdIdx != ID) continue;
    // One living non-player character tied to this shrine, a hired one included, holds back the
    // next wave. The first one found is pulled into reach of the altar, so a stray cannot stall
    // the waves from far away.
    ch.loc.X = std::clamp(ch.loc.X, loc.X - 1000, loc.X + 1000);
    ch.loc.Y = std::clamp(ch.loc.Y, loc.Y - 600, loc.Y + 200);
    return;
  }
  // With a total of 3, the counter goes through 1, 2 and 3 with guardians each time, and the step
  // to 4 ends the desecration.
  if (++desecrationWave > desecrationWavesTotal)
    EndDesecration();
  else
    AddGuardian();
}

// The same index addresses merchant and ivrenholdChar, so the hire slots must line up in both
// arrays. Each hire's furniture fades in or out over one unit of time, whether or not its
// character has arrived.
void Ivrenhold::UpdateHired(float frameTime) {
  for (int i = CHAR_MERCH_1; i <= CHAR_MERCH_4; ++i) {
    IvrenholdChar& slot = ivrenholdChar[static_cast<size_t>(i)];
    const int type = merchant[static_cast<size_t>(i)];
    if (type == MERCHANT_OFF) {
      slot.settingAlpha = std::max(0.0f, slot.settingAlpha - frameTime);
      continue;
    }
    slot.settingAlpha = std::min(1.0f, slot.settingAlpha + frameTime);
    if (slot.charIdx >= 0 && slot.charIdx != ReserveEntities::IVRENHOLD_RESERVE_IDX) {
      const Character* ch = PoolChar(slot.charIdx);
      // The pool entry may be free or reused by another character, so the link is dropped unless
      // it still names this shrine. As spawnTime has already run out by then, a replacement can
      // come in the same call.
      if (!ch || ch->ivrenholdIdx != ID) slot.charIdx = -1;
    }
    // New arrivals stop once the first wave has begun; during the lead-up to it they may still
    // come.
    if (slot.charIdx != -1 || (desecrationFrame > 0 && desecrationWave >= 1)) continue;
    // The first arrival waits for the slot's time; later ones come at once.
    if (slot.spawnTime > 0) {
      slot.spawnTime -= frameTime;
      continue;
    }
    // A hire walks in from one edge of the shrine, the side by a coin toss
    // when both are ways in; with neither, or with its place beyond a wall
    // or a drop from the altar's floor, it takes up its place at once.
    const bool walks = WalksTo(*this, GetPilgrimLoc(i).X);
    const std::optional<Vector2> fromLeft = walks ? EdgePoint(*this, false) : std::nullopt;
    const std::optional<Vector2> fromRight = walks ? EdgePoint(*this, true) : std::nullopt;
    Vector2 at;
    if (fromLeft && fromRight)
      at = Rand::CoinToss(0.5f) ? *fromRight : *fromLeft;
    else if (fromLeft || fromRight)
      at = fromLeft ? *fromLeft : *fromRight;
    else
      at = Vector2(GetPilgrimLoc(i).X, CharCols::GetGround(GetPilgrimLoc(i)));
    const int idx = CharMgr::AddCharacter(GetIvrenholdCharName(type, creed), at,
                                          at.X > loc.X ? Character::FACE_LEFT : Character::FACE_RIGHT, -1,
                                          Character::TEAM_GOOD_GUYS);
    Character* ch = PoolChar(idx);
    // The slot keeps -1 when no character could be made, so the next update tries again.
    if (!ch) continue;
    ch->ivrenholdIdx = ID;
    ch->anim.SetAnimation("idle");
    slot.charIdx = idx;
    slot.monsterIdx = ch->monsterIdx;
  }
}

void Ivrenhold::UpdateAmbient(float before) {
  if (desecrationFrame > 0 || !OnScreen(loc)) return;
  // True when the clock has crossed a sixtieth since the last update. This ties the effects to
  // time at high frame rates, but a long frame still yields one step, not several.
  const bool step = std::floor(before * 60) != std::floor(frame * 60);
  const bool tenth = std::floor(before * 10) != std::floor(frame * 10);
  const Vector2 cellTop(static_cast<float>(x) * 64, static_cast<float>(y) * 32);
  auto inBounds = [this] {
    const auto draw0 = Rand::GetRandomFloat(static_cast<float>(top) * 32, static_cast<float>(bottom + 1) * 32);
    const auto draw1 = Rand::GetRandomFloat(static_cast<float>(left) * 64, static_cast<float>(right + 1) * 64);
    return Vector2(draw1, draw0);
  };
  // reach is a squared distance, so 100000 means about 316 units. A glow shrinks from size 2 at
  // the centre to 0 at the rim: a squared distance of 25000 gives 1.5. Points outside are dropped,
  // not drawn again, so the number of glows per step varies.
  auto glowTries = [&](int tries, Vector2 from, float reach, int aux) {
    for (int i = 0; i < tries; ++i) {
      const Vector2 at = inBounds();
      const float d2 = Vector2::DistanceSquared(at, from);
      if (d2 > reach) continue;
      const int p = ParticleManager::AddAdditiveParticle(ParticleCatalog::IVRENHOLD_GLOW, at, Vector2(0, -20),
                                                         2 * (1 - d2 / reach), 0, 0, -1);
      if (p >= 0 && aux) SetAux(ParticleManager::FORE_ADD, p, aux);
    }
  };
  if (shrine) {
    if (!step) return;
    const float t = MapMgr::Content().map ? MapMgr::Content().map->delta : 0;
    const auto draw0 = Rand::GetRandomFloat(0, 40);
    const auto draw1 = Rand::GetRandomFloat(0, 20);
    const Vector2 v(10 + 20 * std::cos(2 * t) + draw1, -300 + 50 * std::sin(2 * t) + draw0);
    ParticleManager::AddBackSubtractiveParticle(ParticleCatalog::CANDLE, loc, v, Rand::GetRandomFloat(0.05f, 0.1f), 0,
                                                0, -1);
    return;
  }
  switch (creed) {
    case Creeds::CREED_IRON:
      if (!tenth) break;
      for (int i = 0; i < 4; ++i) {
        const auto draw0 = Rand::GetRandomFloat(static_cast<float>(top) * 32 + 200, static_cast<float>(bottom) * 32);
        const auto draw1 = Rand::GetRandomFloat(cellTop.X - 50, cellTop.X + 50);
        Vector2 at(draw1, draw0);
        const int side = Rand::GetRandomInt(0, 3);
        if (side == 0) at += Vector2(-240, 50);
        if (side == 1) at += Vector2(240, 50);
        const float d2 = Vector2::DistanceSquared(at, loc);
        const int p = ParticleManager::AddAdditiveParticle(ParticleCatalog::IVRENHOLD_GLOW, at, Vector2(0, -20),
                                                           std::max(0.0f, 2 * (1 - d2 / 1000000)), 0, 0, -1);
        if (p >= 0) SetAux(ParticleManager::FORE_ADD, p, 1);
      }
      break;
    case Creeds::CREED_CLERIC:
      if (!step) break;
      ParticleManager::AddBackAdditiveParticle(ParticleCatalog::IVREN_WATER, cellTop - Vector2(0, 90), Vector2(), 0.1f,
                                               0, 0, -1);
      ParticleManager::AddBackRefractParticle(ParticleCatalog::REFRACT_IVREN_WATER, cellTop - Vector2(0, 90), Vector2(),
                                              0.1f, 0, 0, -1);
      break;
    case Creeds::CREED_THREE:
      if (step) glowTries(2, loc, 100000, 0);
      break;
    case Creeds::CREED_WOODS:
      if (step) glowTries(5, loc - Vector2(0, 300), 100000, 4);
      break;
    case Creeds::CREED_FIRE:
      // Burns for the first 5 of every 15 on the shrine's clock, with each particle placed on a
      // ring of radius 80 above the altar.
      if (step && std::fmod(frame, 15.0f) < 5) {
        const float a = Rand::GetRandomFloat(0, 6.2831853f);
        const Vector2 at = cellTop - Vector2(0, 170) + Vector2(std::cos(a), std::sin(a)) * 80;
        ParticleManager::AddBackAdditiveParticle(ParticleCatalog::ELEMENTAL_DECAY, at, Vector2(), 2,
                                                 Rand::GetRandomFloat(0, 6.2831853f), 2, -1);
      }
      break;
    default:
      break;
  }
}

// The desecration runs before the creed is tested, so when its last wave ends and clears the
// creed, the unclaimed branch already applies in the same update. The old clock value is kept
// because the particle timers compare it with the new one.
void Ivrenhold::Update(float frameTime) {
  const float before = frame;
  frame += frameTime;
  if (desecrationFrame > 0) {
    desecrationAlpha = std::min(1.0f, desecrationAlpha + frameTime);
    UpdateDesecration(frameTime);
  } else {
    desecrationAlpha = std::max(0.0f, desecrationAlpha - frameTime);
  }
  if (creed > 0) {
    claimFrame += frameTime;
    if (!shrine) Sound::PlaySpre(4, loc, 0);
    UpdateHired(frameTime);
    for (int i = CHAR_MERCH_1; i <= CHAR_MERCH_4; ++i)
      if (merchant[static_cast<size_t>(i)] == MERCHANT_ALCHEMIST && std::floor(before * 10) != std::floor(frame * 10) &&
          OnScreen(GetPilgrimLoc(i)))
        ParticleManager::AddBackSubtractiveParticle(ParticleCatalog::POISON, GetPilgrimLoc(i) - Vector2(0, 40),
                                                    Vector2(0, -30), 0.5f, 0, 0, -1);
  } else {
    // A claimed shrine's clock may have run far ahead, so it is first cut to 1.5. At a quarter of
    // normal speed it then needs 6 to reach 0, and the altar's glow returns gradually once it
    // falls below 1.
    claimFrame = std::max(0.0f, std::min(claimFrame, 1.5f) - frameTime * 0.25f);
    for (IvrenholdChar& s : ivrenholdChar) s.settingAlpha = std::max(0.0f, s.settingAlpha - frameTime);
  }
  UpdateAmbient(before);
}
