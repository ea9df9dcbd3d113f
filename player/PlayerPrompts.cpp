/*
 * Chooses the button hints a player sees, fades them and draws them together with the timed
 * message. Update switches the hints off and lets UpdatePrompts walk its steps in priority order;
 * a match goes through Show into the slot of its kind, and Update then moves each slot's alpha
 * toward on or off. Draw changes none of this and shows what Update left. The queries read the
 * player from p, while Update and Draw are handed an owner, so both must be the same player for
 * the steps to agree.
 */
#include "player/PlayerPrompts.h"

#include <algorithm>
#include <cmath>

#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "content/LootDef.h"
#include "content/MonsterCatalog.h"
#include "content/MonsterDef.h"
#include "hud/InterfaceRender.h"
#include "map/MapEntityMgr.h"
#include "map/MapMgr.h"
#include "map/PickupMgr.h"
#include "map/Platform.h"
#include "map/TriggerMgr.h"
#include "online/BottleMessageMgr.h"
#include "particles/HitManager.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

namespace {

// The door trigger type with no prompt (a secret door).
constexpr int kSecretDoor = 3;

// The player faces t within `dist`: left of it facing right, or right of it
// facing left.
bool Facing(const Character& c, const Character& t, float dist) {
  // The limit itself is out of reach: at dist 120, a gap of 119 passes and 120 fails. At equal X
  // the player counts as right of t and must face left.
  if (std::fabs(c.loc.X - t.loc.X) >= dist) return false;
  return c.loc.X < t.loc.X ? c.face == Character::FACE_RIGHT : c.face == Character::FACE_LEFT;
}

// The player stands 32 below to 64 above the target.
bool InHeight(const Character& c, const Character& t) { return c.loc.Y <= t.loc.Y + 32 && c.loc.Y >= t.loc.Y - 64; }

// A chest the player can open: in reach, turned toward the player (the
// other way for a mimic) or a sack, and shut.
bool ChestInReach(const Character& c, const Character& t, const MonsterDef& kind) {
  if (!InHeight(c, t)) return false;
  const bool mimic = kind.type == MonsterDef::TYPE_MIMIC;
  const int towardLeft = mimic ? 0 : 1;  // the facing that looks at a player on its left
  // Tests the target's facing, not the player's, so a player with their back to the chest can
  // still open it. For a mimic both expected facings are swapped.
  const bool turned = c.loc.X < t.loc.X ? t.face == towardLeft : t.face == 1 - towardLeft;
  if (!turned && kind.flags != MonsterDef::FLAGS_SACK) return false;
  // The "chest" animation stands for the shut state; in any other animation the target offers
  // nothing.
  return std::fabs(c.loc.X - t.loc.X) < PlayerPrompts::REACH && t.anim.animName == "chest";
}

}  // namespace

int PlayerPrompts::GetMessageStr(int kind, int m) {
  using L = LocStrings;
  // The rows of these tables follow the MSG_ constants of their prompt kind, so a new message
  // needs its row at the same index.
  static constexpr int kOpen[] = {L::STR_OPEN_CHEST, L::STR_PULL_LEVER, L::STR_READ_MESSAGE, L::STR_TOUCH_OBELISK};
  // Indexed by trigger type rather than by a MSG_ constant; UpdatePrompts passes the type of the
  // door trigger straight in.
  static constexpr int kDoor[] = {L::STR_OPEN_DOOR,    L::STR_OPEN_DOOR, L::STR_KICK_LADDER, L::STR_SECRET_DOOR,
                                  L::STR_SECRET_SLASH, L::STR_AREA,      L::STR_LIGHT_CANDLE};
  static constexpr int kClaim[] = {L::STR_CLAIM_IVRENHOLD,    L::STR_EQUIP_ICON,          L::STR_SELECT_ICON,
                                   L::STR_SELECT_CONSUMABLES, L::STR_DESECRATE_IVRENHOLD, L::STR_LIGHT_CANDLE};
  static constexpr int kBuy[] = {L::STR_TALK_TO_PRIEST, L::STR_TALK_TO_MERCHANT, L::STR_TALK_TO_BLACKSMITH,
                                 L::STR_TALK_TO_MAGE,   L::STR_PRAY_AT_ALTAR,    L::STR_TALK};
  // An index outside the table gives -1 instead of a read past its end. UpdatePrompts relies on
  // this to drop door types without a row, such as 7.
  auto at = [m](const auto& table) { return m >= 0 && m < static_cast<int>(std::size(table)) ? table[m] : -1; };
  switch (kind) {
    case PROMPT_OPEN:
      return at(kOpen);
    case PROMPT_PICK_UP:
      return m == 0 ? L::STR_PICK_UP : -1;
    case PROMPT_DOOR:
      return at(kDoor);
    case PROMPT_IVRENHOLD_CLAIM:
      return at(kClaim);
    case PROMPT_IVRENHOLD_BUY:
      return at(kBuy);
    default:
      return -1;
  }
}

char16_t PlayerPrompts::GetGlyph(int kind, int m) {
  if (kind != PROMPT_IVRENHOLD_CLAIM) return Text::CHAR_B;
  static constexpr char16_t kClaim[] = {Text::CHAR_RB,      Text::CHAR_START, Text::CHAR_DPAD_LEFT_RIGHT,
                                        Text::CHAR_DPAD_UP, Text::CHAR_RB,    Text::CHAR_RB};
  // The bound 6 is the length of kClaim and has to grow with it; an index outside falls back to B.
  return m >= 0 && m < 6 ? kClaim[m] : Text::CHAR_B;
}

void PlayerPrompts::PanelText(int kind, int m, TextBuilder& out) {
  // Assigning replaces what the buffer held, so Draw can reuse one buffer for several panels.
  out.assign(1, GetGlyph(kind, m));
  out += u' ';
  out += Text::FromUtf8(LocStrings::GetLocString(GetMessageStr(kind, m)));
}

void PlayerPrompts::GetCharacterInteraction(int& kind, int& charIdx) const {
  kind = charIdx = -1;
  const Character* cp = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  if (!cp || cp->state != Character::STATE_GROUND) return;
  const Character& c = *cp;
  const Platform* plat = MapEntityMgr::GetPlatform(c.platform);
  const bool onSkiff = plat && plat->IsSkiff();
  const auto& pool = CharMgr::State().character;
  const MonsterCatalog* kinds = Loaded::State().monsterCatalog;
  if (!kinds) return;
  const MonsterDef* mine = kinds->Kind(c.monsterIdx);
  // The first match in pool order wins, not the nearest one: with a chest in slot 3 and an NPC in
  // slot 7, both in reach, the chest is the answer.
  for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
    const Character& t = pool[i];
    if (!t.exists || t.ID == c.ID) continue;
    const MonsterDef* k = kinds->Kind(t.monsterIdx);
    if (!k) continue;
    const int type = k->type;
    if (type == MonsterDef::TYPE_CHEST) {
      if (ChestInReach(c, t, *k)) {
        kind = PROMPT_TYPE_CHEST;
        charIdx = i;
        return;
      }
    } else if (type == MonsterDef::TYPE_SWITCH) {
      if (!InHeight(c, t)) continue;
      const bool obelisk = k->flags == MonsterDef::FLAGS_OBELISK;
      if (obelisk) {
        // An obelisk needs the first rune and the player facing it. Other switches ask instead
        // that the switch is turned the right way, and below that it is in its "open" animation.
        if (!p->runes[0] || !Facing(c, t, REACH)) continue;
      } else {
        const bool turned = c.loc.X < t.loc.X ? t.face == 1 : t.face == 0;
        if (!turned || std::fabs(c.loc.X - t.loc.X) >= REACH) continue;
      }
      if (obelisk || t.anim.animName == "open") {
        kind = PROMPT_TYPE_SWITCH;
        charIdx = i;
        return;
      }
    } else if (type == MonsterDef::TYPE_MIMIC) {
      if (t.anim.animName == "chest" && ChestInReach(c, t, *k)) {
        // A mimic in its chest pose is reported as a plain chest, so the kind alone does not tell
        // the two apart.
        kind = PROMPT_TYPE_CHEST;
        charIdx = i;
        return;
      }
    } else if (type < MonsterDef::TYPE_CHEST || type > MonsterDef::TYPE_DESTRUCTIBLE_TRAP) {
      // An npcIdx at or past TOTAL_NPC_STANDING has no standing entry and counts as willing to
      // talk; the size test comes first and keeps the array read in range. An NPC with negative
      // standing gets no talk prompt but can still reach the execution tests below.
      const bool standing = t.npcIdx >= 0 && (t.npcIdx >= Player::TOTAL_NPC_STANDING ||
                                              p->npcStanding[static_cast<size_t>(t.npcIdx)] >= 0);
      if (t.npcIdx >= 0 && !t.ethereal && standing && std::fabs(c.loc.Y - t.loc.Y) <= 10 && Facing(c, t, REACH)) {
        // On a skiff the NPC is passed over completely, so it is not tested as an execution target
        // either.
        if (onSkiff) continue;
        kind = PROMPT_TYPE_NPC;
        charIdx = i;
        return;
      }
      if (HitManager::GetSameTeam(t, c, k, mine)) continue;
      const bool stomp = t.anim.animName == "downed" && t.update.canStomp;
      // Executions and stomps reach 180 units, further than the 120 of REACH.
      if ((t.anim.animName == "stagger" || stomp) && Facing(c, t, 180) && InHeight(c, t)) {
        if (stomp) {
          kind = PROMPT_TYPE_STOMP;
        } else {
          const int w = c.equipment.GetMainWeaponType();
          // A bow or whip as main weapon rules out the execution but not the stomp, and the search
          // goes on to later characters.
          if (w == LootDef::WEAP_TYPE_BOW || w == LootDef::WEAP_TYPE_WHIP) continue;
          kind = PROMPT_TYPE_EXE;
        }
        charIdx = i;
        return;
      }
    }
  }
}

int PlayerPrompts::GetIvrenholdClaim(int idx) const { return p ? MapMgr::Shrines().GetIvrenholdClaim(*p, idx) : -1; }

int PlayerPrompts::GetIvrenholdBuy(int idx) const { return p ? MapMgr::Shrines().GetIvrenholdBuy(*p, idx) : -1; }

int PlayerPrompts::GetBottle() const {
  const Character* c = p ? CharMgr::GetPlayerCharacter(p) : nullptr;
  if (!c || TriggerMgr::GetArenaIdx(c) > -1) return -1;
  return BottleMessageMgr::GetBottle(*c);
}

int PlayerPrompts::GetDoor() const { return p ? TriggerMgr::GetDoorIntersect(p) : -1; }

void PlayerPrompts::Show(int kind, int msg, Vector2 loc) {
  // The kind is also the slot index, so a second hint of the same kind in one frame replaces the
  // first. Alpha stays as it is, which lets a hint that remains chosen keep its brightness.
  Prompt& pr = prompt[static_cast<size_t>(kind)];
  pr.active = true;
  pr.msgIdx = msg;
  pr.loc = loc;
}

void PlayerPrompts::UpdatePrompts(Player& owner, Character& c) {
  // 1-2. Shrines: a claim at the altar, then a talk target.
  const IvrenholdMgr& shrines = MapMgr::Shrines();
  const int shrine = shrines.GetIvrenholdIn(&c);
  const Ivrenhold* s =
      shrine > -1 && shrine < IvrenholdMgr::MAX_IVRENHOLDS && shrines.ivrenholds[static_cast<size_t>(shrine)]
          ? &*shrines.ivrenholds[static_cast<size_t>(shrine)]
          : nullptr;
  if (s) {
    // A claim below IVRENHOLD_OTHER_CREED is an unowned shrine. From that value up the shrine has
    // an owner, and the only hint left is to desecrate it.
    const int claim = GetIvrenholdClaim(shrine);
    if (claim > -1 && claim < IvrenholdMgr::IVRENHOLD_OTHER_CREED) {
      if (s->shrine) {
        Show(PROMPT_IVRENHOLD_CLAIM, MSG_IVRENHOLD_SHRINE, s->loc - Vector2(0, 30));
        return;
      }
      // A joined creed's idol in hand claims; one in another slot asks to
      // select it; with none, the talk prompts may show beside the hint.
      if (owner.playerInv.GetEquippedCreed(c) > 0) {
        Show(PROMPT_IVRENHOLD_CLAIM, MSG_IVRENHOLD_CLAIM, s->loc);
        return;
      }
      if (owner.playerInv.GetSlottedCreed(c) > 0) {
        Show(PROMPT_IVRENHOLD_CLAIM, MSG_IVRENHOLD_SELECT, s->loc);
        return;
      }
      // There is no return here: the claim hint sits in its own slot, so a later step can light a
      // second one beside it.
      Show(PROMPT_IVRENHOLD_CLAIM, MSG_IVRENHOLD_EQUIP, s->loc);
    } else if (claim >= IvrenholdMgr::IVRENHOLD_OTHER_CREED && !s->shrine && s->creed > 0 &&
               s->creed < Player::TOTAL_CREEDS && owner.creedLevel[static_cast<size_t>(s->creed)] <= 0 &&
               owner.playerInv.GetEquippedCreedusable(c) > -1) {
      Show(PROMPT_IVRENHOLD_CLAIM, MSG_IVRENHOLD_DESECRATE, s->loc);
      return;
    }
    const int buy = GetIvrenholdBuy(shrine);
    if (buy > -1 && buy < 4) {
      const int npc = s->ivrenholdChar[static_cast<size_t>(buy)].charIdx;
      // A hired slot may point at no living character; then nothing is shown for it and the later
      // steps get their turn.
      if (npc >= 0 && npc < CharMgr::MAX_CHARS && CharMgr::State().character[npc].exists) {
        const Character& n = CharMgr::State().character[npc];
        Show(PROMPT_IVRENHOLD_BUY, buy, n.loc - Vector2(0, n.anim.animName == "sit" ? 100.0f : 140.0f));
        return;
      }
    } else if (buy == 8) {
      // The query's answer 8 is translated to MSG_BUY_ALTAR, since the buy table has no row 8.
      Show(PROMPT_IVRENHOLD_BUY, MSG_BUY_ALTAR, s->loc - Vector2(0, 60));
      return;
    }
  }

  // 3. Character interaction: an NPC.
  int kind = -1, idx = -1;
  // Asked once, and the answer serves both the NPC step here and steps 6-7. A door or pickup
  // therefore beats a chest but not an NPC.
  GetCharacterInteraction(kind, idx);
  const Character* t = idx > -1 ? &CharMgr::State().character[idx] : nullptr;
  if (kind == PROMPT_TYPE_NPC && t) {
    // The height of the glyph follows the pose: 140 standing, 100 sitting, 190 for "jest", and 60
    // more for a scarecrow.
    float up = 140;
    const std::string& a = t->anim.animName;
    if (a == "sit" || a == "sadledge") up -= 40;
    if (a == "jest") up += 50;
    if (const MonsterDef* k = t->GetDef(); k && k->name == "scarecrow") up += 60;
    Show(PROMPT_IVRENHOLD_BUY, MSG_TALK, t->loc - Vector2(0, up));
    return;
  }
  // 4. A door.
  const int door = GetDoor();
  if (door > -1) {
    const int type = TriggerMgr::GetTriggerType(door);
    if (type != kSecretDoor && GetMessageStr(PROMPT_DOOR, type) > -1) {
      // Doors are drawn as a panel at the screen bottom, so the location given here does not
      // affect where the hint appears.
      Show(PROMPT_DOOR, type, c.loc);
      return;
    }
  }
  // 5. A pickup.
  const int pickup = PickupMgr::GetPickup(&owner);
  if (pickup > -1) {
    Show(PROMPT_PICK_UP, 0, PickupMgr::State().pickup[static_cast<size_t>(pickup)].loc - Vector2(0, 60));
    return;
  }
  // 6-7. Chests, switches, executions and stomps.
  if (t) {
    const MonsterDef* k = t->GetDef();
    const int flags = k ? k->flags : 0;
    if (kind == PROMPT_TYPE_CHEST) {
      if (flags == MonsterDef::FLAGS_SACK)
        Show(PROMPT_PICK_UP, 0, t->loc - Vector2(0, 85));
      else
        Show(PROMPT_OPEN, MSG_OPEN_CHEST, t->loc - Vector2(0, 100));
      return;
    }
    if (kind == PROMPT_TYPE_SWITCH) {
      if (flags == MonsterDef::FLAGS_OBELISK)
        Show(PROMPT_OPEN, MSG_OPEN_OBELISK, t->loc - Vector2(0, 120));
      else
        Show(PROMPT_OPEN, MSG_OPEN_SWITCH, t->loc - Vector2(0, 100));
      return;
    }
    if (kind == PROMPT_TYPE_EXE || kind == PROMPT_TYPE_STOMP) {
      // The switch message only fills the index: open prompts are drawn as a bare glyph, which is
      // B for each of their messages.
      Show(PROMPT_OPEN, MSG_OPEN_SWITCH, t->loc - Vector2(0, 140));
      return;
    }
  }
  // 8. A message bottle.
  const int bottle = GetBottle();
  if (const BottleMessage* b = bottle > -1 ? BottleMessageMgr::Get(bottle) : nullptr)
    Show(PROMPT_OPEN, MSG_OPEN_BOTTLE, b->loc - Vector2(0, 70));
}

void PlayerPrompts::Update(Player& owner) {
  for (Prompt& pr : prompt) pr.active = false;
  Character* c = CharMgr::GetPlayerCharacter(&owner);
  if (c && !owner.playerInv.active && !owner.dialog.active) UpdatePrompts(owner, *c);
  // Hints chosen above are switched off again while a message runs. Its time is counted down by
  // UpdateMessage, which Update does not call; without that call the hints would stay hidden.
  if (messageFrame > 0)
    for (Prompt& pr : prompt) pr.active = false;
  // A full fade takes 0.1 s: at 60 frames per second the step is about 0.167, so about six frames.
  const float step = 10 * FrameClock::State().frameTime;
  for (Prompt& pr : prompt) pr.alpha = std::clamp(pr.alpha + (pr.active ? step : -step), 0.0f, 1.0f);
}

void PlayerPrompts::Draw(const Player& owner, float scale) const {
  const float W = ScrollManager::State().screenSize.X, H = ScrollManager::State().screenSize.Y;
  const bool coop = PlayerMgr::HasCoopPlayer();
  // With a co-op partner each panel is centred in its player's half: at W = 1920 the main player's
  // sits at 480, the partner's at 1440.
  const float shift = coop ? (owner.ID == GameState::Program().mainPlayerIdx ? -W / 4 : W / 4) : 0;
  static TextBuilder text;
  // A panel with its text, 180 above the screen bottom (`lift` higher).
  auto panel = [&](const TextBuilder& t, float alpha, float lift) {
    // Measured with the same scale and icon mode as the drawing below, or the box would not fit
    // its text. The extra 50 leaves 25 on each side.
    const float w = Text::GetStringSpace(t, 0.55f * scale, &owner, Text::REPLACE_ICONS_GAME) + 50;
    const Rectangle r(static_cast<int>(W / 2 + shift - w / 2), static_cast<int>(H - 180 - lift), static_cast<int>(w),
                      70);
    InterfaceRender::DrawRect(r, alpha);
    TextBuilder line = t;
    Text::DrawText(line, Vector2(r.Center().X, static_cast<float>(r.Y) + 40), Color(1.0f, 1.0f, 1.0f, alpha),
                   0.55f * scale, Text::ALIGN_CENTER, &owner, Text::REPLACE_ICONS_GAME);
  };
  for (const Prompt& pr : prompt) {
    if (pr.alpha <= 0) continue;
    const char16_t glyph = GetGlyph(pr.kind, pr.msgIdx);
    // These kinds show only their button at the world point. Doors and the other claim messages
    // get a panel with text.
    const bool glyphOnly = pr.kind == PROMPT_OPEN || pr.kind == PROMPT_PICK_UP || pr.kind == PROMPT_IVRENHOLD_BUY ||
                           (pr.kind == PROMPT_IVRENHOLD_CLAIM && pr.msgIdx == MSG_IVRENHOLD_SHRINE);
    if (glyphOnly) {
      TextBuilder g(1, glyph);
      Text::DrawText(g, ScrollManager::GetScreenLoc(pr.loc, 0), Color(1.0f, 1.0f, 1.0f, pr.alpha), 0.65f * scale,
                     Text::ALIGN_CENTER, &owner, Text::REPLACE_ICONS_GAME);
      continue;
    }
    PanelText(pr.kind, pr.msgIdx, text);
    panel(text, pr.alpha, 0);
  }
  if (messageFrame > 0 && !message.empty()) {
    // Fades in over the first half second and out over the last: with 2.75 s left alpha is 0.5,
    // from 2.5 down to 0.5 s it is 1, and at 0.25 s it is 0.5 again.
    const float a = std::clamp(std::min((MESSAGE_TIME - messageFrame) * 2, messageFrame * 2), 0.0f, 1.0f);
    Text::FromUtf8(message, text);
    // Raised by 100, the 70-high message panel ends 30 above a hint panel that is still fading
    // out.
    panel(text, a, 100);
  }
}
