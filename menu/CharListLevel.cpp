/*
 * Runs the save-slot list and the two questions asked before a deletion. Init copies the save
 * records into entry texts, Update rebuilds those once the storage is idle and moves the
 * portraits' animation on, and SelectedDraw paints the panel, handles the mouse, then draws the
 * rows and the portraits. Mouse clicks only change `selected` or queue a key on the player. The
 * confirmations read the slot to delete from the list's `selected`, so that value has to survive
 * the change of level. Drawing the portraits borrows the global scroll and zoom and puts both back
 * afterwards.
 */
#include "menu/CharListLevel.h"

#include <cmath>

#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharCloth.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "content/LocStrings.h"
#include "hud/EntryBrightness.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "menu/MenuMgr.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/CharSaveList.h"
#include "player/InvPicker.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"

namespace {

// Entry texts of an existing slot, by index into MenuItem::str.
constexpr size_t kName = 0, kLevel = 1, kTime = 2, kNewGamePlus = 3;

// CellRect's steps must stay within these sizes: the second column ends at 16 + 310 + 290 = 616 of
// 640, and the fifth row ends at 56 + 4 * 80 + 78 = 454 of 480.
constexpr float kPanelW = 640, kPanelH = 480;
constexpr float kCellW = 290, kCellH = 78;
// Where the world origin should land in a cell (the portrait's feet).
const Vector2 kPortraitFeet(26, 72);
// The portraits draw at plane-0 scale 1 / 2.1: small enough that a tall hero
// with a weapon in hand fits the cell's 78 px and keeps off the name, which
// starts 50 px in.
constexpr float kPortraitSpread = 2.1f;
// The challenge mark on the font sheet.
constexpr Rectangle kChallengeCell{768, 576, 128, 128};

// Draws with its own alpha batch unless one is open.
class Batch {
 public:
  // Whether a batch was already open is decided once, here. A nested Batch then leaves the outer
  // one running, with the outer one's blend settings.
  Batch() : own_(SpriteTools::State().sprite && !SpriteTools::State().sprite->InBegin()) {
    if (own_) SpriteTools::BeginAlpha();
  }
  ~Batch() {
    // Only the object that began the batch ends it, and only if it is still open, so code inside
    // the scope may end it early.
    if (own_ && SpriteTools::State().sprite && SpriteTools::State().sprite->InBegin()) SpriteTools::End();
  }
  // A copy would carry own_ along, and both objects would try to end the same batch.
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  bool own_;
};

TextBuilder Utf(const std::string& s) { return Text::FromUtf8(s); }

// Centres the panel in `dest` and rounds down to whole pixels. A 1280 x 720 destination at (0, 0)
// gives (320, 120). Drawing and mouse tests both start from this point, so they agree on where the
// cells are.
Vector2 PanelTopLeft(const Rectangle& dest) {
  return Vector2(std::floor(dest.X + (dest.Width - kPanelW) / 2), std::floor(dest.Y + (dest.Height - kPanelH) / 2));
}

MenuMgr& Menus(Player* p) { return p->menuMgr; }

}  // namespace

// --- the list ----------------------------------------------------------------------

CharListLevel::CharListLevel() {
  hijackDraw = true;
  buttonColumns = true;
  // The entries are made once and stay for the life of the level. Init and DrawSlots index them up
  // to TOTAL_SLOTS without checking the size.
  for (int i = 0; i < TOTAL_SLOTS; ++i) item.emplace_back(i, std::string());
}

// Null stands for a missing list, an index out of range or an empty entry, so callers test the
// result before using it. The list keeps ownership.
CharSaveChar* CharListLevel::Slot(int slot) {
  CharSaveList* list = Loaded::State().charSaveList;
  if (!list || slot < 0 || slot >= TOTAL_SLOTS) return nullptr;
  return list->charSaveChar[static_cast<size_t>(slot)].get();
}

bool CharListLevel::ListReady() {
  return Loaded::State().charSaveList && !StorageJobMgr::State().busy.load() &&
         Loaded::State().charSaveList->ScanDone();
}

// With eleven characters, "Maximiliana" becomes "Maximilia...", while a name of exactly ten is
// returned whole even though `cut` was set on its tenth character.
std::string CharListLevel::ShortName(const std::string& name) {
  // Counts the characters (UTF-8 lead bytes), noting where the one after
  // the kept ones begins.
  size_t count = 0, cut = name.size();
  for (size_t i = 0; i < name.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character. Skipping them keeps `cut` on a lead byte,
    // so substr never splits a character of valid UTF-8.
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    if (count == NAME_KEPT) cut = i;
    ++count;
  }
  if (count <= NAME_WHOLE) return name;
  return name.substr(0, cut) + "...";
}

std::string CharListLevel::NewGamePlusMark(int playthrough) {
  // DrawSlots takes an empty mark as the sign to draw none.
  if (playthrough <= 0) return {};
  if (playthrough == 1) return "NG+";
  return "NG+" + std::to_string(playthrough);
}

void CharListLevel::Init(Player*) {
  // When the list is not ready the texts are still built from whatever it holds, and the flag
  // makes Update build them again later.
  textsStale = !ListReady();
  for (int i = 0; i < TOTAL_SLOTS; ++i) {
    MenuItem& e = item[static_cast<size_t>(i)];
    // Going back to a single text matters when a slot has been emptied: DrawSlots uses the number
    // of texts to tell a full row from a one-line message.
    e.str.assign(1, std::string());
    const CharSaveChar* s = Slot(i);
    if (s && s->exists) {
      const Player& rec = s->p;
      // The order here must match kName, kLevel, kTime and kNewGamePlus. The fourth text is stored
      // even when it is empty, so that the size check in DrawSlots passes.
      e.str = {ShortName(rec.name), LocStrings::GetLocStr(LocStrings::STR_LEVEL_2) + " " + std::to_string(rec.stats.level),
               rec.elapsedTimeStr, NewGamePlusMark(rec.playthroughNumber)};
    } else if (s && s->unreadable) {
      e.str[0] = LocStrings::GetLocStr(STR_UNREADABLE_SLOT);
    } else {
      e.str[0] = LocStrings::GetLocStr(LocStrings::STR_EMPTY_SLOT);
    }
  }
}

// A character that is dead for good keeps its row and portrait and can be deleted, but accepting
// it does nothing.
bool CharListLevel::CanLoad(int slot) {
  const CharSaveChar* s = Slot(slot);
  return s && s->exists && !s->deadForever;
}

bool CharListLevel::CanDelete(int slot) {
  const CharSaveChar* s = Slot(slot);
  return s && (s->exists || s->unreadable);
}

// Works on `selected`, not on the index passed in. The slot number is stored in the main player's
// dataIdx before the transition is requested; nothing is loaded here.
void CharListLevel::Select(Player* p, int) {
  if (!p || !ListReady() || !CanLoad(selected)) return;
  if (Player* main = PlayerMgr::GetMainPlayer()) main->dataIdx = selected;
  Menus(p).DoSpecialTrans(MenuMgr::SPECIAL_LOAD_GAME);
}

void CharListLevel::Cancel(Player* p, int) {
  if (p) Menus(p).DoLevelTrans(MenuMgr::LEVEL_MAIN);
}

void CharListLevel::Update(Player* p, int levelIdx, float frameTime) {
  if (!p) return;
  if (!ListReady()) {
    // Marking the texts on every waiting frame ensures they are rebuilt on the first ready one.
    // The early return also skips MenuLevel::Update and the delete key.
    textsStale = true;
    return;
  }
  // The texts follow what the scan or a deletion left in the list.
  if (textsStale) Init(p);
  for (int i = 0; i < TOTAL_SLOTS; ++i) {
    CharSaveChar* s = Slot(i);
    if (!s || !s->exists) continue;
    Character& c = s->c;
    c.anim.SetAnimation("idle");
    // The animation also swings the weapon charm's rope.
    c.anim.Update(frameTime, false);
    for (auto& cloth : c.draw.charCloth)
      if (cloth) cloth->Update(frameTime);
  }
  MenuLevel::Update(p, levelIdx, frameTime);

  MenuMgr& m = Menus(p);
  // The delete key counts only while this level is current and no transition is running, so it
  // cannot start a second transition over the first.
  if (m.curLev != levelIdx || m.transMode != MenuMgr::TRANS_NONE || !p->keyYToggle) return;
  if (!CanDelete(selected)) return;
  m.DoLevelTrans(MenuMgr::LEVEL_DELETE_CHAR_YOU_SURE);
}

// Slots fill the left column first: slot 7 is column 1, row 2, at panel + (326, 216). The steps of
// 310 and 80 exceed the cell size by 20 and 2 pixels, so no two cells overlap and the mouse is
// over one at most.
Rectangle CharListLevel::CellRect(Vector2 panel, int i) {
  return Rectangle(static_cast<int>(panel.X + 16 + 310 * (i / SLOTS_PER_COLUMN)),
                   static_cast<int>(panel.Y + 56 + 80 * (i % SLOTS_PER_COLUMN)), static_cast<int>(kCellW),
                   static_cast<int>(kCellH));
}

void CharListLevel::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  // Cleared first, so that each early return below, or a panel still too faint, leaves it false.
  portraitsShown = false;
  if (!p || !SpriteTools::State().sprite) return;
  const Vector2 screen = ScrollManager::State().screenSize;
  CharCapeVertexBufferDraw::SetProjection(screen);
  CharRobeVertexBufferDraw::SetProjection(screen);
  const Vector2 panel = PanelTopLeft(dest);
  const Color white(1.0f, 1.0f, 1.0f, alpha);
  {
    // The scope closes a batch opened here before DrawPortraits changes the scroll and opens
    // batches of its own.
    Batch batch;
    InterfaceRender::DrawRect(Rectangle(static_cast<int>(panel.X), static_cast<int>(panel.Y), static_cast<int>(kPanelW),
                                        static_cast<int>(kPanelH)),
                              alpha, 4);
    TextBuilder title = Utf(LocStrings::GetLocStr(LocStrings::STR_CHARACTER_ROSTER));
    Text::DrawText(title, panel + Vector2(kPanelW / 2, 30), white, 0.65f * scale, Text::ALIGN_CENTER);
    InterfaceRender::DrawRect(Rectangle(static_cast<int>(panel.X), static_cast<int>(panel.Y + kPanelH + 5),
                                        static_cast<int>(kPanelW), 50),
                              alpha, 4);
    // The item picker's hints: select, delete, back.
    const int ids[3] = {InvPicker::STRING_SELECT, InvPicker::STRING_DELETE, InvPicker::STRING_CANCEL};
    const float xs[3] = {20, 250, 480};
    for (int k = 0; k < 3; ++k) {
      Text::DrawText(InvPicker::Content().strs[size_t(ids[k])], panel + Vector2(xs[k], kPanelH + 30), white, 0.45f,
                     Text::ALIGN_LEFT, p, Text::REPLACE_ICONS_MENU);
    }
    // Leaves the frame, the title and the hints on screen. The destructor of `batch` still ends
    // the batch on this path.
    if (!ListReady()) return;
    // Runs before the rows are drawn, so a newly clicked cell is highlighted in the same frame.
    UpdateMouse(p, dest);
    DrawSlots(p, alpha, panel);
  }
  // Portraits are drawn without an alpha and cannot fade with the panel, so they wait until it is
  // nearly opaque.
  if (alpha > 0.8f) DrawPortraits(panel);
}

// Clicks are turned into queued keys instead of calling Select or changing level directly. With
// slot 2 selected, a click on slot 5 only selects it, and a second click there queues the accept.
void CharListLevel::UpdateMouse(Player* p, const Rectangle& dest) {
  if (!p || p->menuMgr.curLev != MenuMgr::LEVEL_CHAR_LIST_LEVEL) return;
  const Vector2 panel = PanelTopLeft(dest);
  for (int i = 0; i < TOTAL_SLOTS; ++i) {
    if (!MouseMgr::IsMouseInRect(p->ID, CellRect(panel, i))) continue;
    if (MouseMgr::IsClick(p->ID)) {
      // A click selects; a click on the selected cell accepts it.
      if (selected == i) p->keyQueueAccept = true;
      else selected = i;
    } else if (MouseMgr::State().isRightClick) {
      // The selection must move first, because the deletion later acts on the list's `selected`.
      selected = i;
      p->keyQueueYOption = true;
    }
  }
}

void CharListLevel::DrawSlots(Player* p, float alpha, Vector2 panel) {
  const bool current = Menus(p).curLev == MenuMgr::LEVEL_CHAR_LIST_LEVEL;
  for (int i = 0; i < TOTAL_SLOTS; ++i) {
    const Rectangle cell = CellRect(panel, i);
    const Vector2 at(static_cast<float>(cell.X), static_cast<float>(cell.Y));
    MenuItem& e = item[static_cast<size_t>(i)];
    if (current && MouseMgr::IsMouseInRect(p->ID, cell)) InterfaceRender::DrawRect(cell, 0.5f * alpha + 0.1f, 1);
    // At alpha 1 this is 0.1 when e.sel is 0 and 0.95 when it is 1, so the selected cell is marked
    // even before e.sel has risen.
    if (i == selected) InterfaceRender::DrawRect(cell, 0.85f * alpha * e.sel + 0.1f, 1);

    const float b = EntryBrightness(e.sel);
    const Color text(b, b, b, alpha);
    const CharSaveChar* s = Slot(i);
    // The texts can lag behind the list. A slot that exists but still has a single text takes this
    // branch, which keeps the indexing below inside e.str.
    if (!s || !s->exists || e.str.size() <= kNewGamePlus) {
      TextBuilder t = Utf(e.str.empty() ? std::string() : e.str[kName]);
      Text::DrawText(t, at + Vector2(140, 36), text, 0.55f, Text::ALIGN_CENTER);
      continue;
    }
    TextBuilder name = Utf(e.str[kName]), level = Utf(e.str[kLevel]), time = Utf(e.str[kTime]);
    Text::DrawText(name, at + Vector2(50, 24), text, 0.55f, Text::ALIGN_LEFT, 130.0f);
    Text::DrawText(level, at + Vector2(50, 48), text, 0.55f, Text::ALIGN_LEFT);
    Text::DrawText(time, at + Vector2(270, 48), text, 0.55f, Text::ALIGN_RIGHT);
    const int creed = s->p.GetCurrentCreedIdx();
    if (creed >= 0) InterfaceRender::DrawCreed(creed, at + Vector2(265, 24), 0.45f, alpha);
    const bool newGamePlus = !e.str[kNewGamePlus].empty();
    if (s->challengeMode && Text::State().texture) {
      // The mark is 128 * 0.25 = 32 pixels wide around x 232, so it reaches 248, while the
      // new-game-plus text ends at 245. The two overlap, hence the half alpha, and the text is
      // drawn afterwards to lie on top.
      const float a = newGamePlus ? 0.5f * alpha : alpha;
      SpriteTools::State().sprite->Draw(Text::State().texture, at + Vector2(232, 24), &kChallengeCell,
                                        Color(1.0f, 1.0f, 1.0f, a), 0,
                                        Vector2(kChallengeCell.Width / 2.0f, kChallengeCell.Height / 2.0f),
                                        Vector2(0.25f, 0.25f), SpriteEffects_None, 0);
    }
    if (newGamePlus) {
      TextBuilder mark = Utf(e.str[kNewGamePlus]);
      Text::DrawText(mark, at + Vector2(245, 24), Color(1.0f, 1.0f, 0.0f, alpha), 0.55f, Text::ALIGN_RIGHT);
    }
  }
}

// Places each character by moving the global camera rather than the character. The zoom is
// corrected a little on each call, and no portrait is drawn until the first cell's error is below
// a quarter of a pixel.
void CharListLevel::DrawPortraits(Vector2 panel) {
  const float oldZoom = ScrollManager::State().zoom;
  const Vector2 oldScroll = ScrollManager::State().scroll;
  const Vector2 half = ScrollManager::State().halfScreenSize;
  if (!scrollAdjustSet) {
    // Plane 0's scale goes as 1 / (0 - zoom): the zoom that draws it at
    // 1 / 1.5, from the scale at the current zoom.
    const float s = ScrollManager::GetSize(0);
    // The scale is inversely proportional to the zoom: a zoom of -2 that draws at 0.5 becomes -2 *
    // 0.5 * 2.1 = -2.1, which draws at 1 / 2.1. MENU_ZOOM is the start when the current zoom or
    // scale cannot be used for this.
    scrollAdjust = oldZoom < -ScrollManager::NEAR_PLANE && s > 0 ? oldZoom * s * kPortraitSpread : ScrollManager::MENU_ZOOM;
    scrollAdjustSet = true;
  }
  ScrollManager::State().zoom = scrollAdjust;
  bool show = false;
  for (int i = 0; i < TOTAL_SLOTS; ++i) {
    const Rectangle cell = CellRect(panel, i);
    const Vector2 feet = Vector2(static_cast<float>(cell.X), static_cast<float>(cell.Y)) + kPortraitFeet;
    // The offset from the screen centre is enlarged by the same factor the portrait scale shrinks
    // it. Feet 100 pixels left of centre need a scroll of 210, which at 1 / 2.1 is 100 again.
    ScrollManager::State().scroll = (feet - half) * -kPortraitSpread;
    ScrollManager::UpdateCannedValues();
    const Vector2 origin = ScrollManager::GetScreenLoc(Vector2(), 0);
    // One cell is enough, as all share the zoom, and it is measured even if slot 0 is empty.
    if (i == 0) {
      // Move the zoom toward where the origin lands on the cell's point.
      const float err = origin.X - feet.X;
      // Left of centre, an origin too far right means the scale is too small, so the zoom must
      // rise toward 0; right of centre the sign flips. An error of 10 pixels moves it by 0.1,
      // which takes effect on the next call.
      scrollAdjust += 0.01f * (feet.X < half.X ? err : -err);
      show = std::fabs(err) < 0.25f;
      // A break rather than a return, so that the camera is still restored below.
      if (!show) break;
    }
    CharSaveChar* s = Slot(i);
    if (!s || !s->exists) continue;
    {
      Batch batch;
      s->c.draw.Draw(origin, false);
    }
    if (s->deadForever) {
      Batch batch;
      InterfaceRender::DrawIcon(InterfaceRender::ICON_BESTIARY, Vector2(static_cast<float>(cell.X + 30), static_cast<float>(cell.Y + 34)),
                                0.8f, 1.0f);
    }
  }
  portraitsShown = show;
  // The scroll and zoom are shared with everything else that draws, so they go back before
  // leaving, followed by the values derived from them.
  ScrollManager::State().zoom = oldZoom;
  ScrollManager::State().scroll = oldScroll;
  ScrollManager::UpdateCannedValues();
}

// --- the delete confirmations ---------------------------------------------------

namespace {

// The yes/no box of both confirmations: a style-4 box 350 wide centred on
// the destination, its title, the info lines, and yes and no at the thirds
// of its width with their mouse boxes.
void DrawConfirmBox(MenuLevel& level, Player* p, float alpha, float scale, const Rectangle& dest, int titleId,
                    int infoId, float height, float buttonsY) {
  if (!p || !SpriteTools::State().sprite) return;
  const float w = 350 * scale, h = height * scale;
  const Vector2 tl(std::floor(dest.X + (dest.Width - w) / 2), std::floor(dest.Y + (dest.Height - h) / 2));
  Batch batch;
  InterfaceRender::DrawRect(Rectangle(static_cast<int>(tl.X), static_cast<int>(tl.Y), static_cast<int>(w),
                                      static_cast<int>(h)),
                            alpha, 4);
  const float cx = tl.X + w / 2;
  TextBuilder title = Text::FromUtf8(LocStrings::GetLocStr(titleId));
  Text::DrawText(title, Vector2(cx, tl.Y + 30 * scale), Color(1.0f, 1.0f, 1.0f, alpha), 0.55f * scale,
                 Text::ALIGN_CENTER);
  std::vector<TextBuilder> lines = WordWrap::Wrap(Text::FromUtf8(LocStrings::GetLocStr(infoId)), 32);
  // Lines stand at 70, 94, 118 and so on below the top, times `scale`. The box keeps the height it
  // was given, however many lines there are.
  for (size_t i = 0; i < lines.size(); ++i) {
    TextBuilder& line = lines[i];
    Text::DrawText(line, Vector2(cx, tl.Y + (70 + 24 * static_cast<float>(i)) * scale), Color(1.0f, 0.8f, 0.8f, alpha),
                   0.55f * scale, Text::ALIGN_CENTER);
  }
  // The same function serves both confirmations, so comparing addresses tells whether the one
  // being drawn is current. The index is tested first because curLev can be negative.
  const bool current = p->menuMgr.curLev >= 0 && &p->menuMgr.Level(p->menuMgr.curLev) == &level;
  for (size_t i = 0; i < level.item.size() && i < 2; ++i) {
    MenuItem& e = level.item[i];
    // At scale 1 the centres lie about 117 and 233 pixels in, and the 80-pixel boxes leave a gap
    // between them.
    const Vector2 at(tl.X + w * static_cast<float>(i + 1) / 3, tl.Y + buttonsY * scale);
    const Rectangle box(static_cast<int>(at.X - 40 * scale), static_cast<int>(at.Y - 19 * scale),
                        static_cast<int>(80 * scale), static_cast<int>(38 * scale));
    if (current && p->menuMgr.transMode == MenuMgr::TRANS_NONE && MouseMgr::IsMouseInRect(p->ID, box)) {
      // Hovering alone selects here, unlike in the list, so a click accepts the answer under the
      // mouse.
      level.selected = static_cast<int>(i);
      if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
    }
    if (e.sel > 0) InterfaceRender::DrawRect(box, e.sel * alpha, 1);
    const float b = EntryBrightness(e.sel);
    TextBuilder t = Text::FromUtf8(e.str.empty() ? std::string() : e.str[0]);
    Text::DrawText(t, at - Vector2(0, 12 * scale), Color(b, b, b, alpha), 0.55f * scale, Text::ALIGN_CENTER);
  }
}

// Yes and no, side by side.
void InitConfirm(MenuLevel& level) {
  level.horizontalButtons = true;
  level.hijackDraw = true;
  level.showParent = MenuMgr::LEVEL_CHAR_LIST_LEVEL;
  level.item.clear();
  // Entry 0 is yes and entry 1 is no. Both Select methods test for index 0, and ConfirmTexts
  // relies on the two entries being there.
  level.item.emplace_back(0, std::string());
  level.item.emplace_back(1, std::string());
}

// The button texts in the language of the moment.
void ConfirmTexts(MenuLevel& level) {
  level.item[0].str.assign(1, LocStrings::GetLocStr(LocStrings::STR_YES));
  level.item[1].str.assign(1, LocStrings::GetLocStr(LocStrings::STR_NO));
}

void BackToList(Player* p) {
  if (p) p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_CHAR_LIST_LEVEL);
}

}  // namespace

DeleteCharYouSure::DeleteCharYouSure() { InitConfirm(*this); }

// Yes only leads on to the second question; nothing is deleted yet.
void DeleteCharYouSure::Select(Player* p, int) {
  if (!p) return;
  if (selected == 0) p->menuMgr.DoLevelTrans(MenuMgr::LEVEL_REALLY_DELETE_CHAR_YOU_SURE);
  else BackToList(p);
}

void DeleteCharYouSure::Cancel(Player* p, int) { BackToList(p); }

void DeleteCharYouSure::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  ConfirmTexts(*this);
  DrawConfirmBox(*this, p, alpha, scale, dest, LocStrings::STR_DELETE_CHARACTER, LocStrings::STR_WHAT_IS_LOST, 174, 136);
}

ReallyDeleteCharYouSure::ReallyDeleteCharYouSure() { InitConfirm(*this); }

void ReallyDeleteCharYouSure::Select(Player* p, int) {
  if (!p) return;
  if (selected == 0) {
    auto& list = p->menuMgr.LevelAs<CharListLevel>(MenuMgr::LEVEL_CHAR_LIST_LEVEL);
    const int slot = list.selected;
    // Checked again at the moment of deletion. A true result also means that the list exists,
    // which the ClearSlot call below depends on.
    if (CharListLevel::CanDelete(slot)) {
      StorageJobMgr::AddJob(StorageJob::JOB_WRITE_DELETE_CHAR, p->ID, slot);
      // Shown empty at once, before the worker removes the file.
      Loaded::State().charSaveList->ClearSlot(slot);
      // Must follow ClearSlot, or the old name would be copied again. If the queued job already
      // keeps the list from being ready, Init marks the texts stale and Update rebuilds them
      // afterwards.
      list.Init(p);
    }
  }
  BackToList(p);
}

void ReallyDeleteCharYouSure::Cancel(Player* p, int) { BackToList(p); }

void ReallyDeleteCharYouSure::SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) {
  ConfirmTexts(*this);
  DrawConfirmBox(*this, p, alpha, scale, dest, LocStrings::STR_REALLY_DELETE, LocStrings::STR_FOREVER_VANQUISH, 168,
                 132);
}
