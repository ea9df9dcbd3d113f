/*
 * Turns the trigger parts of an animation frame into game events: hits, projectiles, spells,
 * flames, stamina costs and visual effects. Both UpdateTrigs overloads lead to one pass, which
 * stores the character in c and the step time in passTime, places each part in the world, decides
 * whether it fires and passes a TrigPoint to a handler. The handlers use c unchecked, so they work
 * only inside a pass. Torso angles and the last flame's slot outlive the pass: steering sets the
 * goal angle, a shot or cast snaps the torso to it, and later flames link back to earlier ones.
 */
#include "character/CharTrigs.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "base/DebugMgr.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "character/cloth/CharCloth.h"
#include "content/Animation.h"
#include "content/CharDef.h"
#include "content/Frame.h"
#include "content/KeyFrame.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"
#include "content/Triggers.h"
#include "dialog/MessageLevels.h"
#include "online/SteamServiceMgr.h"
#include "particles/BaseParticle.h"
#include "particles/HitManager.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "particles/fx/BreathFx.h"
#include "platform/math/MathHelper.h"
#include "player/LevelMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/QuakeManager.h"
#include "services/Textures.h"
#include "services/XSpriteFlags.h"
#include "services/XTexture.h"

namespace {

using PC = ParticleCatalog;
using PM = ParticleManager;
using T = Triggers;

bool OneOf(int t, std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), t) != ids.end(); }

float Angle(Vector2 v) { return std::atan2(v.Y, v.X); }

Vector2 FromAngle(float a) { return Vector2(std::cos(a), std::sin(a)); }

// A zero-length vector normalises to zero (not NaN).
Vector2 Unit(Vector2 v) {
  const float l = v.Length();
  // A NaN length fails the first comparison and an infinite one fails isfinite, so bad input also
  // gives the zero vector.
  return l > 0 && std::isfinite(l) ? Vector2(v.X / l, v.Y / l) : Vector2();
}

// The record of a spawned particle, or null.
Particle* Slot(int pool, int idx) {
  // Spawn results can be passed in unchecked, since a negative index gives null. The record's
  // exists flag is not tested here, so callers holding an older index must look at it themselves.
  if (pool < 0 || pool >= PM::TOTAL_LISTS || idx < 0) return nullptr;
  auto& list = PM::State().particleList[static_cast<size_t>(pool)].particle;
  return idx < static_cast<int>(list.size()) ? &list[static_cast<size_t>(idx)] : nullptr;
}

// The melee, other-hit and projectile id sets share no id, so their order in the dispatch chain
// does not matter. An id added to two of them would go to the first test that matches.
bool IsMeleeSwing(int t) {
  return (t >= 0 && t <= 5) || (t >= 19 && t <= 34) || (t >= 40 && t <= 55) || (t >= 133 && t <= 142) || t == 146 ||
         t == 147 || t == 155 || (t >= 205 && t <= 214) || (t >= 219 && t <= 228);
}

// Used only for the flag MeleeSwing gives to the arc of an unarmed swing.
bool IsBackSwing(int t) {
  return OneOf(t, {20, 22, 24, 26, 28, 30, 32, 41, 43, 45, 47, 49, 51, 53});
}

// The hits that spawn the plain HIT after their extras.
bool IsOtherHit(int t) {
  if ((t >= 67 && t <= 76) || (t >= 123 && t <= 132)) return true;
  // The second row is repeated in OtherHit as the ids that do not finish a grab, so the two lists
  // have to change together.
  return OneOf(t, {17, 18, 36, 56, 63, 64, 65, 79, 86, 90, 91, 153, 164, 173, 180, 184, 186, 187, 199, 200, 230,
                   39, 57, 37, 189, 190, 218, 235, 113, 110, 237});
}

bool IsProjectile(int t) { return OneOf(t, {13, 109, 144, 145, 148, 149, 150, 163, 167}); }

}  // namespace

// --- firing rule and costs -------------------------------------------------------

bool CharTrigs::FiresOnKeyframe(int t) { return !OneOf(t, {88, 118, 151, 154, 191}); }

// Ids in this list and not excluded by FiresOnKeyframe fire on both kinds of pass. For example 90
// fires on both, 88 only on continuous passes, and 0 only on keyframes.
bool CharTrigs::FiresOnTick(int t) {
  return OneOf(t, {6, 35, 77, 84, 88, 90, 91, 98, 99, 100, 101, 102, 103, 105, 106, 107, 114, 118, 120, 151, 154, 156,
                   168, 175, 180, 181, 184, 191, 192, 198, 242});
}

// The first matching row wins. Plain costs are charged as they stand, apart from their neutral
// hand factors, while swing costs are also reduced in BurnAttackStamina and may depend on the
// grip.
CharTrigs::AttackCost CharTrigs::GetAttackCost(int t) {
  auto plain = [](float cost) { return AttackCost{cost, 1, 1, 1, false}; };
  auto swing = [](float cost, float hold, float oneH, float twoH) { return AttackCost{cost, hold, oneH, twoH, true}; };
  if (OneOf(t, {0, 1, 2, 17, 37, 155, 189, 190, 16})) return plain(10);
  if (OneOf(t, {4, 18, 83})) return plain(20);
  if (t == 218) return plain(15);
  if (t == 235) return plain(40);
  if (OneOf(t, {13, 144, 145, 163})) return plain(30);
  if (t >= 148 && t <= 150) return plain(25);
  if (t == 187) return plain(0.5f);
  if (t == 230) return plain(0.1f);
  if (OneOf(t, {19, 20, 39, 142, 146, 147, 214, 228})) return swing(25, 1, 1, 1);
  if (OneOf(t, {21, 22})) return swing(20, 1, 1, 1);
  if (OneOf(t, {25, 26})) return swing(30, 1, 1, 1.25f);
  if (OneOf(t, {33, 34})) return swing(35, 1, 1, 1.25f);
  if (OneOf(t, {23, 24})) return swing(40, 1, 1.1f, 0.8f);
  if (OneOf(t, {27, 28})) return swing(70, 1, 1.1f, 0.8f);
  if (OneOf(t, {29, 30})) return swing(80, 1, 1.1f, 0.8f);
  if (OneOf(t, {31, 32})) return swing(90, 1, 1.1f, 0.8f);
  if (OneOf(t, {36, 141})) return swing(30, 1, 1, 1);
  if (OneOf(t, {133, 205, 219})) return swing(10, 1, 1, 1);
  if (OneOf(t, {136, 208})) return swing(12, 1, 1, 1);
  if (OneOf(t, {140, 226})) return swing(14, 1, 1, 1);
  if (OneOf(t, {40, 41, 56})) return swing(50, 1.5f, 1, 1);
  if (OneOf(t, {42, 43, 57, 134, 206})) return swing(45, 1.5f, 1, 1);
  if (OneOf(t, {46, 47, 213, 222, 227})) return swing(60, 1.5f, 1, 1.25f);
  if (OneOf(t, {54, 55, 212})) return swing(65, 1.5f, 1, 1.25f);
  if (OneOf(t, {44, 45, 135, 207, 221})) return swing(80, 1.5f, 1.1f, 0.8f);
  if (OneOf(t, {48, 49, 137, 209, 223})) return swing(120, 2, 1.1f, 0.8f);
  if (OneOf(t, {50, 51, 138, 210, 224})) return swing(140, 2, 1.1f, 0.8f);
  if (OneOf(t, {52, 53, 139, 211, 225})) return swing(160, 2, 1.1f, 0.8f);
  // The zero cost makes BurnAttackStamina return before it changes anything, so triggers that are
  // not attacks leave stamina and animation flags alone.
  return AttackCost{0, 0, 1, 1, false};
}

// Runs for every firing trigger, ahead of its handler. Monsters pay stamina too, but the charm
// penalties at the end are for players only.
void CharTrigs::BurnAttackStamina(int t) {
  const AttackCost k = GetAttackCost(t);
  if (k.cost <= 0) return;
  float cost = k.cost;
  const bool player = c->playerIdx > -1;
  if (k.swing) {
    // Swing factors multiply. Trigger 27 costs 70 * 0.65 = 45.5; a two-handed grip makes that 36.4
    // and a one-handed grip 50.05. CHARM_EASE would first lower the 45.5 to 36.4, giving 40.04 in
    // one hand.
    cost *= 0.65f;
    if (player && c->stats.GetCharmFlag(Rings::CHARM_EASE)) cost *= 0.8f;
  }
  // The fast and slow attack marks are cleared only once a trigger with a real cost fires, so
  // effect triggers earlier in the animation leave them set.
  c->anim.slowAttack = c->anim.fastAttack = c->anim.fastDrawAttack = false;
  if (c->equipment.active)
    cost *= c->equipment.twoHanded[static_cast<size_t>(c->equipment.loadoutIdx & 1)] ? k.twoHanded : k.oneHanded;
  c->update.BurnStamina(cost, k.hold);
  if (!player) return;
  if (c->stats.GetCharmFlag(Rings::CHARM_HEAVY_POISON))
    c->buffs.SetBuff(CharBuffs::CHAR_DEBUFF_POISON, 0.05f * c->stats.GetMaxHP(), 1);
  if (c->stats.GetCharmFlag(Rings::CHARM_VESK_OVERLOAD)) {
    if (Player* p = c->GetPlayer()) {
      // The level comes from a save: the table lookup clamps it.
      const int64_t loss = LevelMgr::GetVeskToLevel(p->stats.level) / 100;
      // The loss is one hundredth of the level price in whole numbers, so a price under 100 costs
      // nothing. The subtraction is done in 64 bits and stops at zero before the result is
      // narrowed to int.
      p->vesk = static_cast<int>(std::max<int64_t>(0, p->vesk - loss));
    }
  }
}

// --- the pass ----------------------------------------------------------------------

void CharTrigs::UpdateTrigs(Vector2 loc, float scale, int face, int frameIdx, Character* ch, int ID, float pDelta,
                            float dt) {
  // The keyframe form: no next frame and no progress, so parts are placed exactly where the frame
  // has them and the keyframe firing rule applies.
  UpdateTrigs(loc, scale, face, frameIdx, ch, ID, false, -1, 0, pDelta, dt);
}

// One pass over the parts of a frame. With continuous set, the tick rule picks the triggers and
// positions are blended towards frame next by prog; a next of -1 switches the blending off.
void CharTrigs::UpdateTrigs(Vector2 loc, float scale, int face, int frameIdx, Character* ch, int ID, bool continuous,
                            int next, float prog, float pDelta, float dt) {
  if (!ch) return;
  // Set before any handler can run, because the helpers take the character from c and the
  // finishing blow takes its time step from passTime.
  c = ch;
  passTime = dt;
  CharDef* def = const_cast<CharDef*>(ch->GetCharDef());
  if (!def) return;
  Frame* frame = def->GetFrame(frameIdx);
  if (!frame) return;
  const Frame* nextFrame = next > -1 ? def->GetFrame(next) : nullptr;
  const bool player = ch->playerIdx > -1;

  // A turned torso moves its parts: refresh the drawn skeleton first.
  if (player && torsoAngle != 0) {
    // Refreshing has to come before the part loop, which reads drawLoc from these parts. Without a
    // next frame the current one serves as both ends of the blend.
    const Animation* a = ch->anim.GetAnimation();
    const KeyFrame* k = ch->anim.GetKey();
    if (a && k) ch->draw.UpdateLerpedSkeleton(*a, *k, ch->anim.frame, *frame, *def, nextFrame ? nextFrame : frame, 1 - face);
  }
  // Runs until both angles are zero. It follows the skeleton refresh, so this pass draws with the
  // old angle and the next one sees the eased value.
  if (torsoAngle != 0 || torsoGoalAngle != 0) UpdateTorsoAngles();

  const MonsterDef* kind = ch->GetDef();
  XTexture* sheet = nullptr;
  // An index outside the texture table leaves sheet null, which skips the sprite-flag effects but
  // not the triggers.
  if (ch->draw.texIdx >= 0 && ch->draw.texIdx < static_cast<int>(Textures::State().tex.size()))
    sheet = Textures::State().tex[static_cast<size_t>(ch->draw.texIdx)].get();
  const bool upsideDown = ch->IsUpsideDown();
  const int parts = std::clamp(frame->parts, 0, Frame::MAX_PARTS);
  bool hasActor = false;
  // Collected before the main loop because an actor part may come after the trigger that needs to
  // know about it.
  for (int i = 0; i < parts; ++i) hasActor = hasActor || frame->part[static_cast<size_t>(i)].idx >= Part::ACTOR_IDX;

  for (int i = 0; i < parts; ++i) {
    const Part& part = frame->part[static_cast<size_t>(i)];
    int t = part.idx - TRIGGER_BASE;
    // Actor parts lie above the trigger range, so without this test their index would be read as a
    // huge trigger id.
    if (part.idx >= Part::ACTOR_IDX || part.idx < TRIGGER_BASE) t = -1;
    // 1. The firing rule.
    bool fires = t >= 0 && (continuous ? FiresOnTick(t) : FiresOnKeyframe(t));

    // The point of this part (step 6), also handed to the emitters.
    TrigPoint p;
    p.partIdx = i;
    p.loc = part.location * scale + loc;
    p.rot = part.rotation;
    p.size = part.scaling * scale;
    // Frames are mirrored around the character for FACE_RIGHT. With loc.X at 100, a part at 130
    // moves to 70 and its rotation changes sign.
    if (face == Character::FACE_RIGHT) {
      p.rot = -p.rot;
      p.loc.X = 2 * loc.X - p.loc.X;
    }
    p.flipped = part.flip == face;
    // The next frame's point is mirrored in the same way before blending. Mixing a mirrored end
    // with an unmirrored one would pull the point across the body.
    if (continuous && nextFrame && Frame::CanLerp(*frame, *nextFrame, i)) {
      const Part& np = nextFrame->part[static_cast<size_t>(i)];
      Vector2 nLoc = np.location * scale + loc;
      float nRot = np.rotation;
      if (face == Character::FACE_RIGHT) {
        nRot = -nRot;
        nLoc.X = 2 * loc.X - nLoc.X;
      }
      p.loc = Frame::LerpLoc(p.loc, nLoc, prog);
      p.rot = Frame::LerpRotation(p.rot, nRot, prog);
      p.size = Frame::LerpScale(p.size, np.scaling * scale, prog);
    }
    // The drawn position replaces the blended one so that triggers follow the turned torso. A
    // drawLoc of exactly zero counts as unset and keeps the frame position.
    if (player && torsoAngle != 0 && (part.drawLoc.X != 0 || part.drawLoc.Y != 0)) p.loc = part.drawLoc * scale + loc;
    if (upsideDown) {
      // Reflects the point around the character's own Y: with loc.Y at 500, a point at 440 lands
      // on 560. This comes last so that it also covers blended and drawn positions.
      p.flipped = !p.flipped;
      p.loc.Y = 2 * loc.Y - p.loc.Y;
      p.rot = MathHelper::Pi - p.rot;
    }

    // 2. Sprite-flag effects of body cells.
    if (sheet && part.idx >= 0 && part.idx < Part::BODY_MAX) {
      // These effects are handled before the firing test, so body cells show them on keyframe and
      // continuous passes alike.
      if (const XSprite* cell = sheet->GetSprite(part.idx)) {
        switch (cell->flags) {
          case XSpriteFlags::CHAR_FLAGS_DREAD_HELM_1:
          case XSpriteFlags::CHAR_FLAGS_DREAD_HELM_2:
            effects.UpdateDreadHelm(ch, pDelta, p, cell->flags);
            break;
          case XSpriteFlags::CHAR_FLAGS_WRAITH_SMOKE:
          case XSpriteFlags::CHAR_FLAGS_PHANTASM_HEART:
            effects.UpdateWraithSmoke(ch, pDelta, p);
            break;
          case XSpriteFlags::CHAR_FLAGS_GOLEM_HELM:
          case XSpriteFlags::CHAR_FLAGS_WRAITH_EYE:
          case XSpriteFlags::CHAR_FLAGS_WRAITH_EYE_2:
            effects.UpdateGlow(ch, pDelta, p, cell->flags, scale);
            break;
          case XSpriteFlags::CHAR_FLAGS_FIRE:
            effects.AddTrigParticle(ch, pDelta, PM::BACK_ADD, PC::FIRE, p.loc, Rand::GetRandomVec2(-10, 10, -100, 0),
                                    0.5f);
            effects.AddTrigParticle(ch, pDelta, PM::BACK_ADD, PC::BODYFIRE, p.loc,
                                    Rand::GetRandomVec2(-100, 100, -100, 100), 0.15f);
            effects.AddTrigParticle(ch, pDelta, PM::BACK_REFRACT, PC::REFRACT_SMOKE, p.loc,
                                    Rand::GetRandomVec2(-10, 10, -100, 0), 0.5f);
            break;
          case XSpriteFlags::CHAR_FLAGS_GHOSTWAIST: {
            bool vision = false;
            // The co-op player is looked up only when one is set. If either player has the vision
            // buff a wisp spawns on every pass; otherwise it takes a successful 0.01 toss.
            for (Player* pl : {PlayerMgr::GetMainPlayer(),
                               GameState::Program().coopPlayerIdx > -1 ? PlayerMgr::GetCoopPlayer() : nullptr}) {
              if (!pl || pl->charIdx < 0 || pl->charIdx >= CharMgr::MAX_CHARS) continue;
              vision = vision || CharMgr::State().character[pl->charIdx].buffs.Active(CharBuffs::CHAR_BUFF_VISION);
            }
            if (vision || Rand::CoinToss(0.01f))
              effects.AddTrigParticle(ch, pDelta, PM::BACK_SUB, PC::WISP, p.loc + Rand::GetRandomVec2(-10, 10, -60, 60),
                                      Rand::GetRandomVec2(-10, 10, -200, 200), 0.7f);
            break;
          }
          default:
            if (cell->flags >= XSpriteFlags::CHAR_FLAGS_ROPE_1 && cell->flags <= XSpriteFlags::CHAR_FLAGS_ROPE_8)
              CharCloth::EnsureRopeCloth(*ch);
            break;
        }
      }
    }

    // 3. An obelisk switch glows while the main player holds the upside-down
    // rune and the world is upright.
    if (kind && kind->type == MonsterDef::TYPE_SWITCH && kind->flags == MonsterDef::FLAGS_OBELISK &&
        !GameState::State().upsideDown) {
      // This is inside the part loop, so it adds one glow particle per part, placed around the
      // character and not at the part.
      const Player* mainP = PlayerMgr::GetMainPlayer();
      if (mainP && mainP->runes[Rings::RUNE_UPSIDE_DOWN]) {
        const Vector2 at = ch->loc + Rand::GetRandomVec2(-50, 50, -200, 0);
        const Vector2 v = Rand::GetRandomVec2(-1, 1, -100, -20);
        const float size = Rand::GetRandomFloat(0, 0.1f);
        if (Rand::CoinToss(0.5f)) PM::AddBackAdditiveParticle(PC::OBELISK_GLOW, at, v, size, 0, 0, -1);
        else PM::AddAdditiveParticle(PC::OBELISK_GLOW, at, v, size, 0, 0, -1);
      }
    }

    // 4. A weapon part glows with the weapon's element buff.
    if (part.idx >= Part::WEAP_IDX && part.idx < Part::WEAP_IDX + Part::WEAP_MAX && ch->equipment.active) {
      const int buff = ch->buffs.GetMagicBuff();
      if (buff != 0)
        for (int n = 0; n < 4; ++n) effects.UpdateMagicBuff(ch, pDelta, p, part.idx, buff);
    }

    // 5. A severed stump bleeds on every call.
    const CharGib& gib = ch->draw.charGib;
    if (gib.PartExists(i) && part.parent >= 0 && !gib.PartExists(part.parent)) {
      // Replaces whatever id the part had, so an ordinary body part can act as a trigger. The test
      // is for a part that is still there while its parent is gone.
      t = Triggers::TRIGGER_STUMP_BLOOD;
      fires = true;
    }

    // 6. Only firing trigger parts go on.
    if (t < 0 || !fires) continue;
    p.t = t;
    // The jitter has to be applied before aim is computed from the rotation, or the stream would
    // leave in a perfectly straight line.
    if (t == 88 || t == 118 || t == 191) p.rot += Rand::GetRandomFloat(-0.1f, 0.1f);
    // The length of aim carries the part's X size. Projectile normalises it away, while the flame
    // handlers keep it, so a larger part throws flames faster. Those handlers also flip its Y
    // before using it as a velocity.
    p.aim = PM::GetTrajFromFaceRot(face, p.rot) * p.size.X;
    // The sign of X stores the flip and the sign of Y the facing, so one vector tells the hit and
    // slash particles both size and orientation.
    p.swing = Vector2(p.flipped ? p.size.X : -p.size.X, face == Character::FACE_RIGHT ? -p.size.Y : p.size.Y);

    // 7. Stamina, the grab correction, then the handler.
    BurnAttackStamina(t);
    // Only on keyframes, and only when the frame also holds an actor part. It may move the
    // character, but p keeps the point computed before that.
    if (!continuous && ch->grabbedBy > -1 && hasActor) GrabCorrection(p, *frame);
    (void)ID;
    if (IsMeleeSwing(t)) MeleeSwing(p, face);
    else if (IsOtherHit(t)) OtherHit(p, face);
    else if (IsProjectile(t)) Projectile(p);
    else if (t == T::TRIGGER_SPELL) Spell(p);
    else if (t == T::TRIGGER_ITEM_THROW) {
      if (Player* pl = ch->GetPlayer()) pl->playerInv.FireUseItem(*ch, p.loc, GetSteeredSTraj(ch) * 10);
    } else if (t == T::TRIGGER_BOTTLE) {
      if (Player* pl = ch->GetPlayer()) {
        const WriteMessage& w = pl->dialog.menuMgr.writeMessage;
        SteamServiceMgr::AddMessageToWrite(pl, p.loc, w.GetMessageString(), "", w.grammaticallyCorrect);
      }
    }
    else if (t == T::TRIGGER_DRAGON_FLAME || t == T::TRIGGER_BLUEDRAGON_FIRE) {
      // A flame trigger can repeat quickly, so the swipe is restarted only after its frame value
      // has passed 0.5.
      RestartSwing(0.5f);
      FlameChain(p, p.aim * Vector2(1, -1) * 50, PC::DRAGON_FIRE, PM::FORE_ADD, t == T::TRIGGER_DRAGON_FLAME ? 0 : 1);
    } else if (t == T::TRIGGER_POISON_FIRE) {
      RestartSwing(0.5f);
      FlameChain(p, p.aim * Vector2(1, -1) * 50, PC::POISON_FIRE, PM::FORE_SUB, -1);
    } else if (t == T::TRIGGER_FLAMEJET_CHARGE || t == T::TRIGGER_FLAMEJET_FLAME) {
      FlameJet(p);
    } else {
      effects.FireTrigger(ch, p, continuous);
    }
  }
}

// Resets the swipe's hit count and frame together. After a reset the frame value must climb past
// the threshold again, so a trigger may call this on every firing without resetting each time.
void CharTrigs::RestartSwing(float after) {
  if (c->update.hitSwipeFrame > after) {
    c->update.hitSwipeCount = 0;
    c->update.hitSwipeFrame = 0;
  }
}

// Decides whether the trigger point of a grabbed character lies in a bad place and, if so, pushes
// the character sideways and sets its height from the collision map. The caller has already ruled
// out a negative grabbedBy.
void CharTrigs::GrabCorrection(const TrigPoint& p, const Frame&) {
  if (c->grabbedBy >= CharMgr::MAX_CHARS) return;
  bool wrong = false;
  // The corners of a box 32 wide and 76 high standing just above the point; a single blocked
  // corner is enough.
  for (Vector2 o : {Vector2(-16, -4), Vector2(16, -4), Vector2(-16, -80), Vector2(16, -80)})
    wrong = wrong || CharCols::TestCol(p.loc + o, false, 0);
  // A point near or below the character's own height must also have ground within 24 units, so
  // hanging over a ledge counts as wrong even with no wall nearby.
  if (!wrong && p.loc.Y > c->loc.Y - 16 && !CharCols::TestCol(p.loc + Vector2(0, 24), false, 0)) wrong = true;
  if (!wrong || c->equipment.active) return;
  const Character& grabber = CharMgr::State().character[c->grabbedBy];
  // The push goes towards the side of the grabber's last safe position, since that is where
  // standing room is known to have been.
  c->traj.X = grabber.update.lastSafeLoc.X < c->loc.X ? -300.0f : 300.0f;
  c->loc.Y = CharCols::GetMinY(c->loc);
}

// --- melee and other hits -------------------------------------------------------------

int CharTrigs::SpawnHit(const TrigPoint& p) {
  // The trigger id travels in the particle's flags argument and c->ID is its owner. The returned
  // index belongs to the FORE_NORMAL pool, which CheckGrabbingExe relies on.
  return PM::AddNormalParticle(PC::HIT, p.loc, p.swing, 0, p.rot, p.t, c->ID);
}

// Takes p by value because it adjusts the point: the reach shift must apply equally to the slash,
// the cloth push and the hit.
void CharTrigs::MeleeSwing(TrigPoint p, int face) {
  const int t = p.t;
  const bool back = IsBackSwing(t);
  if (c->IsUpsideDown()) {
    // The pass already toggled the flip for an upside-down character and built swing from it.
    // Toggling again restores the flip, and negating X keeps the sign in step with it.
    p.flipped = !p.flipped;
    p.swing.X = -p.swing.X;
  }
  if (c->equipment.active) {
    if (c->stats.GetCharmFlag(Rings::CHARM_REACH)) p.loc.X += face == Character::FACE_RIGHT ? 10.0f : -10.0f;
  } else {
    HitManager::AddArc(p.loc, p.swing * 0.5f, p.rot, c->ID, 5, back);
  }
  // Only the drawn slash varies in size; the hit spawned below uses the exact swing vector.
  const Vector2 sv(p.swing.X * Rand::GetRandomFloat(0.8f, 1.1f), p.swing.Y * Rand::GetRandomFloat(0.8f, 1.1f));
  PM::AddNormalParticle(PC::SLASH, p.loc, sv, 0, p.rot + Rand::GetRandomFloat(-0.05f, 0.05f), p.flipped ? 1 : 0,
                        c->ID);
  CharCloth::AddForce(*c, p.loc);
  const int hit = SpawnHit(p);
  c->anim.mouthMode = CharAnim::MOUTHMODE_ATTACK;
  c->anim.mouthFrame = 0.28f;
  c->anim.mouthAngle = 0;
  if (c->grabbingExe > -1) CheckGrabbingExe(c, hit);
}

// Plays the extras that belong to the id, then spawns the same HIT for all of them. Ids without a
// case get the hit alone.
void CharTrigs::OtherHit(const TrigPoint& p, int) {
  const int t = p.t;
  switch (t) {
    case T::TRIGGER_WHIP: case T::TRIGGER_STRONG_WHIP: case T::TRIGGER_KICK:
      Sound::PlaySnd("swing");
      PM::AddNormalParticle(PC::DUST, p.loc, Vector2(), 0.5f, 0, 0, c->ID);
      break;
    case T::TRIGGER_PUNCH: case T::TRIGGER_UPPERCUT: case T::TRIGGER_STRONG_PUNCH: case T::TRIGGER_SHIELD_SMASH:
      PM::AddNormalParticle(PC::DUST, p.loc, Vector2(), 0.5f, 0, 0, c->ID);
      break;
    case T::TRIGGER_FIRE_BITE:
      PM::AddAdditiveParticle(PC::BODYFIRE, p.loc, p.aim * 10, Rand::GetRandomFloat(0, 1), 0, 0, c->ID);
      break;
    case T::TRIGGER_BLUNDER_SHOOT:
      CharTrigEffects::BlunderBlast(p.loc, p.aim, c->ID);
      break;
    case T::TRIGGER_MAGIC_STAR_SLASH: {
      QuakeManager::SetQuake(0.6f, p.loc);
      Sound::Play3DSound("holybolt", p.loc, 0);
      for (int i = 0; i < 5; ++i) {
        const int s = PM::AddAdditiveParticle(PC::JUMP_GLOW, p.loc, p.aim * Vector2(-1, 1) * Rand::GetRandomFloat(0, 10),
                                              Rand::GetRandomFloat(0, 5), Angle(p.aim), 2, c->ID);
        if (Particle* g = Slot(PM::FORE_ADD, s)) g->aux = 10;
      }
      const Vector2 sv(p.swing.X * Rand::GetRandomFloat(0.8f, 1.1f), p.swing.Y * Rand::GetRandomFloat(0.8f, 1.1f));
      PM::AddNormalParticle(PC::SLASH, p.loc, sv, 0, p.rot + Rand::GetRandomFloat(-0.05f, 0.05f), p.flipped ? 1 : 0,
                            c->ID);
      HitManager::AddArc(p.loc, p.swing * 0.5f, p.rot, c->ID, 10, true);
      break;
    }
    case T::TRIGGER_STRONG_SPEAR:
      // Clears the count without waiting for a threshold and leaves the swipe frame as it is,
      // unlike RestartSwing.
      c->update.hitSwipeCount = 0;
      break;
    case T::TRIGGER_SPEAR_SPIN:
      RestartSwing(0.05f);
      break;
    case T::TRIGGER_DAGGER_SPIN:
      RestartSwing(0.025f);
      break;
    default:
      break;
  }
  const int hit = SpawnHit(p);
  // These hits leave a running grab execution alone; any other hit handled here ends it.
  const bool finishes = !OneOf(t, {39, 57, 37, 189, 190, 218, 235, 113, 110, 237});
  if (finishes && c->grabbingExe > -1) CheckGrabbingExe(c, hit);
}

// Ends a grab execution with the hit just spawned. If that hit found no particle slot, the blow is
// skipped but both characters are still released.
void CharTrigs::CheckGrabbingExe(Character* ch, int hit) {
  if (!ch || ch->grabbingExe < 0 || ch->grabbingExe >= CharMgr::MAX_CHARS) return;
  Character& victim = CharMgr::State().character[ch->grabbingExe];
  QuakeManager::SetQuake(0.75f, ch->loc);
  if (Player* p = ch->GetPlayer()) p->camMgr.ZoomBump(3);
  victim.poise = 0;
  // The finishing blow resolves before anything else moves.
  if (Particle* h = Slot(PM::FORE_NORMAL, hit); h && h->exists)
    ParticleCatalog::Get(h->type).Update(*h, passTime);
  // The links are cut after the hit has been updated, so the blow still sees the victim as held by
  // its attacker.
  victim.grabbedByExe = -1;
  ch->grabbingExe = -1;
}

// --- projectiles -------------------------------------------------------------------------

Vector2 CharTrigs::GetValidProjTraj(Vector2 gTraj, Vector2 straj) {
  // Lets the wanted direction through only within 0.7 radians of the weapon's own. Wrapping
  // matters near the half turn: angles 3.0 and -3.0 differ by about 0.28, not 6, and so pass.
  const float d = MathHelper::WrapAngle(Angle(straj) - Angle(gTraj));
  return std::fabs(d) <= 0.7f ? straj : gTraj;
}

// Works out a direction and a shot kind k, then spawns the particle for the trigger. Monsters get
// k from the trigger id and players from the ammunition used; otherwise it stays 10.
void CharTrigs::Projectile(const TrigPoint& p) {
  const int t = p.t;
  Sound::Play3DSound(t == T::TRIGGER_FLINTLOCK ? "blunder" : "bowfire", p.loc, 0);
  Vector2 dir = Unit(p.aim);
  dir.Y = -dir.Y;
  int k = 10;
  if (c->playerIdx < 0) {
    if (t == 109 || t == 145 || t == 150) k = 14;
    else if (t == 144 || t == 149) k = 12;
    else if (t == 167) k = 6;
    const MonsterDef* kind = c->GetDef();
    const int ti = c->charAI.targetIdx;
    const Character* target = ti >= 0 && ti < CharMgr::MAX_CHARS && CharMgr::State().character[ti].exists
                                  ? &CharMgr::State().character[ti]
                                  : nullptr;
    // Traps fire along the part. Other monsters aim at a live target, with a slight random lift,
    // but only if GetValidProjTraj finds that close enough to where the weapon points.
    if (target && kind && kind->type != MonsterDef::TYPE_TRAP && kind->type != MonsterDef::TYPE_DESTRUCTIBLE_TRAP) {
      Vector2 to = target->loc;
      if (target->IsUpsideDown()) to.Y += 60;
      Vector2 aim = Unit(to - c->loc);
      aim.Y -= Rand::GetRandomFloat(0, 0.05f);
      dir = GetValidProjTraj(dir, aim);
    }
  } else {
    const int slot = c->update.lastAttackIdx + 1;
    Player* pl = c->GetPlayer();
    // The attack index is shifted by one to reach the ammunition slot. With unlimited ammo the
    // whole block is skipped, so nothing is used up and k keeps its default.
    if (pl && slot >= 1 && slot < CharEquipment::LOADOUT_ITEMS && !DebugMgr::State().unlimitedAmmo) {
      EquippedLoot& ammo = c->equipment.loadout[static_cast<size_t>(c->equipment.loadoutIdx & 1)][static_cast<size_t>(slot)];
      InvLoot* entry = ammo.category == LootCatalog::CATEGORY_CONSUMABLE ? pl->playerInv.GetLoot(ammo.invIdx) : nullptr;
      if (entry && entry->count > 0) {
        const LootDef* d = entry->GetDef();
        // The kind has to be read before the count drops, because the last piece clears both the
        // inventory entry and the loadout slot that refers to it.
        if (d && d->flags >= Consumables::FLAGS_FIRE_ARROW && d->flags <= Consumables::FLAGS_DARK_ARROW) k = d->flags;
        if (--entry->count <= 0) {
          entry->Clear();
          ammo.Reset();
        }
      }
    }
    dir = GetSteeredSTraj(c);
    dir.Y = -dir.Y;
  }
  int spawned = -1;
  if (t >= T::TRIGGER_BOLT && t <= T::TRIGGER_POISON_BOLT) {
    spawned = PM::AddNormalParticle(PC::BOLT, p.loc, dir * 1200, 1, p.rot, k, c->ID);
  } else if (t == T::TRIGGER_FLINTLOCK) {
    const float shot = Angle(dir);
    for (int i = 0; i < 15; ++i) {
      // Flashes further off the axis are slower, which gives a pointed cone. For r = 0.5 the flash
      // leaves 0.3 radians off at 437.5 to 1750; for r = 0 it reaches between 875 and 3500.
      const float r = Rand::GetRandomFloat(-0.8f, 0.8f);
      const float a = shot + 0.6f * r;
      const float q = 1 - std::fabs(r);
      const float speed = Rand::GetRandomFloat(q / 4, q) * 3500;
      const int s = PM::AddAdditiveParticle(PC::MUZZLE_FLASH, p.loc, FromAngle(a) * speed,
                                            Rand::GetRandomFloat(0.35f, 0.8f), a, k, c->ID);
      if (Particle* m = Slot(PM::FORE_ADD, s)) m->grounded = true;
    }
    spawned = PM::AddNormalParticle(PC::FLINT_SHOT, p.loc, dir * 1200, 1, p.rot, k, c->ID);
  } else if (t == T::TRIGGER_GOLD_ARROW) {
    spawned = PM::AddAdditiveParticle(PC::ARROW, p.loc, dir * 1600, 1, p.rot, k, c->ID);
  } else {
    spawned = PM::AddNormalParticle(PC::ARROW, p.loc, dir * 1200, 1, p.rot, k, c->ID);
  }
  // The torso jumps to the aimed angle only if a shot really left; a full particle pool leaves it
  // easing as before.
  if (spawned > -1) torsoAngle = torsoGoalAngle;
}

// --- spells --------------------------------------------------------------------------------

void CharTrigs::Spell(const TrigPoint& p) {
  // Finds the spell in the slot after the attack index, then plays its sound, charges its cost and
  // spawns its particles. An empty slot or one that holds no magic ends quietly with nothing
  // charged.
  const int slot = c->update.lastAttackIdx + 1;
  const LootCatalog* loot = Loaded::State().lootCatalog;
  if (!loot || slot < 1 || slot >= CharEquipment::LOADOUT_ITEMS) return;
  const EquippedLoot& e = c->equipment.Slot(slot);
  const LootDef* spell =
      e.category == LootCatalog::CATEGORY_MAGIC ? loot->GetLootDef(LootCatalog::CATEGORY_MAGIC, e.catalogIdx) : nullptr;
  if (!spell) return;
  // Steering comes before the GetCanCast test, so a failed cast can still turn the character and
  // change the torso goal.
  Vector2 d = GetSteeredSTraj(c);
  d.Y = -d.Y;
  int n = 1;
  const float cost = c->equipment.GetSpellCost(c->update.lastAttackIdx);
  if (!c->stats.GetCanCast()) return;
  const int flags = spell->flags;
  const bool held = c->keys.keyHoldX || c->keys.keyHoldY || c->keys.keyBlock;
  const bool xwand = c->anim.animName == "xwand";
  // A rapid cast repeats by stepping the animation back three keyframes;
  // never below -1 (the value a fresh animation starts from).
  auto repeat = [this] {
    c->anim.key = std::max(c->anim.key - 3, -1);
    c->anim.frame = 40;
  };
  // Called once per cast, however many particles n asks for. Spell types other than elemental and
  // blood never reach it.
  auto payCost = [&] {
    torsoAngle = torsoGoalAngle;
    c->update.BurnStamina(cost, 0);
    // Weight raises the damage to the SP cap: a cost of 20 adds 4.5 at zero weight and 10 at full
    // weight. For players the total is limited so that the cast minimum is left over.
    c->spCapDmg += cost * (0.45f + 0.55f * c->stats.GetWeightPerc()) / 2;
    if (c->playerIdx > -1)
      c->spCapDmg = std::min(c->spCapDmg, c->stats.GetIvrenholdMaxSP() - c->stats.GetCastMin());
  };
  if (spell->type == Magic::TYPE_ELEMENTAL_SPELL) {
    switch (flags) {
      case Magic::FLAGS_BOLT: n = 2; Sound::Play3DSound("zbomb", p.loc, 0); c->buffs.AddMagBalance(-2, false); break;
      case Magic::FLAGS_GREAT_BOLT: n = 5; Sound::Play3DSound("zexplode", p.loc, 0); c->buffs.AddMagBalance(-2, false); break;
      case Magic::FLAGS_FIREBALL: case Magic::FLAGS_GREAT_FIREBALL:
        Sound::Play3DSound("flame", p.loc, 0); c->buffs.AddMagBalance(2, false); break;
      case Magic::FLAGS_BALL: Sound::Play3DSound("zbomb", p.loc, 0); c->buffs.AddMagBalance(-2, false); break;
      case Magic::FLAGS_GREAT_BALL: Sound::Play3DSound("zexplode", p.loc, 0); c->buffs.AddMagBalance(-2, false); break;
      case Magic::FLAGS_FLASHFIRE: Sound::Play3DSound("flame", p.loc, 0); c->buffs.AddMagBalance(1, false); break;
      case Magic::FLAGS_FIRESTAR: Sound::Play3DSound("flame", p.loc, 0); c->buffs.AddMagBalance(2, false); break;
      case Magic::FLAGS_RAPID: case Magic::FLAGS_GREAT_RAPID: {
        // The sign picks the side of the magic balance: negative for RAPID and positive for
        // GREAT_RAPID, as with the other bolt and fire spells.
        const float sign = flags == Magic::FLAGS_RAPID ? -1.0f : 1.0f;
        Sound::Play3DSound(flags == Magic::FLAGS_RAPID ? "zbomb" : "flame", p.loc, 0);
        if (held) {
          // An xwand releases three at once for the full balance shift. Other weapons loop the
          // animation, counting from zero up to eleven repeats with a tenth of that shift each. If
          // nothing is held, a single spell leaves without a shift.
          if (xwand) {
            c->buffs.AddMagBalance(2 * sign, false);
            n = 3;
          } else if (c->script.magicAutoCount < 11) {
            c->buffs.AddMagBalance(0.2f * sign, false);
            c->script.magicAutoCount++;
            repeat();
            RestartSwing(0.1f);
            if (c->state == Character::STATE_AIR) c->floating = true;
          }
        }
        break;
      }
      case Magic::FLAGS_DRAGONFIRE:
        Sound::Play3DSound("flamebit", p.loc, 0);
        if (held && !xwand && c->script.magicAutoCount < 15) {
          c->script.magicAutoCount++;
          repeat();
          c->buffs.AddMagBalance(0.2f, true);
        }
        break;
      default:
        break;
    }
    payCost();
    if (flags == Magic::FLAGS_FLASHFIRE || flags == Magic::FLAGS_FIRESTAR) {
      const float a = Angle(d);
      for (int i = 0; i < 8; ++i) {
        PM::AddAdditiveParticle(PC::MAGIC_SPRAY, p.loc, d, a + MathHelper::Pi, a + Rand::GetRandomFloat(-1, 1), flags,
                                c->ID);
        PM::AddBackAdditiveParticle(PC::MAGIC_SPRAY, p.loc, d, a + MathHelper::Pi, a + Rand::GetRandomFloat(-1, 1),
                                    flags, c->ID);
      }
    }
    if (flags == Magic::FLAGS_DRAGONFIRE) {
      // Heard only when no earlier flame is remembered, so a running stream does not start the
      // sound again with each repeat.
      if (lastFlame < 0) Sound::Play3DSound("dragonflame", p.loc, 0);
      RestartSwing(0.1f);
      FlameChain(p, d * 1000, PC::DRAGON_FIRE, PM::FORE_ADD, 0);
    } else {
      for (int i = 0; i < n; ++i) PM::AddAdditiveParticle(PC::MAGIC_SPELL, p.loc, d * 500, 1, Angle(d), flags, c->ID);
    }
  } else if (spell->type == Magic::TYPE_BLOOD_SPELL) {
    if (flags == 0) {
      Sound::Play3DSound("darkspray", p.loc, 0);
      n = 3;
    } else if (flags == 1 || flags == Magic::FLAGS_WITCH_LASER) {
      Sound::Play3DSound("darkzap", p.loc, 0);
    }
    payCost();
    // The caster takes this debuff, whichever blood spell was cast.
    c->buffs.SetBuff(CharBuffs::CHAR_DEBUFF_BLOODIED, 10);
    for (int i = 0; i < n; ++i) {
      if (flags == Magic::FLAGS_WITCH_LASER)
        PM::AddAdditiveParticle(PC::MAGIC_SPELL, p.loc, d * 500, 1, Angle(d), flags, c->ID);
      else
        PM::AddSubtractiveParticle(PC::BLOOD_SPELL, p.loc, d * 500, 1, Angle(d), flags, c->ID);
    }
  }
}

// --- flames ----------------------------------------------------------------------------------

void CharTrigs::FlameChain(const TrigPoint& p, Vector2 v, int type, int pool, int flags) {
  // Spawns a flame with three loose bits and links it to the previous flame, so that a stream
  // forms one connected chain. Callers choose the pool, and a chain can only link inside that
  // pool.
  const int head = PM::AddParticle(pool, type, p.loc, v, 1, p.rot, flags, c->ID);
  for (int i = 0; i < 3; ++i) {
    const Vector2 bv = v + Rand::GetRandomVec2(-400, 400, -400, 400);
    PM::AddParticle(pool, PC::DRAGON_FIRE_BIT, p.loc, bv, Rand::GetRandomFloat(0, 1), Angle(bv), flags, c->ID);
  }
  Particle* now = Slot(pool, head);
  if (!now) {
    // With no slot for the new flame the chain is forgotten, and the next flame starts a fresh
    // one.
    lastFlame = lastFlameAux = -1;
    return;
  }
  // The last flame's slot may have been freed and reused since: link only
  // to a live flame of the same kind.
  Particle* last = Slot(pool, lastFlame);
  if (last && (!last->exists || last->type != type || last->owner != c->ID)) last = nullptr;
  lastFlameAux = -1;
  if (last) {
    // A flame halfway between the two, in position and velocity, fills the gap: for X values of
    // 100 and 160 it starts at 130. The links then run from new to middle to old.
    const int mid = PM::AddParticle(pool, type, (now->loc + last->loc) * 0.5f, (now->traj + last->traj) * 0.5f, 1,
                                    p.rot, flags, c->ID);
    if (Particle* m = Slot(pool, mid)) {
      fx::LinkFlame(*now, pool, mid);
      fx::LinkFlame(*m, pool, lastFlame);
      lastFlameAux = mid;
    } else {
      // No room for the middle flame, so the new one links straight to the old one and the chain
      // stays whole.
      fx::LinkFlame(*now, pool, lastFlame);
    }
  } else {
    now->aux = -1;
  }
  lastFlame = head;
}

// The charge and flame phases share this code. The charge is a tenth as fast and leaves its jet
// unlinked; only flame jets join into a chain.
void CharTrigs::FlameJet(const TrigPoint& p) {
  const bool flame = p.t == T::TRIGGER_FLAMEJET_FLAME;
  Sound::PlaySpre(flame ? 17 : 16, p.loc, 0);
  RestartSwing(0.5f);
  Vector2 v = p.aim * Vector2(Rand::GetRandomFloat(0.9f, 1.1f), Rand::GetRandomFloat(-1.1f, -0.9f)) * 50;
  if (flame) {
    v.Y += Rand::GetRandomFloat(-50, 50);
    v.X *= Rand::GetRandomFloat(1, 1.4f);
  } else {
    v = v * 0.1f;
  }
  // A charging jet gets owner -1 where a flame jet gets c->ID, so only the flame phase is tied to
  // this character.
  const int jet = PM::AddAdditiveParticle(PC::FLAME_JET, p.loc, v, 1, p.rot, -1, flame ? c->ID : -1);
  for (int i = 0; i < 3; ++i) {
    const Vector2 bv = v + Rand::GetRandomVec2(-400, 400, -400, 400);
    PM::AddBackAdditiveParticle(PC::DRAGON_FIRE_BIT, p.loc, bv, Rand::GetRandomFloat(0, 1), Angle(bv), -1, c->ID);
  }
  Particle* now = Slot(PM::FORE_ADD, jet);
  if (!flame) {
    // Charging forgets the old chain, so the first flame afterwards does not connect to a previous
    // blast.
    lastFlame = lastFlameAux = -1;
    if (now) now->aux = -1;
    return;
  }
  if (!now) {
    lastFlame = -1;
    return;
  }
  const Particle* last = Slot(PM::FORE_ADD, lastFlame);
  // The remembered slot may hold another particle by now, so it is linked only if it is still a
  // live jet; otherwise -1 marks the end of the chain.
  fx::LinkFlame(*now, PM::FORE_ADD, last && last->exists && last->type == PC::FLAME_JET ? lastFlame : -1);
  lastFlame = jet;
}

// --- aim -------------------------------------------------------------------------------------

Vector2 CharTrigs::GetSteeredSTraj(Character* ch) {
  // Returns a unit aim from the sticks, with Y pointing up, so callers that need a velocity negate
  // it. It also has side effects: it can turn the character and sets this object's torso goal.
  if (!ch) return Vector2(-1, 0);
  const Vector2 def(ch->face == Character::FACE_RIGHT ? 1.0f : -1.0f, 0.0f);
  Vector2 v(ch->keys.keyMove.X, -ch->keys.keyMove.Y);
  // The look stick overrides movement. Its squared length is compared, so it must be pushed to
  // about 0.84 before it takes over.
  if (ch->keys.lookVec.LengthSquared() > 0.7f) v = Vector2(ch->keys.lookVec.X, -ch->keys.lookVec.Y);
  if (ch->IsUpsideDown()) v.Y = -v.Y;
  // A stick near its centre gives straight ahead and leaves the facing and the torso goal as they
  // were.
  if (v.Length() <= 0.7f) return def;
  const float defAngle = Angle(def);
  const float delta = MathHelper::WrapAngle(Angle(v) - defAngle);
  ch->face = v.X > 0 ? Character::FACE_RIGHT : Character::FACE_LEFT;
  // The aim is measured from the new facing's straight ahead.
  const float ahead = ch->face == Character::FACE_RIGHT ? 0.0f : MathHelper::Pi;
  // Limits the aim to a cone around the new facing. Facing left with a stick angle of 2.8, the
  // offset from straight ahead is about -0.34; if that is inside the range, b comes back as 2.8.
  const float b = ahead + std::clamp(MathHelper::WrapAngle(defAngle + delta - ahead), -ANGLE_RANGE_MAX, ANGLE_RANGE_MAX);
  torsoGoalAngle = ch->face == Character::FACE_LEFT ? b + MathHelper::Pi : b;
  Vector2 r(std::cos(b), std::sin(b));
  if (ch->IsUpsideDown()) r.Y = -r.Y;
  return r;
}

void CharTrigs::UpdateTorsoAngles() {
  const float dt = passTime;
  // The wrapped difference makes the torso turn the short way round.
  const float e = MathHelper::WrapAngle(torsoAngle - torsoGoalAngle);
  // Removes a share of the error on each call: at a step of 1/60 second that is 12/60, or a fifth.
  torsoAngle -= e * dt * 12;
  if (torsoGoalAngle == 0) {
    // Returning to rest is quicker, with 17/60 of the same error removed at that step.
    torsoAngle -= e * dt * 5;
    torsoAngle = MathHelper::WrapAngle(torsoAngle);
    // Easing alone would approach zero without reaching it. Snapping below 0.1 lets the pass stop
    // refreshing the skeleton and calling this method.
    if (std::fabs(torsoAngle) < 0.1f) torsoAngle = 0;
  }
}
