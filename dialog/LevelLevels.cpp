/*
 * Lets a player buy character levels and spend pearls in the skill tree. The level box previews
 * the chosen level in the player's compareStats and, on Yes, leaves the number of levels on the
 * player. The tree level moves a selection over the nodes and opens the confirmation box, which
 * then changes the unlock count of whatever node the tree has selected. That selection must
 * therefore stay put while the box is up. The tree picture is rendered into a target by Prepare,
 * and SelectedDraw places it on screen with the panels around it and reads the mouse.
 */
#include "dialog/LevelLevels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "audio/Sound.h"
#include "base/Loaded.h"
#include "base/Locale.h"
#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "base/Trig.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "content/SkillTree.h"
#include "dialog/DialogMenuMgr.h"
#include "dialog/SkillTreeView.h"
#include "hud/HUD.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "map/PickupMgr.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "player/InvPicker.h"
#include "player/LevelMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"

namespace {

constexpr float kLevelUpFlash = 5.0f;
// The description's line pitch and visible height at scale 1. Eight lines take 224 and fit; nine
// take 252 and can scroll by 2.
constexpr float kDescLine = 28;
constexpr float kDescView = 250;
// Updating and drawing must wrap at the same width, or the scroll limit would not match the lines
// shown.
constexpr int kDescWrap = 26;
// How far a refund dropped for want of room lies above the feet.
constexpr float kDropHeight = 40;

Color Grey(float g, float a) { return Color(g, g, g, a); }

Rectangle Rect(float x, float y, float w, float h) {
  return Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

// The buffer is static so that its storage is reused from call to call, which means two threads
// must not draw through this at once.
void Say(const std::string& s, Vector2 at, Color c, float size, int align, const Player* p) {
  static TextBuilder text;
  Text::FromUtf8(s, text);
  Text::DrawText(text, at, c, size, align, p, Text::REPLACE_ICONS_MENU);
}

// Null for an index outside the tree, including an empty tree. A node's ID doubles as its index
// here: callers store IDs in selItem and look them up through this.
const SkillNode* Node(int i) {
  return i >= 0 && static_cast<size_t>(i) < SkillTree::State().nodes.size()
             ? &SkillTree::State().nodes[static_cast<size_t>(i)]
             : nullptr;
}

// Reads as 0 outside the table, so callers may pass an unchecked index. Writing to the table needs
// its own check.
int UnlockCount(const PlayerStats& s, int node) {
  return node >= 0 && node < PlayerStats::MAX_TREE_UNLOCKS ? s.treeUnlocks[static_cast<size_t>(node)] : 0;
}

// Starting classes are listed by node apart from the unlock counts, so a node can be owned while
// its count is 0.
bool IsStartingClass(const PlayerStats& s, int node) {
  return std::find(s.classUnlocks.begin(), s.classUnlocks.end(), node) != s.classUnlocks.end();
}

// Null while no catalogue is loaded; callers then leave the icon out.
const LootDef* PearlDef(const char* id) {
  return Loaded::State().lootCatalog ? Loaded::State().lootCatalog->FindLoot(id) : nullptr;
}

// Call after the stats were updated, so that the bars fill to the new maxima.
void Refill(Player& p) {
  Character* c = CharMgr::GetPlayerCharacter(&p);
  if (!c) return;
  c->hp = c->stats.GetMaxHP();
  c->mp = c->stats.GetMaxMP();
  c->stamina = c->stats.GetMaxSP();
}

// The selected node's texts in the current language.
const std::string& Lang(const std::array<std::string, 7>& texts) {
  // A language outside 0 to 6 falls back to the first text.
  const int l = Locale::State().language;
  return texts[static_cast<size_t>(l >= 0 && l < 7 ? l : 0)];
}

const std::string& TitleOf(const SkillNode& n) { return n.titleStr.empty() ? Lang(n.title) : n.titleStr; }

// The base description (white) and the description (light green), wrapped.
std::vector<std::pair<TextBuilder, Color>> DescLines(const SkillNode& n) {
  std::vector<std::pair<TextBuilder, Color>> lines;
  // Both texts get the node's value filled in before wrapping, because the number changes the line
  // lengths.
  const std::string base = SkillNode::ReplaceTextWithVal(Lang(n.baseDesc), n.value);
  const std::string desc = SkillNode::ReplaceTextWithVal(Lang(n.desc), n.value);
  for (TextBuilder& l : WordWrap::Wrap(Text::FromUtf8(base), kDescWrap)) lines.emplace_back(l, Grey(1, 1));
  for (TextBuilder& l : WordWrap::Wrap(Text::FromUtf8(desc), kDescWrap))
    lines.emplace_back(l, Color(0.7f, 1.0f, 0.7f, 1.0f));
  return lines;
}

MenuSkillTree& Tree(Player& p) { return p.dialog.menuMgr.LevelAs<MenuSkillTree>(DialogMenuMgr::LEVEL_SKILL_TREE); }

}  // namespace

// --- buying levels ---------------------------------------------------------------------

LevelUpYouSure::LevelUpYouSure() : ServiceLevel(-1, true) {
  horizontalButtons = true;
  hijackDraw = true;
}

// Without a player the box shows the cost from level 1 and offers no purchase.
void LevelUpYouSure::Init(Player* p) {
  InitReturn(-1);
  levelCount = 1;
  const int level = p ? p->stats.level : 1;
  veskCost = LevelMgr::GetLevelVeskDifference(level, level + 1);
  item.clear();
  canLevel = p && p->vesk >= veskCost;
  if (!canLevel) {
    title = LocStrings::GetLocString(267);
    // The refusal has a single entry at position 0, where Yes would otherwise stand. Select
    // therefore compares the entry's idx, not its position.
    item.emplace_back(ITEM_NO, LocStrings::GetLocString(272));
  } else {
    title = LocStrings::GetLocString(269) + " ";
    item.emplace_back(ITEM_YES, LocStrings::GetLocString(LocStrings::STR_YES));
    item.emplace_back(ITEM_NO, LocStrings::GetLocString(LocStrings::STR_NO));
  }
  selected = 0;
  if (p) UpdatePreview(*p);
}

// Tries one level more than now chosen. At level 10 with 1 chosen the target is 12, and the step
// is refused if 12 exceeds the maximum or the Vesk does not reach that far. On refusal count and
// cost stay as they were.
bool LevelUpYouSure::Raise(const Player& p) {
  const int target = p.stats.level + levelCount + 1;
  if (target > MAX_CHAR_LEVEL || LevelMgr::GetReachableLevel(p.stats.level, target, p.vesk) < target) return false;
  ++levelCount;
  // The cost is taken afresh for the whole span from the present level, not added up step by step.
  veskCost = LevelMgr::GetLevelVeskDifference(p.stats.level, p.stats.level + levelCount);
  return true;
}

bool LevelUpYouSure::Lower(const Player& p) {
  // At least one level stays chosen.
  if (levelCount <= 1) return false;
  --levelCount;
  veskCost = LevelMgr::GetLevelVeskDifference(p.stats.level, p.stats.level + levelCount);
  return true;
}

int LevelUpYouSure::PreviewLevel(const Player& p) const {
  const int level = p.stats.level;
  if (!canLevel) return level;
  // Limited by the Vesk held now, so the preview drops back if the Vesk shrinks after the count
  // was chosen.
  return LevelMgr::GetReachableLevel(level, std::min(level + levelCount, MAX_CHAR_LEVEL), p.vesk);
}

// Starts from the real stats each time so that previews do not build on one another. The level
// goes in before UpdateStats, which works out the values that follow from it.
void LevelUpYouSure::UpdatePreview(Player& p) const {
  p.compareStats.InitFrom(p.stats);
  p.compareStats.level = PreviewLevel(p);
  p.compareStats.UpdateStats();
}

// Any answer leads back to the icon menu. This method takes no Vesk and raises no level itself; it
// hands the count over in levelupCount.
void LevelUpYouSure::Select(Player* p) {
  if (!p) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  // The cost is compared with the Vesk again because it may have fallen since the box opened.
  const bool yes = canLevel && selected >= 0 && selected < static_cast<int>(item.size()) &&
                   item[static_cast<size_t>(selected)].idx == ITEM_YES && veskCost <= p->vesk;
  // If the change of level is refused, nothing is bought, so one Yes cannot count twice.
  if (!m.DoLevelTrans(DialogMenuMgr::LEVEL_ICON_MAIN) || !yes) return;
  p->levelupCount = levelCount;
  p->levelupFrame = kLevelUpFlash;
  Sound::PlaySnd("level");
}

void LevelUpYouSure::Cancel(Player* p) {
  if (p) p->dialog.menuMgr.DoLevelTrans(DialogMenuMgr::LEVEL_ICON_MAIN);
}

void LevelUpYouSure::SelectedUpdate(Player* p, float) {
  if (!p) return;
  // The Vesk can change while the box is up (a death empties it).
  UpdatePreview(*p);
  // The preview above keeps running during transitions; the keys do not.
  if (p->dialog.menuMgr.transMode != DialogMenuMgr::TRANS_NONE) return;
  auto step = [&](bool changed, int arrow) {
    if (!changed) {
      Sound::PlayCancel();
      return;
    }
    Sound::PlaySelect();
    p->draw.ClickQuantity(arrow);
  };
  if (p->keyYToggle) step(Lower(*p), 0);
  if (p->keyXInfo) step(Raise(*p), 1);
  // Repeated so that a changed count shows in the same frame.
  UpdatePreview(*p);
}

void LevelUpYouSure::SelectedDraw(float scale, float a, float, Player* p) {
  if (!p) return;
  const Vector2 s = ScrollManager::State().screenSize;
  Rectangle box = Rect(s.X / 2 - 240 * scale, s.Y / 2 - 100 * scale, 480 * scale, 200 * scale);
  // Moves the centred box to suit the player's view in co-op. Everything below is placed from the
  // adjusted box.
  box = DialogMenuMgr::CoopAdjustRect(box, p);
  InterfaceRender::DrawRect(box, a);
  const float cx = static_cast<float>(box.Center().X), top = static_cast<float>(box.Y);
  static TextBuilder text;
  if (canLevel) {
    // The title, then the count picker on the target level, then "?".
    const std::string target = std::to_string(p->stats.level + levelCount);
    // Digits beyond the first widen the picker by 10 each: target 9 gives a width of 100, target
    // 25 gives 110 and target 100 gives 120, before scaling.
    const float digits = static_cast<float>(target.size() - 1);
    Text::FromUtf8(title, text);
    const float titleW = Text::GetStringSpace(text, 0.55f * scale, p, Text::REPLACE_ICONS_MENU);
    const float pickerW = (100 + 10 * digits) * scale;
    const float qW = 12 * scale;
    // Title, picker and question mark are centred as one row, so the start depends on their summed
    // widths.
    float x = cx - (titleW + pickerW + qW) / 2;
    const float y = top + 32 * scale;
    Text::DrawText(text, Vector2(x, y), Grey(1, a), 0.55f * scale, Text::ALIGN_LEFT, p, Text::REPLACE_ICONS_MENU);
    x += titleW + 16 * scale;
    InterfaceRender::DrawQuantityBox(p, false, Vector2(x, y + 4 * scale), scale, a);
    Say(target, Vector2(x + (34 + 5 * digits) * scale, y), Grey(1, a), 0.55f * scale, Text::ALIGN_CENTER, p);
    InterfaceRender::DrawQuantityBox(p, true, Vector2(x + (68 + 10 * digits) * scale, y + 4 * scale), scale, a);
    Say(q, Vector2(x + pickerW, y), Grey(1, a), 0.55f * scale, Text::ALIGN_LEFT, p);
  } else {
    Say(title, Vector2(cx, top + 40 * scale), Grey(1, a), 0.55f * scale, Text::ALIGN_CENTER, p);
  }
  // The cost panel.
  const Rectangle panel = Rect(cx - 80 * scale, top + 64 * scale, 160 * scale, 48 * scale);
  InterfaceRender::DrawRect(panel, a * 0.8f, 1);
  const float py = static_cast<float>(panel.Center().Y);
  InterfaceRender::DrawVeskIcon(Vector2(static_cast<float>(panel.X) + 28 * scale, py), 0.6f * scale, a);
  // Red marks a cost above the Vesk held, the same comparison Select makes.
  const bool covered = veskCost <= p->vesk;
  Say(std::to_string(veskCost), Vector2(static_cast<float>(panel.Right()) - 16 * scale, py),
      covered ? Color(0.9f, 0.9f, 0.9f, a) : Color(0.9f, 0.0f, 0.0f, a), 0.55f * scale, Text::ALIGN_RIGHT, p);
  DrawBoxItems(p, box, static_cast<float>(box.Height) - 50 * scale, scale, a);

  // The statistics at the chosen level beside the box, smaller where a
  // shared screen leaves too little room left of it.
  const float halfLeft = PlayerMgr::HasCoopPlayer() && box.X >= ScrollManager::State().totalScreenSize.X / 2
                             ? ScrollManager::State().totalScreenSize.X / 2
                             : 0.0f;
  const float room = static_cast<float>(box.X) - halfLeft - 8 * scale;
  // The panel and its gap of 12 shrink together until they fit the room. With no room at all the
  // panel is left out.
  const float ps = std::min(scale, room / (PlayerStats::PANEL_WIDTH + 12));
  if (ps <= 0) return;
  const Rectangle stats = Rect(static_cast<float>(box.X) - (PlayerStats::PANEL_WIDTH + 12) * ps,
                               static_cast<float>(box.Center().Y) - PlayerStats::PANEL_HEIGHT / 2 * ps,
                               PlayerStats::PANEL_WIDTH * ps, PlayerStats::PANEL_HEIGHT * ps);
  // The panel is drawn with the player's own alpha field, so it is lowered to the box's fade for
  // this call and put back afterwards.
  const float keep = p->stats.alpha;
  p->stats.alpha = std::min(keep, a);
  p->stats.DrawLevelUp(*p, stats, ps, -1);
  p->stats.alpha = keep;
}

// --- the skill tree ----------------------------------------------------------------------

MenuSkillTree::MenuSkillTree() : ServiceLevel(-1, false) {
  hijackUpdate = true;
  hijackDraw = true;
}

MenuSkillTree::~MenuSkillTree() = default;

// Zoom and its goal are set alike so the tree opens without a zoom movement. The scroll is kept,
// and a trail runs from there to the start node.
void MenuSkillTree::Init(Player* p) {
  InitReturn(-1);
  item.clear();
  zoomMode = 0;
  goalZoom = ZOOM_NEAR;
  descScroll = 0;
  needsUnlockRefresh = true;
  selItem = SkillTree::START_NODE;
  if (!p) return;
  p->compareStats.CopyFrom(p->stats);
  p->skillTreeDraw.zoom = ZOOM_NEAR;
  if (const SkillNode* n = Node(selItem)) p->skillTreeDraw.MakeTrail(p->skillTreeDraw.scroll, n->loc);
}

void MenuSkillTree::Cancel(Player* p) {
  if (!p) return;
  Sound::PlayCancel();
  p->dialog.menuMgr.DoLevelTrans(DialogMenuMgr::LEVEL_ICON_MAIN);
}

// Caches for each node whether it may be unlocked. The answers depend on the player's unlocks, so
// needsUnlockRefresh has to be set whenever those change.
void MenuSkillTree::UpdateCanUnlocks(const Player* p) {
  needsUnlockRefresh = false;
  nodeCanUnlock.assign(SkillTree::State().nodes.size(), 0);
  if (!p) return;
  const PlayerStats& s = p->stats;
  // Worked out once for the whole tree, as it is the same for each node.
  const bool any = std::any_of(s.treeUnlocks.begin(), s.treeUnlocks.end(), [](int n) { return n > 0; });
  for (size_t i = 0; i < nodeCanUnlock.size(); ++i)
    nodeCanUnlock[i] = SkillTree::GetCanUnlock(static_cast<int>(i), s, any) ? 1 : 0;
}

bool MenuSkillTree::CanUnlock(int node) const {
  // False for a node beyond the cached list, which can be shorter than the tree until the next
  // refresh.
  return node >= 0 && static_cast<size_t>(node) < nodeCanUnlock.size() && nodeCanUnlock[static_cast<size_t>(node)];
}

// Scroll and zoom cover a share of the remaining distance each frame, so they slow down as they
// arrive. The share is capped at 1: a frame of 0.2 s would give the zoom a share of 2 and throw it
// past its goal. The confirmation box calls this too, to keep the tree moving behind it.
void MenuSkillTree::UpdateView(Player* p, float frameTime) {
  if (!p) return;
  SkillTreeDraw& v = p->skillTreeDraw;
  v.Update(frameTime);
  if (const SkillNode* n = Node(selItem)) v.scroll += (n->loc - v.scroll) * std::min(1.0f, frameTime);
  v.zoom += (goalZoom - v.zoom) * std::min(1.0f, 10 * frameTime);
  rotation += frameTime;
}

// Returns the best node within one radian of the direction, or -1 for no direction or no
// candidate. Nodes with a negative image are passed over.
int MenuSkillTree::FindNeighbour(Vector2 dir) const {
  const SkillNode* from = Node(selItem);
  if (!from || dir == Vector2()) return -1;
  // The direction's angle in the sense of Trig::GetAngle: x mirrored, y up.
  const float want = std::atan2(dir.Y, -dir.X);
  int best = -1;
  float bestScore = 0;
  for (const SkillNode& n : SkillTree::State().nodes) {
    if (n.ID == selItem || n.img < 0) continue;
    float diff = Trig::GetAngle(from->loc, n.loc) - want;
    // Brings the difference into the range from -pi to pi. Right gives a wanted angle of pi; a
    // node at -3.1 differs by -6.24, which becomes 0.04 and is rightly seen as straight ahead.
    diff = std::remainder(diff, 2 * std::numbers::pi_v<float>);
    if (!(diff > -1 && diff < 1)) continue;
    // Being half a radian off costs as much as 200 units of distance: a node straight ahead at 300
    // beats one at 150 that is 0.5 off, which scores 350.
    const float score = std::abs(diff) * 400 + Trig::GetDist(from->loc, n.loc);
    if (best < 0 || score < bestScore) {
      best = n.ID;
      bestScore = score;
    }
  }
  return best;
}

// Checks whether the selected node can be bought and asks for confirmation; the pearls are spent
// in AcceptLevel::Apply.
void MenuSkillTree::TryUnlock(Player* p) {
  const SkillNode* n = Node(selItem);
  if (!p || !n) return;
  const PlayerStats& s = p->stats;
  // Too few pearls or a full node gives the refusal sound. A starting class or a node out of reach
  // is ignored silently below.
  if (p->playerInv.GetBlackPearlCount() < n->cost || UnlockCount(s, selItem) >= n->max) {
    Sound::PlayCancel();
    return;
  }
  if (IsStartingClass(s, selItem) || !CanUnlock(selItem)) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  if (!m.DoLevelTrans(DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP)) return;
  // The price is handed over now, while the node is read from the tree again at Yes.
  m.LevelAs<AcceptLevel>(DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP).Init(AcceptLevel::TYPE_UNLOCK, n->cost);
  Sound::PlayAccept();
}

// Removal costs gray pearls, as many as the node cost in black ones. A node without an unlock, or
// too few gray pearls, does nothing.
void MenuSkillTree::TryRemove(Player* p) {
  const SkillNode* n = Node(selItem);
  if (!p || !n) return;
  const PlayerStats& s = p->stats;
  if (UnlockCount(s, selItem) <= 0 || p->playerInv.GetGrayPearlCount() < n->cost) return;
  // A class node under a higher node of its class stays.
  if (SkillNode::IsClassType(n->type) && n->type >= 0 && n->type < PlayerStats::TOTAL_ITEM_CLASSES &&
      s.itemClass[static_cast<size_t>(n->type)] > n->value) {
    Sound::PlayCancel();
    return;
  }
  DialogMenuMgr& m = p->dialog.menuMgr;
  if (!m.DoLevelTrans(DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP)) return;
  m.LevelAs<AcceptLevel>(DialogMenuMgr::LEVEL_ACCEPT_LEVEL_UP).Init(AcceptLevel::TYPE_REMOVE, n->cost);
  Sound::PlayAccept();
}

void MenuSkillTree::SelectedUpdate(Player* p, float frameTime) {
  if (!p) return;
  // The size test also catches a tree whose nodes were loaded or replaced since the last refresh.
  if (needsUnlockRefresh || nodeCanUnlock.size() != SkillTree::State().nodes.size()) UpdateCanUnlocks(p);
  UpdateView(p, frameTime);
  p->stats.alpha = alpha;
  // The statistics as they would be with the selected node one step higher.
  p->compareStats.InitFrom(p->stats);
  // The preview starts from fresh stats each frame, so this step does not pile up. A node already
  // at its maximum shows the present values.
  if (const SkillNode* n = Node(selItem);
      n && selItem < PlayerStats::MAX_TREE_UNLOCKS && UnlockCount(p->stats, selItem) < n->max)
    ++p->compareStats.treeUnlocks[static_cast<size_t>(selItem)];
  p->compareStats.UpdateStats();

  const bool coop = PlayerMgr::HasCoopPlayer();
  if (coop && p->keyCatRight) coopInfoMode = !coopInfoMode;
  const float goal = coopInfoMode ? 1.0f : 0.0f;
  // A steady change of at most 10 per second, so the switch between the panels takes a tenth of a
  // second. The clamp lands exactly on the goal.
  coopInfoAlpha += std::clamp(goal - coopInfoAlpha, -10 * frameTime, 10 * frameTime);

  // The description scrolls with the right stick.
  if (const SkillNode* n = Node(selItem)) {
    const size_t lines = DescLines(*n).size();
    // Never below 0, so a short description cannot scroll and the clamp below has ordered bounds.
    const float most = std::max(0.0f, static_cast<float>(lines) * kDescLine - kDescView);
    descScroll = std::clamp(descScroll + p->keyRAnalog.Y * frameTime * 100, 0.0f, most);
  }

  DialogMenuMgr& m = p->dialog.menuMgr;
  // View, preview and description keep going during a transition; selecting and buying wait until
  // it is over.
  if (m.transMode != DialogMenuMgr::TRANS_NONE) return;
  Vector2 dir = p->keyLAnalog;
  // The stick moves the selection only when keyHoldLAnalog is set. Otherwise the four direction
  // keys build the direction, with up as positive Y, and opposite keys cancel out.
  if (p->keyHoldLAnalog == Vector2()) {
    dir = Vector2();
    if (p->keyLeft) dir.X -= 1;
    if (p->keyRight) dir.X += 1;
    if (p->keyUp) dir.Y += 1;
    if (p->keyDown) dir.Y -= 1;
  }
  // With no direction pressed this finds nothing. A hit also means the current node exists, so
  // both lookups below are good.
  if (const int next = FindNeighbour(dir); next >= 0) {
    p->skillTreeDraw.MakeTrail(Node(selItem)->loc, Node(next)->loc);
    selItem = next;
    descScroll = 0;
    Sound::PlaySelect();
  }
  if (p->keyXInfo) {
    zoomMode = 1 - zoomMode;
    goalZoom = zoomMode ? ZOOM_FAR : ZOOM_NEAR;
    Sound::PlaySelect();
  }
  // One action per frame, in this order, so accept wins over remove and cancel.
  if (p->keyAccept)
    TryUnlock(p);
  else if (p->keyYToggle)
    TryRemove(p);
  else if (p->keyBCancel)
    Cancel(p);
}

// Renders the tree into its own target, made at first need. It has to run before SelectedDraw,
// which shows no picture while there is no target.
void MenuSkillTree::Prepare(GraphicsDevice* device, Player* p) {
  if (!device || !p) return;
  MenuSkillTree& t = Tree(*p);
  if (t.needsUnlockRefresh || t.nodeCanUnlock.size() != SkillTree::State().nodes.size()) t.UpdateCanUnlocks(p);
  if (!t.rTarg) t.rTarg = std::make_unique<RenderTarget2D>(device, TARGET_W, TARGET_H);
  SpriteBatch* batch = SpriteTools::State().sprite;
  const bool batchOpen = batch && batch->InBegin();
  // An open batch is ended while the old target is still set, so that its sprites do not land in
  // the tree's picture.
  if (batchOpen) SpriteTools::End();
  RenderTarget2D* before = device->GetRenderTarget();
  device->SetRenderTarget(t.rTarg.get());
  // Cleared to transparent, so the panel drawn under the picture shows through where there is no
  // node.
  device->Clear(Color(0, 0, 0, 0));
  RenderTools::SetSpriteMatrix(nullptr, device);
  SkillTreeView::Draw(p->skillTreeDraw, t.selItem, p->stats, p->playerInv.GetBlackPearlCount(), t.nodeCanUnlock);
  // The caller's target is put back, and the sprite matrix is set again after the switch, as it
  // was for the tree's target.
  device->SetRenderTarget(before);
  RenderTools::SetSpriteMatrix(nullptr, device);
}

void MenuSkillTree::DrawInfoPanel(Player* p, const Rectangle& panel, float scale, float a) {
  InterfaceRender::DrawRect(panel, a * 0.7f);
  const SkillNode* n = Node(selItem);
  if (!n) return;
  const float left = static_cast<float>(panel.X) + 20 * scale, cx = static_cast<float>(panel.Center().X);
  const float top = static_cast<float>(panel.Y);
  Say(TitleOf(*n), Vector2(cx, top + 24 * scale), Grey(1, a), 0.5f * scale, Text::ALIGN_CENTER, p);
  // Below the title: what it costs, or that it is owned.
  const bool owned = UnlockCount(p->stats, selItem) > 0 || IsStartingClass(p->stats, selItem);
  const float rowY = top + 56 * scale;
  if (owned) {
    TextBuilder t = InvPicker::Content().strs[InvPicker::STRING_OWNED];
    Text::DrawText(t, Vector2(cx, rowY), Color(0.7f, 1.0f, 0.7f, a), 0.45f * scale, Text::ALIGN_CENTER, p,
                   Text::REPLACE_ICONS_MENU);
  } else {
    if (const LootDef* d = PearlDef("black_pearl"))
      InterfaceRender::DrawItem(Vector2(cx - 24 * scale, rowY), d->img, 1, a, 0.3f * scale);
    const bool short_ = p->playerInv.GetBlackPearlCount() < n->cost;
    Say(std::to_string(n->cost), Vector2(cx + 8 * scale, rowY), short_ ? Color(1.0f, 0.2f, 0.2f, a) : Grey(1, a),
        0.5f * scale, Text::ALIGN_LEFT, p);
  }
  // The descriptions, scrolled, fading at the edges.
  std::vector<std::pair<TextBuilder, Color>> lines = DescLines(*n);
  const float viewTop = top + 90 * scale, viewBottom = viewTop + (kDescView + 60) * scale;
  for (size_t i = 0; i < lines.size(); ++i) {
    const float y = viewTop + (static_cast<float>(i) * kDescLine - descScroll) * scale;
    // A line is fully visible at the top edge and gone 18 above it; at the bottom it fades over
    // the last 18. Lines with no opacity left are skipped.
    const float edge = std::min(y - viewTop + 18 * scale, viewBottom - y) / (18 * scale);
    if (edge <= 0) continue;
    Text::DrawText(lines[i].first, Vector2(left, y), Color(lines[i].second, a * std::min(1.0f, edge)), 0.42f * scale,
                   Text::ALIGN_LEFT, p, Text::REPLACE_ICONS_MENU);
  }
  // The scroll bar.
  const float most = static_cast<float>(lines.size()) * kDescLine - kDescView;
  if (most > 0) {
    const Rectangle track = Rect(static_cast<float>(panel.Right()) - 12 * scale, viewTop, 4 * scale, 340 * scale);
    InterfaceRender::DrawBar(track, Color(0.3f, 0.3f, 0.3f, a));
    // The knob takes the visible share of the track. Fifteen lines are 420 high, so 250 of 420
    // gives a knob of about 202 on the track of 340.
    const float knobH = 340 * scale * kDescView / (kDescView + most);
    // The knob travels what is left of the track, so it touches the end exactly when descScroll
    // reaches its limit.
    const float knobY = viewTop + (340 * scale - knobH) * descScroll / most;
    InterfaceRender::DrawBar(Rect(static_cast<float>(track.X), knobY, 4 * scale, knobH), Color(0.9f, 0.9f, 0.9f, a));
  }
}

void MenuSkillTree::SelectedDraw(float scale, float a, float, Player* p) {
  if (!p) return;
  const Vector2 screen = ScrollManager::State().screenSize;
  const bool coop = PlayerMgr::HasCoopPlayer();
  // On a shared screen narrower than 1366 the whole level shrinks to 70 percent so both views have
  // room.
  const float s = coop && ScrollManager::State().totalScreenSize.X < 1366 ? scale * 0.7f : scale;
  const float w = TARGET_W * s, h = TARGET_H * s;
  // Alone, the picture sits right of the centre to make room for the two panels on its left.
  Rectangle pic = Rect(screen.X / 2 - w / 2 + (coop ? 0 : 136 * s), screen.Y / 2 - h / 2 - 20 * s, w, h);
  if (coop) {
    pic = DialogMenuMgr::CoopAdjustRect(pic, p);
    // At full size the bracket is 0 and the shift is 130. A shrunken picture is narrower, so it is
    // shifted less.
    pic.X += static_cast<int>(130 - 0.4f * (TARGET_W * scale - w));
  }
  InterfaceRender::DrawRect(Rect(pic.X - 6 * s, pic.Y - 6 * s, w + 12 * s, h + 12 * s), a, 1);
  if (rTarg && SpriteTools::State().sprite)
    SpriteTools::State().sprite->Draw(rTarg.get(), pic, Color(1.0f, 1.0f, 1.0f, a));

  // The info panel left of the picture; the statistics panel takes the same
  // place in co-op and sits beyond it otherwise.
  const Rectangle info = Rect(pic.X - 272 * s, static_cast<float>(pic.Y), 260 * s, 424 * s);
  // In co-op both panels share one place, so this one fades in by coopInfoAlpha while the
  // statistics below fade out by the rest.
  const float infoA = coop ? a * coopInfoAlpha : a;
  if (infoA > 0) DrawInfoPanel(p, info, s, infoA);
  // The statistics hang to the left of this anchor: of the picture in co-op, of the info panel
  // otherwise.
  const Rectangle statsAnchor = coop ? Rect(static_cast<float>(pic.X), static_cast<float>(pic.Y), w, h)
                                     : Rect(static_cast<float>(info.X), static_cast<float>(pic.Y), w, h);
  if (!coop || coopInfoAlpha < 1) {
    const float keep = p->stats.alpha;
    // A temporary change for this one draw; the fade must not stay in the player's stats.
    p->stats.alpha = keep * (coop ? 1 - coopInfoAlpha : 1);
    p->stats.DrawLevelUp(
        *p,
        Rect(static_cast<float>(statsAnchor.X) - (PlayerStats::PANEL_WIDTH + 12) * s, static_cast<float>(statsAnchor.Y),
             PlayerStats::PANEL_WIDTH * s, PlayerStats::PANEL_HEIGHT * s),
        s, -1);
    p->stats.alpha = keep;
  }
  if (coop) {
    const TextBuilder& prompt =
        InvPicker::Content().strs[coopInfoMode ? InvPicker::STRING_R1_STATS : InvPicker::STRING_R1_INFO];
    TextBuilder t = prompt;
    Text::DrawText(t, Vector2(static_cast<float>(info.Center().X), static_cast<float>(info.Y) - 20 * s), Grey(1, a),
                   0.45f * s, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }

  // The pearls held, at the picture's top right.
  const float px = static_cast<float>(pic.Right()) - 24 * s, py = static_cast<float>(pic.Y) + 24 * s;
  const int counts[2] = {p->playerInv.GetGrayPearlCount(), p->playerInv.GetBlackPearlCount()};
  const char* ids[2] = {"gray_pearl", "black_pearl"};
  for (int i = 0; i < 2; ++i) {
    // Gray pearls stand 90 to the left of the black ones, which end at the corner.
    const float x = px - static_cast<float>(1 - i) * 90 * s;
    if (const LootDef* d = PearlDef(ids[i]))
      InterfaceRender::DrawItem(Vector2(x - 40 * s, py), d->img, 1, a, 0.28f * s);
    Say("x" + std::to_string(counts[i]), Vector2(x, py), Grey(1, a), 0.45f * s, Text::ALIGN_RIGHT, p);
  }

  // The zoom button at the top left, with the X glyph on a pad.
  const Rectangle zoom = Rect(static_cast<float>(pic.X) + 6 * s, static_cast<float>(pic.Y) + 6 * s, 70 * s, 44 * s);
  InterfaceRender::DrawRect(zoom, a * 0.8f, 1);
  Say(zoomMode ? "+" : "-", Vector2(static_cast<float>(zoom.Center().X), static_cast<float>(zoom.Center().Y)),
      Grey(1, a), 0.6f * s, Text::ALIGN_CENTER, p);
  if (!InputMgr::IsMouseKeyboardActive(p->ID)) {
    TextBuilder x = InterfaceRender::CHAR_X;
    Text::DrawText(x, Vector2(static_cast<float>(zoom.Right()) + 16 * s, static_cast<float>(zoom.Center().Y)),
                   Grey(1, a), 0.5f * s, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }

  // The prompt strip under the picture.
  const float stripY = static_cast<float>(pic.Bottom()) + 30 * s;
  InterfaceRender::DrawRect(Rect(static_cast<float>(pic.X), stripY - 20 * s, w, 40 * s), a * 0.7f, 1);
  const int prompts[3] = {InvPicker::STRING_PEARL_UPGRADE, InvPicker::STRING_REMOVE, InvPicker::STRING_CLOSE};
  for (int i = 0; i < 3; ++i) {
    TextBuilder t = InvPicker::Content().strs[static_cast<size_t>(prompts[i])];
    Text::DrawText(t, Vector2(static_cast<float>(pic.X) + (20 + 200 * static_cast<float>(i)) * s, stripY), Grey(1, a),
                   0.42f * s, Text::ALIGN_LEFT, 190 * s, p, Text::REPLACE_ICONS_MENU);
  }

  // The mouse: hovering a node selects it, a click unlocks, a right click
  // removes; the zoom button zooms.
  const DialogMenuMgr& m = p->dialog.menuMgr;
  // The tree is also the level under the confirmation box. Hovering must not change selItem then,
  // because the answer applies to the node selected at that moment.
  if (m.curLev != DialogMenuMgr::LEVEL_SKILL_TREE || m.transMode != DialogMenuMgr::TRANS_NONE ||
      HUD::IsDialogActive(p->ID))
    return;
  if (MouseMgr::IsMouseInRect(p->ID, zoom)) {
    if (MouseMgr::IsClick(p->ID)) p->keyQueueXOption = true;
    // The zoom button lies over the picture, so a node beneath it must not be hovered or clicked
    // as well.
    return;
  }
  if (!MouseMgr::IsMouseInRect(p->ID, pic)) return;
  const SkillTreeDraw& v = p->skillTreeDraw;
  // Converts target pixels into screen pixels, since the picture is drawn scaled.
  const float k = w / TARGET_W;
  for (const SkillNode& n : SkillTree::State().nodes) {
    if (n.img < 0) continue;
    const Vector2 at = Vector2(static_cast<float>(pic.X), static_cast<float>(pic.Y)) + v.GetScreenLoc(n.loc) * k;
    // Half the side of the square that reacts, following zoom and picture size: at zoom 1 and a
    // factor of 0.7 it is 44.8.
    const float r = 64 * v.zoom * k;
    if (!MouseMgr::IsMouseInRect(p->ID, Rect(at.X - r, at.Y - r, 2 * r, 2 * r))) continue;
    // Done only on a change; otherwise resting the mouse on a node would restart the trail and
    // reset the description each frame.
    if (selItem != n.ID) {
      p->skillTreeDraw.MakeTrail(Node(selItem) ? Node(selItem)->loc : n.loc, n.loc);
      selItem = n.ID;
      descScroll = 0;
      Sound::PlaySelect();
    }
    if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
    if (MouseMgr::IsRightClick(p->ID)) p->keyQueueYOption = true;
    // The first node hit wins where squares overlap, so one click cannot reach two nodes.
    break;
  }
}

// --- confirming --------------------------------------------------------------------------

AcceptLevel::AcceptLevel() : ServiceLevel(DialogMenuMgr::LEVEL_SKILL_TREE, true) {
  horizontalButtons = true;
  hijackDraw = true;
}

// Any kind other than removal is taken as an unlock. Cost has to be stored before the pearl texts
// are built from it.
void AcceptLevel::Init(int kind, int pearls) {
  InitReturn(-1);
  type = kind == TYPE_REMOVE ? TYPE_REMOVE : TYPE_UNLOCK;
  cost = pearls;
  pearlDef[0] = PearlDef("black_pearl");
  pearlDef[1] = PearlDef("gray_pearl");
  for (int i = 0; i < 2; ++i) {
    const LootDef* d = pearlDef[i];
    // Without a loaded definition the name stays empty and just the amount is shown.
    const std::string name = d ? (d->titleStr.empty() ? d->title[0] : d->titleStr) : std::string();
    pearlStr[i] = name + " x " + std::to_string(cost);
  }
  title = LocStrings::GetLocString(type == TYPE_UNLOCK ? 251 : 157) + "?";
  item.clear();
  item.emplace_back(ITEM_YES, LocStrings::GetLocString(LocStrings::STR_YES));
  item.emplace_back(ITEM_NO, LocStrings::GetLocString(LocStrings::STR_NO));
  selected = 0;
}

// Carries out the change on the given node. False means nothing was spent or changed.
bool AcceptLevel::Apply(Player& p, int node) {
  if (node < 0 || node >= PlayerStats::MAX_TREE_UNLOCKS || !Node(node)) return false;
  int& count = p.stats.treeUnlocks[static_cast<size_t>(node)];
  if (type == TYPE_UNLOCK) {
    // Paying is the last condition, so the count rises only for pearls actually taken. The node's
    // maximum is not tested here; TryUnlock does that before asking.
    if (!p.playerInv.UseBlackPearl(cost)) return false;
    ++count;
  } else {
    // The count is tested first, so no gray pearls are spent on a node that has nothing to remove.
    if (count <= 0 || !p.playerInv.UseGrayPearl(cost)) return false;
    InvLoot refund;
    refund.InitFromName("black_pearl");
    // A pearl stack that is full, or an inventory with no slot left, takes
    // nothing: the refund then lies at the character's feet.
    const bool room = !refund.Empty() && p.playerInv.HasRoom(refund, cost) && p.playerInv.Add(refund, false, cost) >= 0;
    if (!room) {
      const Character* c = CharMgr::GetPlayerCharacter(&p);
      const Vector2 at = c ? c->loc - Vector2(0, kDropHeight) : Vector2();
      PickupMgr::Drop({"black_pearl/" + std::to_string(cost)}, at, "");
    }
    --count;
  }
  // The stats follow from the unlock counts, so they are updated before the bars are filled to
  // their maxima.
  p.stats.UpdateStats();
  Refill(p);
  return true;
}

void AcceptLevel::Select(Player* p) {
  if (!p) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  const bool yes =
      selected >= 0 && selected < static_cast<int>(item.size()) && item[static_cast<size_t>(selected)].idx == ITEM_YES;
  // The tree takes over again on either answer. A refused transition applies nothing, which keeps
  // one Yes from paying twice.
  if (!m.DoLevelTrans(DialogMenuMgr::LEVEL_SKILL_TREE) || !yes) return;
  MenuSkillTree& tree = Tree(*p);
  Apply(*p, tree.selItem);
  // Buying or removing one node can open or close others, so the cached answers are thrown away
  // even if Apply failed.
  tree.needsUnlockRefresh = true;
}

void AcceptLevel::Cancel(Player* p) {
  if (p) p->dialog.menuMgr.DoLevelTrans(DialogMenuMgr::LEVEL_SKILL_TREE);
}

void AcceptLevel::SelectedUpdate(Player* p, float frameTime) {
  if (!p) return;
  Tree(*p).UpdateView(p, frameTime);
  // Keeps the statistics panel beside the tree at full strength behind the box, as the tree draws
  // it by this value.
  p->stats.alpha = 1;
}

void AcceptLevel::SelectedDraw(float scale, float a, float, Player* p) {
  if (!p) return;
  // A removal lists three rows instead of two; the 58 more are one row's pitch.
  const float height = type == TYPE_UNLOCK ? 280.0f : 338.0f;
  const Vector2 s = ScrollManager::State().screenSize;
  Rectangle box = Rect(s.X / 2 - 190 * scale, s.Y / 2 - height / 2 * scale, 380 * scale, height * scale);
  box = DialogMenuMgr::CoopAdjustRect(box, p);
  InterfaceRender::DrawRect(box, a);
  const float cx = static_cast<float>(box.Center().X), top = static_cast<float>(box.Y);
  Say(title, Vector2(cx, top + 30 * scale), Grey(1, a), 0.55f * scale, Text::ALIGN_CENTER, p);

  // Looked up each frame from the tree's selection, the same node that Yes will apply to.
  const SkillNode* n = Node(Tree(*p).selItem);
  const Rectangle rows =
      Rect(static_cast<float>(box.X) + 30 * scale, top + 60 * scale, 320 * scale, (height - 140) * scale);
  InterfaceRender::DrawRect(rows, a * 0.8f, 1);
  float y = static_cast<float>(rows.Y) + 30 * scale;
  const float rowX = static_cast<float>(rows.X) + 40 * scale;
  // Each row moves y on by its pitch, so the order of the calls below is the order on screen.
  auto pearlRow = [&](int which) {
    if (const LootDef* d = pearlDef[which]) InterfaceRender::DrawItem(Vector2(rowX, y), d->img, 1, a, 0.3f * scale);
    Say(pearlStr[which], Vector2(rowX + 36 * scale, y), Grey(1, a), 0.5f * scale, Text::ALIGN_LEFT, p);
    y += 58 * scale;
  };
  auto nodeRow = [&] {
    if (n && n->img >= 0 && InterfaceRender::State().interfaceTex && SpriteTools::State().sprite) {
      const Rectangle src = SkillTreeDraw::GetSkillRect(n->img);
      SpriteTools::State().sprite->Draw(InterfaceRender::State().interfaceTex, Vector2(rowX, y), &src, Grey(1, a), 0,
                                        Vector2(64, 64), Vector2(0.35f * scale), SpriteEffects_None, 0);
    }
    if (n) Say(TitleOf(*n), Vector2(rowX + 36 * scale, y), Grey(1, a), 0.5f * scale, Text::ALIGN_LEFT, p);
    y += 58 * scale;
  };
  auto arrow = [&] {
    // y already points at the next row, so going back half the pitch of 58 puts the arrow midway
    // between the rows.
    InterfaceRender::DrawArrow(Vector2(cx, y - 29 * scale), InterfaceRender::ARROW_DOWN, a, 0.5f * scale);
  };
  if (type == TYPE_UNLOCK) {
    pearlRow(0);
    arrow();
    nodeRow();
  } else {
    // A removal reads as node and gray pearls above the arrow, black pearls below it: what is
    // given up, then what comes back.
    nodeRow();
    pearlRow(1);
    arrow();
    pearlRow(0);
  }
  DrawBoxItems(p, box, static_cast<float>(box.Height) - 32 * scale, scale, a);
}
