// SDL input: the key table, key events through the pump, the mouse wheel,
// and game controllers on SDL's virtual joysticks.
#include <SDL.h>

#include <set>

#include "platform/sdl/KeyMap.h"
#include "platform/sdl/SdlInput.h"
#include "tests/render/RenderSupport.h"

// Several physical keys may share a virtual key, as Return and keypad Enter do, so the reverse
// lookup has to settle on one primary key. Only that primary is required to map back to the
// virtual key it came from; the set makes each virtual key be tried once however many entries name
// it.
TEST(KeyMap, EveryVirtualKeyRoundTripsThroughItsPrimaryKey) {
  std::set<int> vks;
  for (const KeyMapEntry& e : KeyMap::Entries()) vks.insert(e.vk);
  for (int vk : vks) {
    const SDL_Scancode sc = KeyMap::ScancodeFromVk(vk);
    ASSERT_NE(sc, SDL_SCANCODE_UNKNOWN) << vk;
    EXPECT_EQ(KeyMap::VkFromScancode(sc), vk) << "scancode " << SDL_GetScancodeName(sc);
    const SDL_Keycode kc = KeyMap::KeycodeFromVk(vk);
    // A virtual key may have no key code at all; then the scancode round trip above is its whole
    // check.
    if (kc != SDLK_UNKNOWN) {
      EXPECT_EQ(KeyMap::VkFromKeycode(kc), vk) << "keycode " << kc;
    }
    // Every key the table produces has a readable name.
    EXPECT_EQ(std::string(Keyboard::KeyName(vk)).rfind("Key 0x", 0), std::string::npos) << vk;
  }
  // Each scancode appears once: one physical key, one virtual key.
  std::set<SDL_Scancode> scancodes;
  // insert().second is false when the scancode is already in the set, so a second entry for one
  // physical key fails here and prints its virtual key.
  for (const KeyMapEntry& e : KeyMap::Entries()) EXPECT_TRUE(scancodes.insert(e.scancode).second) << e.vk;
}

// In the first two rows the key code and the scancode name different letters, so the result tells
// which one decided: SDLK_a on the Q position must give A, not Q. Where the key code gives no
// virtual key, as with the ampersand, the scancode decides, and position 1 gives D1.
TEST(KeyMap, LookupFollowsTheLayoutThenThePhysicalKey) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode scan;
    Keys vk;
  } cases[] = {
      {SDLK_a, SDL_SCANCODE_Q, Keys::A},              // AZERTY: the key labelled A
      {SDLK_z, SDL_SCANCODE_Y, Keys::Z},              // QWERTZ
      {SDLK_AMPERSAND, SDL_SCANCODE_1, Keys::D1},     // AZERTY digit row: by position
      {SDLK_UNKNOWN, SDL_SCANCODE_W, Keys::W},        // letters of other scripts: by position
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Keys::Enter},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, Keys::NumPad5},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, Keys::RightShift},
      {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, Keys::OemTilde},
      {SDLK_F11, SDL_SCANCODE_F11, Keys::F11},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyMap::VkFromKey(c.key, c.scan), int(c.vk)) << int(c.vk);
  // Zero is the answer for "no virtual key", when neither code is known.
  EXPECT_EQ(KeyMap::VkFromKey(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), 0);
}

namespace {

// Tests queue synthetic events on SDL's own queue and let the window's pump deliver them, so they
// take the same path as real input. Nothing queued shows in the input state before a pump.
class Input : public RealBackendTest {
 protected:
  SdlInput& In() { return *static_cast<SdlInput*>(backend_->input.get()); }
  void Key(Uint32 type, SDL_Scancode sc, SDL_Keycode kc) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = kc;
    // SDL copies the event into its queue, so the local may go out of scope before the pump.
    SDL_PushEvent(&e);
  }
  // Pumps first, then takes a snapshot. The result is a value that later events don't change, so
  // call this again after queuing more keys.
  KeyboardState Keyboard() {
    backend_->window->PumpEvents();
    KeyboardState k;
    backend_->input->GetKeyboard(k);
    return k;
  }
};

// SDL keeps only a pointer to this log, so it must outlive the virtual pad it is attached to.
struct RumbleLog {
  int calls = 0;
  Uint16 low = 0, high = 0;
};

// SDL calls this in place of a motor driver; returning 0 reports success. Pads attached with a
// null log are for tests that never ask for rumble.
int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high) {
  auto* log = static_cast<RumbleLog*>(userdata);
  ++log->calls;
  log->low = low;
  log->high = high;
  return 0;
}

// A virtual pad that SDL treats as a game controller with every standard
// button and axis.
int AttachPad(const char* name, RumbleLog* rumble) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // One bit per control, all set: six axes give (1 << 6) - 1 = 0x3F. With no gaps in the masks,
  // joystick button and axis numbers equal the SDL_CONTROLLER_* constants, which is why the tests
  // can pass those constants to the joystick setters.
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = name;
  desc.userdata = rumble;
  desc.Rumble = RecordRumble;
  // Gives the device index, or a negative value on failure. The index is a position in SDL's
  // current list, not a lasting identity.
  return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace

TEST_F(Input, KeyEventsSetVirtualKeys) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a);  // an AZERTY A
  Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  KeyboardState k = Keyboard();
  EXPECT_TRUE(k.IsKeyDown(Keys::A));
  EXPECT_TRUE(k.IsKeyDown(Keys::LeftShift));
  // The scancode alone would have set Q; this shows the key code won.
  EXPECT_FALSE(k.IsKeyDown(Keys::Q));
  // The release finds what the press set, whatever its key code says.
  Key(SDL_KEYUP, SDL_SCANCODE_Q, SDLK_q);
  k = Keyboard();
  EXPECT_FALSE(k.IsKeyDown(Keys::A));
  EXPECT_TRUE(k.IsKeyDown(Keys::LeftShift));
  // Two keys, one virtual key: it stays down until both are up.
  Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER);
  Key(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
  // Return is up but keypad Enter still holds the shared virtual key. Clearing it on the first
  // release would fail here.
  EXPECT_TRUE(Keyboard().IsKeyDown(Keys::Enter));
  Key(SDL_KEYUP, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER);
  Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  k = Keyboard();
  EXPECT_FALSE(k.IsKeyDown(Keys::Enter));
  // No key at all may remain, which also catches a release that cleared a different virtual key
  // from the one its press set.
  EXPECT_TRUE(k.down.none());
}

TEST_F(Input, WheelAccumulates120PerNotch) {
  // The wheel value is a running total, so the test compares against where it started.
  const int start = backend_->input->GetMouse().ScrollWheelValue;
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 2;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
  // The queue already holds its own copy of the first event, so the struct can be reused. The sum
  // is 2 * 120 - 1 * 120 = 120.
  e.wheel.y = 1;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // natural scrolling: sign inverted
  SDL_PushEvent(&e);
  backend_->window->PumpEvents();
  EXPECT_EQ(backend_->input->GetMouse().ScrollWheelValue - start, 120);
}

TEST_F(Input, VirtualPadIsAGamePadWithItsButtonsAxesAndRumble) {
  RumbleLog rumble;
  const int device = AttachPad("Test Pad", &rumble);
  ASSERT_GE(device, 0) << SDL_GetError();
  // The virtual setters below need an open joystick handle; the backend finds the pad by itself
  // during the pump.
  SDL_Joystick* joy = SDL_JoystickOpen(device);
  ASSERT_NE(joy, nullptr);
  backend_->window->PumpEvents();
  GamePadRaw raw = backend_->input->GetGamePad(0);
  ASSERT_TRUE(raw.connected);
  EXPECT_FALSE(backend_->input->GetGamePad(1).connected);

  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 20000);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  // Virtual buttons and axes reach the pad's state on SDL's next joystick update, so pump before
  // reading.
  backend_->window->PumpEvents();
  raw = backend_->input->GetGamePad(0);
  EXPECT_EQ(raw.buttons, uint32_t(Buttons::A | Buttons::Start | Buttons::DPadLeft | Buttons::RightShoulder));
  EXPECT_EQ(raw.leftX, 20000);
  EXPECT_EQ(raw.rightY, -32768);
  EXPECT_EQ(raw.rightTrigger, 32767);

  // Through the framework API: dead zones and +Y up on top of the raw pad.
  const GamePadState state = GamePad::GetState(0);
  EXPECT_TRUE(state.IsConnected);
  EXPECT_EQ(state.Buttons.A, ButtonState::Pressed);
  // Plain division would give about 0.61; the lower 0.49 shows the dead zone was taken off before
  // rescaling.
  EXPECT_NEAR(state.ThumbSticks.Left.X, 0.49f, 0.02f);  // 20000/32767, past the dead zone, rescaled
  // The raw axis is -32768, as SDL counts up as negative, so a positive value proves the flip.
  EXPECT_GT(state.ThumbSticks.Right.Y, 0.9f);

  backend_->input->Rumble(0, 0.5f, 1.0f, 100);
  EXPECT_EQ(rumble.calls, 1);
  // 0.5 * 65535 = 32767.5 is rounded up; truncating would give 32767.
  EXPECT_EQ(rumble.low, 32768);
  EXPECT_EQ(rumble.high, 65535);
  backend_->input->Rumble(0, 0.0f, 0.0f, 0);
  EXPECT_EQ(rumble.low, 0);
  EXPECT_EQ(rumble.high, 0);

  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(device);
  backend_->window->PumpEvents();
  EXPECT_FALSE(backend_->input->GetGamePad(0).connected);
}

TEST_F(Input, PadsKeepTheirSlotsAcrossHotPlugging) {
  // Detaching a pad shifts the device indexes after it, so pads are looked up by name just before
  // use instead of keeping what AttachPad returned. Gives -1 when no pad has the name.
  auto findVirtual = [](const char* name) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      const char* n = SDL_JoystickNameForIndex(i);
      if (n && std::string(n) == name) return i;
    }
    return -1;
  };
  ASSERT_GE(AttachPad("Pad One", nullptr), 0);
  // Pumping between the two attachments lets pad one take slot 0 before pad two exists.
  backend_->window->PumpEvents();
  ASSERT_GE(AttachPad("Pad Two", nullptr), 0);
  backend_->window->PumpEvents();
  EXPECT_STREQ(backend_->input->GetGamePad(0).name, "Pad One");
  EXPECT_STREQ(backend_->input->GetGamePad(1).name, "Pad Two");

  // Pad one goes: pad two stays in slot 1.
  SDL_JoystickDetachVirtual(findVirtual("Pad One"));
  backend_->window->PumpEvents();
  EXPECT_FALSE(backend_->input->GetGamePad(0).connected);
  EXPECT_STREQ(backend_->input->GetGamePad(1).name, "Pad Two");

  // A new pad takes the free slot.
  ASSERT_GE(AttachPad("Pad Three", nullptr), 0);
  backend_->window->PumpEvents();
  EXPECT_STREQ(backend_->input->GetGamePad(0).name, "Pad Three");
  EXPECT_STREQ(backend_->input->GetGamePad(1).name, "Pad Two");
  EXPECT_FALSE(backend_->input->GetGamePad(2).connected);
  EXPECT_FALSE(backend_->input->GetGamePad(7).connected);  // out of range reads as absent

  SDL_JoystickDetachVirtual(findVirtual("Pad Three"));
  SDL_JoystickDetachVirtual(findVirtual("Pad Two"));
  backend_->window->PumpEvents();
  EXPECT_FALSE(backend_->input->GetGamePad(1).connected);
}

TEST_F(Input, MousePositionIsSetInTheGameWindow) {
  backend_->input->SetMousePosition(10, 20);
  backend_->window->PumpEvents();
  const MouseState m = backend_->input->GetMouse();
  // X and Y differ so that swapped coordinates would show.
  EXPECT_EQ(m.X, 10);
  EXPECT_EQ(m.Y, 20);
  EXPECT_EQ(m.LeftButton, ButtonState::Released);
}
