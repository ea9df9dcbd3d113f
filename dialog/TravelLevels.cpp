/*
 * Offers a list of visited shrines to travel to, and a yes/no box shown before a bell is rung. For
 * the list, Init fills dest from the main player's records, SelectedUpdate moves selItem through
 * it, and accepting hands over to Travel while cancelling goes to Leave. For the bell, Open
 * activates the level and runs Init, after which Select or Cancel answers. Both routes meet in
 * StartJourney, which writes the target and frame value onto a Player, and both take a co-op
 * partner along to the same place. Menus are left through DoSpecialTrans.
 */
#include "dialog/TravelLevels.h"

#include <algorithm>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/RowList.h"
#include "dialog/ShopLevels.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "map/AreaCatalog.h"
#include "map/MapMgr.h"
#include "particles/ParticleManager.h"
#include "player/InvPicker.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"
#include "services/XTexture.h"

namespace {

constexpr float kJourney = 5.0f;
constexpr int kTravelParticle = 170;
constexpr int kBellParticle = 36;

// Null without a co-op player. Any p other than the main player gets the main player back, so the
// result is the other of the two.
Player* Partner(const Player* p) {
  if (!p || !PlayerMgr::HasCoopPlayer()) return nullptr;
  Player* main = PlayerMgr::GetMainPlayer();
  Player* coop = PlayerMgr::GetCoopPlayer();
  return p == main ? coop : main;
}

// The inventory slot of the first horn, -1 none.
int HornSlot(const Player& p) {
  for (int i = 0; i < PlayerInv::TOTAL_INVENTORY; ++i) {
    const InvLoot& l = p.playerInv.inventory[static_cast<size_t>(i)];
    // Empty or used-up slots give a null definition here, so the test below needs no separate
    // check for them.
    const LootDef* d = l.Empty() || l.count <= 0 ? nullptr : l.GetDef();
    if (d && l.category == LootCatalog::CATEGORY_CONSUMABLE && d->flags == Consumables::FLAGS_HORN_GUIDE) return i;
  }
  return -1;
}

// Target and frame value are set together, and a second call simply overwrites the first.
void StartJourney(Player& p, Vector2 to) {
  p.fastTravelDest = to;
  p.fastTravelFrame = kJourney;
}

}  // namespace

FastTravel::FastTravel() : ServiceLevel(-1, false) {
  hijackUpdate = true;
  hijackDraw = true;
}

// Shrines 0 to 16 share their number with their area; 17 to 31 go through the table, so shrine 20
// reads kArea[3] and gets area 5. Titles can repeat: 26, 27 and 28 all map to area 20. The table
// must keep 15 entries to match the range test below.
std::string FastTravel::GetTitle(int idx) {
  static constexpr int kArea[] = {18, 17, 4, 5, 9, 19, 8, 3, 7, 20, 20, 20, 15, 18, 22};  // shrines 17..31
  int area = -1;
  if (idx >= 0 && idx <= 16)
    area = idx;
  else if (idx >= 17 && idx <= 31)
    area = kArea[idx - 17];
  return area < 0 ? std::string("Unknown Ivrenhold") : AreaCatalog::areaStr(area);
}

void FastTravel::Init(Player*, bool horn) {
  hornMode = horn;
  InitReturn(-1);
  // Cleared before the main player is looked up, so without one the list is empty instead of
  // showing old entries.
  dest.clear();
  // Visits, hired guides and creed standing come from the main player even when the co-op player
  // opened the list, so both see the same destinations.
  const Player* main = PlayerMgr::GetMainPlayer();
  if (!main) return;
  const IvrenholdMgr& shrines = MapMgr::Shrines();
  for (int i = 0; i < IvrenholdMgr::MAX_IVRENHOLDS && i < Player::TOTAL_IVRENHOLDS; ++i) {
    const auto& s = shrines.ivrenholds[static_cast<size_t>(i)];
    const auto idx = static_cast<size_t>(i);
    // The null test must come first, and the creed test precedes GetCreedStanding so that it is
    // asked only about creeds above 0. A standing of exactly 0 still allows travel; a negative one
    // hides the destination.
    if (!s || s->shrine || main->ivrenholdVisitCount[idx] <= 0 || s->creed <= 0 || main->GetCreedStanding(s->creed) < 0)
      continue;
    const auto& pilgrims = main->ivrenholdPilgrim[idx];
    if (hornMode && std::find(pilgrims.begin(), pilgrims.end(), Ivrenhold::MERCHANT_GUIDE) == pilgrims.end()) continue;
    IvrenholdDestination d;
    d.title = GetTitle(i);
    d.ivrenIdx = i;
    d.imgIdx = s->imgIdx;
    d.creed = s->creed;
    d.merchant = s->merchant;
    d.visitCount = main->ivrenholdVisitCount[idx];
    dest.push_back(std::move(d));
  }
  selItem = 0;
  scroll = 0;
}

void FastTravel::Leave(Player* p) {
  Sound::PlayCancel();
  // By horn (or opened straight) the menus close; from a guide the
  // conversation resumes.
  p->dialog.menuMgr.DoSpecialTrans(hornMode || returnSpecial < 0 ? DialogMenuMgr::SPECIAL_DONE : returnSpecial);
}

// Every check comes before the first change, so a false result leaves players and inventory
// untouched and the caller can keep the list open.
bool FastTravel::Travel(Player* p) {
  Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  if (!c || selItem < 0 || selItem >= static_cast<int>(dest.size())) return false;
  // The entry holds only the shrine's index, so the location is read at the moment of travel and
  // the shrine must still exist then.
  const auto& s = MapMgr::Shrines().ivrenholds[static_cast<size_t>(dest[static_cast<size_t>(selItem)].ivrenIdx)];
  if (!s) return false;
  // A horn journey costs a horn; with none left there is no journey.
  const int horn = hornMode ? HornSlot(*p) : -1;
  if (hornMode && horn < 0) return false;
  StartJourney(*p, s->loc);
  ParticleManager::AddBackNormalParticle(kTravelParticle, c->loc, Vector2(), 1, 0, 0, c->ID);
  // The range test guards the array access, since a list opened without a conversation partner may
  // have no valid npcIdx.
  if (p->dialog.npcIdx >= 0 && p->dialog.npcIdx < CharMgr::MAX_CHARS &&
      CharMgr::State().character[p->dialog.npcIdx].exists)
    CharMgr::State().character[p->dialog.npcIdx].anim.SetAnimation("chant");
  // The partner is carried along, so its own dialog and menu are switched off directly, without a
  // transition.
  if (Player* partner = Partner(p)) {
    StartJourney(*partner, s->loc);
    partner->dialog.active = false;
    partner->dialog.menuMgr.active = false;
  }
  // horn is 0 or above only in horn mode, so a guide's journey uses up nothing here.
  if (horn >= 0) p->playerInv.RemoveConsumable(horn, c, true);
  return true;
}

void FastTravel::SelectedUpdate(Player* p, float frameTime) {
  const int n = static_cast<int>(dest.size());
  if (selItem >= n) selItem = 0;
  // Highlights keep fading even while input is blocked by the returns below.
  for (size_t i = 0; i < dest.size(); ++i)
    dest[i].alpha = rowlist::EaseHighlight(dest[i].alpha, static_cast<int>(i) == selItem, frameTime);
  if (!p) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  // No input is taken during a menu transition or while the HUD has a dialog open for this player,
  // so a journey cannot be accepted again while the menu is closing.
  if (m.transMode != DialogMenuMgr::TRANS_NONE || HUD::IsDialogActive(p->ID)) return;
  // Without a character the list does nothing, Cancel included.
  if (!CharMgr::GetPlayerCharacter(p)) return;
  const int before = selItem;
  if (PlayerMgr::GetUp(p->ID) >= 0) selItem--;
  if (PlayerMgr::GetDown(p->ID) >= 0) selItem++;
  // The selection stops at both ends without wrapping. An empty list is handled apart because
  // std::clamp needs its upper bound not to be below its lower one.
  selItem = n > 0 ? std::clamp(selItem, 0, n - 1) : 0;
  if (selItem != before) Sound::PlaySelect();
  // Cancel wins when both buttons arrive in one update. If Travel returns false the menu stays
  // open.
  if (PlayerMgr::GetCancel(p->ID) >= 0) {
    Leave(p);
  } else if (PlayerMgr::GetAccept(p->ID) >= 0 && Travel(p)) {
    m.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
  }
  rowlist::EaseScroll(scroll, selItem, n, frameTime);
}

void FastTravel::SelectedDraw(float scale, float a, float, Player* p) {
  const Rectangle panel = Storefront::GetPanelRect(scale, a, p);
  InterfaceRender::DrawRect(panel, a * 0.7f);
  shoplist::DrawPromptStrip(p, panel, {{InvPicker::STRING_TRAVEL, 20}, {InvPicker::STRING_CLOSE, 360}}, scale, a);
  rowlist::Point(p, *this, panel, static_cast<int>(dest.size()), scroll, scale, selItem, pointerChoseAt);
  for (size_t i = 0; i < dest.size(); ++i) {
    const IvrenholdDestination& d = dest[i];
    const rowlist::Row row = rowlist::Place(panel, static_cast<int>(i), scroll, scale, a);
    // Rows with no opacity are skipped before any of their drawing.
    if (row.alpha <= 0) continue;
    const float ra = row.alpha;
    const Vector2 at = row.at;
    const Color white(1.0f, 1.0f, 1.0f, ra);
    // A highlight of 0 leaves the frame at 0.3 of the row's opacity; a highlight of 1 gives it in
    // full.
    rowlist::DrawFrame(row.rect, ra * (0.3f + 0.7f * d.alpha));
    // The shrine's picture in its frame, lit by the highlight, and its
    // creed's idol.
    const Rectangle frame(row.rect.X, row.rect.Y, static_cast<int>(118 * scale), row.rect.Height);
    rowlist::DrawFrame(frame, ra * 0.6f);
    InterfaceRender::DrawFastTravelPicture(d.ivrenIdx, Vector2(frame.Center().X, frame.Center().Y), 0.575f * scale,
                                           0.5f + 0.5f * d.alpha, ra);
    const int consumables = Consumables::State().consumableTexIdx;
    if (d.creed > 0 && consumables >= 0 && consumables < static_cast<int>(Textures::State().tex.size()))
      if (XTexture* sheet = Textures::State().tex[static_cast<size_t>(consumables)].get(); sheet && sheet->IsLoaded())
        sheet->Draw(at + Vector2(118, 48) * scale, d.imgIdx, Vector2(0.35f, 0.35f) * scale, 0, 1, 1, 1, ra);
    TextBuilder title = Text::FromUtf8(d.title);
    Text::DrawText(title, at + Vector2(104, 4) * scale, white, 0.5f * scale, Text::ALIGN_LEFT, p,
                   Text::REPLACE_ICONS_MENU);
    // The label in its 70 px, the count (the first visit is none) ending
    // at 458.
    Text::DrawText(InvPicker::Content().strs[static_cast<size_t>(InvPicker::STRING_VISITS)],
                   at + Vector2(364, 41) * scale, white, 0.45f * scale, Text::ALIGN_LEFT, 70 * scale, p,
                   Text::REPLACE_ICONS_MENU);
    // One visit shows as 0, three show as 2.
    TextBuilder count = Text::FromUtf8(std::to_string(std::max(0, d.visitCount - 1)));
    Text::DrawText(count, at + Vector2(458, 41) * scale, white, 0.45f * scale, Text::ALIGN_RIGHT, p,
                   Text::REPLACE_ICONS_MENU);
    // Four icons stand 30 units apart, at 144, 174, 204 and 234. A slot whose type is not above 0
    // is still drawn, with 0.1 in place of 1.0, so the others keep their positions.
    for (int slot = 0; slot < 4; ++slot) {
      const int type = d.merchant[static_cast<size_t>(slot)];
      InterfaceRender::DrawItem(at + Vector2(144 + 30 * static_cast<float>(slot), 32) * scale,
                                InterfaceRender::GetMerchantImgIdx(type), type > 0 ? 1.0f : 0.1f, ra, 0.35f * scale);
    }
  }
}

BellTravelYouSure::BellTravelYouSure() : ServiceLevel(-1, true) { horizontalButtons = true; }

// The search ends at the first match, and a match without values also gives 0.
int BellTravelYouSure::CoopBellPicture() {
  const LootCatalog* cat = Loaded::State().lootCatalog;
  if (!cat) return 0;
  for (const LootDef& d : cat->category[LootCatalog::CATEGORY_CONSUMABLE].loot)
    if (d.flags == Consumables::FLAGS_COOP_BELL) return d.values.empty() ? 0 : static_cast<int>(d.values[0]);
  return 0;
}

// The level is activated before it is fetched and filled. A null p opens nothing.
void BellTravelYouSure::Open(Player* p, int picture, int kind) {
  if (!p) return;
  p->dialog.Activate(DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE, -1);
  p->dialog.menuMgr.LevelAs<BellTravelYouSure>(DialogMenuMgr::LEVEL_BELL_TRAVEL_YOU_SURE)
      .Init(p, picture < 0 ? CoopBellPicture() : picture, kind);
  p->playerInv.active = false;
}

void BellTravelYouSure::Init(Player*, int picture, int kind) {
  InitReturn(-1);
  // type indexes kText below, so it is forced into 0 to 2: a kind of 7 becomes 2, and -1 becomes
  // 0.
  type = std::clamp(kind, TYPE_NORMAL_BELL, TYPE_COOP_END_BELL);
  icon = picture;
  item.clear();
  // Select treats position 0 as agreement, so Yes must stay first. The box also opens with it
  // selected.
  item.emplace_back(0, LocStrings::GetLocString(LocStrings::STR_YES));
  item.emplace_back(1, LocStrings::GetLocString(LocStrings::STR_NO));
  selected = 0;
  title = LocStrings::GetLocString(LocStrings::STR_RING_BELL);
  // The order must follow the TYPE_ constants.
  static constexpr int kText[] = {LocStrings::STR_BELL_RETURNED, LocStrings::STR_BELL_COOP_RETURNED,
                                  LocStrings::STR_BELL_COOP_END_RETURNED};
  lines = WordWrap::Wrap(Text::FromUtf8(LocStrings::GetLocString(kText[type])), 40);
}

void BellTravelYouSure::Select(Player* p) {
  if (!p) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  Character* c = CharMgr::GetPlayerCharacter(p);
  // No, or a missing character, counts as a cancel, so nothing below runs without a character to
  // ring the bell.
  if (selected != 0 || !c) {
    Cancel(p);
    return;
  }
  Sound::Play3DSound("holy", c->loc, 0);
  ParticleManager::AddBackAdditiveParticle(
      kBellParticle, c->loc, Vector2(), 1, 0,
      type == TYPE_NORMAL_BELL ? Consumables::FLAGS_RETURN_BELL : Consumables::FLAGS_COOP_BELL, c->ID);
  // The co-op player's character is saved, when there is a co-op player.
  if (Player* coop = PlayerMgr::HasCoopPlayer() ? PlayerMgr::GetCoopPlayer() : nullptr)
    if (Character* cc = CharMgr::GetPlayerCharacter(coop)) coop->WriteCharSave(*cc);
  c->anim.SetAnimation("bell");
  c->draw.consumableIdx = icon;
  // Only the normal bell moves anyone from here; the other two kinds stop at the save, sound and
  // animation. Both players go to the main player's respawn point, whoever rang.
  if (type == TYPE_NORMAL_BELL) {
    if (Player* main = PlayerMgr::GetMainPlayer()) {
      StartJourney(*main, main->respawnLoc);
      if (Player* partner = Partner(main)) StartJourney(*partner, main->respawnLoc);
    }
  }
  m.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
}

void BellTravelYouSure::Cancel(Player* p) {
  if (!p) return;
  Sound::PlayCancel();
  p->dialog.menuMgr.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE);
}

void BellTravelYouSure::SelectedDraw(float scale, float a, float, Player* p) {
  hijackDraw = true;
  // Two lines fit in the base height of 270, and each further one adds 30, so four give 330.
  // Taking the maximum before subtracting keeps the unsigned count from wrapping with zero or one
  // line.
  const Vector2 size(480, 270 + 30 * static_cast<float>(std::max<size_t>(lines.size(), 2) - 2));
  const Vector2 s = ScrollManager::State().screenSize;
  Rectangle box(static_cast<int>(s.X / 2 - size.X / 2 * scale), static_cast<int>(s.Y / 2 - size.Y / 2 * scale),
                static_cast<int>(size.X * scale), static_cast<int>(size.Y * scale));
  box = DialogMenuMgr::CoopAdjustRect(box, p);
  InterfaceRender::DrawRect(box, a);
  std::u16string t = Text::FromUtf8(title);
  Text::DrawText(t, Vector2(box.Center().X, static_cast<float>(box.Y) + 40 * scale), Color(1.0f, 1.0f, 0.6f, a),
                 0.55f * scale, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Text::DrawText gets a copy, so the wrapped lines kept by the level stay as Init made them.
    std::u16string line = lines[i];
    Text::DrawText(line,
                   Vector2(box.Center().X, static_cast<float>(box.Y) + (100 + 30 * static_cast<float>(i)) * scale),
                   Color(0.9f, 0.9f, 0.9f, a), 0.5f * scale, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }
  // The offset grows with the box, keeping the buttons 100 units below the last line once there
  // are two or more: 230 against 130 for two lines, 290 against 190 for four.
  DrawBoxItems(p, box, (size.Y - 40) * scale, scale, a);
}
