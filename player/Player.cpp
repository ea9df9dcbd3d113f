/*
 * Runs the state a player keeps beside the character on the map: currency, flags, timed moments,
 * menu keys, zone bonuses and the copy that gets saved. Update drives it each frame. Many moments
 * are countdown clocks whose effects fire once, in the frame the clock passes a set mark, which
 * Crossed detects. The menu keys are cleared and rebuilt each frame from pad, keyboard and the
 * mouse's queue. Earned Vesk first waits in delayed credits, so a save has to settle these in its
 * copy.
 */
#include "player/Player.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "audio/Sound.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "base/Saturate.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/CharUpdate.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "hud/HUD.h"
#include "hud/MouseMgr.h"
#include "map/AreaCatalog.h"
#include "map/MapMgr.h"
#include "map/TriggerMgr.h"
#include "online/Achievements.h"
#include "online/BottleMessageMgr.h"
#include "online/SteamServiceMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/math/MathHelper.h"
#include "player/IvrenholdMgr.h"
#include "player/LevelMgr.h"
#include "player/PlayerMgr.h"
#include "player/QuakeManager.h"
#include "services/ConfigMgr.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"

namespace {

// A clock running down from above `t` to `t` or below this frame.
bool Crossed(float before, float now, float t) { return before > t && now <= t; }

// Moves v towards goal by at most `step`.
float Approach(float v, float goal, float step) {
  // The min and max stop the move at the goal, so it cannot overshoot and swing back: from 0.95
  // towards 1 with a step of 0.16 it lands on 1.
  if (v < goal) return std::min(goal, v + step);
  return std::max(goal, v - step);
}

// The items the flags prove a character obtained.
struct RepairRow {
  const char* item;
  // Any one of these flags is proof enough.
  std::initializer_list<const char*> flags;
};
const RepairRow kRepairRows[] = {
    {"key_fortress", {"dread"}},
    {"key_ivre", {"key_ivre_5650"}},
    {"key_green", {"bull"}},
    {"key_bronze", {"trap_cave_key_bronze"}},
    {"key_dungeon", {"castle_dragon_key"}},
    {"key_forest", {"forest_alchemist_key"}},
    {"key_ship", {"pirate"}},
    {"rune_upside_down", {"jester_rune"}},
    {"rune_wall_jump", {"castlebridgedropf", "torturetree", "pirate", "4_desp_talk_3"}},
    {"key_cave", {"bluecave_key_cave_37705"}},
    {"rune_dash", {"ruinaxe", "lakewitch", "3_choppy_talk_4"}},
    {"rune_blue_ether", {"mummy"}},
};

}  // namespace

// --- specks -------------------------------------------------------------------

void VeskBit::Reset(Vector2 start) {
  loc = start;
  // The clock runs from 1 to 0 at a quarter of frame time, so a speck lives four seconds.
  frame = 1;
  const Vector2 centre = ScrollManager::State().screenSize / 2;
  // The speed points from the start back towards the screen centre, scaled by 0.64 to 0.85 of the
  // distance; the draws below then scatter it.
  traj = (loc - centre) * -Rand::GetRandomFloat(0.75f, 1.0f) * 0.85f;
  // Drawn into locals, Y first, because C++ leaves the order of evaluating constructor arguments
  // open; drawing inside the call could swap the two values between compilers.
  const auto draw0 = Rand::GetRandomFloat(-50, 50);
  const auto draw1 = Rand::GetRandomFloat(-50, 50);
  traj += Vector2(draw1, draw0);
  scale = Rand::GetRandomFloat(0, 0.1f);
  brite = Rand::GetRandomFloat(0, 1);
  if (Rand::CoinToss(0.5f)) {
    idx = Rand::GetRandomInt(41, 50);
    scale *= Rand::GetRandomFloat(1.5f, 2.0f);
  } else {
    idx = 0;
  }
}

void VeskBit::Update(float frameTime) {
  const float before = frame;
  loc += traj * (frameTime / 4);
  frame -= frameTime / 4;
  // Slows the speck each time the clock enters a new tenth, as from 0.71 to 0.69, so the braking
  // depends little on the frame rate.
  if (std::floor(before * 10) != std::floor(frame * 10)) traj *= 0.8f;
  // 0 marks the speck as spent, and Player::Update then skips it.
  if (frame < 0) frame = 0;
}

// --- life cycle ------------------------------------------------------------------

Player::Player(int id) : ID(id) {
  // These parts point back at this very object, so a plain memberwise copy would leave them naming
  // another player; CopyFrom copies field by field instead.
  playerInv.owner = this;
  stats.owner = this;
  compareStats.owner = this;
  menuMgr.p = this;
  flags.reserve(64);
  pickup.reserve(32);
  Reset();
}

// Puts progress back to a new game's. Name, looks, stats, inventory and the pickup list are not
// touched here.
void Player::Reset() {
  kills = deaths = 0;
  hardcore = false;
  ivrenholdRestCount = corruption = challengeType = 0;
  vesk = drawVesk = gold = drawGold = 0;
  drawVeskAdd = drawGoldAdd = 0;
  drawVeskAddFrame = drawGoldAddFrame = drawGoldOffset = 0;
  elapsedTimeTicks = 0;
  sessionStartTicks = NowTicks();
  playthroughNumber = expungedCount = 0;
  statue = VeskStatue();
  needsVeskStatue = false;
  createVeskStatueFrame = -1;
  veskOwnerVec = lastVeskLoc = lastVeskLocReserve = Vector2();
  veskTiedUp = 0;
  lastIvrenholdIdx = -1;
  playerBeasts.Reset();
  auxPickerFrame.fill(0);
  auxPickerAlpha.fill(0);
  veskAdd.fill(VeskAdd());
  std::fill(std::begin(runes), std::end(runes), false);
  creedStanding.fill(0);
  creedLevel.fill(0);
  for (auto& u : creedUnlocks) u.fill(0);
  ivrenholdCreed.fill(0);
  ivrenholdVisitCount.fill(0);
  for (auto& p : ivrenholdPilgrim) p.fill(0);
  npcStanding.fill(0);
  flags.clear();
  // The list starts with one placeholder entry rather than empty.
  flags.emplace_back(EMPTY_FLAG);
  endGameFrame = namelessEndFrame = respawnFrame = 0;
}

void Player::Activate(int gamepad) {
  gamepadIdx = gamepad;
  active = true;
}

void Player::Deactivate() {
  // Stops the motors on the way out, since the strength last sent by UpdateVibration could
  // otherwise stay on.
  if (gamepadIdx >= 0) GamePad::SetVibration(gamepadIdx, 0, 0);
  active = false;
}

// --- the frame --------------------------------------------------------------------

void Player::Update(float frameTime, float realTime) {
  UpdateVibration(frameTime);
  draw.Update(*this, frameTime);
  const bool playing = GameState::Program().gameState == GameState::GAME_STATE_PLAYING;
  if (playing)
    if (Character* c = CharMgr::GetPlayerCharacter(this)) UpdatePlaying(*c, frameTime);

  camMgr.Update();
  // Runs before UpdateInventoryToggle, which reads the cancel and escape keys and so sees this
  // frame's presses.
  UpdateGamepad(realTime);
  for (VeskBit& b : veskBit)
    if (b.frame > 0) b.Update(frameTime);

  drawVeskAddFrame = std::max(0.0f, drawVeskAddFrame - frameTime);
  drawGoldAddFrame = std::max(0.0f, drawGoldAddFrame - frameTime);

  if (playing) {
    // Looked up anew, since fast travel inside UpdatePlaying may have respawned the character.
    Character* c = CharMgr::GetPlayerCharacter(this);
    if (c) UpdatePickers(*c, frameTime);
    UpdateVeskAdds(frameTime);
    UpdateCounters(frameTime);
    TriggerMgr::Update(this, frameTime);
    UpdatePickups(frameTime);
    if (c && !dialog.active) UpdateInventoryToggle(*c);
  }

  debug.Update(*this);
  prompts.Update(*this);
  prompts.UpdateMessage(frameTime);
  playerInv.Update(frameTime);
  dialog.Update(*this);
}

void Player::UpdateVibration(float frameTime) {
  // A quake of 10 or more gives full strength; 2.5 gives 0.25.
  float strength = std::clamp(camMgr.quake.quake * 0.1f, 0.0f, 1.0f);
  if (hitVibration > 0) {
    hitVibration = std::max(0.0f, hitVibration - frameTime);
    // The seconds left of a hit double as its strength, so it fades out by itself. The stronger of
    // hit and quake counts, not their sum.
    strength = std::max(strength, hitVibration);
  }
  // Applied after the timer, so a hit still runs down with vibration off, and the zero is still
  // sent to the pad.
  if (ConfigMgr::State().vibration == 0) strength = 0;
  strength = std::clamp(strength, 0.0f, 1.0f);
  if (gamepadIdx >= 0) GamePad::SetVibration(gamepadIdx, strength, strength);
}

// Each clock here keeps its old value, counts down to 0 and acts on the crossing. With a mark of
// 2.9, going from 2.95 to 2.85 fires; the next frame starts below the mark and does not. A long
// frame that jumps over the mark still fires.
void Player::UpdatePlaying(Character& c, float frameTime) {
  // The good ending starts when the character drops past the trigger
  // height, above the slowed fall that begins at END_GAME_START.
  if (c.loc.Y > END_GAME_TRIGGER && GameState::State().endGameMusicFrame <= 0 && namelessEndFrame <= 0) InitEndGame(true);
  // The endings move the character themselves.
  if (endGameFrame > 0 || IsEndGameCharacter(&c)) UpdateEndGameCharacter(c);
  if (namelessEndFrame > 0) UpdateNamelessEndGameCharacter(c);

  // The priest lets go of the risen player.
  if (respawnFrame > 0) {
    const float before = respawnFrame;
    respawnFrame = std::max(0.0f, respawnFrame - frameTime);
    if (Crossed(before, respawnFrame, 2.9f) && c.grabbedBy > -1 && c.grabbedBy < CharMgr::MAX_CHARS) {
      Character& priest = CharMgr::State().character[c.grabbedBy];
      // The hold is recorded on both characters, so both ends are cleared; otherwise the player
      // would stay tied to a priest who no longer exists.
      priest.grabbing = -1;
      priest.exists = false;
      c.grabbedBy = -1;
      c.anim.SetAnimation("rescuedgetup");
    }
  }

  // The zone banner lingers on a first visit.
  if (zoneEnterFrame > 0) {
    const float before = zoneEnterFrame;
    // On a first visit the clock runs at half speed: the 3 seconds set by EnterZone last 6, and
    // the sound comes after 0.4.
    zoneEnterFrame = std::max(0.0f, zoneEnterFrame - (zoneEnterFirstTime ? frameTime / 2 : frameTime));
    if (zoneEnterFirstTime && Crossed(before, zoneEnterFrame, 2.8f)) Sound::PlaySnd("zone");
  }

  if (fastTravelFrame > 0) {
    const float before = fastTravelFrame;
    fastTravelFrame = std::max(0.0f, fastTravelFrame - frameTime);
    // The journey itself happens at 2.0, the same mark up to which CheckingInv reports the player
    // as busy.
    if (Crossed(before, fastTravelFrame, 2.0f)) UpdateFastTravel(c);
  }

  if (runeGetFrame > 0) {
    const float before = runeGetFrame;
    runeGetFrame = std::max(0.0f, runeGetFrame - frameTime * 1.5f);
    if (Crossed(before, runeGetFrame, 2.1f)) {
      Sound::PlaySnd("levelhit");
      camMgr.quake.quake = 0.25f;
      camMgr.ZoomBump(2);
    }
    // Only a character still praying is stood up, so an animation that has taken over is not cut
    // short.
    if (runeGetFrame <= 0 && c.anim.animName == "pray") c.anim.SetAnimation("prayout");
  }

  UpdateLevelUp(c, frameTime);

  switchFrame = std::max(0.0f, switchFrame - frameTime * 10);
  consumableScroll = Approach(consumableScroll, 0, frameTime * 20);
}

// Makes the journey at the middle of the fast travel clock: finds the ground at the destination,
// respawns this player there and brings a co-op partner along.
void Player::UpdateFastTravel(Character& c) {
  // Has to be read before Respawn: this is the place the journey starts from.
  ivrenholdRespawnLoc = c.loc;
  GameState::State().uberDeadFrame = 0;
  c.update.CheckDropTorch(this);
  // Only X of the destination is used as it stands; the height comes from the ground found there.
  const Vector2 dest(fastTravelDest.X, CharCols::GetGround(fastTravelDest));
  const bool coopPlayer = PlayerMgr::HasCoopPlayer() && ID == GameState::Program().coopPlayerIdx;
  Player* main = PlayerMgr::GetMainPlayer();
  // When the co-op player travels, the destination goes into the main player's respawn point, not
  // its own; without a main player it falls back to its own.
  if (coopPlayer && main) main->respawnLoc = dest;
  else respawnLoc = dest;
  c.update.Respawn(*this);
  ScrollManager::State().scroll = camMgr.scroll;
  MapMgr::IvrenholdRefresh();
  c.anim.SetAnimation("prayout");
  if (!PlayerMgr::HasCoopPlayer()) return;
  Player* partner = coopPlayer ? main : PlayerMgr::GetCoopPlayer();
  if (!partner || partner == this) return;
  if (Character* pc = CharMgr::GetPlayerCharacter(partner)) {
    pc->update.Respawn(*partner);
    pc->anim.SetAnimation("prayout");
  }
  // Clears the partner's own clock, which could otherwise cross 2.0 and start a second journey.
  partner->fastTravelFrame = 0;
}

// The clock runs at 1.5 times speed through three stages: wisps closing in above 2, the hit at
// 2.1, and the purchase at 2.0.
void Player::UpdateLevelUp(Character& c, float frameTime) {
  if (levelupFrame <= 0) return;
  const float before = levelupFrame;
  levelupFrame = std::max(0.0f, levelupFrame - frameTime * 1.5f);
  const float now = levelupFrame;
  if (Crossed(before, now, 2.1f)) {
    Sound::PlaySnd("levelhit");
    QuakeManager::SetQuake(0.25f, c.loc);
    camMgr.ZoomBump(2);
  }
  // At most one ring of wisps per frame, and at most 90 a second, however high the frame rate.
  if (now > 2.0f && std::floor(before * 60) != std::floor(now * 60)) {
    const float t = now - 2;
    for (int i = 0; i < 3; ++i) {
      // Doubling the thirds of a circle gives 0, 240 and 480 degrees, still evenly spread. The
      // angle turns with t while the radius shrinks with it, from 200 at clock 3 to 20 at 2.1, so
      // the wisps spiral into the character.
      const float a = (static_cast<float>(i) / 3 * MathHelper::TwoPi + t) * 2;
      const Vector2 at = c.loc + Vector2(0, -40) + Vector2(std::cos(a), std::sin(a)) * (t * 200);
      const float size = Rand::GetRandomFloat(0.5f, 1.0f);
      ParticleManager::AddAdditiveParticle(ParticleCatalog::WISP, at, Vector2(), size, 0, 0, -1);
      ParticleManager::AddBackAdditiveParticle(ParticleCatalog::WISP, at, Vector2(), size, 0, 0, -1);
    }
  }
  if (!Crossed(before, now, 2.0f)) return;
  // The purchase was made a moment ago: pay for, and raise, only the levels
  // the Vesk still covers now.
  for (int i = 0; i < levelupCount; ++i) {
    // A save holds levels up to MAX_LEVEL - 1: none is bought past it.
    if (stats.level >= LevelMgr::MAX_LEVEL - 1) break;
    // Asked anew for each level, as the price rises. At level 2 with 1000 Vesk and three levels
    // wanted, 520 is paid, the 480 left does not cover 560, and one level is gained.
    const int cost = LevelMgr::GetLevelVeskDifference(stats.level, stats.level + 1);
    if (cost > vesk) break;
    vesk -= cost;
    ++stats.level;
    AddInvItem("black_pearl");
  }
  // Levels that could not be paid are dropped, not kept for later.
  levelupCount = 0;
}

void Player::UpdatePickers(Character& c, float frameTime) {
  if (c.keys.keyToggleWeapon) auxPickerFrame.fill(0);
  // While its timer runs, a picker fades in; afterwards it fades out. Either way takes a tenth of
  // a second, and the timer itself runs at double speed.
  auto fade = [frameTime](float& timer, float& alpha) {
    if (timer > 0) {
      timer = std::max(0.0f, timer - frameTime * 2);
      alpha = std::min(1.0f, alpha + frameTime * 10);
    } else {
      alpha = std::max(0.0f, alpha - frameTime * 10);
    }
  };
  for (size_t i = 0; i < auxPickerFrame.size(); ++i) fade(auxPickerFrame[i], auxPickerAlpha[i]);
  fade(usablePickerFrame, usablePickerAlpha);
  useRowFrame = Approach(useRowFrame, c.equipment.selectedUseRow == 1 ? 1.0f : 0.0f, frameTime * 10);
}

void Player::UpdateVeskAdds(float frameTime) {
  for (VeskAdd& a : veskAdd) {
    // A frame of 0 or less means a free slot, which AddVesk may fill.
    if (a.frame <= 0) continue;
    a.frame -= frameTime;
    if (a.frame > 0) continue;
    a.frame = 0;
    Sound::PlaySnd("vesk");
    vesk = Saturate::AddAmount(vesk, a.count, MAX_AMOUNT);
    // Credits that land while the last gain is still on show are summed: 100 and then 50 within 3
    // seconds shows 150; later, it shows 50 alone.
    drawVeskAdd = drawVeskAddFrame > 0 ? Saturate::Add(drawVeskAdd, a.count) : a.count;
    drawVeskAddFrame = 3;
    a.count = 0;
  }
}

void Player::UpdateCounters(float frameTime) {
  counterFrame += frameTime;
  if (counterFrame < 0.025f) return;
  // Keeps at most one step's worth of spare time, so after a half-second hitch the counters do not
  // race to catch up.
  counterFrame = std::min(counterFrame - 0.025f, 0.025f);
  auto step = [](int& shown, int target) {
    // Widened to 64 bits, since the difference of two ints can overflow.
    const int64_t diff = int64_t{target} - shown;
    if (diff == 0) return;
    int64_t d = diff / 4;
    // Moves a quarter of the gap each step, from 0 to 100 by way of 25, 43 and 57. For gaps under
    // 4 the quarter is 0, so a step of 1 makes sure the target is reached.
    if (d == 0) d = diff > 0 ? 1 : -1;
    shown = Saturate::Clamp(shown + d);
  };
  step(drawVesk, vesk);
  step(drawGold, gold);
}

void Player::UpdatePickups(float frameTime) {
  if (pickup.empty()) return;
  // The list waits while a bigger moment is on the screen.
  if (levelupFrame > 0 || runeGetFrame > 0 || respawnFrame > 0 || GameState::State().vanquishedFrame > 0 ||
      GameState::State().wordsFrame > 0)
    return;
  pickupFrame -= frameTime;
  // Counted each frame, so an item picked up while the batch has room joins it and shares its
  // remaining time.
  const size_t shown = std::min(pickup.size(), static_cast<size_t>(PICKUPS_PER_SHOW));
  for (size_t i = 0; i < shown; ++i) pickup[i].inFrame = std::max(0.0f, pickup[i].inFrame - frameTime * 5);
  if (pickupFrame > 0) return;
  // The whole batch leaves at once, and the next one gets the full display time.
  pickup.erase(pickup.begin(), pickup.begin() + static_cast<std::ptrdiff_t>(shown));
  pickupFrame = pickup.empty() ? 0 : PICKUP_MAX_FRAME;
}

void Player::UpdateInventoryToggle(Character& c) {
  if (c.dyingFrame > 2) {  // more than a second into dying (the clock starts at 1)
    playerInv.active = false;
    c.hp = 0;
  }
  // Escape raises both the cancel and the escape key, so the open state decides its meaning. With
  // the inventory open, a cancel press overrides the inventory key and this method does not close
  // it; with it closed, Escape opens it.
  if (playerInv.active) {
    if (keyBCancel) c.keys.keyInv = false;
  } else if (keyEscape) {
    c.keys.keyInv = true;
  }
  if (!c.keys.keyInv || c.dyingFrame > 0 || respawnFrame > 0 || IsEndGameCharacter(&c) || namelessEndFrame > 0)
    return;
  // A key being remapped on the pause page is not the inventory key.
  if (playerInv.active && playerInv.selCategory == PlayerInv::CATEGORY_MENU &&
      menuMgr.curLev == MenuMgr::LEVEL_REMAP_KEY)
    return;
  if (!playerInv.active) {
    c.update.CheckDropTorch(this);
    // Uses up the accept press, so the inventory, updated later in the same frame, does not act on
    // it as well.
    keyAccept = false;
    Sound::PlayAccept();
    playerInv.Open();
  } else {
    playerInv.active = false;
    PlayerMgr::CloseCoopPlayers(ID);
    Sound::PlayCancel();
  }
}

// --- menu keys ----------------------------------------------------------------------

void Player::UpdateGamepad(float realTime) {
  // Without a pad a default state stands in, so keyboard and mouse are still read.
  const GamePadState pad = gamepadIdx >= 0 ? GamePad::GetState(gamepadIdx) : GamePadState();
  UpdateGamepad(pad, Keyboard::GetState(), realTime);
}

// Turns raw input into keys that hold for one frame by comparing it with the state stored last
// frame. The sources are merged with or, so each can raise a key without cancelling another's.
void Player::UpdateGamepad(const GamePadState& pad, const KeyboardState& keys, float realTime) {
  keyLeft = keyRight = keyUp = keyDown = false;
  keyAccept = keyBCancel = keyEscape = false;
  keyXInfo = keyYToggle = keyR3Toggle = keyL3Toggle = false;
  keyCatLeft = keyCatRight = keyStatsLeft = keyStatsRight = false;
  keyHoldLAnalog = keyLAnalog = keyRAnalog = Vector2();
  keyScroll = 0;
  // Keys are already cleared here, so an unfocused window gives no input; the stored states stay
  // those of the last focused frame.
  if (!GameState::Program().activeFocus) return;

  const bool isMain = ID == GameState::Program().mainPlayerIdx;
  const bool playing = GameState::Program().gameState == GameState::GAME_STATE_PLAYING;
  const GamePadState& pre = prevGamepadState;
  auto pressed = [](ButtonState now, ButtonState before) {
    return now == ButtonState::Pressed && before == ButtonState::Released;
  };
  auto held = [](ButtonState b) { return b == ButtonState::Pressed; };

  // The main player's pad belongs to the co-op partner while both share it.
  bool padServesPartner = false;
  // HasCoopPlayer has to be tested first, as the next line dereferences the partner.
  if (isMain && playing && PlayerMgr::HasCoopPlayer() && GameState::Program().coopPlayerIdx != ID)
    padServesPartner = PlayerMgr::GetCoopPlayer()->gamepadIdx == gamepadIdx;

  if (!padServesPartner && pad.IsConnected) {
    const Vector2 l = pad.ThumbSticks.Left, r = pad.ThumbSticks.Right;
    const Vector2 pl = pre.ThumbSticks.Left;
    const GamePadButtons& b = pad.Buttons;
    const GamePadButtons& pb = pre.Buttons;
    // Using the pad ends the mouse's active time, so the pad takes over.
    if (isMain && (l != Vector2() || r != Vector2() || held(b.A) || held(b.B) || held(b.X) || held(b.Y) ||
                   held(b.Start)))
      MouseMgr::State().activeFrame = 0;

    // Held buttons repeat: X and Y every 0.01 s after half a second, up and
    // down every 0.1 s.
    auto repeat = [realTime](bool down, float& timer, bool& edge, float restart) {
      if (!down) {
        // Letting go starts the half-second wait afresh. The first press is not raised here but by
        // the edge tests below.
        timer = 0;
        return;
      }
      timer += realTime;
      if (timer > 0.5f) {
        edge = true;
        timer = restart;
      }
    };
    repeat(held(b.X), keyXHoldFrame, keyXInfo, 0.49f);
    repeat(held(b.Y), keyYHoldFrame, keyYToggle, 0.49f);
    repeat(l.Y > 0.3f || held(pad.DPad.Up), keyUpHoldFrame, keyUp, 0.4f);
    repeat(l.Y < -0.3f || held(pad.DPad.Down), keyDownHoldFrame, keyDown, 0.4f);

    keyScroll = l.Y;
    keyHoldLAnalog = l;
    // Compares squared lengths, 0.09 being 0.3 squared. keyLAnalog fires only in the frame the
    // stick leaves its dead zone, while keyHoldLAnalog follows it throughout.
    if (l.LengthSquared() > 0.09f && pl.LengthSquared() <= 0.09f) keyLAnalog = l;
    if (r.LengthSquared() > 0.09f) keyRAnalog = r;

    keyAccept |= pressed(b.A, pb.A);
    keyBCancel |= pressed(b.B, pb.B);
    keyXInfo |= pressed(b.X, pb.X);
    keyYToggle |= pressed(b.Y, pb.Y);
    keyR3Toggle |= pressed(b.RightStick, pb.RightStick);
    keyL3Toggle |= pressed(b.LeftStick, pb.LeftStick);
    keyUp |= pressed(pad.DPad.Up, pre.DPad.Up);
    keyDown |= pressed(pad.DPad.Down, pre.DPad.Down);
    keyLeft |= pressed(pad.DPad.Left, pre.DPad.Left);
    keyRight |= pressed(pad.DPad.Right, pre.DPad.Right);
    // The stick acts as a direction key when it passes 0.3: moving from 0.2 to 0.4 is a press,
    // from 0.4 to 0.6 is not. It has to come back before it counts again.
    keyLeft |= l.X < -0.3f && pl.X >= -0.3f;
    keyRight |= l.X > 0.3f && pl.X <= 0.3f;
    keyDown |= l.Y < -0.3f && pl.Y >= -0.3f;
    keyUp |= l.Y > 0.3f && pl.Y <= 0.3f;
    keyCatLeft |= pressed(b.LeftShoulder, pb.LeftShoulder);
    keyCatRight |= pressed(b.RightShoulder, pb.RightShoulder);
    keyStatsLeft |= pad.Triggers.Left > 0.3f && pre.Triggers.Left <= 0.3f;
    keyStatsRight |= pad.Triggers.Right > 0.3f && pre.Triggers.Right <= 0.3f;
  }

  // Presses queued by the mouse.
  keyAccept |= keyQueueAccept;
  keyL3Toggle |= keyQueueL3;
  keyBCancel |= keyQueueCancel;
  keyXInfo |= keyQueueXOption;
  keyYToggle |= keyQueueYOption;
  keyLeft |= keyQueueLeft;
  keyRight |= keyQueueRight;
  // Cleared once merged, so a queued click counts for one frame.
  keyQueueAccept = keyQueueL3 = keyQueueCancel = keyQueueXOption = keyQueueYOption = false;
  keyQueueLeft = keyQueueRight = false;

  // The mouse (and its wheel) serves the main player.
  if (isMain && MouseMgr::State().isActive) {
    if (MouseMgr::State().isScrollUp > 0)
      keyRAnalog.Y = keyScroll = -1;
    else if (MouseMgr::State().isScrollDown > 0)
      keyRAnalog.Y = keyScroll = 1;
  }

  if (isMain) {
    auto typed = [&keys, this](Keys k) { return keys.IsKeyDown(k) && !prevKeyState.IsKeyDown(k); };
    keyLeft |= typed(Keys::Left);
    keyRight |= typed(Keys::Right);
    keyUp |= typed(Keys::Up);
    keyDown |= typed(Keys::Down);
    keyAccept |= typed(Keys::Enter);
    if (typed(Keys::Escape)) keyBCancel = keyEscape = true;
    const bool menuState = GameState::Program().gameState == GameState::GAME_STATE_MENU ||
                           GameState::Program().gameState == GameState::GAME_STATE_MENU_INTRO;
    // The name screen takes the other keys as typed letters.
    if (!(menuState && menuMgr.IsEnteringName())) {
      auto dialogShows = [this](int lev) {
        return dialog.active && dialog.menuMgr.active && dialog.menuMgr.curLev == lev;
      };
      keyAccept |= typed(Keys::Space);
      if (typed(Keys::Tab)) {
        if (!(dialogShows(1) || dialogShows(6) || dialogShows(9) || dialogShows(16))) keyXInfo = true;
        keyYToggle = keyCatRight = true;
      }
      keyXInfo |= typed(Keys::Back);
      keyBCancel |= typed(Keys::C);
      // Comes after the sources are merged, so pad and queued presses swap too. On these two pages
      // Tab raises keyYToggle without keyXInfo, and the swap turns it into keyXInfo.
      if ((dialogShows(1) || dialogShows(16)) && InputMgr::IsMouseKeyboardActive(ID)) std::swap(keyXInfo, keyYToggle);
    }
    GameState::State().mainPlayerAccept = keyAccept;
  }

  // Stored last, because the edge tests above need the previous frame's states.
  prevGamepadState = pad;
  prevKeyState = keys;
}

// --- currency and items ----------------------------------------------------------------

void Player::AddVesk(const MonsterDef& def, const Character& victim) {
  // The bonuses multiply. On playthrough count 2 an ordinary victim worth 100 has a base of 100 +
  // 400 + 200 = 700, and with no other bonus the factor 1.4 makes it about 980.
  float m = 1;
  if (PlayerMgr::IsVeskCharacter(victim)) m = 2;
  if (const Character* c = CharMgr::GetPlayerCharacter(this))
    if (c->stats.GetRingFlag(Rings::RING_VESK_FIND)) m *= 1.1f;
  const Player* main = PlayerMgr::GetMainPlayer();
  // The bonus is read from the main player, so the co-op partner's gains profit from it too. The
  // index is the hired NPC type, here MERCHANT_LEADER.
  if (main && main->ivrenholdBonus[7] != 0) m *= 1.1f;
  int64_t base = def.vesk;
  const int n = GameState::State().playthroughCount;
  if (n > 0) {
    base += 400 + int64_t{100} * n;
    if (victim.boss) base += 50000 + int64_t{10000} * n;
    m = m + 0.2f * static_cast<float>(n) * m;
  }
  AddVesk(Saturate::Clamp(static_cast<int64_t>(static_cast<float>(base) * m)), 1.0f);
}

// Books a credit that UpdateVeskAdds pays out after `delay` seconds. The delay has to be above 0,
// or the slot would still look free and never pay.
void Player::AddVesk(int amount, float delay) {
  for (VeskAdd& a : veskAdd) {
    if (a.frame > 0) continue;
    a.frame = delay;
    a.count = amount;
    return;
  }
  // With all slots busy the amount joins the first one and is paid at that slot's time, so it is
  // not lost.
  veskAdd[0].count = Saturate::Add(veskAdd[0].count, amount);
}

void Player::AddInvItem(std::string_view itemId, int count) {
  InvLoot loot;
  loot.InitFromName(itemId);
  if (loot.Empty() || count < 1) return;  // an unknown id is logged by the lookup
  const int slot = playerInv.Add(loot, true, count);
  // Without a slot in the inventory no pickup notice goes up.
  if (slot < 0) return;
  AddPickup(slot, loot.category, loot.catalogIdx, count);
}

void Player::AddPickup(int invIdx, int category, int catalogIdx, int count) {
  for (PlayerPickup& p : pickup) {
    if (p.category != category || p.catalogIdx != catalogIdx) continue;
    // The same item picked up again raises the count on its entry: 2 and then 3 shows 5.
    p.count = Saturate::Add(p.count, count);
    return;
  }
  // The clock starts only for the first entry, so later pickups do not prolong the batch on show.
  if (pickup.empty()) pickupFrame = PICKUP_MAX_FRAME;
  pickup.push_back(PlayerPickup{invIdx, category, catalogIdx, count, 1.0f});
}

// --- flags -------------------------------------------------------------------------------

bool Player::GetFlag(std::string_view flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

void Player::SetFlag(std::string_view flag) {
  // A flag already set ends here, so its achievement and the map's reaction do not run a second
  // time.
  if (GetFlag(flag)) return;
  // Stored before the calls below, so code they reach already finds the flag set.
  flags.emplace_back(flag);
  if (flag == "masterless_6_talk_2") Achievements::AwardAchievement(23, this);
  if (flag == "4_desp_talk_3") Achievements::AwardAchievement(22, this);
  if (flag == "3_choppy_talk_4") Achievements::AwardAchievement(24, this);
  // The co-op player's flags are recorded but do not drive the map.
  if (ID != GameState::Program().coopPlayerIdx) MapMgr::ProcessFlagSet(this);
}

// --- copies and saves --------------------------------------------------------------------

void Player::CopyFrom(const Player& o, bool copyID) {
  // Each field is copied by hand, and WriteCharSave saves such a copy: a new field that belongs in
  // the save has to be added here as well. With copyID false the target keeps its own ID.
  if (copyID) ID = o.ID;
  dataIdx = o.dataIdx;
  name = o.name;
  nameStr = o.nameStr;
  kills = o.kills;
  deaths = o.deaths;
  hardcore = o.hardcore;
  ivrenholdRestCount = o.ivrenholdRestCount;
  corruption = o.corruption;
  challengeType = o.challengeType;
  expungedCount = o.expungedCount;
  respawnLoc = o.respawnLoc;
  ivrenholdRespawnLoc = o.ivrenholdRespawnLoc;
  elapsedTimeTicks = o.elapsedTimeTicks;
  sessionStartTicks = o.sessionStartTicks;
  elapsedTimeStr = o.elapsedTimeStr;
  playthroughNumber = o.playthroughNumber;
  creedStanding = o.creedStanding;
  creedLevel = o.creedLevel;
  creedUnlocks = o.creedUnlocks;
  currentCreedIdx = o.currentCreedIdx;
  npcStanding = o.npcStanding;
  ivrenholdCreed = o.ivrenholdCreed;
  ivrenholdVisitCount = o.ivrenholdVisitCount;
  ivrenholdPilgrim = o.ivrenholdPilgrim;
  lastIvrenholdIdx = o.lastIvrenholdIdx;
  vesk = o.vesk;
  drawVesk = o.drawVesk;
  veskAdd = o.veskAdd;
  gold = o.gold;
  drawGold = o.drawGold;
  skinIdx = o.skinIdx;
  skinClass = o.skinClass;
  hair = o.hair;
  hairColor = o.hairColor;
  beard = o.beard;
  beardColor = o.beardColor;
  eyeColor = o.eyeColor;
  stats.CopyFrom(o.stats);
  // Takes the items only; the inventory's owner and open state stay the target's.
  playerInv.inventory = o.playerInv.inventory;
  std::copy(std::begin(o.runes), std::end(o.runes), std::begin(runes));
  playerBeasts.CopyFrom(o.playerBeasts);
  flags = o.flags;
  veskOwnerVec = o.veskOwnerVec;
  veskTiedUp = o.veskTiedUp;
  statue = o.statue;
  needsVeskStatue = o.needsVeskStatue;
  createVeskStatueFrame = o.createVeskStatueFrame;
  veskStatueVec = o.veskStatueVec;
  veskStatueAnim = o.veskStatueAnim;
  veskStatueKey = o.veskStatueKey;
  veskStatueFace = o.veskStatueFace;
  // Has to follow the copying of the flags, from which the challenges are read.
  challenge.ReadFlags(flags);
}

void Player::WriteCharSave(const Character& c) {
  StorageJobMgr::State().timeOut = StorageJobMgr::TIME_OUT_MAX;
  // The job gets its own snapshot, so the live player can go on changing while the job waits.
  auto copy = std::make_shared<Player>(ID);
  copy->CopyFrom(*this, true);
  // The record writes the challenges as they are, not as the flags last
  // recorded them (a new character's are not in its flags yet).
  copy->challenge = challenge;
  // Credits still on their way count as paid in the saved record; the live
  // player keeps its delays and sounds.
  for (VeskAdd& a : copy->veskAdd) {
    // With 1000 Vesk and 250 under way the record holds 1250. The slot is then emptied, so the
    // credit is not paid again after a load.
    if (a.frame > 0) copy->vesk = Saturate::AddAmount(copy->vesk, a.count, MAX_AMOUNT);
    a = VeskAdd();
  }
  StorageJobMgr::AddJob(StorageJob::JOB_WRITE_CHAR_SAVE, ID, dataIdx, std::move(copy), &c.equipment);
}

const std::string& Player::GetElapsedTimeStr() {
  // There are ten million ticks to a second: 37,250,000,000 ticks are 3725 seconds, shown as
  // 1:02:05. Negative time shows as 0:00:00.
  const int64_t seconds = std::max<int64_t>(0, elapsedTimeTicks / 10000000);
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  elapsedTimeStr = text;
  return elapsedTimeStr;
}

// --- queries ---------------------------------------------------------------------------

bool Player::CheckingInv() const {
  return playerInv.active || dialog.active || !HUD::State().modalDialog.empty() || fastTravelFrame > 2;
}

// --- shrines ----------------------------------------------------------------------------

int Player::GetZoneIvrenhold(int zone) {
  if (zone >= 0 && zone <= 16) return zone;
  switch (zone) {
    case 17: return 0;
    case 18: return 17;
    case 19: return 22;
    case 20: return 26;
    case 22: return 31;
    // Zone 21 and numbers outside 0 to 22 have no shrine, and so give no bonuses.
    default: return -1;
  }
}

void Player::SetIvrenholdBonuses(int zone) {
  // Cleared before any early return, so entering a zone without a fitting shrine ends the previous
  // zone's bonuses.
  ResetIvrenholdBonuses();
  // The zone is an area marker flag; its catalogue entry picks the shrine.
  const int idx =
      AreaCatalog::IsAreaMarker(zone) ? GetZoneIvrenhold(AreaCatalog::GetAreaIndexFromSpriteFlags(zone)) : -1;
  if (idx < 0 || idx >= IvrenholdMgr::MAX_IVRENHOLDS) return;
  const auto& shrine = MapMgr::Shrines().ivrenholds[static_cast<size_t>(idx)];
  if (!shrine || shrine->creed <= 0 || shrine->creed >= TOTAL_CREEDS) return;
  // The player needs at least one level in the creed that owns the shrine.
  if (creedLevel[static_cast<size_t>(shrine->creed)] <= 0) return;
  // A bonus is a plain 1 at the hired type's index, so two NPCs of one type do not add up. Type 0
  // is an empty post.
  for (int type : shrine->merchant)
    if (type > 0 && type < TOTAL_IVRENHOLD_BONUSES) ivrenholdBonus[static_cast<size_t>(type)] = 1;
}

// The visit counts are left as they are.
void Player::ResetIvrenholds() {
  ivrenholdCreed.fill(0);
  for (auto& p : ivrenholdPilgrim) p.fill(0);
}

void Player::EnterZone(int area) {
  const std::string flag = "zone_ent_" + std::to_string(area);
  // Read before the flag is set, or no visit would ever count as the first. Area 5 uses the flag
  // zone_ent_5.
  zoneEnterFirstTime = !GetFlag(flag);
  if (zoneEnterFirstTime) SetFlag(flag);
  zoneEnter = area;
  zoneEnterFrame = 3.0f;
  // The zone's bonuses go to both players, whichever of them entered.
  for (Player* p :
       {PlayerMgr::GetMainPlayer(), GameState::Program().coopPlayerIdx >= 0 ? PlayerMgr::GetCoopPlayer() : nullptr})
    if (p) p->SetIvrenholdBonuses(area);
  SteamServiceMgr::EnterArea(area);
  BottleMessageMgr::SetSeen();
}

// Gives back items whose flags show they were obtained but which the inventory lacks. Items
// already held are skipped, so a repeated run does not duplicate them. It adds to the inventory
// directly, not through AddInvItem, so no pickup notice appears.
void Player::RepairCoopChar() {
  for (const RepairRow& row : kRepairRows) {
    bool proven = false;
    for (const char* f : row.flags) proven = proven || GetFlag(f);
    if (!proven || playerInv.HasInvItem(row.item)) continue;
    InvLoot loot;
    loot.InitFromName(row.item);
    if (!loot.Empty()) playerInv.Add(loot, false, 1);
  }
}
