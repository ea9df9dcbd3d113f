#pragma once
// The voice of one character: the cues of its kind, played at the character
// and throttled so that a voice does not chatter.
#include <string_view>

class Character;

class CharVox {
 public:
  // Seconds a played cue blocks the next one.
  static constexpr float THROTTLE = 0.5f;

  Character* c = nullptr;
  // The throttle timer; a cue plays only while it is at 0 or below.
  float frame = 0;

  // Counts the throttle down by the frame time.
  void Update(float frameTime);

  // Each plays the kind's sound of that name at the character; true when a
  // cue played (silent while throttled or when the kind has no such sound,
  // which does not block the next cue).
  bool Jab();
  bool Fierce();
  bool Hit();
  bool Growl();
  bool Die();
  bool Scream();
  bool Laugh();

 private:
  bool Play(std::string_view cue);
};
