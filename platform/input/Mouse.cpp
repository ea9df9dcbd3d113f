/*
 * Forwards mouse reads and pointer moves to the current backend's input; without one, reads give
 * defaults and moves are dropped.
 */
#include "platform/Backend.h"
#include "platform/input/Input.h"

MouseState Mouse::GetState() {
  Backend* backend = PlatformLayer::Current();
  if (!backend || !backend->input) return {};
  return backend->input->GetMouse();
}

void Mouse::SetPosition(int x, int y) {
  Backend* backend = PlatformLayer::Current();
  if (backend && backend->input) backend->input->SetMousePosition(x, y);
}
