// The character save record: the whole persistent state of a character, in
// one fixed order (little-endian; texts with a 7-bit length prefix; no
// checksum, no padding). The storage job writes the version in front and
// hands the rest to Player::Write; a slot scan checks the version and hands
// the rest to Player::Read.
//
// Reading treats the record as outside input: every count and length is
// checked against the bytes left before anything is allocated (the bounded
// reader does that), every value that indexes a fixed table is range-checked,
// every count the game adds to lies in a range the sums cannot overflow
// from, and every stored position must be finite; anything else is a DataError
// naming the field and its offset, and the slot shows as unreadable.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "base/FileMgr.h"
#include "base/GameState.h"
#include "base/Saturate.h"
#include "character/CharEquipment.h"
#include "content/Animation.h"
#include "content/CharDef.h"
#include "menu/AppearanceCatalog.h"
#include "player/Player.h"

namespace {

void WriteInts(BinaryWriter& w, const auto& values) {
  for (int v : values) w.Write(static_cast<int32_t>(v));
}

void ReadInts(BinaryReader& r, auto& values) {
  for (int& v : values) v = r.ReadInt32();
}

// A position: two floats, both finite.
Vector2 ReadPosition(BinaryReader& r, const char* field) {
  const size_t at = r.Position();
  const Vector2 v = r.ReadVector2();
  if (!std::isfinite(v.X) || !std::isfinite(v.Y)) {
    r.Seek(at);
    r.Fail(std::string(field) + " is not a finite position");
  }
  return v;
}

// An index into a table of `count` rows, or -1 when `noneAllowed`.
int ReadIndex(BinaryReader& r, int count, const char* field, bool noneAllowed = false) {
  return r.ReadInt32InRange(noneAllowed ? -1 : 0, count - 1, field);
}

// A count the game adds to: 0 .. Player::MAX_TALLY.
int ReadTally(BinaryReader& r, const char* field) { return r.ReadInt32InRange(0, Player::MAX_TALLY, field); }

// An amount of Vesk or gold: 0 .. Player::MAX_AMOUNT.
int ReadAmount(BinaryReader& r, const char* field) { return r.ReadInt32InRange(0, Player::MAX_AMOUNT, field); }

}  // namespace

int64_t Player::NowTicks() {
  if (auto* clock = State().clockTicks) return clock();
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

void Player::UpdatePlayTime() {
  const int64_t now = NowTicks();
  if (now > sessionStartTicks)
    elapsedTimeTicks = Saturate::Add64(elapsedTimeTicks, Saturate::Sub64(now, sessionStartTicks), 0, MAX_PLAY_TICKS);
  sessionStartTicks = now;
}

void Player::CopyAppearanceTo(CharEquipment& eq) const {
  eq.skinIdx = skinIdx;
  eq.skinClass = skinClass;
  eq.hair = hair;
  eq.hairColor = hairColor;
  eq.beard = beard;
  eq.beardColor = beardColor;
  eq.eyeColor = eyeColor;
}

int Player::GetCurrentCreedIdx() const {
  for (int i = TOTAL_CREEDS - 1; i >= 0; --i)
    if (creedLevel[static_cast<size_t>(i)] > 0) return i;
  return -1;
}

void Player::Write(BinaryWriter& w, const CharEquipment& equipment) {
  UpdatePlayTime();
  GetElapsedTimeStr();
  w.Write(std::string_view(name));
  w.Write(hardcore);
  w.Write(static_cast<int32_t>(kills));
  w.Write(static_cast<int32_t>(deaths));
  w.Write(static_cast<int32_t>(ivrenholdRestCount));
  w.Write(static_cast<int32_t>(corruption));
  w.Write(static_cast<int32_t>(challengeType));
  w.Write(elapsedTimeTicks);
  w.Write(static_cast<int32_t>(playthroughNumber));
  w.Write(static_cast<int32_t>(lastIvrenholdIdx));
  currentCreedIdx = GetCurrentCreedIdx();
  w.Write(static_cast<int32_t>(currentCreedIdx));

  w.Write(respawnLoc);
  w.Write(ivrenholdRespawnLoc);
  stats.Write(w);
  WriteInts(w, creedStanding);
  for (const auto& unlocks : creedUnlocks) WriteInts(w, unlocks);
  WriteInts(w, creedLevel);
  WriteInts(w, npcStanding);
  w.Write(static_cast<int32_t>(expungedCount));
  w.Write(static_cast<int32_t>(vesk));
  w.Write(static_cast<int32_t>(gold));
  for (int v : {skinIdx, skinClass, hair, hairColor, beard, beardColor, eyeColor}) w.Write(static_cast<int32_t>(v));
  equipment.Write(w);

  playerInv.Write(w);
  playerBeasts.Write(w);

  challenge.WriteFlags(flags);
  w.Write(static_cast<int32_t>(flags.size()));
  for (const std::string& f : flags) w.Write(std::string_view(f));

  for (int i = 0; i < TOTAL_IVRENHOLDS; ++i) {
    const auto s = static_cast<size_t>(i);
    w.Write(static_cast<int32_t>(ivrenholdCreed[s]));
    w.Write(static_cast<int32_t>(ivrenholdVisitCount[s]));
    WriteInts(w, ivrenholdPilgrim[s]);
  }

  const bool lostVesk = veskOwnerVec != Vector2();
  w.Write(lostVesk);
  if (lostVesk) {
    w.Write(static_cast<int32_t>(veskTiedUp));
    w.Write(veskOwnerVec);
  }
  // A statue read from a save exists again once its image is rendered; it
  // is saved in between as well.
  const bool hasStatue = statue.exists || needsVeskStatue;
  w.Write(hasStatue);
  if (hasStatue) {
    w.Write(veskStatueVec);
    w.Write(static_cast<int32_t>(veskStatueAnim));
    w.Write(static_cast<int32_t>(veskStatueKey));
    w.Write(static_cast<int32_t>(veskStatueFace));
    w.Write(static_cast<int32_t>(statue.vesk));
  }
}

void Player::Read(BinaryReader& r, CharEquipment& equipment) {
  sessionStartTicks = NowTicks();
  name = r.ReadString();
  hardcore = r.ReadBoolean();
  kills = ReadTally(r, "kills");
  deaths = ReadTally(r, "deaths");
  ivrenholdRestCount = ReadTally(r, "ivrenholdRestCount");
  corruption = ReadTally(r, "corruption");
  challengeType = r.ReadInt32();
  const size_t ticksAt = r.Position();
  elapsedTimeTicks = r.ReadInt64();
  if (elapsedTimeTicks < 0 || elapsedTimeTicks > MAX_PLAY_TICKS) {
    r.Seek(ticksAt);
    r.Fail("elapsedTimeTicks " + std::to_string(elapsedTimeTicks) + " out of range [0, " +
           std::to_string(MAX_PLAY_TICKS) + "]");
  }
  playthroughNumber = r.ReadInt32InRange(0, GameState::MAX_PLAYTHROUGHS, "playthroughNumber");
  lastIvrenholdIdx = ReadIndex(r, TOTAL_IVRENHOLDS, "lastIvrenholdIdx", true);
  currentCreedIdx = ReadIndex(r, TOTAL_CREEDS, "currentCreedIdx", true);
  GetElapsedTimeStr();

  respawnLoc = ReadPosition(r, "respawnLoc");
  ivrenholdRespawnLoc = ReadPosition(r, "ivrenholdRespawnLoc");
  stats.Read(r);
  ReadInts(r, creedStanding);
  for (auto& unlocks : creedUnlocks) ReadInts(r, unlocks);
  ReadInts(r, creedLevel);
  ReadInts(r, npcStanding);
  expungedCount = ReadTally(r, "expungedCount");
  vesk = ReadAmount(r, "vesk");
  gold = ReadAmount(r, "gold");
  skinIdx = ReadIndex(r, SkinCatalog::TOTAL_SKINS, "skinIdx");
  skinClass = ReadIndex(r, SkinCatalog::TOTAL_SKIN_CLASSES, "skinClass");
  hair = ReadIndex(r, HairCatalog::TOTAL_HAIR_TYPES, "hair");
  hairColor = ReadIndex(r, HairCatalog::TOTAL_HAIR_COLORS, "hairColor");
  beard = ReadIndex(r, BeardCatalog::TOTAL_BEARDS, "beard");
  beardColor = ReadIndex(r, HairCatalog::TOTAL_HAIR_COLORS, "beardColor");
  eyeColor = ReadIndex(r, EyeCatalog::TOTAL_EYE_COLORS, "eyeColor");

  equipment.Read(r);
  CopyAppearanceTo(equipment);

  playerInv.Read(r);
  playerInv.UpdateEquipped(equipment);
  playerBeasts.Read(r);

  namelessEndFrame = endGameFrame = respawnFrame = 0;
  flags.clear();
  const int32_t flagCount = r.ReadCount(1);  // a text takes at least its length byte
  flags.reserve(static_cast<size_t>(flagCount));
  for (int32_t i = 0; i < flagCount; ++i) flags.push_back(r.ReadString());

  for (int i = 0; i < TOTAL_IVRENHOLDS; ++i) {
    const auto s = static_cast<size_t>(i);
    ivrenholdCreed[s] = ReadIndex(r, TOTAL_CREEDS, "ivrenholdCreed", true);
    ivrenholdVisitCount[s] = ReadTally(r, "ivrenholdVisitCount");
    ReadInts(r, ivrenholdPilgrim[s]);
  }

  if (r.ReadBoolean()) {
    veskTiedUp = ReadAmount(r, "veskTiedUp");
    veskOwnerVec = ReadPosition(r, "veskOwnerVec");
  } else {
    veskTiedUp = 0;
    veskOwnerVec = Vector2();
  }
  lastVeskLoc = lastVeskLocReserve = Vector2();

  statue = VeskStatue();
  needsVeskStatue = r.ReadBoolean();
  if (needsVeskStatue) {
    veskStatueVec = ReadPosition(r, "veskStatueVec");
    veskStatueAnim = ReadIndex(r, CharDef::ANIM_MAX, "veskStatueAnim");
    // Key -1 is the moment after a key-end script restarted the animation.
    veskStatueKey = ReadIndex(r, Animation::MAX_KEYS, "veskStatueKey", true);
    veskStatueFace = r.ReadInt32InRange(Character::FACE_LEFT, Character::FACE_RIGHT, "veskStatueFace");
    statue.vesk = ReadAmount(r, "statue vesk");
    // The statue stands again at once (its picture is rendered when the
    // world is next drawn), so a loaded game keeps the Vesk it holds.
    statue.Place(veskStatueVec);
  }

  challenge.ReadFlags(flags);
}

void Player::CheckRecord(BinaryReader& reader) {
  auto scratch = std::make_unique<Player>(0);
  CharEquipment equipment;
  scratch->Read(reader, equipment);
}
