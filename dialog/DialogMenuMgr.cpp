/*
 * Runs one player's menus as a small state machine. Activate, DoLevelTrans and DoSpecialTrans only
 * record a target and restart transFrame; Update then advances the fade and changes curLev or
 * calls RunSpecial once the fade has passed 1. The two Do calls are accepted only while transMode
 * is TRANS_NONE, so a running fade cannot be redirected, whereas Activate overrides whatever is
 * going on. After the transition step every level gets its own Update, and Draw shows the levels
 * whose alpha is above 0.
 */
#include "dialog/DialogMenuMgr.h"

#include <cmath>

#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "dialog/ConversationLevels.h"
#include "dialog/NPCDialogCatalog.h"
#include "dialog/ServiceLevels.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

DialogMenuMgr::DialogMenuMgr(Player* owner) : p(owner) {
  owned[LEVEL_ICON_OFFER] = std::make_unique<IconOffer>();
  owned[LEVEL_BUY_YOU_SURE] = std::make_unique<BuyYouSure>();
  owned[LEVEL_ACCEPT_TRANSMUTATION] = std::make_unique<AcceptTransmutation>();
  owned[LEVEL_FAST_TRAVEL] = std::make_unique<FastTravel>();
  owned[LEVEL_ICON_MAIN] = std::make_unique<IconMain>();
  owned[LEVEL_STORE] = std::make_unique<Storefront>();
  owned[LEVEL_SKILL_TREE] = std::make_unique<MenuSkillTree>();
  owned[LEVEL_ACCEPT_LEVEL_UP] = std::make_unique<AcceptLevel>();
  owned[LEVEL_UPGRADES] = std::make_unique<Upgrades>();
  owned[LEVEL_ACCEPT_MESSAGE] = std::make_unique<AcceptMessage>();
  owned[LEVEL_CANCEL_MESSAGE] = std::make_unique<CancelMessage>();
  owned[LEVEL_VIEW_MESSAGE] = std::make_unique<ViewMessage>();
  owned[LEVEL_JOIN_CREED_YOU_SURE] = std::make_unique<JoinCreedYouSure>();
  owned[LEVEL_NPC_QUESTION] = std::make_unique<NPCQuestion>();
  owned[LEVEL_ACCEPT_UPGRADE] = std::make_unique<AcceptUpgrade>();
  owned[LEVEL_UP_YOU_SURE] = std::make_unique<LevelUpYouSure>();
  owned[LEVEL_WORK] = std::make_unique<WorkMenu>();
  owned[LEVEL_ACCEPT_WORK] = std::make_unique<AcceptWork>();
  owned[LEVEL_HIRE] = std::make_unique<HireMenu>();
  owned[LEVEL_DESECRATE_YOU_SURE] = std::make_unique<DesecrateYouSure>();
  owned[LEVEL_ACCEPT_GRAMMATICALLY_INCORRECT_MESSAGE] = std::make_unique<AcceptGrammaticallyIncorrectMessage>();
  owned[LEVEL_BELL_TRAVEL_YOU_SURE] = std::make_unique<BellTravelYouSure>();
  owned[LEVEL_WORK_UPGRADE] = std::make_unique<WorkUpgrade>();
  owned[LEVEL_CLEANSE_CORRUPTION] = std::make_unique<CleanseCorruption>();
  owned[LEVEL_FORGIVE_SIN] = std::make_unique<ForgiveSin>();
  owned[LEVEL_INV_PICKER_OPTIONS] = std::make_unique<InvPickerOptions>();
  owned[LEVEL_DROP_YOU_SURE] = std::make_unique<DropYouSure>();
  owned[LEVEL_ACCEPT_HIRE_GAMEPAD] = std::make_unique<AcceptHireGamepad>();
  // Entry 9 of owned stays null because that level is the member writeMessage. The loop therefore
  // has to run before the next line, or it would overwrite that pointer with null.
  for (size_t i = 0; i < owned.size(); ++i) menuLevel[i] = owned[i].get();
  menuLevel[LEVEL_WRITE_MESSAGE] = &writeMessage;
}

DialogMenuMgr::~DialogMenuMgr() = default;

// Does not look at transMode. That is what brings the menus back after a TRANS_ALL_OUT, which
// stays set once it has run and makes both Do calls refuse.
void DialogMenuMgr::Activate(int level) {
  if (level < 0 || level >= TOTAL_LEVELS) return;
  active = true;
  transMode = TRANS_IN;
  curLev = transLevel = level;
  transFrame = 0;
  DialogMenuLevel& l = Level(level);
  l.selected = 0;
  l.alpha = 0;
  // Opened straight (an item, a shrine, the inventory): its exit closes the
  // menus rather than returning to a conversation.
  if (auto* service = dynamic_cast<ServiceLevel*>(&l)) service->InitReturn(-1);
}

bool DialogMenuMgr::DoLevelTrans(int level) {
  if (transMode != TRANS_NONE || level < 0 || level >= TOTAL_LEVELS) return false;
  transLevel = level;
  transFrame = 0;
  // A child becomes current at once and only fades in, as its parent stays on screen. For other
  // targets curLev keeps the old level until Update has finished the fade-out.
  if (Level(level).showParent == curLev) {
    curLev = level;
    transMode = TRANS_IN;
  } else {
    transMode = TRANS_OUT;
  }
  return true;
}

bool DialogMenuMgr::DoSpecialTrans(int special) {
  if (transMode != TRANS_NONE) return false;
  transSpecial = special;
  transMode = TRANS_ALL_OUT;
  transFrame = 0;
  return true;
}

void DialogMenuMgr::RunSpecial() {
  if (!p) {
    active = false;
    return;
  }
  // active is cleared before DoDialog because the node may open a menu again. Clearing it
  // afterwards would close that menu, and the test below reads active to learn whether one was
  // opened.
  if (transSpecial == SPECIAL_RETURN_TO_DIALOG) {
    active = false;
    PlayerDialog& d = p->dialog;
    NPCDialogCatalog::DoDialog(d.dialogCatIdx, d.dialogCatNodeIdx, p, d.npcIdx);
    // A node that opened nothing (no text, options or service) ends the
    // conversation.
    if (!active && d.dialogStr.empty()) NPCDialogCatalog::KillDialog(p);
    return;
  }
  // Reached for SPECIAL_DONE and for values other than SPECIAL_RETURN_TO_DIALOG. The co-op players
  // are left alone when the menus close from the message view.
  active = false;
  p->dialog.active = false;
  if (curLev != LEVEL_VIEW_MESSAGE) PlayerMgr::CloseCoopPlayers(p->ID);
  if (Character* c = CharMgr::GetPlayerCharacter(p); c && c->anim.animName == "pray") c->anim.SetAnimation("prayout");
}

// transFrame grows by 4 per second, so one fade lasts about a quarter of a second. With frames of
// 0.02 s each adds 0.08, and the 13th reaches 1.04 and ends it.
void DialogMenuMgr::Update(float frameTime) {
  switch (transMode) {
    case TRANS_OUT:
      transFrame += 4 * frameTime;
      if (transFrame > 1) {
        // Going back to a parent needs no fade-in, so the transition ends here. While upgradeFrame
        // is above 0 the break leaves transFrame past 1, and the test repeats each frame.
        const bool toParent = Level(curLev).showParent == transLevel;
        if (toParent) {
          // The child stays until the upgrade effect has played.
          if (p && p->draw.upgradeFrame > 0) break;
          curLev = transLevel;
          transMode = TRANS_NONE;
          transFrame = 0;
        } else {
          curLev = transLevel;
          transFrame = 0;
          transMode = TRANS_IN;
        }
      }
      break;
    case TRANS_IN:
      // Holds the new level at the start of its fade until the level-up and rune effects are over.
      if (p && (p->levelupFrame > 0 || p->runeGetFrame > 0)) {
        transFrame = 0;
      } else {
        transFrame += 4 * frameTime;
        if (transFrame > 1) {
          transMode = TRANS_NONE;
          transFrame = 1;
        }
      }
      break;
    case TRANS_ALL_OUT:
      if (transFrame > 1) break;  // ran; waits for the next opening
      transFrame += 4 * frameTime;
      if (transFrame > 1) RunSpecial();
      break;
    default:
      break;
  }
  for (int i = 0; i < TOTAL_LEVELS; ++i) Level(i).Update(i, p, frameTime);
}

void DialogMenuMgr::Draw(const Player& owner, float scale) const {
  if (!active) return;
  Player* pl = const_cast<Player*>(&owner);
  // The parent goes first so that the current level is painted over it, whatever their indices
  // are.
  const int parent = Level(curLev).showParent;
  if (parent > -1 && Level(parent).alpha > 0) menuLevel[static_cast<size_t>(parent)]->Draw(pl, scale);
  for (int i = 0; i < TOTAL_LEVELS; ++i)
    if (i != parent && Level(i).alpha > 0) menuLevel[static_cast<size_t>(i)]->Draw(pl, scale);
}

Rectangle DialogMenuMgr::CoopAdjustRect(const Rectangle& rect, const Player* p) {
  if (!PlayerMgr::HasCoopPlayer()) return rect;
  const float w = ScrollManager::State().totalScreenSize.X;
  const bool mainPlayer = p && p->ID == GameState::Program().mainPlayerIdx;
  // On a screen 1280 wide, a box of width 480 gets X = 320 - 240 = 80 for the main player and 960
  // - 240 = 720 for the other. Y and the size stay as they were.
  const float centre = w * (mainPlayer ? 0.25f : 0.75f);
  Rectangle r = rect;
  r.X = static_cast<int>(centre - static_cast<float>(rect.Width) / 2);
  return r;
}
