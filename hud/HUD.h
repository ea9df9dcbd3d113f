#pragma once
// The per-player HUD pass (fades, the player HUD hand-off, debug overlays),
// the boss health bars, the saving and storage indicators, and the queue of
// modal message boxes. Main thread only.
#include <string>
#include <vector>

#include "hud/ModalDialog.h"
#include "hud/Text.h"
#include "platform/math/Vector.h"

class Player;
struct HUDProgram;

// What the HUD holds of the world: the queue of message boxes.
struct HUDState {
  // The queued boxes, front first (empty when none).
  std::vector<ModalDialog> modalDialog;
  bool operator==(const HUDState&) const = default;
};

class HUD {
 public:
  // The current world's.
  static HUDState& State();
  // The state screens' built texts (the running program's).
  static HUDProgram& Program();

  // Queues a box unless a queued box has the same title and the same
  // wrapped lines. Owner: a player index, -1 any player.
  static void AddModalDialog(int owner, const TextBuilder& title, const TextBuilder& text);
  // True while the front box belongs to this player or to any player.
  static bool IsDialogActive(int player);
  // Each frame from the frame loop: the front box fades and waits.
  static void UpdateModalDialog();
  // After everything else: the front box.
  static void DrawModalDialog();

  // Once per player view.
  static void Draw(Player* player);
  // The global state's overlays and the boss bars (in a begun alpha batch).
  static void DrawPostHUD();
  static void DrawBossHUD();
  // The death, victory and story screens of GameState, drawn over the HUD
  // (in a begun alpha batch).
  static void DrawStateScreens();
  // The death message's lines at `clock` (the death screen's clock; the
  // respawn fade goes on showing them). Begins its own batch when called
  // outside one.
  static void DrawDeathWords(float clock);
  // The story text with its skip prompt.
  static void DrawWordsScreen();
  // Paragraph k's alpha `elapsed` seconds into a story screen (the last
  // paragraph of the first story stays and fades with the screen's last
  // five of `left` seconds).
  static float GetWordsParagraphAlpha(float elapsed, int k, bool lastStays, float left);
  // The skip prompt's alpha at skip stage `stage`.
  static float GetSkipPromptAlpha(float stage);
  // The pulsing saving icon and the turning storage wheel, each in its own
  // alpha batch.
  static void DrawSaving(float frame, Vector2 loc, float alpha);
  static void DrawStorage(float frame, Vector2 loc);

  // The black screen's alpha of the respawn fade at clock `frame`.
  static float GetRespawnFade(float frame);
  // The black screen's alpha of the fast-travel fade (0 outside 1..3).
  static float GetFastTravelFade(float frame);
  // The saving icon's pulse at clock `frame`.
  static float GetSavingAlpha(float frame, float alpha);
};

// UTF-8 lines as text builders, rebuilt only when the lines change.
struct HUDLineCache {
  std::vector<std::string> source;
  std::vector<TextBuilder> built;
  // The line being drawn (drawing replaces its tokens in place).
  TextBuilder scratch;
  const std::vector<TextBuilder>& Get(const std::vector<std::string>& lines);
  bool operator==(const HUDLineCache&) const = default;
};

// The state screens' texts as the running program keeps them: each is
// derived from its source text and built again when that changes, so a new
// game need not drop them.
struct HUDProgram {
  HUDLineCache deathLines, wordLines;
  // The skip prompt keeps its tokens replaced between frames, so that its
  // width (and so its right alignment) is that of the drawn glyph names.
  std::string exitSource;
  TextBuilder exitText;
  bool operator==(const HUDProgram&) const = default;
};
