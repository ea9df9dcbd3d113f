/*
 * Records a character's recent steps, packs them into integers at death and replays received packs
 * as fading ghosts. UpdatePlayerCharacterSequence binds a slot, Update samples it, SetDying
 * serialises it and the next Update starts the leaderboard request. AddSequence hands a received
 * pack to Init, which decodes it and places a marker; once that is broken, Update plays the ghost
 * as soon as a render target is free. Prepare draws playing ghosts into targets and must run
 * before Draw, which puts them on screen. Each slot's phase and charRecordIdx decide whether it
 * records, replays or is free.
 */
#include "online/CharSequenceMgr.h"

#include <algorithm>
#include <cmath>

#include "base/DebugMgr.h"
#include "base/GameConsole.h"
#include "base/Rand.h"
#include "base/RenderTools.h"
#include "base/SpriteTools.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "character/cloth/CharCapeVertexBufferDraw.h"
#include "character/cloth/CharCloth.h"
#include "character/cloth/CharRobeVertexBufferDraw.h"
#include "content/Animation.h"
#include "content/CharDef.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "map/SmashMgr.h"
#include "online/PropCharMgr.h"
#include "online/SteamDataConversion.h"
#include "online/SteamServiceMgr.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/Effect.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/graphics/Texture2D.h"
#include "player/Player.h"
#include "services/ScrollManager.h"

namespace {

constexpr int kTargSize = CharSequenceMgr::TARG_SIZE;
// The ghost's standing point inside its target. Prepare draws the character here and Draw uses the
// same point as sprite origin, so the two have to agree.
const Vector2 kStand(128, 192);

// The range of serialised step k, -1 when k is not serialised.
int RangeOf(int k) {
  // The ranges are half open, so a range's maximum is not part of it. Steps that PlaybackOrder
  // takes from the ranges are found here, which is why callers use the result as an index
  // directly.
  for (int r = 0; r < CharSequence::STEP_PAIRS; ++r)
    if (k >= CharSequence::STEP_RANGE_MIN[static_cast<size_t>(r)] &&
        k < CharSequence::STEP_RANGE_MAX[static_cast<size_t>(r)])
      return r;
  return -1;
}

bool IsShip(int layer) { return layer == CharSequence::LAYER_SHIP_IN || layer == CharSequence::LAYER_SHIP_OUT; }

// The breakable marker by the author's creed.
int MarkerKind(int creed) {
  switch (creed) {
    case 4:
      return 9;  // woods
    case 3:
      return 10;  // three
    case 2:
      return 11;  // cleric
    case 1:
      return 12;  // iron
    case 8:
      return 13;  // fire
    case 5:
      return 22;  // dark
    default:
      return 8;
  }
}

const CharDef* HeroDef(const Character& c) { return c.GetCharDef(); }

// The ghost's cloths are made again where it is next drawn.
void DropCloths(Character& g) {
  for (auto& cloth : g.draw.charCloth) cloth.reset();
}

}  // namespace

// ------------------------------------------------------------------ steps

std::string SequenceStep::ToString() const {
  using C = SteamDataConversion;
  // The largest value that fits the three characters of a coordinate; larger ones are clamped to
  // it instead of spilling into the next field.
  constexpr float kMax = static_cast<float>(SteamDataConversion::PLACE_3 - 1);
  // The finite test comes first because clamp lets a NaN through, and converting that to int is
  // undefined.
  const int x = std::isfinite(loc.X) ? static_cast<int>(std::clamp(loc.X, 0.0f, kMax)) : 0;
  const int y = std::isfinite(loc.Y) ? static_cast<int>(std::clamp(loc.Y, 0.0f, kMax)) : 0;
  // One digit holds the state and the facing: states past 20 are kept at 21
  // (without the upside-down mark when it would not fit).
  const int v = std::min(std::clamp(state, 0, 21) * 10 + (face == 1 ? 1 : 0) + (upsideDown ? 2 : 0),
                         SteamDataConversion::PLACE_1 - 1);
  // The fields take 3, 3, 1 and 2 characters, and Decode reads them back at offsets 0, 3, 6 and 7.
  // A change to the layout has to be made on both sides.
  return C::Int24ToString(x) + C::Int24ToString(y) + C::Int8ToString(v) +
         C::Int16ToString(std::clamp(anim, 0, SteamDataConversion::PLACE_2 - 1));
}

const std::array<int, CharSequence::TOTAL_SERIALIZED_STEPS>& CharSequence::PlaybackOrder() {
  // Built once, on the first call. The range lengths must not add up to more than
  // TOTAL_SERIALIZED_STEPS, or the fill would run past the array.
  static const std::array<int, TOTAL_SERIALIZED_STEPS> order = [] {
    std::array<int, TOTAL_SERIALIZED_STEPS> o{};
    size_t n = 0;
    for (int r = 0; r < STEP_PAIRS; ++r)
      for (int k = STEP_RANGE_MIN[static_cast<size_t>(r)]; k < STEP_RANGE_MAX[static_cast<size_t>(r)]; ++k) o[n++] = k;
    return o;
  }();
  return order;
}

bool CharSequence::Decode(std::span<const int32_t> details, const std::function<bool(int)>& animOk,
                          const std::function<bool(Vector2)>& onMap, std::array<SequenceStep, TOTAL_STEPS>& steps,
                          std::string& equipment, std::string& error) {
  using C = SteamDataConversion;
  // Both outputs are cleared first. A failure midway leaves the steps read so far in place and the
  // equipment empty, so a caller has to discard the result when this returns false.
  steps.fill(SequenceStep{});
  equipment.clear();
  if (details.size() < static_cast<size_t>(SteamServiceMgr::SEQUENCE_DETAILS)) {
    error = "too few details";
    return false;
  }
  // The details hold two position integers, then EQUIP_LEN integers of equipment, then
  // SEQUENCE_LEN integers of steps.
  const std::string text = C::IntArrayToString(details, 2 + EQUIP_LEN, SEQUENCE_LEN);
  if (text.size() != static_cast<size_t>(TOTAL_SERIALIZED_STEPS * SequenceStep::TOTAL_CHARS)) {
    error = "sequence text of " + std::to_string(text.size()) + " characters";
    return false;
  }
  const auto& order = PlaybackOrder();
  for (size_t j = 0; j < order.size(); ++j) {
    const size_t at = j * SequenceStep::TOTAL_CHARS;
    const int x = C::StringToInt24(text, at), y = C::StringToInt24(text, at + 3);
    const int v = C::StringToInt8(text, at + 6), anim = C::StringToInt16(text, at + 7);
    if (x < 0 || y < 0 || v < 0 || anim < 0) {
      error = "step " + std::to_string(j) + " is not digits";
      return false;
    }
    // The last decimal digit holds the facing (1) and the upside-down mark (2), so only 0 to 3 can
    // occur. For example 73 is state 7, facing 1, upside down.
    const int f = v % 10;
    if (f > 3) {
      error = "step " + std::to_string(j) + " faces " + std::to_string(f);
      return false;
    }
    SequenceStep s;
    s.loc = Vector2(static_cast<float>(x), static_cast<float>(y));
    s.state = v / 10;
    s.upsideDown = f / 2 == 1;
    s.face = f % 2;
    s.anim = anim;
    // Checked here because playback later indexes the animation table with this number and tests
    // only the entry for null.
    if (!animOk(anim)) {
      error = "step " + std::to_string(j) + " plays animation " + std::to_string(anim);
      return false;
    }
    if (!onMap(s.loc)) {
      error = "step " + std::to_string(j) + " is off the map";
      return false;
    }
    // The text runs from oldest to newest, so received steps move forward in time as the index
    // grows, while recorded steps move backward.
    steps[static_cast<size_t>(order[j])] = s;
  }
  equipment = C::IntArrayToString(details, 2, EQUIP_LEN);
  return true;
}

// --------------------------------------------------------------- replay

CharSequence::CharSequence() = default;
CharSequence::~CharSequence() = default;

Character& CharSequence::Ghost() {
  // The character is made on first use and then kept with the slot, so later replays use it again
  // with new equipment.
  if (!character) {
    character = std::make_unique<Character>();
    character->Init("hero", Vector2(), Character::FACE_RIGHT, -1, Character::TEAM_PILGRIM);
  }
  return *character;
}

void CharSequence::Record(const Character& c) {
  // Shifts the steps up by one and drops the oldest, leaving index 0 for the new one. The ranges
  // overlap, so the move has to run from the back.
  std::move_backward(sequenceStep.begin(), sequenceStep.end() - 1, sequenceStep.end());
  SequenceStep& s = sequenceStep[0];
  s.loc = c.loc;
  s.face = c.face;
  s.upsideDown = c.IsUpsideDown();
  s.anim = c.anim.anim;
  s.state = c.state;
}

void CharSequence::Serialize() {
  const Character* c = charRecordIdx > -1 && charRecordIdx < CharMgr::MAX_CHARS && CharMgr::State().character
                           ? &CharMgr::State().character[charRecordIdx]
                           : nullptr;
  if (!c) return;
  // A copy, so that writing the creed into it below leaves the living character unchanged. The
  // receiving side picks its marker by this creed.
  CharEquipment equipment = c->equipment;
  if (const Player* p = c->GetPlayer()) equipment.propCreed = p->GetCurrentCreedIdx();
  sequenceString.clear();
  const auto& order = PlaybackOrder();
  // Step 83 (the oldest) first, step 0 (the newest) last.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    sequenceString += sequenceStep[static_cast<size_t>(*it)].ToString();
  equipmentString = equipment.SerializeToString();
  // This buffer belongs to the program and not to the slot, so a second Serialize replaces a pack
  // that has not been sent yet.
  auto& buffer = SteamServiceMgr::Program().sequenceBuffer;
  buffer.fill(0);
  // The header holds the position of the oldest recorded step, which AddSequence uses to place the
  // prop character and to recognise repeats.
  const Vector2 oldest = sequenceStep[TOTAL_STEPS - 1].loc;
  // The limit of 1e9 keeps the value inside int32, where the conversion from float is defined.
  buffer[0] = std::isfinite(oldest.X) ? static_cast<int32_t>(std::clamp(oldest.X, -1e9f, 1e9f)) : 0;
  buffer[1] = std::isfinite(oldest.Y) ? static_cast<int32_t>(std::clamp(oldest.Y, -1e9f, 1e9f)) : 0;
  SteamDataConversion::StringToIntArray(equipmentString, buffer, 2, EQUIP_LEN);
  SteamDataConversion::StringToIntArray(sequenceString, buffer, 2 + EQUIP_LEN, SEQUENCE_LEN);
}

bool CharSequence::Init(const std::string& from, std::span<const int32_t> details) {
  // The slot is switched off before anything is decoded, so a refused pack leaves it idle.
  phase = PHASE_OFF;
  charRecordIdx = -1;
  smashIdx = -1;
  author = from;
  Character& ghost = Ghost();
  const CharDef* def = HeroDef(ghost);
  auto animOk = [def](int a) {
    // A missing definition makes this false for every animation, and a missing map does the same
    // to onMap below, so the whole replay is refused.
    return def && a >= 0 && a < CharDef::ANIM_MAX && def->animation[static_cast<size_t>(a)] != nullptr;
  };
  const Map* map = MapMgr::Content().map;
  auto onMap = [map](Vector2 p) { return map && map->InGrid(CharCols::CellX(p.X), CharCols::CellY(p.Y)); };
  std::string error;
  if (!Decode(details, animOk, onMap, sequenceStep, equipmentString, error)) {
    if (SteamServiceMgr::Program().verbose)
      GameConsole::WriteLine("Replay from " + from.substr(0, 24) + " refused: " + error);
    return false;
  }
  ghost.equipment.InitFromString(equipmentString);
  phase = PHASE_AWAITING_PLAY;
  // The marker stands on the first received step on solid, ordinary
  // ground outside the shrines and ships, in playback order.
  for (int k : PlaybackOrder()) {
    const SequenceStep& s = sequenceStep[static_cast<size_t>(k)];
    // The layer is sampled 4 px above the feet and the ground 4 px below them, so one step tests
    // the space it stands in and the floor under it.
    const int layer = CharCols::GetLayer(s.loc - Vector2(0, 4));
    if (layer == LAYER_IVRENHOLD || IsShip(layer)) continue;
    const Vector2 below = s.loc + Vector2(0, 4);
    if (!CharCols::TestCol(below, true, 0)) continue;
    const int col = CharCols::GetCol(below);
    if (col >= 90 && col <= 97) continue;
    smashIdx = SmashMgr::AddSmashable(s.loc, MarkerKind(ghost.equipment.propCreed));
    // Without a free smashable the search ends at once, since later steps would fail the same way.
    if (smashIdx < 0) break;
    Smashable& marker = SmashMgr::State().smashable[static_cast<size_t>(smashIdx)];
    // The marker carries this slot's ID, the number by which MarkerBroken and MarkerRemoved look
    // the slot up.
    marker.seqIdx = ID;
    marker.drawAlpha = 0;
    return true;
  }
  // No step offered a place for a marker, and without one nothing could start the replay, so the
  // slot is given back.
  phase = PHASE_OFF;
  smashIdx = -1;
  return false;
}

int CharSequence::CurrentStep() const {
  // Only a playing slot has a current step. The others get -1, which GhostLoc turns into a zero
  // position and Fade into 0.
  if (phase != PHASE_PLAYING || playIdx < 0 || playIdx >= TOTAL_SERIALIZED_STEPS) return -1;
  return PlaybackOrder()[static_cast<size_t>(playIdx)];
}

Vector2 CharSequence::GhostLoc() const {
  const int k = CurrentStep();
  if (k < 0) return Vector2();
  const int r = RangeOf(k);
  // The last step of a range has no successor to move towards, so the ghost stands still there
  // instead of sliding across to the next range.
  const int next = k + 1 < STEP_RANGE_MAX[static_cast<size_t>(r)] ? k + 1 : k;
  // The fraction of the current step that has passed: when frame * PLAYBACK_RATE is 5.25, step 5
  // of the order is a quarter of the way to the next.
  const float t = frame * PLAYBACK_RATE - std::floor(frame * PLAYBACK_RATE);
  const Vector2 a = sequenceStep[static_cast<size_t>(k)].loc, b = sequenceStep[static_cast<size_t>(next)].loc;
  return a + (b - a) * t;
}

float CharSequence::Fade() const {
  const int k = CurrentStep();
  if (k < 0) return 0;
  const int r = RangeOf(k);
  const float t = frame * PLAYBACK_RATE - std::floor(frame * PLAYBACK_RATE);
  // A ghost fades in during the first step of each range and out during the last, which hides the
  // jump between ranges.
  if (k == STEP_RANGE_MIN[static_cast<size_t>(r)]) return t;
  if (k == STEP_RANGE_MAX[static_cast<size_t>(r)] - 1) return 1 - t;
  return 1;
}

void CharSequence::Update(float frameTime, float realTime) {
  switch (phase) {
    case PHASE_BACKGROUND_RECORDING: {
      const Character* c = charRecordIdx > -1 && charRecordIdx < CharMgr::MAX_CHARS && CharMgr::State().character
                               ? &CharMgr::State().character[charRecordIdx]
                               : nullptr;
      if (!c || !c->exists) return;
      // Counts the sample boundaries passed in this frame: going from 4.8 to 6.1 gives 6 - 4 = 2
      // samples, both of the character as it is now.
      const int steps = static_cast<int>(std::floor((frame + frameTime) * FRAME_RATE)) -
                        static_cast<int>(std::floor(frame * FRAME_RATE));
      frame += frameTime;
      // Keeps the clock small, so that adding a short frame time does not get lost in float
      // rounding.
      if (frame > 1000) frame -= 1000;
      for (int i = 0; i < std::min(steps, TOTAL_STEPS); ++i) Record(*c);
      return;
    }
    case PHASE_AWAITING_SEND: {
      // Cleared before the request, so each death asks once. The slot stays bound to its character
      // and can record again.
      phase = PHASE_OFF;
      const Character* c = charRecordIdx > -1 && charRecordIdx < CharMgr::MAX_CHARS && CharMgr::State().character
                               ? &CharMgr::State().character[charRecordIdx]
                               : nullptr;
      if (c && c->GetPlayer())
        SteamServiceMgr::GetLeaderboard("SEQ_" + SteamServiceMgr::GetLeaderboardAreaName(),
                                        SteamServiceMgr::LEADER_STATE_FINDING_SEQ_FOR_WRITE);
      return;
    }
    case PHASE_AWAITING_PLAY:
      // The ghost waits for two things: its marker must be broken, which sets smashIdx to -1, and
      // fewer ghosts than render targets may be playing.
      if (smashIdx == -1 && CharSequenceMgr::GetAvailableRenderer()) {
        phase = PHASE_PLAYING;
        frame = 0;
        playIdx = 0;
        emitFrame = 0;
        Character& g = Ghost();
        const SequenceStep& s = sequenceStep[static_cast<size_t>(PlaybackOrder()[0])];
        DropCloths(g);
        g.face = s.face;
        g.state = s.state;
        g.loc = s.loc;
        if (const CharDef* def = HeroDef(g); def && def->animation[static_cast<size_t>(s.anim)])
          g.anim.SetAnimation(def->animation[static_cast<size_t>(s.anim)]->name, true, false);
      }
      return;
    case PHASE_PLAYING: {
      frame += frameTime;
      const int idx = static_cast<int>(std::floor(frame * PLAYBACK_RATE));
      // Ends playback before playIdx can pass the end of the order. The phase change also frees
      // the renderer for a waiting replay.
      if (idx >= TOTAL_SERIALIZED_STEPS) {
        phase = PHASE_OFF;
        return;
      }
      Character& g = Ghost();
      if (idx != playIdx) {
        playIdx = idx;
        const int k = CurrentStep();
        const SequenceStep& s = sequenceStep[static_cast<size_t>(k)];
        // Each range starts somewhere else: its cloth is hung afresh there.
        if (k == STEP_RANGE_MIN[static_cast<size_t>(RangeOf(k))]) DropCloths(g);
        g.face = s.face;
        g.state = s.state;
        const CharDef* def = HeroDef(g);
        // The animation is set only when its number changes; setting it on every step would
        // restart it each time.
        if (s.anim != g.anim.anim && def && def->animation[static_cast<size_t>(s.anim)])
          g.anim.SetAnimation(def->animation[static_cast<size_t>(s.anim)]->name, true, false);
      }
      // Runs after playIdx has been updated, because GhostLoc reads the current step from it, and
      // before the cloths, which follow the new position.
      g.loc = GhostLoc();
      // At a fifth of real time; its eyes and mouth animate with it.
      g.anim.Update(realTime / 5, true);
      g.UpdateCloths(frameTime);
      // Ash and wisps rise around the ghost every 1/30 s.
      const int emits =
          static_cast<int>(std::floor((emitFrame + frameTime) * 30)) - static_cast<int>(std::floor(emitFrame * 30));
      emitFrame += frameTime;
      if (emits > 0) {
        // Each draw has its own variable because C++ leaves the order of argument evaluation open;
        // this way the random numbers are taken in a fixed order.
        const auto draw0 = Rand::GetRandomFloat(10, 80);
        const auto draw1 = Rand::GetRandomFloat(-30, 30);
        const Vector2 at = g.loc + Vector2(draw1, -draw0);
        const auto draw2 = Rand::GetRandomFloat(0, 200);
        const auto draw3 = Rand::GetRandomFloat(-50, 50);
        const Vector2 v(draw3, -draw2);
        // Both particles share the position and velocity, so the ash and the wisp rise together;
        // only their last random value differs.
        ParticleManager::AddSubtractiveParticle(ParticleCatalog::ASH, at, v, Rand::GetRandomFloat(0.125f, 0.25f), 0, 0,
                                                -1);
        ParticleManager::AddAdditiveParticle(ParticleCatalog::STATUE_WISP, at, v, Rand::GetRandomFloat(0.125f, 1), 0, 0,
                                             -1);
      }
      return;
    }
    default:
      return;
  }
}

// -------------------------------------------------------------- manager

void CharSequenceMgr::Init(GraphicsDevice*, ContentManager* content) {
  Program().targSeq.fill(-1);
  // Without content the effect is null, and Draw then fades ghosts through the sprite's colour
  // instead.
  Content().effect = content ? RenderTools::TryLoadEffect(content, "fx/chardraw") : nullptr;
}

void CharSequenceMgr::UpdatePlayerCharacterSequence(const Character& c) {
  auto& seqs = State().charSequence;
  CharSequence* bound = nullptr;
  // A slot already bound to the character comes first, even one that is off; a free slot is taken
  // only when there is none. With no slot free, nothing is recorded.
  for (CharSequence& s : seqs)
    if (s.charRecordIdx == c.ID) bound = &s;
  if (!bound)
    for (CharSequence& s : seqs)
      if (s.charRecordIdx == -1 && s.phase == CharSequence::PHASE_OFF) {
        bound = &s;
        s.charRecordIdx = c.ID;
        break;
      }
  if (bound && bound->phase == CharSequence::PHASE_OFF) {
    // Leaves the slots that are recording or waiting to send as they are, so this can be called
    // repeatedly without resetting the clock.
    bound->phase = CharSequence::PHASE_BACKGROUND_RECORDING;
    bound->frame = 0;
  }
}

void CharSequenceMgr::SetDying(const Character& c) {
  if (IsShip(CharCols::GetLayer(c.loc))) return;
  for (CharSequence& s : State().charSequence)
    if (s.charRecordIdx == c.ID && s.phase == CharSequence::PHASE_BACKGROUND_RECORDING) {
      s.phase = CharSequence::PHASE_AWAITING_SEND;
      // The steps are packed right away, while they still end at the moment of death; the next
      // Update only sends the request.
      s.Serialize();
    }
}

void CharSequenceMgr::AddSequence(const std::string& author, std::span<const int32_t> details) {
  if (details.size() < static_cast<size_t>(SteamServiceMgr::SEQUENCE_DETAILS)) return;
  const Vector2 loc(static_cast<float>(details[0]), static_cast<float>(details[1]));
  // Done before the repeat and slot tests, so the prop character is placed even when the replay
  // itself is skipped.
  PropCharMgr::SetPropChar(author, loc, SteamDataConversion::IntArrayToString(details, 2, CharSequence::EQUIP_LEN));
  auto& st = State();
  auto& seen = st.seenSequences;
  // Exact comparison works because both positions come from whole numbers converted in the same
  // way.
  if (std::find(seen.begin(), seen.end(), loc) != seen.end()) return;
  if (CharCols::GetLayer(loc) == CharSequence::LAYER_IVRENHOLD) return;
  for (CharSequence& s : st.charSequence) {
    // A slot that is off may still be bound to a character for recording, so charRecordIdx has to
    // be -1 as well.
    if (s.phase != CharSequence::PHASE_OFF || s.charRecordIdx != -1) continue;
    s.Init(author, details);
    // The position is remembered even if Init refused the pack, so it is not decoded again until
    // MAX_SEEN newer ones have pushed it out.
    if (seen.size() >= MAX_SEEN) seen.erase(seen.begin());
    seen.push_back(loc);
    return;
  }
}

int CharSequenceMgr::PlayingCount() {
  int n = 0;
  for (const CharSequence& s : State().charSequence) n += s.phase == CharSequence::PHASE_PLAYING ? 1 : 0;
  return n;
}

// Counts phases and not targets. A ghost that starts during Update changes its phase at once, so
// the slots after it already see one place fewer.
bool CharSequenceMgr::GetAvailableRenderer() { return PlayingCount() < TOTAL_RENDER_TARGS; }

void CharSequenceMgr::Update(float frameTime, float realTime) {
  for (CharSequence& s : State().charSequence)
    if (s.phase != CharSequence::PHASE_OFF) s.Update(frameTime, realTime);
}

void CharSequenceMgr::MarkerBroken(int seqIdx, int smash) {
  if (seqIdx < 0 || seqIdx >= TOTAL_CHAR_SEQUENCES) return;
  CharSequence& s = State().charSequence[static_cast<size_t>(seqIdx)];
  // The number must match, so that news of an older marker does not release a slot that has since
  // been given another.
  if (s.smashIdx == smash) s.smashIdx = -1;
}

void CharSequenceMgr::MarkerRemoved(int seqIdx, int smash) {
  if (seqIdx < 0 || seqIdx >= TOTAL_CHAR_SEQUENCES) return;
  CharSequence& s = State().charSequence[static_cast<size_t>(seqIdx)];
  // A marker that goes away unbroken cancels the replay and frees the slot; a ghost already
  // playing is left alone.
  if (s.smashIdx == smash && s.phase == CharSequence::PHASE_AWAITING_PLAY) {
    s.smashIdx = -1;
    s.phase = CharSequence::PHASE_OFF;
  }
}

void CharSequenceMgr::Prepare(GraphicsDevice* device) {
  CharSequenceMgrProgram& targs = Program();
  // Cleared on every call, so that Draw does not show a target still holding a ghost that has
  // ended.
  targs.targSeq.fill(-1);
  if (!device || !SpriteTools::State().sprite) return;
  RenderTarget2D* before = nullptr;
  Vector2 screen;
  bool any = false;
  size_t t = 0;
  for (CharSequence& s : State().charSequence) {
    if (s.phase != CharSequence::PHASE_PLAYING || !s.character || t >= targs.targ.size()) continue;
    // The device state is saved and changed only when the first playing ghost turns up, so a frame
    // without ghosts costs nothing more than the loop.
    if (!any) {
      before = device->GetRenderTarget();
      if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
      // Capes and robes are meshes, projected onto the targets meanwhile.
      screen = CharCapeVertexBufferDraw::ScreenSize();
      CharCapeVertexBufferDraw::SetProjection(Vector2(kTargSize, kTargSize));
      CharRobeVertexBufferDraw::SetProjection(Vector2(kTargSize, kTargSize));
      any = true;
    }
    // Targets are made on demand and kept for later frames until ReleaseTargs drops them.
    if (!targs.targ[t]) targs.targ[t] = std::make_unique<RenderTarget2D>(device, kTargSize, kTargSize);
    device->SetRenderTarget(targs.targ[t].get());
    // Cleared to full transparency, so only the character's own pixels show when the target is
    // drawn as a sprite.
    device->Clear(Color(0, 0, 0, 0));
    RenderTools::SetSpriteMatrix(nullptr, device);
    SpriteTools::BeginAlpha();
    s.character->draw.Draw(kStand, 1.0f, false);
    if (SpriteTools::State().sprite->InBegin()) SpriteTools::End();
    targs.targSeq[t] = s.ID;
    ++t;
  }
  if (!any) return;
  // Both mesh projections, the render target and the sprite matrix go back to their former use. A
  // batch that was open on entry stays closed, so later drawing has to begin its own.
  CharCapeVertexBufferDraw::SetProjection(screen);
  CharRobeVertexBufferDraw::SetProjection(screen);
  device->SetRenderTarget(before);
  RenderTools::SetSpriteMatrix(nullptr, device);
}

void CharSequenceMgr::ReleaseTargs() {
  for (auto& t : Program().targ) t.reset();
  // The numbers are cleared along with the targets, so nothing refers to a ghost image until the
  // next Prepare.
  Program().targSeq.fill(-1);
}

void CharSequenceMgr::Draw() {
  SpriteBatch* batch = SpriteTools::State().sprite;
  // Video capture shows no ghosts.
  if (!batch || DebugMgr::State().vidMode != DebugMgr::VID_MODE_OFF) return;
  const float scale = ScrollManager::GetSize(0);
  const auto& seqs = State().charSequence;
  const CharSequenceMgrProgram& targs = Program();
  Effect* const effect = Content().effect;
  bool reopen = false;
  for (size_t t = 0; t < targs.targ.size(); ++t) {
    const int id = targs.targSeq[t];
    if (id < 0 || !targs.targ[t]) continue;
    const CharSequence& s = seqs[static_cast<size_t>(id)];
    // A ghost may have ended since Prepare, in which case its target is passed over.
    if (s.phase != CharSequence::PHASE_PLAYING) continue;
    const int k = s.CurrentStep();
    const bool upside = k >= 0 && s.sequenceStep[static_cast<size_t>(k)].upsideDown;
    // The fade is an effect parameter and differs per ghost, so each one is drawn in a batch of
    // its own and any open batch is closed first.
    if (batch->InBegin()) {
      SpriteTools::End();
      reopen = true;
    }
    if (effect)
      if (EffectParameter* a = effect->Parameters.Find("a")) a->SetValue(s.Fade());
    RenderTools::SetSpriteMatrix(effect, batch->Device());
    SpriteTools::BeginAlpha(effect);
    // The fade is applied once: through the effect's parameter when there is one, otherwise
    // through the alpha of the tint.
    const Color tint = effect ? Color::White() : Color(1.0f, 1.0f, 1.0f, s.Fade());
    batch->Draw(targs.targ[t].get(), ScrollManager::GetScreenLoc(s.GhostLoc(), 0), nullptr, tint, 0,
                upside ? Vector2(128, 64) : kStand, Vector2(scale), upside ? FlipVertically : SpriteEffects_None, 0);
    SpriteTools::End();
  }
  // The batch is opened again only if it was open on entry, so the caller finds it in the state it
  // left.
  if (reopen) {
    RenderTools::SetSpriteMatrix(nullptr, batch->Device());
    SpriteTools::BeginAlpha();
  }
}
