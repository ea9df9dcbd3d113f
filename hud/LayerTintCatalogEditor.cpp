// The developer's preset editor: sliders for every value of the preset of
// the main player's area, edited live, and the presets written back out as
// source text.
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "base/Loaded.h"
#include "base/SpriteTools.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "map/layertint/LayerTintCatalog.h"
#include "platform/graphics/SpriteBatch.h"
#include "platform/input/Input.h"
#include "player/CamMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

namespace {

using F = float LayerTintData::*;

// Each row serves both the slider pass and the written source. The order of the rows is the order
// of the positional arguments in the written constructor call, so moving a row changes which
// parameter its number lands in.
struct Value {
  const char* name;
  // A pointer to member, so one row can address the working copy as well as any preset in the
  // table.
  F field;
  // The slider's ends; hi must be greater than lo, because drawing divides by hi - lo.
  float lo, hi;
  // Starts a new group in the written source (a blank line before it).
  bool group;
};

// Every scalar of a preset in the order of the record, with its range.
constexpr Value kValues[] = {
    {"tR", &LayerTintData::tR, -2, 2, true},
    {"tG", &LayerTintData::tG, -2, 2, false},
    {"tB", &LayerTintData::tB, -2, 2, false},
    {"bR", &LayerTintData::bR, -2, 2, true},
    {"bG", &LayerTintData::bG, -2, 2, false},
    {"bB", &LayerTintData::bB, -2, 2, false},
    {"gamma", &LayerTintData::gamma, -1, 1, true},
    {"brite", &LayerTintData::brite, 0, 2, false},
    {"bloomThreshhold", &LayerTintData::bloomThreshhold, 0, 1, true},
    {"bloomBase", &LayerTintData::bloomBase, 0, 2, false},
    {"bloomIntensity", &LayerTintData::bloomIntensity, 0, 2, false},
    {"bloomSat", &LayerTintData::bloomSat, 0, 2, false},
    {"floorVal", &LayerTintData::floorVal, 0, 1, false},
    {"lightThresh", &LayerTintData::lightThresh, 0, 1, true},
    {"lightBlue", &LayerTintData::lightBlue, 0, 2, false},
    {"lightRed", &LayerTintData::lightRed, 0, 2, false},
    {"lightDesat", &LayerTintData::lightDesat, 0, 1, false},
    {"darkBlur", &LayerTintData::darkBlur, 0, 1, false},
    {"bgR", &LayerTintData::bgR, 0, 1, true},
    {"bgG", &LayerTintData::bgG, 0, 1, false},
    {"bgB", &LayerTintData::bgB, 0, 1, false},
    {"burnR", &LayerTintData::burnR, -2, 2, true},
    {"burnG", &LayerTintData::burnG, -2, 2, false},
    {"burnB", &LayerTintData::burnB, -2, 2, false},
    // indoors is written here (not a slider)
    {"sat", &LayerTintData::sat, 0, 1, true},
    {"pR", &LayerTintData::pR, 0, 1, true},
    {"pG", &LayerTintData::pG, 0, 1, false},
    {"pB", &LayerTintData::pB, 0, 1, false},
    {"pA", &LayerTintData::pA, 0, 1, false},
    {"lightMap", &LayerTintData::lightMap, 0, 1, true},
    {"lightFac", &LayerTintData::lightFac, 0, 2, false},
    {"dotsAlpha", &LayerTintData::dotsAlpha, 0, 1, true},
    {"snowAlpha", &LayerTintData::snowAlpha, 0, 1, false},
    {"rainAlpha", &LayerTintData::rainAlpha, 0, 1, false},
    {"leavesAlpha", &LayerTintData::leavesAlpha, 0, 1, false},
    {"bloodAlpha", &LayerTintData::bloodAlpha, 0, 1, true},
    {"bloodSat", &LayerTintData::bloodSat, 0, 1, false},
};
// Counted from 0 in kValues, so it has to move along when a row is added or removed ahead of sat.
constexpr int kIndoorsBefore = 24;  // "indoors" is written before value 24 (sat)

using L = float LayerTintLayer::*;
// Runs parallel to kLayerNames; the slider loop walks both with a literal count of 5, so a new
// field needs a change in all three places.
constexpr L kLayerFields[] = {&LayerTintLayer::r, &LayerTintLayer::g, &LayerTintLayer::b, &LayerTintLayer::sat,
                              &LayerTintLayer::tint};
constexpr const char* kLayerNames[] = {"r", "g", "b", "sat", "tint"};

// In pixels. Sliders sit 300 apart across and 30 down, which leaves 150 px beside each bar for its
// label.
constexpr float kBarW = 150, kBarH = 20;

// Gives -1 without a main player; callers pass the result through ValidArea before indexing with
// it.
int CurrentArea() {
  const Player* p = PlayerMgr::GetMainPlayer();
  return p ? p->camMgr.curLayer : -1;
}

// One slider: its label, its value and range, at column col, row row.
struct Slider {
  std::string label;
  // Points into the shared working copy, so writing through it edits the preset being worked on.
  float* value;
  float lo, hi;
};

// Calls fn(slider, x, y) for every slider of the working copy.
template <class Fn>
void ForEachSlider(Fn fn) {
  LayerTintData& d = LayerTintCatalog::State().workingLayerTintData;
  // Rows that fit below y = 240 at 30 px each: a height of 1080 gives 28. The minimum of 1 keeps
  // the division and modulo below from dividing by zero on a very low screen.
  const int rows = std::max(1, static_cast<int>((ScrollManager::State().screenSize.Y - 240) / 30));
  int i = 0;
  auto place = [&](const std::string& label, float* v, float lo, float hi) {
    // Fills a column downwards, then moves right: with 28 rows, slider 30 lands in column 1, row
    // 2, at x = 460, y = 300.
    fn(Slider{label, v, lo, hi}, 160.0f + 300.0f * static_cast<float>(i / rows), 240.0f + 30.0f * static_cast<float>(i % rows));
    ++i;
  };
  for (const Value& v : kValues) place(v.name, &(d.*v.field), v.lo, v.hi);
  // Indoor presets show layers 11 to 18 and the others 0 to 10, so the number of sliders depends
  // on the preset.
  const int first = d.indoors ? 11 : 0, last = d.indoors ? 18 : 10;
  for (int l = first; l <= last; ++l)
    for (int f = 0; f < 5; ++f)
      place("layer " + std::to_string(l) + " " + kLayerNames[f], &(d.layerTintLayer[static_cast<size_t>(l)].*kLayerFields[f]),
            0, 1);
}

std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%gf", static_cast<double>(v));
  std::string s = buf;
  // "%g" drops the point from whole numbers, and "1f" is not a valid C++ literal. The ".0" goes in
  // before the suffix, giving "1.0f"; "0.25f" and exponent forms pass unchanged.
  if (s.find_first_of(".e") == std::string::npos) s.insert(s.size() - 1, ".0");
  return s;
}

}  // namespace

// Copies the current area's preset into the working copy; without a valid area the old copy stays.
void LayerTintCatalog::BeginWorkingLayerTint() {
  const int area = CurrentArea();
  if (ValidArea(area)) State().workingLayerTintData = State().layerTintData[static_cast<size_t>(area)];
}

void LayerTintCatalog::DrawWorkingLayerTint() {
  const int area = CurrentArea();
  if (!ValidArea(area) || !SpriteTools::State().sprite || !Loaded::State().nullTex) return;
  // The name tells whether the working copy still belongs to this area, so this relies on presets
  // having distinct names. It must run before the sliders, or an edit would write the previous
  // area's values into this one.
  if (State().workingLayerTintData.name != State().layerTintData[static_cast<size_t>(area)].name)
    BeginWorkingLayerTint();
  const bool held = Mouse::GetState().LeftButton == ButtonState::Pressed;
  const Vector2 m = MouseMgr::State().mLoc;
  bool changed = false;
  SpriteTools::BeginAlpha();
  Text::DrawText(State().workingLayerTintData.name, Vector2(160, 200), Color::White(), 0.8f, Text::ALIGN_LEFT);
  ForEachSlider([&](const Slider& s, float x, float y) {
    // Tests the held button, not a fresh press, so the value follows the pointer every frame while
    // it is over the bar. With a range of -2 to 2, a pointer 75 px into the 150 px bar gives 0.
    if (held && m.X >= x && m.X < x + kBarW && m.Y >= y && m.Y < y + kBarH) {
      *s.value = s.lo + (s.hi - s.lo) * std::clamp((m.X - x) / kBarW, 0.0f, 1.0f);
      changed = true;
    }
    // Computed after the edit, so the bar shows the new value in the same frame. The clamp keeps
    // the fill inside the bar when a preset holds a value outside the slider's range; the value
    // itself stays as it is until dragged.
    const float f = std::clamp((*s.value - s.lo) / (s.hi - s.lo), 0.0f, 1.0f);
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    SpriteTools::State().sprite->Draw(Loaded::State().nullTex,
                                      Rectangle(ix, iy, static_cast<int>(kBarW), static_cast<int>(kBarH)),
                                      Color(0.0f, 0.0f, 0.0f, 0.6f));
    SpriteTools::State().sprite->Draw(Loaded::State().nullTex,
                                      Rectangle(ix, iy, static_cast<int>(kBarW * f), static_cast<int>(kBarH)),
                                      Color(0.8f, 0.7f, 0.4f, 0.9f));
    Text::DrawText(s.label, Vector2(x - 4, y), Color::White(), 0.4f, Text::ALIGN_RIGHT);
  });
  // The pointer.
  SpriteTools::State().sprite->Draw(
      Loaded::State().nullTex, Rectangle(static_cast<int>(m.X) - 2, static_cast<int>(m.Y) - 2, 5, 5), Color::White());
  SpriteTools::End();
  // Copying back after each change makes the edit live and lets PresetSource, which reads the
  // table, include it.
  if (changed) State().layerTintData[static_cast<size_t>(area)] = State().workingLayerTintData;
}

std::string LayerTintCatalog::PresetSource() {
  std::string s = "// The colour-grading presets, as written by the preset editor.\n";
  // The 27 is literal text while the loop below runs to TOTAL_LAYERS, so the two have to agree.
  s += "void LayerTintData::SetData(std::array<LayerTintData, 27>& layerTintData) {\n";
  for (int i = 0; i < TOTAL_LAYERS; ++i) {
    const LayerTintData& d = State().layerTintData[static_cast<size_t>(i)];
    s += "  layerTintData[" + std::to_string(i) + "] = LayerTintData(\"" + d.name + "\",\n";
    int k = 0;
    for (const Value& v : kValues) {
      if (k == kIndoorsBefore) s += std::string("\n      ") + (d.indoors ? "true" : "false") + ",  // indoors\n";
      // The indoors line already brings its own blank line, so sat follows it directly; the first
      // value needs none after the name.
      if (v.group && k > 0 && k != kIndoorsBefore) s += "\n";
      s += "      " + Num(d.*v.field) + ",  // " + v.name + "\n";
      ++k;
    }
    s += "\n";
    // Writes all layers, including those without sliders for this preset. The last one closes the
    // constructor call instead of adding a comma.
    for (size_t l = 0; l < d.layerTintLayer.size(); ++l) {
      const LayerTintLayer& t = d.layerTintLayer[l];
      s += "      LayerTintLayer(" + Num(t.r) + ", " + Num(t.g) + ", " + Num(t.b) + ", " + Num(t.sat) + ", " +
           Num(t.tint) + ")" + (l + 1 < d.layerTintLayer.size() ? ",\n" : ");\n");
    }
    s += "\n";
  }
  s += "}\n";
  return s;
}

// Writes the whole table, not just the current area, and reports the outcome both on the console
// and in the result.
bool LayerTintCatalog::EndWorkingLayerTint() {
  const std::string text = PresetSource();
  if (FileMgr::WriteFileAtomic(State().editorOutputPath, text.data(), text.size())) {
    GameConsole::WriteLine("colour-grading presets written to " + State().editorOutputPath);
    return true;
  }
  GameConsole::WriteLine("could not write the colour-grading presets to " + State().editorOutputPath);
  return false;
}
