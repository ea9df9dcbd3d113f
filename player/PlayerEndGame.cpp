// The two endings as the player's character lives them: the good ending's
// fall into the sea below the deep shaft, and the alternative ending's
// escape along the camera path.
#include <algorithm>

#include "audio/Sound.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Rand.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "online/Achievements.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/EndGameMgr.h"
#include "player/Player.h"

namespace {

// Seconds of ending music before the credits.
constexpr float kCreditsAt = 60.0f;

}  // namespace

void Player::StartCredits() { GameState::Program().gameState = GameState::GAME_STATE_CREDITS; }

// The limit shrinks evenly with depth: 2000 at END_GAME_START, 1000 when 900 units deeper, and the
// floor of 100 from 1710 units on.
float Player::GetEndGameMaxFall(float y) { return std::max(100.0f, 2000 * (1 - (y - END_GAME_START) / 1800)); }

// The music clock doubles as the guard: it is set to 1 here, so a later call returns at once and
// the first ending chosen stands.
void Player::InitEndGame(bool good) {
  if (GameState::State().endGameMusicFrame > 0) return;
  EndGameMgr::State().goodEndGame = good;
  GameState::State().endGameMusicFrame = 1;
  EndGameMgr::SetText(*this, good);
}

void Player::UpdateEndGameCharacter(Character& c) {
  playerInv.active = false;
  if (c.traj.Y > 0) c.traj.Y = std::min(c.traj.Y, GetEndGameMaxFall(c.loc.Y));
  c.traj.X = 0;
  c.loc.Y = std::min(c.loc.Y, END_GAME_END_1750);
  if (c.loc.Y > END_GAME_START_2000 && c.loc.Y < END_GAME_SPLASH) {
    // The name check makes this run once on entering the stretch, and endGameFrame stays at 0
    // until the splash depth is reached.
    if (c.anim.animName != "endrescued") {
      c.update.CheckDropTorch(this);
      c.face = Character::FACE_RIGHT;
      c.anim.SetAnimation("endrescued");
      endGameFrame = 0;
    }
  } else if (c.loc.Y >= END_GAME_SPLASH) {
    const float before = endGameFrame;
    endGameFrame += FrameClock::State().frameTime;
    // Comparing the time before and after this frame fires the burst once, whatever the frame
    // length. It throws 20 particles into each of the two pools.
    if (before < 1.35f && endGameFrame >= 1.35f) {
      Sound::Play3DSound("splish", c.loc, 0);
      for (int i = 0; i < 20; ++i) {
        for (int pool : {0, 1}) {
          // Separate statements fix the order of the random draws; as arguments of one call their
          // order would be unspecified.
          const auto draw0 = Rand::GetRandomFloat(200, 800);
          const auto draw1 = Rand::GetRandomFloat(-100, 100);
          const Vector2 v(draw1, -draw0);
          const float size = Rand::GetRandomFloat(0.5f, 0.6f);
          if (pool == 0)
            ParticleManager::AddBackAdditiveParticle(ParticleCatalog::END_WATER_SPLASH_BIT, c.loc, v, size, 0, 0, -1);
          else
            ParticleManager::AddAdditiveParticle(ParticleCatalog::END_WATER_SPLASH_BIT, c.loc, v, size, 0, 0, -1);
        }
      }
    }
    if (endGameFrame >= 1.25f && c.anim.animName != "endsurf") c.anim.SetAnimation("endsurf");
    // Truncating to tenths adds one pair of splashes whenever a tenth of a second is crossed: 1.39
    // to 1.41 goes from 13 to 14.
    if (endGameFrame > 1.35f && static_cast<int>(before * 10) != static_cast<int>(endGameFrame * 10)) {
      ParticleManager::AddNormalParticle(ParticleCatalog::END_WATER_SPLASH, c.loc, Vector2(), 1, 0, 0, -1);
      ParticleManager::AddBackNormalParticle(ParticleCatalog::END_WATER_SPLASH, c.loc, Vector2(), 1, 0, 0, -1);
    }
    // StartCredits leaves the playing state, so this check also keeps the award and the credits
    // from repeating.
    if (GameState::State().endGameMusicFrame >= kCreditsAt &&
        GameState::Program().gameState == GameState::GAME_STATE_PLAYING) {
      Achievements::AwardAchievement(20, this);
      StartCredits();
    }
  }
}

void Player::InitNamelessEndGame() {
  EndGameMgr::InitEscapeVec();
  namelessEndFrame = 1;
  camMgr.namelessEndNode = 0;
}

void Player::UpdateNamelessEndGameCharacter(Character& c) {
  playerInv.active = false;
  namelessEndFrame += FrameClock::State().frameTime;
  // The wait is measured on the music clock, not on namelessEndFrame.
  if (GameState::State().endGameMusicFrame < kCreditsAt) return;
  Achievements::AwardAchievement(36, this);
  StartCredits();
  namelessEndFrame = 0;
  // The grab is undone on both sides, since otherwise the grabber would still refer to this
  // character.
  if (c.grabbedBy > -1 && c.grabbedBy < CharMgr::MAX_CHARS) {
    Character& g = CharMgr::State().character[c.grabbedBy];
    g.grabbing = -1;
    g.anim.SetAnimation("hidle");
  }
  c.grabbedBy = -1;
  c.anim.SetAnimation("idle");
}
