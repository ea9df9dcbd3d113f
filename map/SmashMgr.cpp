/*
 * Keeps the breakable props in a fixed pool, from placing to breaking. GetSmashDefIdx turns a map
 * segment into a catalogue index, AddSmashable puts that kind into the first free slot, and DoHit
 * looks for a prop under a hit point and has it destroyed, which frees the slot again. Catalogue
 * and sheet indices live in Content and outlast a Reset, the props live in State. Init has to run
 * before props are placed, because AddSmashable refuses a kind the catalogue does not hold.
 */
#include "map/SmashMgr.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/Sound.h"
#include "base/GameConsole.h"
#include "base/Rand.h"
#include "base/SheetHandle.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "map/Layer.h"
#include "online/CharSequenceMgr.h"
#include "particles/Particle.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/QuakeManager.h"
#include "services/ScrollManager.h"
#include "services/Textures.h"

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;

// Gives null for an index outside the catalogue. AddSmashable uses that as its existence test;
// Init, Destroy and Draw check for it too and carry on without size, debris or picture.
const SmashDef* DefAt(int defIdx) {
  const auto& list = SmashMgr::Content().catalog.smash;
  if (defIdx < 0 || static_cast<size_t>(defIdx) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(defIdx)];
}

// Uniform in centre ± range, per axis.
Vector2 Spread(Vector2 centre, Vector2 range) {
  return centre + Rand::GetRandomVec2(-range.X, range.X, -range.Y, range.Y);
}

// Gold: with a coin toss, up to three pieces just above the base. Each
// piece's value is drawn on its own, so no count of zero ever divides.
void DropGold(Vector2 loc) {
  if (!Rand::CoinToss(0.5f)) return;
  const int k = Rand::GetRandomInt(0, 4);
  for (int i = 0; i < k; ++i) {
    const int n = Rand::GetRandomInt(1, 10);
    const Vector2 at = loc + Rand::GetRandomVec2(-20, 20, -50, -40);
    // The integer division shares n out and the + 1 keeps a piece worth at least 1: n = 9 with k =
    // 3 gives 4, n = 2 with k = 3 gives 1.
    PM::AddAdditiveParticle(PC::GOLD, at, Vector2(), Rand::GetRandomFloat(0, 0.5f), 0, n / k + 1, -1);
  }
}

void EmitSpawn(const SmashSpawn& e, Vector2 base, Vector2 traj, int material) {
  for (int n = 0; n < e.count; ++n) {
    const Vector2 at = base + Spread(e.loc, e.locRange);
    const Vector2 vel = Spread(e.traj, e.trajRange);
    // The push reaches the pieces in different strengths: bits take up to all of traj, dust up to
    // half and smoke up to a tenth.
    switch (e.type) {
      case SmashSpawn::TYPE_SMASHBIT: {
        const Vector2 v = vel + traj * Rand::GetRandomFloat(0, 1);
        const int slot = PM::AddBackNormalParticle(PC::SMASH_BIT, at, v, 1, e.rotation, e.idx, material);
        // About one bit in five spins and flies harder, with 100 to 500 taken off Y to throw it
        // upwards. The slot test is needed because the returned index goes straight into the
        // particle list.
        if (Rand::CoinToss(0.2f) && slot > -1) {
          Particle& p = PM::State().particleList[PM::BACK_NORMAL].particle[static_cast<size_t>(slot)];
          p.rDir = Rand::GetRandomFloat(-50, 50);
          p.traj = p.traj * Rand::GetRandomFloat(1, 3);
          p.traj.Y -= Rand::GetRandomFloat(100, 500);
        }
        break;
      }
      case SmashSpawn::TYPE_SMOKE:
        PM::AddBackNormalParticle(PC::SMASH_SMOKE, at, vel + traj * Rand::GetRandomFloat(0, 0.1f), e.rotation, 0,
                                  e.idx, -1);
        break;
      case SmashSpawn::TYPE_DUST:
        PM::AddBackNormalParticle(PC::SMASH_DUST, at, vel + traj * Rand::GetRandomFloat(0, 0.5f), e.rotation, 0,
                                  e.idx, -1);
        break;
      default:  // candles, fireplaces and sounds emit nothing here
        return;
    }
  }
}

}  // namespace

// --- Smashable ------------------------------------------------------------------

void Smashable::Init(Vector2 baseLoc, int def) {
  exists = true;
  loc = baseLoc;
  defIdx = def;
  const SmashDef* d = DefAt(def);
  const Vector2 s = d ? d->size : Vector2();
  const int x = static_cast<int>(loc.X - s.X), w = static_cast<int>(2 * s.X);
  const int bottom = static_cast<int>(loc.Y);
  // Worked example: size (40, 30) at base (500, 800) gives x 460, width 80 and, as 2 * 30 is below
  // MIN_HEIGHT, height 90, so the rectangle runs from y 710 down to 800.
  const int h = std::max(static_cast<int>(2 * s.Y), MIN_HEIGHT);
  rect = Rectangle(x, bottom - h, w, h);
  // Whoever places a prop for a replay has to set seqIdx afterwards, since placing clears it.
  seqIdx = -1;
  drawAlpha = 1;
}

Smashable::Sound Smashable::GetSound(const SmashDef& def) {
  Sound s;
  const int n = std::clamp(def.totalSpawns, 0, SmashDef::TOTAL_SPAWNS);
  for (int i = 0; i < n; ++i) {
    switch (def.spawn[static_cast<size_t>(i)].type) {
      case SmashSpawn::TYPE_WOOD_SND: s = {"wood", SMASH_SND_WOOD}; break;
      case SmashSpawn::TYPE_POTTERY_SND: s = {"pottery", SMASH_SND_POTTERY}; break;
      case SmashSpawn::TYPE_STONE_SND: s = {"rock", SMASH_SND_ROCK}; break;
      case SmashSpawn::TYPE_METAL_SND: s = {"junk", SMASH_SND_METAL}; break;
      default: break;
    }
  }
  return s;
}

void Smashable::Destroy(Vector2 traj) {
  QuakeManager::SetQuake(0.5f, loc);
  const SmashDef* d = DefAt(defIdx);
  // Worked out first because its material is also handed to the bits spawned below.
  const Sound snd = d ? GetSound(*d) : Sound{};
  if (*snd.cue) ::Sound::Play3DSound(snd.cue, loc, 0);
  DropGold(loc);
  if (seqIdx > -1) {
    CharSequenceMgr::MarkerBroken(seqIdx, ID);
    seqIdx = -1;
  }
  if (d) {
    const int n = std::clamp(d->totalSpawns, 0, SmashDef::TOTAL_SPAWNS);
    for (int i = 0; i < n; ++i) EmitSpawn(d->spawn[static_cast<size_t>(i)], loc, traj, snd.material);
  }
  exists = false;
}

void Smashable::Remove() {
  // Reset calls this on free slots too; the exists test keeps those from reporting to a replay.
  if (exists && seqIdx > -1) CharSequenceMgr::MarkerRemoved(seqIdx, ID);
  seqIdx = -1;
  exists = false;
}

// --- SmashMgr -------------------------------------------------------------------

void SmashMgr::Init(ContentManager*) {
  // Reading into a local means that a throw leaves the catalogue already in Content untouched.
  SmashCatalog read;
  read.Read(PATH);
  Content().catalog = std::move(read);
  InitSlots();
}

void SmashMgr::InitSlots() {
  SmashMgrContent& c = Content();
  c.smashIdx = FindSheet("smashables");
  c.smashBitIdx = FindSheet("smashbits");
}

int SmashMgr::AddSmashable(Vector2 loc, int defIdx) {
  if (!DefAt(defIdx)) {
    GameConsole::WriteLine("Breakable prop kind " + std::to_string(defIdx) + " does not exist; the prop at (" +
                           std::to_string(static_cast<int>(loc.X)) + ", " + std::to_string(static_cast<int>(loc.Y)) +
                           ") is not placed.");
    return -1;
  }
  SmashMgrState& st = State();
  for (Smashable& s : st.smashable) {
    if (s.exists) continue;
    s.Init(loc, defIdx);
    return s.ID;
  }
  if (!st.reportedFull) {
    st.reportedFull = true;
    GameConsole::WriteLine("Out of breakable prop slots (" + std::to_string(TOTAL_SMASHABLES) +
                           "); further props are not placed.");
  }
  return -1;
}

int SmashMgr::GetSmashDefIdx(const Seg& s) {
  if (s.texture != "smashables") return -1;
  const auto& list = Content().catalog.smash;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].image == s.idx) return static_cast<int>(i);
  return 0;
}

void SmashMgr::Reset() {
  SmashMgrState& st = State();
  // Slots are removed rather than overwritten, so the IDs stay equal to the slot indices and
  // waiting replays are told.
  for (Smashable& s : st.smashable) s.Remove();
  st.reportedFull = false;
}

void SmashMgr::Draw() {
  const SmashMgrContent& loaded = Content();
  SpriteBatch* batch = SpriteTools::State().sprite;
  XTexture* sheet = loaded.smashIdx > -1 && loaded.smashIdx < static_cast<int>(Textures::State().tex.size())
                        ? Textures::State().tex[static_cast<size_t>(loaded.smashIdx)].get()
                        : nullptr;
  const Vector2 tL = ScrollManager::State().tL, bR = ScrollManager::State().bR;
  const float scale = ScrollManager::GetSize(0);
  for (Smashable& s : State().smashable) {
    if (!s.exists) continue;
    if (s.loc.X < tL.X - 100 || s.loc.X > bR.X + 100 || s.loc.Y < tL.Y - 200 || s.loc.Y > bR.Y + 200) continue;
    if (s.seqIdx > -1) {
      // The fade advances here, per drawn frame, so a prop culled above keeps its alpha. It takes
      // 60 draws from 1 to 0, and DoHit ignores the prop as soon as its alpha is below 1.
      s.drawAlpha += CharMgr::State().areEnemies ? -1.0f / 60 : 1.0f / 60;
      s.drawAlpha = std::clamp(s.drawAlpha, 0.0f, 1.0f);
    }
    const SmashDef* d = DefAt(s.defIdx);
    const XSprite* cell = d && sheet ? sheet->GetSprite(d->image) : nullptr;
    if (!batch || !cell || s.drawAlpha <= 0 || !sheet->IsLoaded()) continue;
    Texture2D* t = sheet->GetTexture();
    if (!t) continue;
    const Rectangle& src = cell->srcRect;
    // cell->origin is measured on the whole sheet, but the draw wants it within the cell: origin
    // (130, 260) in a cell at (100, 200) becomes (30, 60).
    const Vector2 origin(cell->origin.X - static_cast<float>(src.X), cell->origin.Y - static_cast<float>(src.Y));
    batch->Draw(t, ScrollManager::GetScreenLoc(s.loc, 0), &src, Color(1.0f, 1.0f, 1.0f, s.drawAlpha), 0, origin,
                Vector2(scale), SpriteEffects_None, 0);
  }
}

void SmashMgr::DoHit(Vector2 loc, Vector2 traj) {
  for (Smashable& s : State().smashable) {
    if (!s.exists || s.drawAlpha < 1 || !s.rect.Contains(loc)) continue;
    s.Destroy(traj);
    return;
  }
}

void SmashMgr::DoHit(const Particle& p) { DoHit(p.loc, HitPush(p)); }

Vector2 SmashMgr::HitPush(const Particle& p) {
  // An owner counts only for HIT particles and inside the character pool. Face 0 then gives a push
  // of -100 in X and face 1 gives 100; without such an owner, a particle moving at (300, -50)
  // gives (30, -5).
  const int owner = p.type == PC::HIT ? p.owner : -1;
  if (owner > -1 && owner < CharMgr::MAX_CHARS)
    return Vector2((static_cast<float>(CharMgr::State().character[owner].face) - 0.5f) * 200, 0);
  return p.traj * 0.1f;
}
