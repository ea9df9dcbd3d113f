// Scripted input: the text format (every kind of line, comments, order, and
// malformed lines named by file and line) and the replay in front of the
// devices, read back through Keyboard, Mouse and GamePad as the game reads
// input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "tests/platform/HeadlessFixture.h"

namespace {

using Kind = InputEvent::Kind;

// Twelve script lines give ten events, since the comment line and the blank one add none. The odd
// forms are spread over the text on purpose: a CRLF ending, a tab between words, a lower case key
// name, a comment after an event and a frame 30 line written ahead of frame 0.
TEST(InputScript, ReadsEveryKindOfLineInFrameOrder) {
  const InputScript s = InputScript::Parse(
      "# walk right, then jump and swing\r\n"
      "\n"
      "30 key D up\n"
      "0 key d down   # names in any case\n"
      "10\tkey LeftShift down\n"
      "10 key 0x20 down\n"
      "12 mouse left down\n"
      "12 mouse move 640 -20\n"
      "13 mouse wheel -2\n"
      "14 pad 1 A down\n"
      "15 pad 1 LeftY 1\n"
      "15 pad 3 righttrigger 0.25\n",
      "walk.txt");
  const auto& e = s.Events();
  // ASSERT rather than EXPECT, because the checks below index up to e[9] and would read past the
  // end of a shorter list.
  ASSERT_EQ(e.size(), 10u);
  // Sorted by frame; within frame 10 and 12 the file's order holds.
  EXPECT_EQ(e[0].frame, 0);
  EXPECT_EQ(e[0].kind, Kind::Key);
  EXPECT_EQ(e[0].code, static_cast<uint32_t>(Keys::D));
  EXPECT_TRUE(e[0].down);
  // The line number is where the event stood in the text, counted from 1 with comments and blank
  // lines included. Sorting must carry it along: this event comes first by frame but was written
  // fourth.
  EXPECT_EQ(e[0].line, 4);
  EXPECT_EQ(e[1].code, static_cast<uint32_t>(Keys::LeftShift));
  // A key may be given as a hex virtual key code; 0x20 is the space bar.
  EXPECT_EQ(e[2].code, static_cast<uint32_t>(Keys::Space));
  EXPECT_EQ(e[3].kind, Kind::MouseButton);
  EXPECT_EQ(e[3].code, InputEvent::MouseLeft);
  EXPECT_EQ(e[4].kind, Kind::MouseMove);
  EXPECT_EQ(e[4].x, 640);
  EXPECT_EQ(e[4].y, -20);
  EXPECT_EQ(e[5].kind, Kind::MouseWheel);
  // A wheel event has no field of its own for the notches; they travel in x, with the sign kept.
  EXPECT_EQ(e[5].x, -2);
  EXPECT_EQ(e[6].kind, Kind::PadButton);
  EXPECT_EQ(e[6].pad, 1);
  // What code means depends on kind: a virtual key for Key, a button flag for PadButton, and one
  // of InputEvent's own constants for mouse buttons and pad axes.
  EXPECT_EQ(e[6].code, static_cast<uint32_t>(A));
  EXPECT_EQ(e[7].kind, Kind::PadAxis);
  EXPECT_EQ(e[7].code, InputEvent::LeftY);
  EXPECT_FLOAT_EQ(e[7].value, 1.0f);
  EXPECT_EQ(e[8].code, InputEvent::RightTrigger);
  EXPECT_FLOAT_EQ(e[8].value, 0.25f);
  EXPECT_EQ(e[9].frame, 30);
  EXPECT_FALSE(e[9].down);
  EXPECT_EQ(s.LastFrame(), 30);
  // With no events the last frame is -1, one below frame 0, the lowest a script can name.
  EXPECT_EQ(InputScript::Parse("# nothing\n\n", "x").LastFrame(), -1);
}

// Every case is parsed as the third line of an otherwise good script, so the test checks both the
// place reported and the reason given.
TEST(InputScript, MalformedLinesNameTheFileAndLine) {
  struct Case {
    const char* line;
    const char* says;
  };
  // The cases walk along a line from left to right: frame, device, name, then state or value, then
  // words left over. Some sit on a limit: 0x100 is one past the last key code 0xFF, and pad 4 is
  // one past pad 3. NaN has its own case because it compares false with everything, so a check for
  // "below -1 or above 1" alone would let it through.
  const Case cases[] = {
      {"key D down", "expected a frame number"},
      {"-1 key D down", "expected a frame number"},
      {"1.5 key D down", "expected a frame number"},
      {"7", "expected key, mouse or pad"},
      {"7 joystick 0 A down", "expected key, mouse or pad after the frame, not \"joystick\""},
      {"7 key Banana down", "unknown key \"Banana\""},
      {"7 key 0x100 down", "unknown key \"0x100\""},
      {"7 key LeftMouse down", "is a mouse button"},
      {"7 key D", "expected down or up"},
      {"7 key D pressed", "expected down or up, not \"pressed\""},
      {"7 key D down now", "unexpected \"now\" at the end of the line"},
      {"7 mouse thumb down", "unknown mouse button \"thumb\""},
      {"7 mouse move 10", "expected the pointer's Y"},
      {"7 mouse wheel up", "expected a number of wheel notches"},
      {"7 pad 4 A down", "expected a pad number 0..3"},
      {"7 pad 0 Turbo down", "unknown pad button or axis \"Turbo\""},
      {"7 pad 0 LeftX 1.5", "expected a stick value -1..1"},
      {"7 pad 0 LeftTrigger -0.5", "expected a trigger value 0..1"},
      {"7 pad 0 LeftX nan", "expected a stick value -1..1"},
  };
  for (const Case& c : cases) {
    // The bad line is the third; the two before it are fine.
    const std::string text = std::string("# header\n0 key A down\n") + c.line + "\n9 key A up\n";
    try {
      InputScript::Parse(text, "fight.txt");
      // Reached only when Parse returns normally; naming the case here tells which row of the
      // table was let through.
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const InputScriptError& e) {
      const std::string msg = e.what();
      // rfind with start position 0 can match only at the front, so this is a "starts with" test.
      // The reason is then searched for anywhere in the message.
      EXPECT_EQ(msg.rfind("fight.txt:3: ", 0), 0u) << msg;
      EXPECT_NE(msg.find(c.says), std::string::npos) << c.line << " -> " << msg;
    }
  }
}

// Takes one folder through four loads: a missing file, the folder itself, a file with a bad second
// line, and the same file rewritten correctly. The process id in the folder's name keeps test
// processes running at the same time apart.
TEST(InputScript, LoadNamesAMissingFileAFolderAndTheBadLineOfARealOne) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vi_input_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string missing = (dir / "missing.txt").string();
  try {
    InputScript::Load(missing);
    ADD_FAILURE() << "a missing file loaded";
  } catch (const InputScriptError& e) {
    EXPECT_EQ(std::string(e.what()), missing + ": cannot be read");
  }
  try {
    InputScript::Load(dir.string());
    ADD_FAILURE() << "a folder loaded";
  } catch (const InputScriptError& e) {
    EXPECT_EQ(std::string(e.what()), dir.string() + ": is not a regular file");
  }
  const std::string bad = (dir / "bad.txt").string();
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before Load opens it.
  std::ofstream(bad) << "0 key D down\n5 key D sideways\n";
  try {
    InputScript::Load(bad);
    ADD_FAILURE() << "a bad file loaded";
  } catch (const InputScriptError& e) {
    // For a file on disk the prefix is the path as passed to Load, followed by the line number,
    // just as Parse uses the name it is given.
    EXPECT_EQ(std::string(e.what()).rfind(bad + ":2: expected down or up", 0), 0u) << e.what();
  }
  std::ofstream(bad) << "0 key D down\n5 key D up\n";
  EXPECT_EQ(InputScript::Load(bad).Events().size(), 2u);
  std::filesystem::remove_all(dir);
}

class InputReplayTest : public HeadlessTest {};

// Sets some device state first, then lays a script over it and steps through the frames, checking
// for each device how the two sources combine: keys and mouse buttons are joined, wheel movement
// is added, the pointer is replaced, and a pad the script uses is taken over whole.
TEST_F(InputReplayTest, PlaysFrameByFrameOverTheDevicesInput) {
  HeadlessInput& devices = In();
  devices.keyboard.Set(Keys::W, true);
  devices.mouse.X = 5;
  devices.mouse.Y = 6;
  devices.mouse.ScrollWheelValue = 240;
  devices.mouse.RightButton = ButtonState::Pressed;
  devices.pads[0].connected = true;
  devices.pads[0].buttons = B;
  // The replay goes in front of the input of the backend that headless_ holds. The devices
  // reference taken earlier still reaches the real state underneath, which the test keeps changing
  // and reading.
  InputReplay* replay = InputReplay::Install(headless_->GetBackend(), InputScript::Parse("0 key D down\n"
                                                                                         "2 mouse left down\n"
                                                                                         "2 mouse wheel 1\n"
                                                                                         "3 pad 0 A down\n"
                                                                                         "3 pad 0 LeftY 1\n"
                                                                                         "3 pad 0 LeftTrigger 1\n"
                                                                                         "4 mouse move 100 200\n"
                                                                                         "6 key D up\n"
                                                                                         "6 key W down\n",
                                                                                         "t"));
  ASSERT_EQ(replay->Devices(), &devices);

  // Nothing applies before its frame.
  EXPECT_FALSE(Keyboard::GetState().IsKeyDown(Keys::D));
  EXPECT_TRUE(Keyboard::GetState().IsKeyDown(Keys::W));
  replay->Play(0);
  EXPECT_TRUE(Keyboard::GetState().IsKeyDown(Keys::D));
  EXPECT_TRUE(Keyboard::GetState().IsKeyDown(Keys::W));  // the devices' keys stay
  EXPECT_EQ(Mouse::GetState().LeftButton, ButtonState::Released);

  // Frames skipped over are applied on the next call.
  replay->Play(3);
  // Play(3) follows Play(0), so the events of frame 2 must be applied along with those of frame 3.
  // The left button and the wheel prove that they were.
  MouseState m = Mouse::GetState();
  EXPECT_EQ(m.LeftButton, ButtonState::Pressed);
  EXPECT_EQ(m.RightButton, ButtonState::Pressed);
  // The devices' 240 plus one scripted notch of 120 makes 360.
  EXPECT_EQ(m.ScrollWheelValue, 360);
  EXPECT_EQ(m.X, 5);  // the pointer is the devices' until the script moves it
  GamePadState pad = GamePad::GetState(0);
  ASSERT_TRUE(pad.IsConnected);
  EXPECT_EQ(pad.Buttons.A, ButtonState::Pressed);
  EXPECT_EQ(pad.Buttons.B, ButtonState::Released);  // a scripted pad is the script's alone
  EXPECT_FLOAT_EQ(pad.ThumbSticks.Left.Y, 1.0f);     // +Y up, as written
  EXPECT_FLOAT_EQ(pad.Triggers.Left, 1.0f);
  // The script never mentions pad 1, so the devices' answer shows through, and there it is not
  // connected.
  EXPECT_FALSE(GamePad::GetState(1).IsConnected);

  replay->Play(4);
  m = Mouse::GetState();
  EXPECT_EQ(m.X, 100);
  EXPECT_EQ(m.Y, 200);
  Mouse::SetPosition(7, 8);  // the game moving the pointer moves the scripted one
  EXPECT_EQ(Mouse::GetState().X, 7);
  EXPECT_EQ(devices.mouse.X, 7);

  // Frame 4 has been played, but the script's last events are at frame 6, so it is not done yet.
  EXPECT_FALSE(replay->Done());
  replay->Play(6);
  EXPECT_TRUE(replay->Done());
  EXPECT_FALSE(Keyboard::GetState().IsKeyDown(Keys::D));
  // A key the devices and the script both hold stays down while either does.
  EXPECT_TRUE(Keyboard::GetState().IsKeyDown(Keys::W));
  // The script pressed W at frame 6, so letting go of it on the devices alone must not release it.
  devices.keyboard.Set(Keys::W, false);
  EXPECT_TRUE(Keyboard::GetState().IsKeyDown(Keys::W));

  // Rumble goes to the devices.
  GamePad::SetVibration(0, 1, 1);
  GamePad::Update();
  EXPECT_EQ(devices.rumble[0].count, 1);
  // Update renews a rumble for as long as it is on, so it is set to zero and sent once more to end
  // the test with the motors stopped.
  GamePad::SetVibration(0, 0, 0);
  GamePad::Update();
}

// Outside files that must not hang or flood the program: a FIFO is refused
// without waiting for a writer, a file over the limit is not read, and a bad
// word (huge, or holding control bytes) is quoted short and printable.
TEST(InputScript, LoadRefusesFifosAndHugeFilesAndQuotesBadWordsSafely) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vi_input_odd_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Turns the outcome of a load into a string: the error's text, or a marker that no expected
  // message equals, so an unexpected success fails the comparison.
  auto loadError = [](const std::string& path) {
    try {
      InputScript::Load(path);
    } catch (const InputScriptError& e) {
      return std::string(e.what());
    }
    return std::string("(loaded)");
  };
  const std::string fifo = (dir / "fifo.input").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(loadError(fifo), fifo + ": is not a regular file");

  const std::string huge = (dir / "huge.input").string();
  std::ofstream(huge) << "0 key D down\n";
  // Growing the file fills it with zero bytes, which saves writing that much text. One byte over
  // the limit is the smallest size that must be refused.
  std::filesystem::resize_file(huge, InputScript::MAX_FILE_BYTES + 1);
  EXPECT_EQ(loadError(huge), huge + ": is larger than " + std::to_string(InputScript::MAX_FILE_BYTES) + " bytes");
  std::filesystem::resize_file(huge, InputScript::MAX_FILE_BYTES);  // the limit itself is read (zero bytes: no events)
  EXPECT_EQ(loadError(huge).rfind(huge + ":2: ", 0), 0u) << "a file at the limit is parsed";

  // ESC [2J clears a terminal and 0x07 rings its bell, so echoing this word raw would act on the
  // console of whoever reads the message. The 200000 letters between them test the length cut.
  const std::string word = "\x1b[2J" + std::string(200000, 'k') + "\x07";
  // The bad word is tried as the key name, as the state, as the device and as a leftover word,
  // since each place has its own message that quotes it.
  for (const std::string& line : {"0 key " + word + " down", "0 key D " + word, "0 " + word, "0 key D down " + word}) {
    try {
      InputScript::Parse(line, "odd.input");
      ADD_FAILURE() << "accepted a line of " << line.size() << " bytes";
    } catch (const InputScriptError& e) {
      const std::string msg = e.what();
      EXPECT_LT(msg.size(), 200u) << msg.substr(0, 200);
      // Only 0x20 to 0x7E may appear. Where char is signed, bytes from 0x80 up are negative and
      // fail the first comparison.
      EXPECT_TRUE(std::all_of(msg.begin(), msg.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) << msg;
      // The quote keeps the start of the word, with the ESC byte shown as a question mark.
      EXPECT_NE(msg.find("\"?[2Jkkk"), std::string::npos) << msg;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
