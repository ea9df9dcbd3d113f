#include "player/PlayerMgr.h"

#include <memory>
#include <string_view>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Saturate.h"
#include "character/CharBuffs.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/CharUpdate.h"
#include "content/MonsterDef.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/PlatMgr.h"
#include "platform/input/Input.h"

namespace {
bool Held(ButtonState b) { return b == ButtonState::Pressed; }

bool OnLadder(std::string_view a) {
  return a == "ladder" || a == "ladderup" || a == "ladderdown" || a == "ladderslide";
}

// A live player's Vesk was left with the character spawned at `at`.
bool OwnsVeskAt(const Player* p, Vector2 at) {
  return p && p->active && p->veskOwnerVec.X > 0 && p->veskOwnerVec.Y > 0 && p->veskOwnerVec == at;
}
}  // namespace

void PlayerMgr::Init() {
  auto& s = State();
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    s.owned[i] = std::make_unique<Player>(i);
    s.player[i] = s.owned[i].get();
  }
  for (int i = 0; i < GamePad::MaxPads; ++i) s.acceptPadDown[i] = s.acceptPadPressed[i] = false;
}

void PlayerMgr::ResetPlayers(PlayerMgrState&& players, bool keepRecords) {
  // The players outlive the world they played in: the same players (and the
  // pads' latches) come back, made fresh unless their records are kept.
  const bool made = players.player[0] != nullptr;
  State() = std::move(players);
  if (!keepRecords && made) Init();
  for (Player* p : State().player)
    if (p) p->charIdx = -1;
}

void PlayerMgr::Update() {
  LatchAcceptPads();
  for (Player* p : State().player)
    if (p && p->active) p->Update(FrameClock::State().frameTime, FrameClock::State().realTime);
}

void PlayerMgr::Draw() {
  for (Player* p : State().player)
    if (p && p->active) p->Draw();
}

Player* PlayerMgr::GetMainPlayer() {
  int idx = GameState::Program().mainPlayerIdx;
  return State().player[idx >= 0 && idx < MAX_PLAYERS ? idx : 0];
}

Player* PlayerMgr::GetCoopPlayer() {
  int idx = GameState::Program().coopPlayerIdx;
  return State().player[idx >= 0 && idx < MAX_PLAYERS ? idx : 0];
}

Character* PlayerMgr::GetMainCharacter() {
  const int idx = GameState::Program().mainPlayerIdx;
  if (idx < 0 || idx >= MAX_PLAYERS || !State().player[idx]) return nullptr;
  return CharMgr::GetPlayerCharacter(State().player[idx]);
}

bool PlayerMgr::IsGamepadUsedByCoopPlayer(int ID, int gamepadIdx) {
  const int coopIdx = GameState::Program().coopPlayerIdx;
  if (GameState::Program().gameState != GameState::GAME_STATE_PLAYING || ID != 0 || coopIdx < 0 ||
      coopIdx >= MAX_PLAYERS)
    return false;
  Player* coop = State().player[coopIdx];
  return coop && coop->gamepadIdx == gamepadIdx;
}

// --- menu keys ------------------------------------------------------------------

int PlayerMgr::GetAcceptGamepadIdx(bool allowKeyboard) {
  if (!GameState::Program().activeFocus) return -1;
  for (int i = 0; i < GamePad::MaxPads; ++i) {
    const GamePadState s = GamePad::GetState(i);
    if (s.IsConnected && (Held(s.Buttons.A) || Held(s.Buttons.Start))) return i;
  }
  if (allowKeyboard) {
    const KeyboardState k = Keyboard::GetState();
    if (k.IsKeyDown(Keys::Enter) || k.IsKeyDown(Keys::Space)) return ACCEPT_KEYBOARD;
  }
  return -1;
}

void PlayerMgr::LatchAcceptPads() {
  auto& latch = State();
  for (int i = 0; i < GamePad::MaxPads; ++i) {
    const GamePadState s = GamePad::GetState(i);
    const bool down = s.IsConnected && (Held(s.Buttons.A) || Held(s.Buttons.Start));
    latch.acceptPadPressed[i] = down && !latch.acceptPadDown[i];
    latch.acceptPadDown[i] = down;
  }
}

int PlayerMgr::GetAcceptGamepadPress() {
  if (!GameState::Program().activeFocus) return -1;
  for (int i = 0; i < GamePad::MaxPads; ++i)
    if (State().acceptPadPressed[i]) return i;
  return -1;
}

int PlayerMgr::KeyOwner(int owner, bool Player::*key) {
  const Player* p = owner >= 0 && owner < MAX_PLAYERS ? State().player[owner] : nullptr;
  return p && p->*key ? owner : -1;
}

int PlayerMgr::GetAccept(int owner) {
  if (owner == -1) {
    const auto& player = State().player;
    for (int i = 0; i < MAX_PLAYERS; ++i)
      if (player[i] && player[i]->keyAccept) return i;
    return -1;
  }
  return KeyOwner(owner, &Player::keyAccept);
}

int PlayerMgr::GetCancel(int owner) { return KeyOwner(owner, &Player::keyBCancel); }
int PlayerMgr::GetLeft(int owner) { return KeyOwner(owner, &Player::keyLeft); }
int PlayerMgr::GetRight(int owner) { return KeyOwner(owner, &Player::keyRight); }
int PlayerMgr::GetUp(int owner) { return KeyOwner(owner, &Player::keyUp); }
int PlayerMgr::GetDown(int owner) { return KeyOwner(owner, &Player::keyDown); }

int PlayerMgr::GetPlayerFromGamepad(int pad) {
  const int mainIdx = GameState::Program().mainPlayerIdx, coopIdx = GameState::Program().coopPlayerIdx;
  const auto& player = State().player;
  if (GameState::Program().gameState == GameState::GAME_STATE_PLAYING && coopIdx >= 0 && coopIdx < MAX_PLAYERS &&
      mainIdx >= 0 && mainIdx < MAX_PLAYERS && player[coopIdx] && player[mainIdx] &&
      player[coopIdx]->gamepadIdx == player[mainIdx]->gamepadIdx && player[mainIdx]->gamepadIdx == pad)
    return coopIdx;
  for (int i = 0; i < MAX_PLAYERS; ++i)
    if (player[i] && player[i]->active && player[i]->gamepadIdx == pad) return i;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    if (!player[i] || player[i]->active) continue;
    player[i]->gamepadIdx = pad;
    return i;
  }
  return -1;
}

// --- kills and lost Vesk ----------------------------------------------------------

bool PlayerMgr::IsVeskCharacter(const Character& c) {
  if (c.origVec.X <= 0 || c.origVec.Y <= 0) return false;
  return IsVeskCharacter(c.origVec);
}

bool PlayerMgr::IsVeskCharacter(Vector2 origVec) {
  bool found = false;
  for (Player* p : State().player) {
    if (!OwnsVeskAt(p, origVec)) continue;
    p->lastVeskLoc = origVec;
    p->lastVeskLocReserve = Vector2();
    found = true;
  }
  return found;
}

void PlayerMgr::RecoverVesk(const Character& c) {
  for (Player* p : State().player) {
    if (!OwnsVeskAt(p, c.origVec)) continue;
    p->AddVesk(p->veskTiedUp, 1.0f);
    p->veskTiedUp = 0;
    p->veskOwnerVec = Vector2();
  }
}

void PlayerMgr::CheckReserveVeskChar(Vector2 loc) {
  for (Player* p : State().player)
    if (OwnsVeskAt(p, loc)) p->lastVeskLocReserve = loc;
}

void PlayerMgr::AddBeastKill(const MonsterDef& def, const Character& c) {
  Player* players[] = {GetMainPlayer(), HasCoopPlayer() ? GetCoopPlayer() : nullptr};
  for (Player* p : players) {
    if (!p) continue;
    p->playerBeasts.AddKill(def.name);
    p->kills = Saturate::AddAmount(p->kills, 1, Player::MAX_TALLY);
    p->AddVesk(def, c);
  }
}

// --- co-op regrouping --------------------------------------------------------------

void PlayerMgr::CloseCoopPlayers(int closing) {
  if (GameState::State().pvpMode || !HasCoopPlayer()) return;
  if (closing < 0 || closing >= MAX_PLAYERS || !State().player[closing]) return;
  const int partnerIdx = closing == GameState::Program().coopPlayerIdx ? GameState::Program().mainPlayerIdx
                                                                       : GameState::Program().coopPlayerIdx;
  if (partnerIdx < 0 || partnerIdx >= MAX_PLAYERS || partnerIdx == closing || !State().player[partnerIdx]) return;
  Character* a = CharMgr::GetPlayerCharacter(State().player[closing]);
  Character* b = CharMgr::GetPlayerCharacter(State().player[partnerIdx]);
  if (!a || !b) return;
  const int areaA = CharCols::GetLayer(a->loc - Vector2(0, 10));
  const int areaB = CharCols::GetLayer(b->loc - Vector2(0, 10));
  if (areaA == Map::LAYER_IVRENHOLD && areaB == Map::LAYER_IVRENHOLD) return;
  if (areaA == areaB && Vector2::Distance(a->loc, b->loc) < COOP_REGROUP_DISTANCE) return;
  if (a->dyingFrame > 0 || b->dyingFrame > 0 || b->hp <= 0) return;
  const Platform* plat = MapEntityMgr::GetPlatform(a->platform);
  if (plat && (plat->type == Platform::TYPE_SKIFF_LEFT || plat->type == Platform::TYPE_SKIFF_RIGHT))
    MoveCoopCharToMainChar(b, a);
  else
    MoveCoopCharToMainChar(a, b);
}

void PlayerMgr::MoveCoopCharToMainChar(Character* x, Character* target) {
  if (!x || !target || x == target) return;
  x->loc = target->loc;
  x->platform = target->platform;
  x->update.lastGroundedLoc = target->update.lastGroundedLoc;
  x->state = target->state;
  x->anim.SetAnimation(target->state == Character::STATE_GROUND ? "idle" : "fly");
  if (OnLadder(target->anim.animName)) {
    x->anim.SetAnimation("ladder");
    x->face = target->face;
    x->traj = Vector2();
  }
  if (target->buffs.IsUpsideDown())
    x->buffs.SetBuff(CharBuffs::CHAR_BUFF_UPSIDE_DOWN, 30);
  else if (x->buffs.IsUpsideDown())
    x->buffs.charbuffs[CharBuffs::CHAR_BUFF_UPSIDE_DOWN] = CharBuff();
}

void PlayerMgr::RescuePartner(Character& x, Player& xp, Vector2 at, const Player& rescuer) {
  x.update.Respawn(xp);
  x.loc = Vector2(at.X, CharCols::GetGround(at));
  x.update.lastGroundedLoc = x.loc;
  x.state = Character::STATE_GROUND;
  x.traj = Vector2();
  x.anim.SetAnimation("rescuedgetup");
  xp.camMgr.scroll = rescuer.camMgr.scroll;
  xp.camMgr.zoom = rescuer.camMgr.zoom;
  xp.camMgr.latestArenaIdx = rescuer.camMgr.latestArenaIdx;
  MapMgr::CreateMonsters(false, true);
}
