// The demo world's shrines beyond the yard's (Map.cpp): a small rest point
// on the stormy shore's west end (columns 202..212, the altar at column 207),
// lit by two candles; an unclaimed shrine in the forest; two on the terrace
// east of the rampart, a short walk from a new game's start: the three
// creed's with a priest (columns 86..110) and an unclaimed one (columns
// 114..138); and a claimed one on the rampart itself, west of the start.
// The shrine consumables are in ShrineItems.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/DialogMgr.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "map/Layer.h"
#include "map/Map.h"
#include "tools/demo-content/Canvas.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/DemoNames.h"
#include "tools/demo-content/SheetArt.h"
#include "tools/demo-content/SheetBuilder.h"

namespace demo {

namespace {

constexpr int kShoreShrineCol = 207;
// East of the forest's cliff (columns 98..104, with a closet in its east
// face): the shrine's west edge lies in the rock, so its hires and
// guardians come in from the east, and its hires' places (250 and 500 px
// either side of the altar) all lie on the open floor, west of the chest
// and the switch (columns 132..134).
constexpr int kForestShrineCol = 113;
// Far enough east of the rampart's smith (column 76) that his customers do
// not see the terrace's first shrine.
constexpr int kTerraceShrineCol = 98, kTerraceFarShrineCol = 126;

void Put(Map& map, int tile, float x, float y, std::optional<std::string> text = std::nullopt) {
  Seg s;
  s.idx = tile;
  s.loc = Vector2(x, y);
  s.texture = std::string(kMapSheet);
  s.strFlag = std::move(text);
  map.layer[Layer::O_MID].seg.push_back(std::move(s));
}

}  // namespace

void PlaceShrines(Map& map, float groundY, float terraceY) {
  const float x = static_cast<float>(kShoreShrineCol) * Map::FCELL + 32;
  Put(map, TILE_SHRINE, x, groundY - 4, std::string("shrine"));
  Put(map, TILE_CANDLE, x - 2 * Map::FCELL, groundY);
  Put(map, TILE_CANDLE, x + 2 * Map::FCELL, groundY);
  // The forest's unclaimed shrine (columns 101..125), a second destination
  // for travel once claimed; its hires come by offerings at its altar.
  Put(map, TILE_SHRINE, static_cast<float>(kForestShrineCol) * Map::FCELL + 32, groundY - 4);
  // The terrace: the three creed's shrine, whose priest gives the guide's
  // statue and the creed's work, and one to claim with the creed's idol.
  const float near = static_cast<float>(kTerraceShrineCol) * Map::FCELL + 32;
  Put(map, TILE_SHRINE, near, terraceY - 4, std::string("creed three\nhaspriest"));
  Put(map, TILE_CANDLE, near - 3 * Map::FCELL, terraceY);
  Put(map, TILE_CANDLE, near + 3 * Map::FCELL, terraceY);
  Put(map, TILE_SHRINE, static_cast<float>(kTerraceFarShrineCol) * Map::FCELL + 32, terraceY - 4);
}

namespace {

// A greeting that hands over `item` once: the story flag it sets sends
// later greetings to `later`; after it the conversation goes on at `next`.
DialogNode GiftOnce(const std::string& line, const std::string& item, const std::string& flag, const std::string& later,
                    const std::string& next) {
  DialogNode gift = DialogLine("talk", {line});
  gift.precheckFlagStr[0] = flag;
  gift.precheckFlagGoto[0] = later;
  gift.giveScript = {item};
  gift.postSetFlagStr = flag;
  gift.postGoto = next;
  return gift;
}

}  // namespace

void PlaceRampartShrine(Map& map, float rampartY) {
  // The altar at column 39, between the merlons at 38 and 42: the shrine's
  // grounds (twelve columns either side) end at column 51, one short of
  // where a new game starts. A creed of splendor, whose altar makes no
  // ambient sparks, and no hires: it adds nothing to the game's random
  // sequence, at load or in play. Hires offered at its altar stand at once
  // in the merlons' bays (x 2028, 2278, 2778 and 3028), each on dry stone
  // clear of the seep west of them.
  constexpr int kAltarCol = 39;
  Put(map, TILE_SHRINE, static_cast<float>(kAltarCol) * Map::FCELL + 32, rampartY - 4, std::string("creed splendor"));
  // The chest of Vesk east of the merlon at 42, against the merlon at 46
  // and turned toward the start (whoever comes from the east opens it):
  // midway between the places of the hires either side of that merlon, out
  // of a talk's reach of both, so that the chest's prompt is its own.
  PlaceSpawn(map, "chest", 2904, rampartY, 1, "flag rampart_vesk\ndrop vesk2/3");
}

void AddShrineDialogs(std::vector<NPCDialog>& dialogs) {
  // The shrines' priest: a guide's statue for the first pilgrim he meets
  // (offered at an altar, it calls a guide), then the creed's work.
  NPCDialog priest;
  priest.name = "priest";
  priest.nodeList.push_back(GiftOnce("A pilgrim! Take this statue to an altar; a guide will answer it.", "statue_guide",
                                     "priest_statue", "again", "again"));
  DialogNode again;
  again.name = "again";
  again.option = {DialogOption("Give me work.", "work"), DialogOption("Farewell.", "bye")};
  priest.nodeList.push_back(again);
  DialogNode work;
  work.name = "work";
  work.storeScript = {"workmenu", "red_shard/1 2", "white_shard/2 3", "returnlevel again"};
  priest.nodeList.push_back(work);
  priest.nodeList.push_back(DialogLine("bye", {"The light keep you."}));
  dialogs.push_back(priest);

  // The guide: travel to any shrine the hero has rested at; at the first
  // meeting a horn that calls him back to his shrine from anywhere.
  NPCDialog guide;
  guide.name = "guide";
  guide.nodeList.push_back(GiftOnce("Roads are long. Blow this horn anywhere and I will take you home.", "horn_guide",
                                    "guide_horn", "where", "ask"));
  DialogNode where = DialogLine("where", {"Roads are long. I know shorter ones."});
  where.postGoto = "ask";
  guide.nodeList.push_back(where);
  DialogNode ask;
  ask.name = "ask";
  ask.option = {DialogOption("Take me to a shrine.", "travel"), DialogOption("Farewell.", "bye")};
  guide.nodeList.push_back(ask);
  DialogNode travel;
  travel.name = "travel";
  travel.storeScript = {"fasttravel", "returnlevel ask"};
  guide.nodeList.push_back(travel);
  guide.nodeList.push_back(DialogLine("bye", {"Mind the road."}));
  dialogs.push_back(guide);
}

void AddShrineKinds(std::vector<MonsterDef>& kinds) {
  // They fight as the soldier does; they are no beasts of the bestiary.
  const auto soldier =
      std::find_if(kinds.begin(), kinds.end(), [](const MonsterDef& k) { return k.name == "soldier"; });
  if (soldier == kinds.end()) return;
  const MonsterDef base = *soldier;
  for (const char* name : {"guardian", "guardmage", "horseman"}) {
    // A definition of that name already has its kind (names are unique).
    if (std::any_of(kinds.begin(), kinds.end(), [&](const MonsterDef& k) { return k.name == name; })) continue;
    MonsterDef k = base;
    k.name = name;
    k.bestiary = false;
    kinds.push_back(k);
  }
}

const std::vector<ShrineItem>& ShrineItems() {
  using C = Consumables;
  // The three creed's loadout (its idol is "icon_three"), the guide's horn,
  // the return bell and what an expunged shrine leaves.
  static const std::vector<ShrineItem> items = {
      {"potion", C::FLAGS_POTION, "Potion", 200, 60, 60},
      {"mana_mead", C::FLAGS_MANA_MEAD, "Mana Mead", 90, 120, 230},
      {"buff_ivrefire", C::FLAGS_BUFF_IVRE_FIRE, "Shrine Fire Oil", 240, 120, 40},
      {"buff_threelit", C::FLAGS_BUFF_IVRE_LIT, "Oil of the Three", 200, 220, 255},
      {"horn_guide", C::FLAGS_HORN_GUIDE, "Guide's Horn", 210, 180, 120},
      {"return_bell", C::FLAGS_RETURN_BELL, "Return Bell", 220, 200, 90},
      {"expunged_heart", C::FLAGS_EXPUNGED_HEART, "Expunged Heart", 120, 20, 30},
  };
  return items;
}

namespace {

// Each creed's stone, trim and flame colours.
struct CreedLook {
  Color stone, trim, flame;
};
CreedLook LookOf(int creed) {
  switch (creed) {
    case 1:
      return {Color(95, 100, 110, 255), Color(160, 165, 175, 255), Color(255, 200, 120, 255)};  // iron
    case 2:
      return {Color(200, 195, 180, 255), Color(235, 215, 140, 255), Color(255, 245, 200, 255)};  // cleric
    case 3:
      return {Color(120, 110, 95, 255), Color(190, 150, 80, 255), Color(255, 170, 70, 255)};  // three
    case 4:
      return {Color(85, 110, 70, 255), Color(140, 170, 90, 255), Color(200, 255, 150, 255)};  // woods
    case 5:
      return {Color(60, 40, 60, 255), Color(130, 40, 50, 255), Color(200, 60, 255, 255)};  // dark
    case 6:
      return {Color(170, 140, 170, 255), Color(240, 200, 90, 255), Color(255, 220, 160, 255)};  // splendor
    case 7:
      return {Color(140, 90, 120, 255), Color(90, 170, 160, 255), Color(255, 140, 200, 255)};  // fool
    case 8:
      return {Color(120, 60, 40, 255), Color(230, 110, 40, 255), Color(255, 120, 30, 255)};  // fire
    default:
      return {Color(185, 180, 165, 255), Color(120, 115, 105, 255), Color(170, 230, 255, 255)};  // bones
  }
}

// The creed's far silhouette, 512 x 256, standing on its bottom edge.
void DrawBackDressing(Canvas& c, const Rectangle& r, int creed) {
  const CreedLook k = LookOf(creed);
  const Color far = Mix(k.stone, Color(30, 30, 40, 255), 0.35f);
  const float x = static_cast<float>(r.X), b = static_cast<float>(r.Y + r.Height), m = x + 256;
  auto pillar = [&](float cx, float w, float h) { c.FillRect(cx - w / 2, b - h, w, h, far); };
  switch (creed) {
    case 1:  // iron: square towers joined by beams
      for (float dx : {-200.0f, -90.0f, 90.0f, 200.0f}) pillar(m + dx, 40, dx < -100 || dx > 100 ? 200 : 240);
      c.FillRect(m - 210, b - 190, 420, 16, far);
      c.FillRect(m - 100, b - 230, 200, 14, far);
      break;
    case 2:  // cleric: a great arch with a round window
      c.FillRect(m - 170, b - 200, 60, 200, far);
      c.FillRect(m + 110, b - 200, 60, 200, far);
      c.Ring(m, b - 200, 110, 170, far, 3.1415927f, 6.2831853f);
      c.Ring(m, b - 150, 28, 40, far);
      break;
    case 3:  // three: three standing stones
      for (int i = -1; i <= 1; ++i)
        c.FillPolygon({{m + i * 140.0f - 34, b},
                       {m + i * 140.0f - 24, b - 170 - 40.0f * (i == 0)},
                       {m + i * 140.0f + 26, b - 180 - 40.0f * (i == 0)},
                       {m + i * 140.0f + 34, b}},
                      far);
      break;
    case 4:  // woods: an old tree's trunk and crown
      c.FillRect(m - 26, b - 150, 52, 150, far);
      for (int i = 0; i < 7; ++i) c.FillEllipse(m - 150 + 50.0f * i, b - 170 - 30.0f * ((i * 3) % 2), 70, 50, far);
      break;
    case 5:  // dark: crooked spires
      for (int i = 0; i < 5; ++i) {
        const float cx = m - 200 + 100.0f * i, h = 150 + 60.0f * ((i * 2) % 3);
        c.FillPolygon({{cx - 30, b}, {cx + 8, b - h}, {cx + 30, b}}, far);
      }
      break;
    case 6:  // splendor: a dome over columns
      for (int i = 0; i < 6; ++i) pillar(m - 150 + 60.0f * i, 20, 150);
      c.FillRect(m - 170, b - 165, 340, 18, far);
      c.FillEllipse(m, b - 165, 120, 80, far);
      break;
    case 8:  // fire: brazier towers
      for (float dx : {-170.0f, 0.0f, 170.0f}) {
        pillar(m + dx, 36, dx == 0 ? 200 : 160);
        c.FillPolygon({{m + dx - 40, b - (dx == 0 ? 200 : 160)},
                       {m + dx + 40, b - (dx == 0 ? 200 : 160)},
                       {m + dx + 24, b - (dx == 0 ? 230 : 190)},
                       {m + dx - 24, b - (dx == 0 ? 230 : 190)}},
                      far);
      }
      break;
    default:  // fool and bones: ribs arching over the altar
      for (int i = 0; i < 4; ++i) c.Ring(m, b, 90 + 40.0f * i, 104 + 40.0f * i, far, 3.5f, 5.9f);
      break;
  }
}

// The creed's altar dressing, 384 x 160, standing on its bottom edge: a
// plinth under the idol, an idol on a pedestal to each side and candles.
void DrawNearDressing(Canvas& c, const Rectangle& r, int creed) {
  const CreedLook k = LookOf(creed);
  const float x = static_cast<float>(r.X), b = static_cast<float>(r.Y + r.Height), m = x + 192;
  // The plinth under the altar's idol.
  c.FillRect(m - 46, b - 34, 92, 34, k.stone);
  c.FillRect(m - 52, b - 40, 104, 8, k.trim);
  // Two idols on pedestals.
  for (float side : {-1.0f, 1.0f}) {
    const float px = m + side * 120;
    c.FillRect(px - 18, b - 56, 36, 56, Scale(k.stone, 0.85f));
    c.FillRect(px - 22, b - 60, 44, 6, k.trim);
    c.FillEllipse(px, b - 84, 12, 22, k.trim);
    c.FillEllipse(px, b - 110, 9, 9, k.trim);
  }
  // Candles on the floor: three to each side, flames of the creed's colour.
  for (float side : {-1.0f, 1.0f})
    for (int i = 0; i < 3; ++i) {
      const float cx = m + side * (66 + 12.0f * i), h = 22 - 5.0f * i;
      c.FillRect(cx - 3, b - h, 6, h, Color(235, 225, 200, 255));
      c.Glow(cx, b - h - 6, 7, k.flame, 1.5f);
      c.FillEllipse(cx, b - h - 5, 2, 4, Color::White());
    }
}

}  // namespace

namespace {

const Color kOutline(30, 24, 20, 255);
const Color kWood(135, 92, 55, 255), kDarkWood(95, 62, 38, 255), kIron(80, 82, 90, 255);

// A wooden post from the floor (b) up to y, w wide, outlined.
void Post(Canvas& c, float cx, float b, float top, float w) {
  c.FillRect(cx - w / 2 - 2, top - 2, w + 4, b - top + 2, kOutline);
  c.FillRect(cx - w / 2, top, w, b - top, kDarkWood);
}

// A flask of `liquid`: a round belly, a neck and a cork.
void Flask(Canvas& c, float cx, float b, float r, Color liquid) {
  c.OutlinedEllipse(cx, b - r, r, r, Color(200, 220, 230, 255), kOutline, 2);
  c.FillEllipse(cx, b - r * 0.8f, r * 0.75f, r * 0.6f, liquid);
  c.FillRect(cx - r * 0.3f, b - 2 * r - r * 0.8f, r * 0.6f, r * 0.9f, Color(200, 220, 230, 255));
  c.FillRect(cx - r * 0.35f, b - 2 * r - r * 1.1f, r * 0.7f, r * 0.35f, kWood);
}

// Each piece is drawn about the hire's place p (the cell's origin, on the
// floor b): what stands taller than a counter keeps 80 px or more from it,
// so that the hire (who stops within 50 px of its place) is seen.

// The merchant's stall: a counter of goods under an awning high over the
// merchant's head.
void DrawStall(Canvas& c, float p, float b) {
  Post(c, p - 100, b, b - 228, 10);
  Post(c, p + 100, b, b - 228, 10);
  for (int k = 0; k < 6; ++k)
    c.FillPolygon({{p - 104 + 34.7f * k, b - 230},
                   {p - 69.3f + 34.7f * k, b - 230},
                   {p - 69.3f + 34.7f * k, b - 200},
                   {p - 104 + 34.7f * k, b - 194}},
                  k % 2 ? Color(235, 225, 200, 255) : Color(170, 50, 45, 255));
  c.FillRect(p - 106, b - 234, 212, 6, kOutline);
  c.OutlinedRoundRect(p - 96, b - 62, 192, 62, 3, kWood, kOutline, 3);
  c.FillRect(p - 90, b - 40, 180, 4, kDarkWood);
  // Goods at the counter's ends: a sack, jars and a bolt of cloth.
  c.OutlinedEllipse(p - 68, b - 80, 22, 20, Color(190, 165, 115, 255), kOutline, 2);
  c.FillRect(p - 74, b - 104, 12, 8, Color(150, 120, 80, 255));
  Flask(c, p + 38, b - 62, 10, Color(220, 70, 60, 255));
  Flask(c, p + 60, b - 62, 8, Color(90, 150, 230, 255));
  c.OutlinedRoundRect(p - 40, b - 78, 50, 16, 7, Color(90, 120, 170, 255), kOutline, 2);
}

// The smith's anvil on a stump, a hammer leaning on it and a glowing
// brazier.
void DrawAnvil(Canvas& c, float p, float b) {
  c.OutlinedRoundRect(p - 26, b - 46, 52, 46, 4, kDarkWood, kOutline, 3);
  c.FillPolygon({{p - 58, b - 78}, {p + 40, b - 78}, {p + 62, b - 70}, {p + 40, b - 62}, {p - 40, b - 62}}, kOutline);
  c.FillPolygon({{p - 54, b - 75}, {p + 38, b - 75}, {p + 56, b - 70}, {p + 38, b - 65}, {p - 38, b - 65}}, kIron);
  c.FillRect(p - 22, b - 62, 44, 16, kOutline);
  c.FillRect(p - 19, b - 62, 38, 14, Scale(kIron, 0.8f));
  c.Line(Vector2(p - 50, b), Vector2(p - 40, b - 52), 6, kDarkWood);
  c.FillRect(p - 54, b - 60, 26, 12, kIron);
  // The brazier: a bowl of coals on two legs.
  const float f = p + 110;
  c.Line(Vector2(f - 18, b), Vector2(f - 8, b - 40), 4, kIron);
  c.Line(Vector2(f + 18, b), Vector2(f + 8, b - 40), 4, kIron);
  c.OutlinedEllipse(f, b - 44, 26, 10, Scale(kIron, 0.7f), kOutline, 2);
  c.Glow(f, b - 50, 22, Color(255, 140, 40, 255), 1.4f);
  c.FillEllipse(f, b - 48, 18, 5, Color(255, 200, 90, 255));
}

// The mage's lectern with an open book under a floating crystal on one
// side, a banner on its staff on the other (the leader's stand is its
// mirror).
void DrawLectern(Canvas& c, float p, float b) {
  const float m = p + 95;
  c.FillPolygon({{m - 30, b}, {m + 30, b}, {m + 12, b - 8}, {m - 12, b - 8}}, kOutline);
  Post(c, m, b - 6, b - 88, 14);
  c.FillPolygon({{m - 44, b - 80}, {m + 44, b - 96}, {m + 44, b - 86}, {m - 44, b - 70}}, kOutline);
  c.FillPolygon({{m - 42, b - 82}, {m, b - 90}, {m, b - 83}, {m - 42, b - 75}}, Color(235, 225, 195, 255));
  c.FillPolygon({{m, b - 90}, {m + 42, b - 98}, {m + 42, b - 91}, {m, b - 83}}, Color(225, 215, 185, 255));
  c.Glow(m + 10, b - 128, 22, Color(150, 170, 255, 255), 1.5f);
  c.FillPolygon({{m + 10, b - 146}, {m + 19, b - 128}, {m + 10, b - 112}, {m + 1, b - 128}}, Color(190, 210, 255, 255));
  const float staff = p - 100;
  c.Line(Vector2(staff, b), Vector2(staff, b - 156), 5, kDarkWood);
  c.FillPolygon(
      {{staff - 2, b - 150}, {staff - 40, b - 150}, {staff - 40, b - 100}, {staff - 21, b - 112}, {staff - 2, b - 100}},
      Color(60, 80, 160, 255));
  c.Ring(staff - 21, b - 128, 6, 9, Color(230, 200, 110, 255));
}

// The priest's prayer stand: a draped table with candles, a holy sign on a
// pole to one side and a censer on a hook to the other.
void DrawPrayerStand(Canvas& c, float p, float b) {
  c.OutlinedRoundRect(p - 52, b - 58, 104, 58, 2, kWood, kOutline, 3);
  c.FillPolygon({{p - 56, b - 60}, {p + 56, b - 60}, {p + 40, b - 20}, {p - 40, b - 20}}, Color(235, 230, 215, 255));
  c.FillRect(p - 6, b - 56, 12, 34, Color(220, 180, 80, 255));
  for (float dx : {-40.0f, -28.0f, 30.0f, 42.0f}) {
    const float h = dx < 0 ? 18 - (dx + 40) * 0.3f : 14 + (dx - 30) * 0.4f;
    c.FillRect(p + dx - 3, b - 60 - h, 6, h, Color(240, 235, 215, 255));
    c.Glow(p + dx, b - 66 - h, 6, Color(255, 200, 120, 255), 1.5f);
  }
  // The sign: a ring with rays on a pole.
  const float sx = p + 92;
  c.FillRect(sx - 3, b - 110, 6, 110, kDarkWood);
  c.Ring(sx, b - 114, 14, 20, Color(230, 195, 90, 255));
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 0.785398f;
    c.Line(Vector2(sx + 22 * std::cos(a), b - 114 + 22 * std::sin(a)),
           Vector2(sx + 30 * std::cos(a), b - 114 + 30 * std::sin(a)), 3, Color(230, 195, 90, 255));
  }
  // The censer.
  const float hx = p - 96;
  c.Line(Vector2(hx, b), Vector2(hx, b - 120), 4, kIron);
  c.Line(Vector2(hx, b - 118), Vector2(hx - 16, b - 118), 3, kIron);
  c.Line(Vector2(hx - 16, b - 118), Vector2(hx - 16, b - 86), 1.5f, kIron);
  c.OutlinedEllipse(hx - 16, b - 78, 9, 8, Color(200, 170, 90, 255), kOutline, 2);
  c.Glow(hx - 16, b - 96, 10, Color(210, 210, 210, 160), 1.0f);
}

// The alchemist's bench: flasks of every colour, a rack of vials and a
// cauldron over a small fire.
void DrawAlchemyBench(Canvas& c, float p, float b) {
  const float t = p - 56;
  c.OutlinedRoundRect(t, b - 66, 112, 10, 2, kWood, kOutline, 2);
  Post(c, t + 10, b, b - 56, 8);
  Post(c, t + 102, b, b - 56, 8);
  Flask(c, t + 14, b - 66, 12, Color(120, 210, 90, 255));
  Flask(c, t + 96, b - 66, 14, Color(240, 160, 50, 255));
  c.FillRect(t + 4, b - 30, 104, 4, kDarkWood);
  for (int k = 0; k < 5; ++k)
    c.FillRect(t + 12 + 20.0f * static_cast<float>(k), b - 50, 8, 20, Hsv(0.12f * static_cast<float>(k), 0.6f, 0.9f));
  // The cauldron.
  const float k = p + 110;
  c.Glow(k, b - 8, 20, Color(255, 130, 40, 255), 1.5f);
  c.OutlinedEllipse(k, b - 34, 30, 24, Color(55, 55, 60, 255), kOutline, 3);
  c.FillEllipse(k, b - 54, 26, 6, Color(110, 200, 80, 255));
  c.Glow(k, b - 64, 14, Color(150, 230, 120, 255), 1.2f);
}

// The guide's signpost, its boards pointing on along the road, a lantern
// hung on its arm, and a pack on the ground.
void DrawSignpost(Canvas& c, float p, float b) {
  const float m = p + 90;
  Post(c, m, b, b - 170, 12);
  auto board = [&](float y, float dir, float len) {
    const float e = m + dir * len;
    c.FillPolygon({{m - dir * 8, y - 11}, {e, y - 11}, {e + dir * 14, y}, {e, y + 11}, {m - dir * 8, y + 11}},
                  kOutline);
    c.FillPolygon({{m - dir * 6, y - 8}, {e, y - 8}, {e + dir * 10, y}, {e, y + 8}, {m - dir * 6, y + 8}}, kWood);
  };
  board(b - 150, 1, 40);
  board(b - 122, 1, 30);
  c.Line(Vector2(m, b - 96), Vector2(m + 34, b - 96), 4, kIron);
  c.Line(Vector2(m + 32, b - 96), Vector2(m + 32, b - 86), 2, kIron);
  c.Glow(m + 32, b - 74, 18, Color(255, 210, 130, 255), 1.5f);
  c.OutlinedRoundRect(m + 24, b - 86, 16, 20, 3, Color(255, 220, 150, 255), kOutline, 2);
  c.OutlinedRoundRect(p - 86, b - 44, 34, 44, 8, Color(120, 95, 60, 255), kOutline, 2);
  c.FillRect(p - 86, b - 34, 34, 5, Color(90, 70, 45, 255));
}

struct Furniture {
  int cell;
  // Extent left and right of the hire's place, and height.
  int left, right, h;
  void (*draw)(Canvas&, float p, float b);
};
// The sprite cells of the hires' furniture, as the shrines draw them.
constexpr Furniture kFurniture[] = {
    {84, 108, 108, 236, DrawStall},       {79, 62, 140, 84, DrawAnvil},          {85, 144, 144, 160, DrawLectern},
    {86, 124, 124, 148, DrawPrayerStand}, {127, 60, 146, 116, DrawAlchemyBench}, {129, 90, 150, 176, DrawSignpost},
};

}  // namespace

bool IsShrineFurnitureCell(int cell) {
  for (const Furniture& f : kFurniture)
    if (f.cell == cell) return true;
  return false;
}

void AddShrineFurniture(SheetBuilder& b, int top) {
  // Rows below the 64 px cells, each piece standing on its bottom edge
  // with its origin at the hire's place.
  constexpr int kWidth = 1024, kPad = 2;
  int x = 0, rowTop = top, rowH = 0;
  for (const Furniture& f : kFurniture) {
    const int w = f.left + f.right;
    if (x + w + 2 * kPad > kWidth) {
      x = 0;
      rowTop += rowH;
      rowH = 0;
    }
    b.Place(f.cell, "furniture" + std::to_string(f.cell), Rectangle(x + kPad, rowTop + kPad, w, f.h),
            Vector2(static_cast<float>(f.left), static_cast<float>(f.h)), 0, [f](Canvas& c, const Rectangle& r) {
              f.draw(c, static_cast<float>(r.X + f.left), static_cast<float>(r.Bottom()));
            });
    x += w + 2 * kPad;
    rowH = std::max(rowH, f.h + 2 * kPad);
  }
}

void AddUnclaimedAltar(SheetBuilder& b, int cell) {
  // 120 x 80 pixels, 60 x 40 world units at half size; the origin 52 pixels
  // above the bottom puts its foot on the floor. A stepped stone altar, its
  // top holding the empty socket an idol stands in.
  b.Add(cell, "unclaimed_altar", 120, 80, Vector2(60, 28), 0, [](Canvas& c, const Rectangle& r) {
    const float x = static_cast<float>(r.X), y = static_cast<float>(r.Y);
    const Color ink(25, 20, 20, 255), stone(206, 200, 186, 255), shade(168, 160, 146, 255);
    c.OutlinedRoundRect(x + 2, y + 64, 116, 15, 3, shade, ink, 2);  // the lower step
    c.OutlinedRoundRect(x + 14, y + 52, 92, 14, 3, stone, ink, 2);  // the upper step
    c.OutlinedRoundRect(x + 28, y + 22, 64, 32, 2, stone, ink, 2);  // the block
    c.FillRect(x + 34, y + 28, 2, 22, shade);
    c.FillRect(x + 84, y + 28, 2, 22, shade);
    c.OutlinedRoundRect(x + 20, y + 14, 80, 10, 3, stone, ink, 2);                  // its top slab
    c.OutlinedRoundRect(x + 48, y + 3, 24, 13, 4, Color(60, 52, 48, 255), ink, 2);  // the empty socket
    c.Glow(x + 60, y + 9, 10, Color(255, 220, 150, 255), 2.0f);
  });
}

BuiltSheet ShrineDressingSheet() {
  SheetBuilder b("shrinedressing", XTexture::TYPE_NORMAL, 1024);
  for (int creed = 1; creed <= 9; ++creed) {
    b.Add(2 * creed, "shrineback" + std::to_string(creed), 512, 256, Vector2(256, 256), 0,
          [creed](Canvas& c, const Rectangle& r) { DrawBackDressing(c, r, creed); });
    b.Add(2 * creed + 1, "shrinenear" + std::to_string(creed), 384, 160, Vector2(192, 160), 0,
          [creed](Canvas& c, const Rectangle& r) { DrawNearDressing(c, r, creed); });
  }
  BuiltSheet out;
  out.sheet = b.Finish(out.image, 4);
  return out;
}

Image FastTravelPictures() {
  // A view of each shrine for the travel list: cell k at column k mod 5,
  // row k div 5, 192 x 128 with a 1 px dark border; a sky of its own hue
  // over the ground, the shrine's altar between two pillars, its number.
  Canvas c(1024, 1024, Color::Transparent());
  for (int k = 0; k < 40; ++k) {
    const float x = static_cast<float>((k % 5) * 192), y = static_cast<float>((k / 5) * 128);
    c.FillRect(x, y, 192, 128, Color(15, 12, 10, 255));
    const Color top = Hsv(static_cast<float>(k * 7 % 40) / 40.0f, 0.45f, 0.55f), low = Hsv(0.08f, 0.3f, 0.85f);
    for (int r = 1; r < 127; ++r)
      c.FillRect(x + 1, y + static_cast<float>(r), 190, 1, Mix(top, low, static_cast<float>(r) / 126.0f));
    c.FillRect(x + 1, y + 92, 190, 35, Color(70, 60, 50, 255));
    const Color stone(150, 140, 125, 255);
    c.FillRect(x + 56, y + 40, 14, 52, stone);
    c.FillRect(x + 122, y + 40, 14, 52, stone);
    c.FillRect(x + 50, y + 34, 92, 8, stone);
    c.FillRect(x + 84, y + 72, 24, 20, stone);
    c.Glow(x + 96, y + 66, 10, Color(255, 220, 150, 255), 1.5f);
    c.Text(x + 8, y + 8, std::to_string(k + 1), 1, Color(255, 255, 255, 200));
  }
  return c.Take();
}

}  // namespace demo
