#pragma once
// The body-part rectangles of one character. The rectangles come with the
// character code.

class CharRects {
 public:
  // The character's visual height above its feet.
  float height = 0;
};
