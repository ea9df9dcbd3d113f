#pragma once
#include <string>

// A player's interaction hints and the queries behind them: what the use
// button would act on now (a chest, switch, execution, NPC or stomp target;
// a door trigger; a message bottle) and what the player may do at a shrine.
// Choosing and drawing the hints come with the player code; until then no
// query finds anything.
class PlayerPrompts {
 public:
  // Interaction kinds of GetCharacterInteraction.
  static constexpr int PROMPT_TYPE_SWITCH = 0;
  static constexpr int PROMPT_TYPE_CHEST = 1;
  static constexpr int PROMPT_TYPE_EXE = 2;
  static constexpr int PROMPT_TYPE_NPC = 3;
  static constexpr int PROMPT_TYPE_STOMP = 4;

  // Seconds a message stays up.
  static constexpr float MESSAGE_TIME = 3;

  // The centred message (a locked door, a used key) and its time left.
  std::string message;
  float messageFrame = 0;

  // Will choose and fade the hints once per frame; empty until the prompts
  // are built.
  void Update(class Player&) {}
  // Shows a message for 3 s, unless one is already showing for at least
  // 0.25 s more.
  void MakeMessage(const std::string& text) {
    if (messageFrame >= 0.25f) return;
    message = text;
    messageFrame = MESSAGE_TIME;
  }
  // Runs the message's time down.
  void UpdateMessage(float frameTime) { messageFrame = messageFrame > frameTime ? messageFrame - frameTime : 0; }
  // Will draw the hints in the player's HUD at its scale; empty until the
  // prompts are built.
  void Draw(const class Player&, float) const {}
  // Will give the character the use button would act on: its kind and pool
  // index, or (-1, -1).
  void GetCharacterInteraction(int& kind, int& charIdx) const { kind = charIdx = -1; }
  // Will give the door trigger under the player, -1 none.
  int GetDoor() const { return -1; }
  // Will give the message bottle in reach (none inside a boss arena), -1
  // none.
  int GetBottle() const { return -1; }
  // Will give the claim target of shrine idx: idx for an unowned shrine in
  // reach of its altar, idx + 1000 for an owned one, -1 none.
  int GetIvrenholdClaim(int) const { return -1; }
  // Will give what the player may talk to in shrine idx: 8 the altar, 0..3
  // a hired NPC slot, -1 nothing.
  int GetIvrenholdBuy(int) const { return -1; }
};
