#pragma once
#include <array>
#include <string>

#include "hud/Text.h"
#include "platform/math/Vector.h"

class Character;
class Player;

// One interaction hint: a button glyph at a world point, or a panel with
// its text at the bottom of the screen.
struct Prompt {
  int kind = 0;
  bool active = false;
  float alpha = 0;
  Vector2 loc{};
  int msgIdx = 0;
};

// A player's interaction hints and the queries behind them: what the use
// button would act on now (a chest, switch, execution, NPC or stomp target;
// a door trigger; a message bottle) and what the player may do at a shrine.
// Each frame the first matching hint of eight steps is shown (a shrine
// claim without an idol lets the later steps add a second one).
class PlayerPrompts {
 public:
  static constexpr int PROMPT_OPEN = 0;
  static constexpr int PROMPT_PICK_UP = 1;
  static constexpr int PROMPT_DOOR = 2;
  static constexpr int PROMPT_IVRENHOLD_CLAIM = 3;
  static constexpr int PROMPT_IVRENHOLD_BUY = 4;
  static constexpr int TOTAL_PROMPTS = 5;

  // Messages of the open prompt.
  static constexpr int MSG_OPEN_CHEST = 0;
  static constexpr int MSG_OPEN_SWITCH = 1;
  static constexpr int MSG_OPEN_BOTTLE = 2;
  static constexpr int MSG_OPEN_OBELISK = 3;
  // Messages of the claim prompt.
  static constexpr int MSG_IVRENHOLD_CLAIM = 0;
  static constexpr int MSG_IVRENHOLD_EQUIP = 1;
  static constexpr int MSG_IVRENHOLD_SELECT = 2;
  static constexpr int MSG_IVRENHOLD_CONSUMABLES = 3;
  static constexpr int MSG_IVRENHOLD_DESECRATE = 4;
  static constexpr int MSG_IVRENHOLD_SHRINE = 5;
  // Messages of the buy prompt (hired slots 0..3 by their number).
  static constexpr int MSG_BUY_ALTAR = 4;
  static constexpr int MSG_TALK = 5;

  // Interaction kinds of GetCharacterInteraction.
  static constexpr int PROMPT_TYPE_SWITCH = 0;
  static constexpr int PROMPT_TYPE_CHEST = 1;
  static constexpr int PROMPT_TYPE_EXE = 2;
  static constexpr int PROMPT_TYPE_NPC = 3;
  static constexpr int PROMPT_TYPE_STOMP = 4;

  // Reach of the interaction query.
  static constexpr float REACH = 120;
  // Seconds a message stays up.
  static constexpr float MESSAGE_TIME = 3;

  explicit PlayerPrompts(Player* owner = nullptr) : p(owner) {
    for (int i = 0; i < TOTAL_PROMPTS; ++i) prompt[static_cast<size_t>(i)].kind = i;
  }

  Player* p;
  std::array<Prompt, TOTAL_PROMPTS> prompt{};
  // The centred message (a locked door, a used key) and its time left.
  std::string message;
  float messageFrame = 0;

  // All hints off, then chosen again (unless the inventory or the talk box
  // is open, or a message shows), then each fades 10 per second.
  void Update(Player& owner);
  // Shows a message for 3 s, unless one is already showing for at least
  // 0.25 s more.
  void MakeMessage(const std::string& text) {
    if (messageFrame >= 0.25f) return;
    message = text;
    messageFrame = MESSAGE_TIME;
  }
  // Runs the message's time down.
  void UpdateMessage(float frameTime) { messageFrame = messageFrame > frameTime ? messageFrame - frameTime : 0; }
  // The hints and the message in the player's HUD at its scale.
  void Draw(const Player& owner, float scale) const;
  // The character the use button would act on: its kind and pool index,
  // or (-1, -1). Only while the player's character stands on the ground.
  void GetCharacterInteraction(int& kind, int& charIdx) const;
  // The door trigger under the player, -1 none.
  int GetDoor() const;
  // The message bottle in reach (none inside a boss arena), -1 none.
  int GetBottle() const;
  // The claim target of shrine idx: idx for an unowned shrine in reach of
  // its altar, idx + 1000 for an owned one, -1 none.
  int GetIvrenholdClaim(int idx) const;
  // What the player may talk to in shrine idx: 8 the altar, 0..3 a hired
  // NPC slot, -1 nothing.
  int GetIvrenholdBuy(int idx) const;

  // The UI string of message m of prompt kind k, -1 none.
  static int GetMessageStr(int kind, int m);
  // The button glyph of message m of prompt kind k.
  static char16_t GetGlyph(int kind, int m);
  // The panel line of message m of prompt kind k: its glyph, a blank and
  // its UI string, which carries no glyph of its own.
  static void PanelText(int kind, int m, TextBuilder& out);

 private:
  void UpdatePrompts(Player& owner, Character& c);
  void Show(int kind, int msg, Vector2 loc);
};
