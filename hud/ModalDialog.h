#pragma once
// One message box of the HUD's queue: a title and a description wrapped at
// 32 characters, faded in, held until its owner (or anyone, owner -1)
// accepts, and faded out, on real time.
#include <vector>

#include "hud/Text.h"
#include "platform/math/Rectangle.h"

class ModalDialog {
 public:
  // Characters per description line.
  static constexpr int WRAP_WIDTH = 32;
  // Fade speed (per second of real time), in and out.
  static constexpr float FADE_SPEED = 10.0f;

  ModalDialog(int owner, const TextBuilder& title, const TextBuilder& text);

  // Player index, -1 any player.
  int owner = -1;
  TextBuilder title;
  std::vector<TextBuilder> infos;
  // Fade-in 0..1.
  float alpha = 0;
  // -1 while open, then the fade-out clock.
  float outAlpha = -1;
  bool active = true;

  // The same title and the same wrapped lines, as queued (drawing replaces
  // the tokens of `title` and `infos` in place).
  bool SameMessage(const TextBuilder& otherTitle, const std::vector<TextBuilder>& otherInfos) const {
    return otherTitle == srcTitle && otherInfos == srcInfos;
  }
  // One frame of fading and waiting for accept.
  void Update(float realTime);
  // The box's rectangle on a screen of the given size (moved aside for the
  // owner's half in co-op play).
  Rectangle GetRect(float screenWidth, float screenHeight, float scale) const;
  // The player whose accept and mouse the box takes.
  int GetPointingPlayer() const;
  void Draw();

  bool operator==(const ModalDialog&) const = default;

 private:
  TextBuilder srcTitle;
  std::vector<TextBuilder> srcInfos;
};
