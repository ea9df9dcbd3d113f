/*
 * Lists the bestiary monsters in pages and shows one monster's page with portrait, counts, drops
 * and description. The list maps its rows to catalogue indices through monstersIdx, and Select
 * passes such an index to the monster page before starting the transition. That page loads its
 * data in Init, which also runs again when the player steps to another met monster, and draws from
 * what was loaded. The player's playerBeasts decides what is revealed, and a missing catalogue
 * leaves the current data untouched or the list empty.
 */
#include "menu/Bestiary.h"

#include <algorithm>

#include "audio/Sound.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Locale.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/MonsterCatalog.h"
#include "hud/InterfaceRender.h"
#include "hud/WordWrap.h"
#include "map/GlowMgr.h"
#include "map/MapMgr.h"
#include "menu/MenuMgr.h"
#include "menu/TitleLevels.h"
#include "player/Player.h"
#include "services/InputMgr.h"

namespace {

// Null while no monster catalogue is loaded, so each caller tests the result before use.
const std::vector<MonsterDef>* Catalog() {
  return Loaded::State().monsterCatalog ? &Loaded::State().monsterCatalog->catalog : nullptr;
}

// The language is clamped to the array's seven entries, so -1 reads text 0 and 9 reads text 6.
const std::string& InLanguage(const std::array<std::string, 7>& texts) {
  return texts[static_cast<size_t>(std::clamp(Locale::State().language, 0, 6))];
}

// The page keys, and left and right as page keys while the main player
// uses keyboard and mouse.
int PageStep(const Player& p) {
  const bool arrows = InputMgr::IsMouseKeyboardActive(p.ID) && p.ID == GameState::Program().mainPlayerIdx;
  // Left is tested first, so -1 wins when both directions are down.
  if (p.keyCatLeft || (arrows && p.keyLeft)) return -1;
  if (p.keyCatRight || (arrows && p.keyRight)) return 1;
  return 0;
}

}  // namespace

// --- the list ---------------------------------------------------------------------

Bestiary::Bestiary() {
  showTitle = true;
  title = LocStrings::GetLocStr(LocStrings::STR_BESTIARY);
}

// The page count is rounded up: 20 monsters give (20 + 7) / 8 = 3 pages, of 8, 8 and 20 % 8 = 4
// entries. A remainder of 0, as with 16 monsters, means that the last page is full, not empty. The
// page is expected to lie within the list.
int Bestiary::EntriesOnPage(int count, int page) {
  if (count <= 0) return 0;
  const int pages = (count + ENTRIES_PER_PAGE - 1) / ENTRIES_PER_PAGE;
  if (page < pages - 1) return ENTRIES_PER_PAGE;
  const int rest = count % ENTRIES_PER_PAGE;
  return rest == 0 ? ENTRIES_PER_PAGE : rest;
}

// The order matters: FillPage reads monstersIdx and page, so both are set before it runs.
void Bestiary::Init(Player* p) {
  title = LocStrings::GetLocStr(LocStrings::STR_BESTIARY);
  monstersIdx.clear();
  if (const auto* catalog = Catalog())
    for (size_t i = 0; i < catalog->size(); ++i)
      if ((*catalog)[i].bestiary) monstersIdx.push_back(static_cast<int>(i));
  const int count = static_cast<int>(monstersIdx.size());
  totalPages = std::max(1, (count + ENTRIES_PER_PAGE - 1) / ENTRIES_PER_PAGE);
  showTabs = count > 0;
  page = 0;
  FillPage(p);
}

void Bestiary::FillPage(Player* p) {
  item.clear();
  // The cursor returns to the top, since the new page may have fewer rows than the old one.
  selected = 0;
  const auto* catalog = Catalog();
  if (!catalog) return;
  const int count = static_cast<int>(monstersIdx.size());
  const int entries = EntriesOnPage(count, page);
  for (int k = 0; k < entries; ++k) {
    // Position in the whole list: row 3 of page 2 is 8 * 2 + 3 = 19 and is shown as number 20. The
    // item id k counts within the page only.
    const int n = ENTRIES_PER_PAGE * page + k;
    const MonsterDef& def = (*catalog)[static_cast<size_t>(monstersIdx[static_cast<size_t>(n)])];
    const std::string number = std::to_string(n + 1);
    // Without a player every monster counts as unmet.
    if (p && p->playerBeasts.HasBeast(def)) {
      item.emplace_back(k, number + ". " + InLanguage(def.title));
    } else {
      MenuItem unmet(k, " " + number + ". ???");
      unmet.locked = true;
      // Built from the item's own text, so it has to follow the construction and come before the
      // move.
      unmet.lockStr = MenuUtf8(std::u16string(1, LOCK_CHAR)) + unmet.str[0];
      item.push_back(std::move(unmet));
    }
  }
}

bool Bestiary::TurnPage(Player* p, int step) {
  if (monstersIdx.empty() || step == 0) return false;
  // The remainder of a negative number is negative in C++, hence the added totalPages: from page 0
  // of 3, step -1 gives -1, then 2. With a single page the result is that same page, which is
  // filled again.
  page = ((page + step) % totalPages + totalPages) % totalPages;
  Sound::PlaySelect();
  FillPage(p);
  return true;
}

void Bestiary::SelectedUpdate(Player* p, float frameTime) {
  MenuLevel::SelectedUpdate(p, frameTime);
  // Page keys are ignored during a menu transition.
  if (!p || p->menuMgr.transMode != MenuMgr::TRANS_NONE) return;
  TurnPage(p, PageStep(*p));
}

void Bestiary::Select(Player* p, int idx) {
  (void)idx;
  if (!p || selected < 0 || selected >= static_cast<int>(item.size())) return;
  // The cursor row is turned back into a list position: row 2 of page 1 is 2 + 8 = 10. The entry
  // there is the catalogue index that the monster page needs.
  const size_t n = static_cast<size_t>(selected + ENTRIES_PER_PAGE * page);
  if (n >= monstersIdx.size()) return;
  // The page is loaded before the transition to it starts.
  p->menuMgr.LevelAs<BestiaryBeast>(MenuMgr::LEVEL_BESTIARY_BEAST).Init(p, monstersIdx[n]);
  p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_BESTIARY_BEAST);
}

// --- one monster ------------------------------------------------------------------

BestiaryBeast::BestiaryBeast() {
  hijackDraw = true;
  showTabs = true;
}

// Defined here, where Character is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
BestiaryBeast::~BestiaryBeast() = default;

// Shrinks but never enlarges: a box of 200 gives 140 / 200 = 0.7, one of 100 gives 1. A height of
// 0 does not reach the division.
float BestiaryBeast::PortraitScale(float boxHeight) {
  return boxHeight > PORTRAIT_HEIGHT ? PORTRAIT_HEIGHT / boxHeight : 1.0f;
}

// Ten lines give 24 * 10 - 76 = 164; three lines give -4, which becomes 0, so a short text does
// not scroll.
float BestiaryBeast::MaxDescScroll() const {
  return std::max(0.0f, DESC_LINE * static_cast<float>(desc.size()) - 76);
}

// An index outside the catalogue returns before anything changes, so the page keeps its previous
// monster. Otherwise all the per-monster state is replaced, because the same object serves one
// monster after another.
void BestiaryBeast::Init(Player* p, int monsterIdx) {
  const auto* catalog = Catalog();
  if (!catalog || monsterIdx < 0 || monsterIdx >= static_cast<int>(catalog->size())) return;
  const MonsterDef& def = (*catalog)[static_cast<size_t>(monsterIdx)];
  monsterDefIdx = monsterIdx;
  descScroll = 0;
  kills = killedBy = 0;
  if (p) {
    // Uses find, so looking at a monster adds no record for it; without a record both counts stay
    // 0.
    const auto it = p->playerBeasts.playerBeast.find(def.name);
    if (it != p->playerBeasts.playerBeast.end()) {
      kills = it->second.kills;
      killedBy = it->second.killedBy;
    }
  }
  title = InLanguage(def.title);
  titleText = Text::FromUtf8(title);
  if (!character) character = std::make_unique<Character>();
  if (character->Init(def.name, Vector2(), Character::FACE_RIGHT, -1, Character::TEAM_BAD_GUYS))
    character->anim.SetAnimation("idle");
  else
    character->exists = false;
  const LootCatalog* loot = Loaded::State().lootCatalog;
  for (size_t i = 0; i < drops.size(); ++i) {
    BestiaryDrop& drop = drops[i];
    // Clears what the previous monster left in this slot. An entry without loot keeps its empty
    // name, which SelectedDraw takes as "skip".
    drop = BestiaryDrop();
    const MonsterDrop& md = def.monsterDrop[i];
    if (md.dropLoot.empty()) continue;
    drop.seen = p && p->playerBeasts.HasBeastDrop(def, static_cast<int>(i));
    const LootDef* item = loot ? loot->FindLoot(md.dropLoot) : nullptr;
    // An unseen drop hides its name and keeps image -1. A seen drop that the loot catalogue lacks
    // shows its raw loot key, also without an image.
    if (!drop.seen) {
      drop.name = u"???";
    } else if (item) {
      drop.name = Text::FromUtf8(InLanguage(item->title));
      drop.img = item->img;
    } else {
      drop.name = Text::FromUtf8(md.dropLoot);
    }
  }
  desc = WordWrap::Wrap(Text::FromUtf8(InLanguage(def.desc)), DESC_WRAP);
}

// Walks the catalogue one step at a time, at most once round, past monsters that are unflagged or
// unmet. With 5 monsters, step -1 from 0 gives (-1 + 5) % 5 = 4. Getting monsterDefIdx back tells
// the caller that there is nowhere to go.
int BestiaryBeast::NextMetMonster(const Player& p, int step) const {
  const auto* catalog = Catalog();
  if (!catalog || catalog->empty() || step == 0) return monsterDefIdx;
  const int n = static_cast<int>(catalog->size());
  int i = monsterDefIdx;
  for (int tries = 0; tries < n; ++tries) {
    i = ((i + step) % n + n) % n;
    const MonsterDef& def = (*catalog)[static_cast<size_t>(i)];
    if (def.bestiary && p.playerBeasts.HasBeast(def)) return i;
  }
  return monsterDefIdx;
}

void BestiaryBeast::Cancel(Player* p, int idx) {
  (void)idx;
  if (p) p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_BESTIARY);
}

void BestiaryBeast::SelectedUpdate(Player* p, float frameTime) {
  MenuLevel::SelectedUpdate(p, frameTime);
  if (!p) return;
  if (p->menuMgr.transMode == MenuMgr::TRANS_NONE) {
    if (const int step = PageStep(*p)) {
      const int next = NextMetMonster(*p, step);
      // Without this test, a lone met monster would play the sound and reset its scroll position
      // on a page key.
      if (next != monsterDefIdx) {
        Sound::PlaySelect();
        Init(p, next);
      }
    }
  }
  // Outside the transition test, so the portrait keeps moving while menus change.
  if (character && character->exists) character->anim.Update(frameTime, true);
  // A stick Y of -1 held for half a second adds 50 to the scroll, about two lines. The clamp keeps
  // it between the top and MaxDescScroll.
  descScroll = std::clamp(descScroll - 100 * frameTime * p->keyRAnalog.Y, 0.0f, MaxDescScroll());
}

void BestiaryBeast::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  const auto* catalog = Catalog();
  if (!catalog || monsterDefIdx < 0 || monsterDefIdx >= static_cast<int>(catalog->size())) return;
  const MonsterDef& def = (*catalog)[static_cast<size_t>(monsterDefIdx)];
  const float x0 = static_cast<float>(dest.X) + 38 * scale;
  const float y0 = static_cast<float>(dest.Y) + 112 * scale;
  // Layout offsets are unscaled and relative to (x0, y0): with dest.X 100 and scale 2, x0 is 176
  // and dx 10 lands at 196.
  auto at = [&](float dx, float dy) { return Vector2(x0 + dx * scale, y0 + dy * scale); };
  auto rect = [&](float dx, float dy, float w, float h) {
    const Vector2 o = at(dx, dy);
    return Rectangle(static_cast<int>(o.X), static_cast<int>(o.Y), static_cast<int>(w * scale),
                     static_cast<int>(h * scale));
  };

  DrawTitle(p, scale, dest, 275 * scale);
  InterfaceRender::DrawRect(rect(0, -36, 160, 160), alpha);
  if (character && character->exists) {
    // The portrait adds no lights to the scene.
    GlowMgr& glow = MapMgr::State().glow;
    // A copy of both lists, put back after the draw.
    const std::array<GlowList, 2> lights = glow.list;
    character->draw.Draw(at(75, 110), scale * PortraitScale(def.boxHeight), false);
    glow.list = lights;
  }

  // The counts stand right-aligned just left of their 24 px icons.
  const Color white(1.0f, 1.0f, 1.0f, alpha);
  // Makes an icon 24 units wide before the menu scale; the width of icon 0 is used for both icons.
  const float iconScale = 24.0f / static_cast<float>(InterfaceRender::GetIconRect(0).Width) * scale;
  InterfaceRender::DrawIcon(InterfaceRender::ICON_SWORD, at(390, -70), iconScale, alpha);
  Text::DrawScore(kills, at(390 - 13, -70), white, 0.45f * scale, Text::ALIGN_RIGHT, 24 * scale);
  InterfaceRender::DrawIcon(InterfaceRender::ICON_BESTIARY, at(340, -70), iconScale, alpha);
  Text::DrawScore(killedBy, at(340 - 15, -70), white, 0.45f * scale, Text::ALIGN_RIGHT, 24 * scale);

  for (size_t i = 0; i < drops.size(); ++i) {
    BestiaryDrop& drop = drops[i];
    if (drop.name.empty()) continue;
    const float a = drop.seen ? alpha : alpha * 0.5f;
    // Rows are tied to the slot: slot 0 is at -28 and slot 5 at 112, and an empty slot leaves its
    // gap.
    const Vector2 loc = at(184, 28 * static_cast<float>(i) - 28);
    if (drop.img >= 0) InterfaceRender::DrawItem(loc, drop.img, 1, a, 0.32f * scale);
    Text::DrawText(drop.name, loc + Vector2(20 * scale, 0), Color(1.0f, 1.0f, 1.0f, a), 0.45f * scale,
                   Text::ALIGN_LEFT, 240 * scale);
  }

  for (size_t i = 0; i < desc.size(); ++i) {
    const float offset = DESC_LINE * static_cast<float>(i) - descScroll;
    const float a = MenuWindowAlpha(offset, 100, 10) * alpha;
    if (a <= 0) continue;
    Text::DrawText(desc[i], at(-4, 152 + offset), Color(1.0f, 1.0f, 1.0f, a), 0.45f * scale, Text::ALIGN_LEFT);
  }
  // content - 152 equals 24 * lines - 76, the same value as MaxDescScroll, so the bar appears only
  // when the text can scroll and the division below never meets zero. Ten lines give content 316
  // and a thumb of about 62.5; at the full scroll of 164, top is about 67.5, which ends the thumb
  // exactly at 130. Change these numbers together with MaxDescScroll.
  const float content = DESC_LINE * static_cast<float>(desc.size()) + 76;
  if (content > 152) {
    InterfaceRender::DrawRect(rect(458, 136, 4, 130), 0.5f * alpha, 1);
    const float thumb = 130 * 152 / content;
    const float top = (130 - thumb) * descScroll / (content - 152);
    InterfaceRender::DrawRect(rect(454, 136 + top, 12, thumb), alpha, 1);
  }
}
