// Death, the dying timeline, removal, the player's respawn and what a dead
// character leaves behind.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Rand.h"
#include "base/Saturate.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/CharUpdate.h"
#include "character/Character.h"
#include "content/CharDef.h"
#include "content/LootCodes.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/PickupMgr.h"
#include "map/TriggerMgr.h"
#include "menu/StoryWords.h"
#include "online/CharSequenceMgr.h"
#include "online/SteamServiceMgr.h"
#include "online/WorldValuesMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "player/QuakeManager.h"
#include "services/ScrollManager.h"

namespace {

// The death step and the timeline's removal stop for these: the body is
// already being eaten, crushed or blown apart by something else.
bool KeepsDeathAnimation(std::string_view a) {
  // In these animations UpdateDeath leaves the picture as it is; everything else about the death
  // still happens.
  return a == "stomped" || a == "gibbed" || a == "devouredend" || a == "slimed" || a == "eatenend" ||
         a == "hitlanddie";
}

// Existing is not the same as living: a body with 0 hp still passes until KillMe clears exists, so
// UpdateDying also tests hp before it hands a killer the Vesk.
Character* Alive(int idx) {
  if (idx < 0 || idx >= CharMgr::MAX_CHARS) return nullptr;
  Character& o = CharMgr::State().character[idx];
  return o.exists ? &o : nullptr;
}

bool OnShipArea(const Character& ch) {
  const int area = CharCols::GetLayer(ch.loc - Vector2(0, 4));
  return area == Map::LAYER_SHIP_IN || area == Map::LAYER_SHIP_OUT;
}

bool StoryTextShows() { return GameState::State().wordsFrame > 0; }

void StartShipStory() {
  StoryWords::SetWordsMode(GameState::WORDS_INTRO_2);
  GameState::State().vanquishedFrame = 0;
}

// The monster name of a shrine character of `type` for `creed`.
std::string ShrineCharName(int type, int creed) { return Ivrenhold::GetIvrenholdCharName(type, creed); }

}  // namespace

// Handles a death once. StartDying at the end sets dyingFrame to 1, and the first test then turns
// later calls away until Respawn puts it back to 0.
void CharUpdate::UpdateDeath() {
  Character& ch = *c;
  if (ch.hp > 0 || ch.dyingFrame > 0) return;
  const MonsterDef* kind = ch.GetDef();
  if (!kind) return;
  CharAnim& anim = ch.anim;
  // An airborne body returns before StartDying, so the cry, the kill tally and the stats all wait
  // for the first call after it leaves the air. The name test keeps a falling animation from being
  // replaced by "jhit" on each call.
  if (ch.state == Character::STATE_AIR) {
    const std::string_view a = anim.animName;
    if (a != "noose" && a != "jhit" && a != "jmid" && a != "jfall") anim.SetAnimation("jhit");
    return;  // dies on landing
  }

  ch.vox.Die();
  Player* player = ch.GetPlayer();
  Character* killer = CharMgr::GetKiller(ch);
  // Read once up front, because the answer is needed again for the blast further down, after
  // RecoverVesk has run.
  const bool veskHolder = PlayerMgr::IsVeskCharacter(ch);
  // Every monster death is the players' kill, whoever or whatever caused it
  // (a blow, a trap, a fall, the ground's poison).
  if (!player) PlayerMgr::AddBeastKill(*kind, ch);
  if (veskHolder) PlayerMgr::RecoverVesk(ch);

  if (player) {
    ch.buffs.Reset();
    // A mark on the dying timeline, not a countdown. The timeline starts at 1, so the Vesk is left
    // behind 0.1 to 0.75 after the death; UpdateDying watches for the mark and sets it to -1 when
    // done.
    player->createVeskStatueFrame = Rand::GetRandomFloat(1.1f, 1.75f);
    GameState::State().pvpMode = false;
    SteamServiceMgr::IncrementStat("DEATHS", 1);
    if (killer) {
      if (const MonsterDef* kk = killer->GetDef()) player->playerBeasts.AddKilledBy(kk->name);
      // Dying inside an arena counts as a loss to the arena's first boss even when something else
      // struck the blow, and both names then enter the tally. Without a flagged arena boss, the
      // killer has to be a flagged boss itself for a loss to be recorded.
      const int arena = TriggerMgr::GetArenaIdx(&ch);
      Character* arenaBoss = arena > -1 ? Alive(TriggerMgr::State().arena[static_cast<size_t>(arena)].bossCharIdx[0]) : nullptr;
      if (arenaBoss && !arenaBoss->flag.empty()) {
        WorldValuesMgr::BossLoss(arenaBoss->flag);
        if (arenaBoss != killer)
          if (const MonsterDef* bk = arenaBoss->GetDef()) player->playerBeasts.AddKilledBy(bk->name);
      } else if (killer->boss && !killer->flag.empty()) {
        WorldValuesMgr::BossLoss(killer->flag);
      }
    } else if (!player->latestBossStr.empty()) {
      player->playerBeasts.AddKilledBy(player->latestBossStr);
    }
  } else if (ch.boss && !ch.flag.empty() && killer) {
    WorldValuesMgr::BossWin(ch.flag);
  }

  ch.rects.MakeVeskBomb();
  if (veskHolder) ch.rects.MakeRealVeskBomb();

  const std::string_view a = anim.animName;
  if (!KeepsDeathAnimation(a)) {
    if (a == "hitland") anim.SetAnimation("hitlanddie");
    // The name is read afresh, since the view taken above may point at text that the call before
    // this one replaced. "hitlanddie" stays; a body in another pose gets "die".
    if (anim.animName != "hitlanddie") anim.SetAnimation("die");
  }
  StartDying(true);
}

// The timeline begins at 1 because 0 or less means "not dying". With restart a running timeline
// goes back to 1; without it a second call changes nothing. The result tells whether the character
// was not yet dying.
bool CharUpdate::StartDying(bool restart) {
  const bool fresh = c->dyingFrame <= 0;
  if (fresh || restart) c->dyingFrame = 1;
  return fresh;
}

void CharUpdate::UpdateDying(float dt) {
  Character& ch = *c;
  if (ch.dyingFrame <= 0) return;
  const MonsterDef* kind = ch.GetDef();
  if (!kind) return;
  const float before = ch.dyingFrame;
  ch.dyingFrame += dt;
  const float now = ch.dyingFrame;
  // True in the one step that passes the mark, however long the step is. From 1.49 with dt 0.02,
  // now is 1.51 and the 1.5 mark fires; the next step starts at 1.51, so it does not fire again.
  auto crossing = [before, now](float t) { return before < t && now >= t; };

  if (now > 2) ch.ethereal = true;

  if (crossing(1.6f) && ch.boss) {
    QuakeManager::SetQuake(1.0f, ch.loc);
    ch.rects.MakeRealVeskBomb();
  }

  if (crossing(1.5f)) {
    // A fallen ruin knight takes its whole company with it.
    if ((kind->ai == MonsterDef::AI_RUIN_KNIGHT || kind->ai == MonsterDef::AI_RUIN_AXE)) {
      // Only hp is set to 0, so each member still dies through UpdateDeath with its own tally and
      // drops. When another knight among them reaches this mark, its sweep skips the bodies
      // already at 0.
      const auto& pool = CharMgr::State().character;
      for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
        Character& o = pool[i];
        if (!o.exists || &o == &ch || o.hp <= 0) continue;
        const MonsterDef* ok = o.GetDef();
        if (ok && (ok->ai == MonsterDef::AI_RUIN_GHOST || ok->ai == MonsterDef::AI_RUIN_KNIGHT ||
                   ok->ai == MonsterDef::AI_RUIN_AXE))
          o.hp = 0;
      }
    }
    // The test for running text keeps the story from starting over. KillMe asks the same question
    // later, which covers a boss whose body was not on the ship, or whose mark fell while other
    // text was showing.
    if (ch.boss && !StoryTextShows() && OnShipArea(ch)) StartShipStory();
    if (ch.anim.animName != "gibbed" && ch.anim.animName != "gibcap") TryDrop(ch.lastHitBy);
  }

  Player* player = ch.GetPlayer();
  if (player) {
    if (crossing(2)) CharSequenceMgr::SetDying(ch);
    if (player->createVeskStatueFrame > 0 && crossing(player->createVeskStatueFrame)) {
      // On the ship the death costs nothing: no death is counted, no gold is taken and the Vesk
      // stays with the player.
      if (OnShipArea(ch)) {
        player->createVeskStatueFrame = -1;
        StartShipStory();
      } else {
        player->deaths = Saturate::AddAmount(player->deaths, 1, Player::MAX_TALLY);
        // The tenth is cut to a whole number, so 259 gold loses 25 and keeps 234, and a purse
        // below 10 loses nothing.
        player->gold -= static_cast<int>(static_cast<float>(player->gold) * 0.1f);
        const Character* killer = Alive(ch.lastHitBy);
        const MonsterDef* kk = killer ? killer->GetDef() : nullptr;
        // The killer takes the Vesk only if it still lives, is not the victim and has a place in
        // origVec, which is what SetVeskTaker stores. One still at the zero that ResetForSpawn
        // leaves has no such place, so a statue is made instead.
        if (killer && killer != &ch && killer->hp > 0 && killer->origVec.X > 0 && killer->origVec.Y > 0 && kk &&
            kk->ai != MonsterDef::AI_VESK_BAT)
          SetVeskTaker(*player, killer->ID);
        else
          MakeVeskStatue(*player);
        if (player->challenge.IsHardcore()) player->SetFlag(HARDCORE_STR);
      }
    }
  }

  if (now <= 5) return;
  if (player) {
    if (PlayerMgr::HasCoopPlayer()) return;  // the partner revives
    if (ch.ID == CharMgr::GetMainCharSlot()) {
      // The main character also waits for uberDeadFrame. Its timeline keeps running past 5
      // meanwhile, so this is asked again on every step until both have gone far enough.
      if (GameState::State().uberDeadFrame < 5) return;
      GameState::State().uberDeadFrame = 0;
      // Done while the body still lies where it died, because Respawn moves it. The screen scroll
      // is copied only after Respawn, which has by then set the player's camera to the new place.
      CheckDropTorch(player);
      Respawn(*player);
      ScrollManager::State().scroll = player->camMgr.scroll;
      MapMgr::IvrenholdRefresh();
    } else {
      Respawn(*player);
    }
    // The respawn leaves the hero praying at the respawn point (not on the
    // ship, where it wakes ashore): a priest carries it back.
    if (ch.anim.animName == "prayout") DraggingRevive(*player);
    return;
  }
  // Elsewhere a body goes as soon as its timeline passes 5. On the ship it stays while its
  // position is on screen and is removed on the first step that finds it outside.
  if (OnShipArea(ch)) {
    const Vector2 s = ScrollManager::GetScreenLoc(ch.loc, 0);
    const Vector2 size = ScrollManager::State().screenSize;
    if (s.X >= 0 && s.X <= size.X && s.Y >= 0 && s.Y <= size.Y) return;  // still seen
  }
  KillMe();
}

// Settles what hangs on this character, its arena, its flag and its shrine slot, and frees the
// pool slot last. The steps before need ch.ID and ch.mapIdx to still mean this character.
void CharUpdate::KillMe() {
  Character& ch = *c;
  const MonsterDef* kind = ch.GetDef();
  if (ch.boss) {
    // The arena whose boss list holds this boss's spawn record.
    int arena = -1;
    // A boss without a spawn record (mapIdx -1, as ResetForSpawn leaves it) skips the search and
    // belongs to no arena.
    for (int i = 0; ch.mapIdx >= 0 && i < TriggerMgr::State().arenaCount && i < TriggerMgr::MAX_ARENAS && arena < 0; ++i) {
      const Arena& ar = TriggerMgr::State().arena[static_cast<size_t>(i)];
      for (int b = 0; b < Arena::MAX_BOSSES; ++b)
        if (ar.bossMapIdx[static_cast<size_t>(b)] == ch.mapIdx) arena = i;
    }
    if (arena > -1) {
      const Arena& ar = TriggerMgr::State().arena[static_cast<size_t>(arena)];
      // The victory waits for the last boss body to be removed, not for the last blow. With two
      // bosses, the first one's removal finds the other still existing, even if it is dying; the
      // second finds the first gone and wins the arena. Ruin ghosts do not hold it up.
      bool another = false;
      for (int b = 0; b < Arena::MAX_BOSSES; ++b) {
        const Character* o = Alive(ar.bossCharIdx[static_cast<size_t>(b)]);
        if (!o || o == &ch || !o->boss) continue;
        const MonsterDef* ok = o->GetDef();
        if (ok && ok->ai != MonsterDef::AI_RUIN_GHOST) another = true;
      }
      if (!another && (GameState::State().vanquishedMode == GameState::VANQUISHED_MODE_VANQUISHED ||
                       GameState::State().vanquishedFrame <= 0)) {
        TriggerMgr::VanquishBoss(ch.mapIdx);
        GameState::Vanquish();
      }
    }
    if (!StoryTextShows() && OnShipArea(ch)) StartShipStory();
  }
  // The flag's sequence fires for bosses and others alike, but only others set the flag on the
  // main player here. Destructible traps do neither.
  if (!ch.flag.empty() && kind && kind->type != MonsterDef::TYPE_DESTRUCTIBLE_TRAP) {
    if (!ch.boss) PlayerMgr::SetMainPlayerFlag(ch.flag);
    MapMgr::FireSequence(ch.flag);
  }
  if (ch.ivrenholdIdx > -1 && ch.ivrenholdIdx < IvrenholdMgr::MAX_IVRENHOLDS) {
    auto& shrine = MapMgr::Shrines().ivrenholds[static_cast<size_t>(ch.ivrenholdIdx)];
    if (shrine) {
      for (int i = 0; i < Ivrenhold::TOTAL_CHARS; ++i) {
        IvrenholdChar& slot = shrine->ivrenholdChar[static_cast<size_t>(i)];
        if (slot.charIdx != ch.ID) continue;
        // The slot lets go of the pool index, which can later belong to another character that has
        // nothing to do with this shrine.
        slot.charIdx = -1;
        // A desecrated shrine loses the merchant for good.
        if (i < Ivrenhold::CHAR_PILGRIM_1 && shrine->desecrationFrame > 0) slot.monsterIdx = -1;
      }
    }
  }
  ch.exists = false;
}

void CharUpdate::Respawn(Player& p) {
  Character& ch = *c;
  // Asked before loc changes, because it must tell where the character died and not where it
  // rises.
  const bool ship = OnShipArea(ch);
  ch.platform = -1;
  ch.hpCapDmg = ch.spCapDmg = 0;
  ch.hp = ch.stats.GetMaxHP();
  ch.stamina = ch.stats.GetMaxSP();
  ch.mp = ch.stats.GetMaxMP();
  ch.buffs.Reset();
  ch.stamina = ch.stats.GetMaxSP();
  // The dying body turned ethereal; the risen one can be struck again.
  ch.ethereal = false;
  // Nobody has struck the risen body yet: a later death to poison or a
  // fall is not the last killer's.
  ch.lastHitBy = -1;

  // The co-op player rises at the main player's respawn point, so the two come back together; its
  // own point serves only when there is no main player.
  const bool coopPlayer = PlayerMgr::HasCoopPlayer() && p.ID == GameState::Program().coopPlayerIdx;
  const Player* main = PlayerMgr::GetMainPlayer();
  ch.loc = coopPlayer && main ? main->respawnLoc : p.respawnLoc;
  MapMgr::CheckSafeIvrenhold(ch, p);

  ch.state = Character::STATE_GROUND;
  ch.anim.SetAnimation("prayout");
  // Ends the timeline and arms the next death: UpdateDeath ignores a character whose dyingFrame is
  // above 0. hp was restored first, or the next check would kill it again.
  ch.dyingFrame = 0;
  // Asked after the move, so the shrine at the respawn point decides the loadout. -1 means the
  // point lies in none.
  const int shrine = MapMgr::Shrines().GetIvrenholdIn(&ch);
  if (shrine > -1) MapMgr::Shrines().ivrenholds[static_cast<size_t>(shrine)]->SetCreedLoadout(p);
  // The camera jumps to the risen character and takes its area.
  CamMgr& cam = p.camMgr;
  cam.scroll = cam.gScroll = ch.loc + Vector2(0, -100);
  cam.curLayer = cam.prevLayer = CharCols::GetLayer(ch.loc - Vector2(0, 16));
  cam.layerTransitionFrame = 1.0f;
  cam.indoors = CamMgr::GetIndoors(cam.curLayer);
  p.latestBossStr.clear();

  // Written after the restoring above and before the hardcore quit timer starts, so the save holds
  // the risen character.
  p.WriteCharSave(ch);
  if (p.challenge.IsHardcore() && !ship) GameState::State().quitGameFrame = 0.1f;
  if (ship) {
    ch.face = Character::FACE_RIGHT;
    ch.anim.SetAnimation("ashore");
  }
}

// Picks a creed, spawns its priest at the hero, ties the two together and then turns the hero.
// Inside a shrine the hero is also moved to one side of the altar.
void CharUpdate::DraggingRevive(Player& p) {
  Character& ch = *c;
  p.respawnFrame = 7;
  const IvrenholdMgr& shrines = MapMgr::Shrines();
  const int in = shrines.GetIvrenholdIn(&ch);
  int creed = 3;
  if (in > -1) {
    creed = shrines.ivrenholds[static_cast<size_t>(in)]->creed;
  } else {
    // Outside a shrine the highest creed index with a level wins: with levels in creeds 1 and 2
    // the scan stops at 2. Creed 0 is not looked at, and a player with no levels keeps the 3 set
    // above.
    for (int i = Player::TOTAL_CREEDS - 1; i > 0; --i)
      if (p.creedLevel[static_cast<size_t>(i)] > 0) {
        creed = i;
        break;
      }
  }
  std::string priest = ShrineCharName(1, creed);
  // A player who fled a shrine of a creed that shuns it meets the dark
  // priest instead.
  const int was = pIvren;
  if (was > -1 && was < IvrenholdMgr::MAX_IVRENHOLDS && was != in) {
    const auto& left = shrines.ivrenholds[static_cast<size_t>(was)];
    if (left && left->creed > 0 && p.GetCreedStanding(left->creed) < 0) priest = "priest_dark";
  }

  const int idx = CharMgr::AddCharacter(priest, ch.loc, ch.face, -1, Character::TEAM_GOOD_GUYS);
  // Without a priest the hero just keeps the praying pose; nothing has been tied to it yet.
  if (idx < 0) return;
  Character& pr = CharMgr::State().character[idx];
  // Both sides must name each other: BreakHold makes a holder let go only when its grabbing is
  // this character's ID.
  pr.grabbing = ch.ID;
  ch.grabbedBy = pr.ID;
  ch.anim.SetAnimation("rescued");
  ch.traj.X = 0;
  pr.traj.X = 0;

  if (in < 0) {
    // A negative best means no shrine has been measured yet, so the first one found is always
    // taken. The hero ends up facing the nearest; with no shrines the face stays.
    float best = -1;
    for (const auto& s : shrines.ivrenholds) {
      if (!s) continue;
      const float d = Vector2::DistanceSquared(s->loc, ch.loc);
      if (best < 0 || d < best) {
        best = d;
        ch.face = s->loc.X > ch.loc.X ? Character::FACE_RIGHT : Character::FACE_LEFT;
      }
    }
  } else {
    bool right;
    // With two players the main one goes to the right of the altar and the partner to the left, so
    // they do not share a spot. Alone, a coin decides. Either way the hero faces away from the
    // altar.
    if (PlayerMgr::HasCoopPlayer())
      right = p.ID != GameState::Program().coopPlayerIdx;
    else right = Rand::CoinToss(0.5f);
    const Vector2 altar = shrines.ivrenholds[static_cast<size_t>(in)]->loc;
    ch.loc.X = altar.X + (right ? 160.0f : -160.0f);
    ch.face = right ? Character::FACE_RIGHT : Character::FACE_LEFT;
  }
}

// Gold falls first and for bosses too. Items follow as texts of the form "name/count", are dropped
// together just above the body and are also returned.
std::vector<std::string> CharUpdate::TryDrop(int killer) {
  Character& ch = *c;
  std::vector<std::string> drops;
  DropGold(killer);
  const MonsterDef* kind = ch.GetDef();
  // A boss's spoils come with its arena; its body leaves no items and no
  // drop is rolled (nor recorded) for it.
  if (!kind || ch.boss) return drops;
  // About half of the arrows that hit can be picked up again: 1 hit gives 1, 5 hits give 5 / 2 + 1
  // = 3. Bolts follow the same rule.
  if (ch.arrowHitCount > 0) drops.push_back("arrow/" + std::to_string(ch.arrowHitCount / 2 + 1));
  if (ch.boltHitCount > 0) drops.push_back("bolt/" + std::to_string(ch.boltHitCount / 2 + 1));
  const Character* k = Alive(killer);
  // Catalogue drops are rolled with the killer's stats, so a body without an existing killer, or
  // one that killed itself, yields only arrows, bolts and its own drops. Each entry rolls
  // separately, so several can fall at once.
  if (k && k != &ch) {
    Player* kp = k->GetPlayer();
    for (int i = 0; i < MonsterDef::TOTAL_MONSTER_DROPS; ++i) {
      const MonsterDrop& d = kind->monsterDrop[static_cast<size_t>(i)];
      if (d.dropLoot.empty() || !k->stats.GetDropSuccess(d.dropRate)) continue;
      if (kp) kp->playerBeasts.AddDrop(kind->name, i);
      drops.push_back(d.dropCount > 1 ? d.dropLoot + "/" + std::to_string(d.dropCount) : d.dropLoot);
    }
  }
  drops.insert(drops.end(), ch.drops.begin(), ch.drops.end());
  if (!drops.empty()) PickupMgr::Drop(drops, ch.loc - Vector2(0, 50), ch.flag);
  return drops;
}

// Shares the amount as evenly as whole numbers allow: 10 in 3 pieces is 4, 3, 3. The count never
// exceeds the amount, so 2 in 4 pieces becomes 1 and 1 and no piece is worth 0. Entries of out
// past the returned count are left untouched.
int CharUpdate::SplitGold(int amount, int pieces, std::array<int, MAX_GOLD_PIECES>& out) {
  if (amount <= 0) return 0;
  const int n = std::clamp(pieces, 1, std::min(MAX_GOLD_PIECES, amount));
  for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = amount / n + (i < amount % n ? 1 : 0);
  return n;
}

int CharUpdate::DropGold(int killer) {
  Character& ch = *c;
  const MonsterDef* kind = ch.GetDef();
  if (ch.playerIdx > -1 || !kind) return 0;
  float mult = 1;
  if (const Character* k = Alive(killer)) {
    // The bonuses multiply: ring, golden buff and shrine bonus together give 1.1 * 2 * 1.1 = 2.42,
    // so a kind worth 100 comes to 242. The shrine bonus is the main player's but also serves a
    // co-op killer.
    if (k->stats.GetRingFlag(Rings::RING_GOLD_FIND)) mult = 1.1f;
    if (k->buffs.GetGoldenBuff()) mult *= 2;
    const Player* mainP = PlayerMgr::GetMainPlayer();
    if (k->playerIdx > -1 && mainP && mainP->ivrenholdBonus[2] != 0) mult *= 1.1f;
  }
  int amount = static_cast<int>(static_cast<float>(kind->vesk) * mult);
  // A boss pays the full sum; others roll from 0 up, so they may leave nothing, and SplitGold then
  // returns 0 pieces.
  if (!ch.boss) amount = Rand::GetRandomInt(0, amount + 1);
  std::array<int, MAX_GOLD_PIECES> piece{};
  const int n = SplitGold(amount, ch.boss ? MAX_GOLD_PIECES : Rand::GetRandomInt(1, 4), piece);
  const float maxSize = ch.boss ? 5.0f : 1.0f;
  for (int i = 0; i < n; ++i) {
    const Vector2 at = ch.loc + Rand::GetRandomVec2(-40, 40, -50, -40);
    ParticleManager::AddAdditiveParticle(ParticleCatalog::GOLD, at, Vector2(), Rand::GetRandomFloat(0, maxSize), 0,
                                         piece[static_cast<size_t>(i)], -1);
  }
  return amount;
}

void CharUpdate::SetVeskTaker(Player& p, int charIdx) {
  const Character* holder = Alive(charIdx);
  // The taker is remembered by its origVec and not by its pool index. If it no longer exists, the
  // last safe ground stands in.
  SetVeskTaker(p, holder ? holder->origVec : c->update.lastSafeGroundedLoc);
}

void CharUpdate::MakeVeskStatue(Player& p) {
  // With no killer to hold it, the Vesk waits in a statue where the
  // character last stood safely (where it fell when it never did).
  const Vector2 place = lastSafeGroundedLoc != Vector2() ? lastSafeGroundedLoc : c->loc;
  p.CreateVeskStatue(*c, place);
  p.createVeskStatueFrame = -1;
}

void CharUpdate::SetVeskTaker(Player& p, Vector2 place) {
  p.veskOwnerVec = place;
  // Saved before vesk is cleared, or the sum would be lost. It is assigned and not added, so it
  // replaces whatever was still tied up from an earlier death.
  p.veskTiedUp = p.vesk;
  p.vesk = 0;
  p.createVeskStatueFrame = -1;
  // Only one holder at a time: once a character has the Vesk, an older statue must not stand for
  // it as well.
  p.statue.exists = false;
}
