// The 103 character definitions: one humanoid skeleton, a library of poses
// given as joint angles, and animations given as tables of keys (pose,
// duration, script lines, trigger). The hero ("skin") gets every stance and
// weapon variant the movement and combat code asks for; every other
// definition gets the monster set at its own size, on its own sheet.
//
// Conventions of the data: character art faces left, world y grows downward,
// a pose stands on y = 0 (the feet). Angles are written in degrees here: for
// a hanging limb a positive angle swings it forward (left), for the torso a
// negative one leans it forward. Every one-shot animation ends in a line that
// leaves it (`setanim` or a ladder command) on a key after the first, since
// the first key's script runs only when the animation starts.
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/CharDef.h"
#include "content/CharDefMgr.h"
#include "content/Triggers.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoFirearms.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/formats/CharDefWriter.h"

namespace demo {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;
constexpr float kAuto = 9999.0f;  // stand on the ground
// A pose part whose index is this + a trigger id is a trigger point.
constexpr int kTriggerPartBase = 1000;

// Pose values.
enum J {
  X,       // hips x
  Y,       // hips y (kAuto: the lowest foot on the ground)
  HIPS,    // hips rotation (absolute)
  BELLY,   // torso chain, relative to the parent
  CHEST,
  NECK,
  HEAD,
  BTHIGH,  // legs
  BSHIN,
  FTHIGH,
  FSHIN,
  OUPPER,  // off-hand (shield) arm
  OFORE,
  MUPPER,  // weapon arm
  MFORE,
  WEAPON,  // relative to the weapon hand
  SHIELD,  // relative to the off hand
  HEADCELL,
  OPEN,    // open hands instead of fists
  SWOOSH,  // swing-trail cell shown, -1 none
  SX,      // strike point (where a swing trigger sits)
  SY,
  SROT,    // its rotation, degrees
  NJ
};

struct Pose {
  float v[NJ];
};

Pose StandPose() {
  Pose p{};
  p.v[X] = 0;
  p.v[Y] = kAuto;
  p.v[BELLY] = -3;
  p.v[CHEST] = 2;
  p.v[BTHIGH] = -6;
  p.v[BSHIN] = -6;
  p.v[FTHIGH] = 8;
  p.v[FSHIN] = -10;
  p.v[OUPPER] = 10;
  p.v[OFORE] = 50;
  p.v[MUPPER] = 12;
  p.v[MFORE] = 60;
  p.v[WEAPON] = 80;
  p.v[HEADCELL] = CELL_HEAD;
  p.v[SWOOSH] = -1;
  p.v[SX] = -60;
  p.v[SY] = -85;
  return p;
}

Pose Mod(const Pose& base, std::initializer_list<std::pair<J, float>> changes) {
  Pose p = base;
  for (auto [j, v] : changes) p.v[j] = v;
  return p;
}

// The pose library, by name.
const std::map<std::string, Pose>& Poses() {
  static const std::map<std::string, Pose> poses = [] {
    std::map<std::string, Pose> m;
    const Pose stand = StandPose();
    m["stand"] = stand;
    m["breathe"] = Mod(stand, {{CHEST, 4}, {HEAD, 2}, {MFORE, 64}, {OFORE, 54}});
    m["crouch"] = Mod(stand, {{BELLY, -15}, {HEAD, 8}, {FTHIGH, 45}, {FSHIN, -80}, {BTHIGH, 30}, {BSHIN, -80},
                              {MUPPER, 20}, {OUPPER, 20}});
    m["land"] = Mod(stand, {{BELLY, -10}, {FTHIGH, 35}, {FSHIN, -60}, {BTHIGH, 20}, {BSHIN, -60}});
    m["hardland"] = Mod(stand, {{BELLY, -25}, {HEAD, 15}, {HEADCELL, CELL_HEAD_DOWN}, {FTHIGH, 60}, {FSHIN, -110},
                                {BTHIGH, 45}, {BSHIN, -110}, {MUPPER, 40}, {OUPPER, 40}});
    // Run: contact, passing, contact on the other foot, passing.
    const Pose runBase = Mod(stand, {{BELLY, -10}, {CHEST, -4}, {HEAD, 6}, {MFORE, 70}, {OFORE, 60}});
    m["run1"] = Mod(runBase, {{FTHIGH, 40}, {FSHIN, -20}, {BTHIGH, -30}, {BSHIN, -60}, {MUPPER, -30}, {OUPPER, 30}});
    m["run2"] = Mod(runBase, {{FTHIGH, 5}, {FSHIN, -10}, {BTHIGH, 10}, {BSHIN, -100}, {MUPPER, 0}, {OUPPER, 0}});
    m["run3"] = Mod(runBase, {{BTHIGH, 40}, {BSHIN, -20}, {FTHIGH, -30}, {FSHIN, -60}, {MUPPER, 30}, {OUPPER, -30}});
    m["run4"] = Mod(runBase, {{BTHIGH, 5}, {BSHIN, -10}, {FTHIGH, 10}, {FSHIN, -100}, {MUPPER, 0}, {OUPPER, 0}});
    m["runstart"] = Mod(runBase, {{BELLY, -16}, {FTHIGH, 20}, {FSHIN, -30}, {BTHIGH, -15}, {BSHIN, -20}});
    m["runend"] = Mod(stand, {{BELLY, 6}, {FTHIGH, 25}, {FSHIN, -5}, {BTHIGH, -10}, {BSHIN, -30}});
    m["walk1"] = Mod(stand, {{FTHIGH, 22}, {FSHIN, -5}, {BTHIGH, -18}, {BSHIN, -15}, {MUPPER, -5}, {OUPPER, 20}});
    m["walk2"] = Mod(stand, {{FTHIGH, 0}, {FSHIN, -5}, {BTHIGH, 5}, {BSHIN, -40}});
    m["walk3"] = Mod(stand, {{BTHIGH, 22}, {BSHIN, -5}, {FTHIGH, -18}, {FSHIN, -15}, {MUPPER, 25}, {OUPPER, 0}});
    m["walk4"] = Mod(stand, {{BTHIGH, 0}, {BSHIN, -5}, {FTHIGH, 5}, {FSHIN, -40}});
    // Air.
    m["rise"] = Mod(stand, {{Y, -75}, {FTHIGH, 10}, {FSHIN, -10}, {BTHIGH, -20}, {BSHIN, -20}, {MUPPER, 60},
                            {OUPPER, 50}});
    m["fly"] = Mod(stand, {{Y, -72}, {FTHIGH, 30}, {FSHIN, -50}, {BTHIGH, -10}, {BSHIN, -40}, {MUPPER, 40},
                           {MFORE, 40}, {OUPPER, 30}, {OFORE, 40}});
    m["fall"] = Mod(stand, {{Y, -72}, {FTHIGH, 15}, {FSHIN, -30}, {BTHIGH, 0}, {BSHIN, -30}, {MUPPER, 100},
                            {MFORE, 20}, {OUPPER, 90}, {OFORE, 20}, {HEADCELL, CELL_HEAD_UP}});
    // Sword swings: wind up, strike (with its trail), follow through.
    m["atk_wind"] = Mod(stand, {{BELLY, 5}, {CHEST, 8}, {MUPPER, -150}, {MFORE, -30}, {WEAPON, 60}, {FTHIGH, 20},
                                {FSHIN, -25}, {BTHIGH, -15}, {BSHIN, -15}});
    m["atk_swing"] = Mod(stand, {{BELLY, -12}, {CHEST, -10}, {MUPPER, 70}, {MFORE, 10}, {WEAPON, 25}, {FTHIGH, 30},
                                 {FSHIN, -30}, {BTHIGH, -20}, {BSHIN, -15}, {SWOOSH, 0}, {SX, -55}, {SY, -80},
                                 {SROT, 10}, {HEADCELL, CELL_HEAD}});
    m["atk_follow"] = Mod(stand, {{BELLY, -15}, {CHEST, -6}, {MUPPER, 30}, {MFORE, 20}, {WEAPON, 100}, {FTHIGH, 30},
                                  {FSHIN, -30}, {BTHIGH, -20}, {BSHIN, -15}});
    m["atk2_wind"] = Mod(stand, {{BELLY, -10}, {MUPPER, 20}, {MFORE, 10}, {WEAPON, 30}, {FTHIGH, 25}, {FSHIN, -30}});
    m["atk2_swing"] = Mod(stand, {{BELLY, -4}, {CHEST, 6}, {MUPPER, 140}, {MFORE, 20}, {WEAPON, 0}, {FTHIGH, 25},
                                  {FSHIN, -30}, {SWOOSH, 1}, {SX, -50}, {SY, -95}, {SROT, -20},
                                  {HEADCELL, CELL_HEAD}});
    m["atk2_follow"] = Mod(stand, {{BELLY, 2}, {CHEST, 8}, {MUPPER, 160}, {MFORE, 30}, {WEAPON, 10}, {FTHIGH, 25},
                                   {FSHIN, -30}});
    m["str_wind"] = Mod(stand, {{BELLY, 10}, {CHEST, 10}, {MUPPER, -165}, {MFORE, -10}, {WEAPON, 40}, {FTHIGH, 25},
                                {FSHIN, -35}, {BTHIGH, -25}, {BSHIN, -20}});
    m["str_wind2"] = Mod(m["str_wind"], {{BELLY, 14}, {MUPPER, -175}});
    m["str_swing"] = Mod(stand, {{BELLY, -25}, {CHEST, -15}, {MUPPER, 100}, {MFORE, 0}, {WEAPON, 30}, {FTHIGH, 45},
                                 {FSHIN, -50}, {BTHIGH, -35}, {BSHIN, -10}, {SWOOSH, 2}, {SX, -65}, {SY, -70},
                                 {SROT, 20}, {HEADCELL, CELL_HEAD}});
    m["str_follow"] = Mod(m["str_swing"], {{MUPPER, 40}, {SWOOSH, -1}, {HEADCELL, CELL_HEAD}});
    // Thrusts (spears and the like).
    m["stab_wind"] = Mod(stand, {{BELLY, 6}, {MUPPER, -20}, {MFORE, 100}, {WEAPON, 0}, {FTHIGH, 25}, {FSHIN, -30}});
    m["stab_hit"] = Mod(stand, {{BELLY, -18}, {MUPPER, 80}, {MFORE, 5}, {WEAPON, 5}, {FTHIGH, 45}, {FSHIN, -45},
                                {BTHIGH, -30}, {SWOOSH, 3}, {SX, -70}, {SY, -75}, {HEADCELL, CELL_HEAD}});
    // Air swings: the same arms with the legs drawn up.
    for (const char* name : {"atk_wind", "atk_swing", "atk_follow", "str_wind", "str_swing", "stab_wind", "stab_hit"}) {
      m[std::string("air_") + name] =
          Mod(m[name], {{Y, -72}, {FTHIGH, 40}, {FSHIN, -70}, {BTHIGH, 10}, {BSHIN, -70}});
    }
    m["fstr_down"] = Mod(stand, {{Y, -72}, {BELLY, -20}, {MUPPER, 60}, {MFORE, 40}, {WEAPON, 40}, {FTHIGH, 50},
                                 {FSHIN, -90}, {BTHIGH, 30}, {BSHIN, -90}});
    m["slam"] = Mod(stand, {{BELLY, -30}, {CHEST, -10}, {MUPPER, 60}, {MFORE, 20}, {WEAPON, 10}, {FTHIGH, 60},
                            {FSHIN, -100}, {BTHIGH, 30}, {BSHIN, -100}, {SX, -60}, {SY, -20}, {SROT, 30},
                            {HEADCELL, CELL_HEAD}});
    // Blocks.
    m["block_raise"] = Mod(stand, {{BELLY, -5}, {OUPPER, 50}, {OFORE, 60}, {MUPPER, -10}, {MFORE, 70}});
    m["block"] = Mod(stand, {{BELLY, -8}, {OUPPER, 70}, {OFORE, 50}, {MUPPER, -15}, {MFORE, 75}, {FTHIGH, 20},
                             {FSHIN, -30}, {BTHIGH, -15}, {BSHIN, -25}});
    m["block_step1"] = Mod(m["block"], {{FTHIGH, 30}, {FSHIN, -20}, {BTHIGH, -25}, {BSHIN, -30}});
    m["block_step2"] = Mod(m["block"], {{FTHIGH, 10}, {FSHIN, -40}, {BTHIGH, -5}, {BSHIN, -20}});
    m["block_hit"] = Mod(m["block"], {{BELLY, 10}, {CHEST, 6}, {OUPPER, 50}, {HEADCELL, CELL_HEAD_HURT}});
    m["block_air"] = Mod(m["block"], {{Y, -72}, {FTHIGH, 35}, {FSHIN, -60}, {BTHIGH, 10}, {BSHIN, -60}});
    m["parry"] = Mod(stand, {{BELLY, -12}, {OUPPER, 100}, {OFORE, 20}, {MUPPER, -10}, {MFORE, 60}, {FTHIGH, 30},
                             {FSHIN, -30}, {SX, -50}, {SY, -90}});
    // Rolls: the whole body turns about the hips.
    const Pose tuck = Mod(stand, {{BELLY, -30}, {CHEST, -20}, {HEAD, -20}, {FTHIGH, 110}, {FSHIN, -140},
                                  {BTHIGH, 100}, {BSHIN, -140}, {MUPPER, 60}, {MFORE, 90}, {OUPPER, 60}, {OFORE, 90}});
    m["roll1"] = Mod(tuck, {{HIPS, -40}});
    m["roll2"] = Mod(tuck, {{HIPS, -150}});
    m["roll3"] = Mod(tuck, {{HIPS, -260}});
    m["roll4"] = Mod(tuck, {{HIPS, -340}});
    m["dodge"] = Mod(stand, {{BELLY, 12}, {CHEST, 6}, {FTHIGH, 30}, {FSHIN, -10}, {BTHIGH, -30}, {BSHIN, -40},
                             {MUPPER, -20}, {OUPPER, -10}});
    // Hits and falls.
    m["hit1"] = Mod(stand, {{BELLY, 15}, {CHEST, 10}, {HEAD, 10}, {HEADCELL, CELL_HEAD_HURT}, {MUPPER, -20},
                            {OUPPER, -30}, {FTHIGH, 20}, {BTHIGH, -25}});
    m["stag1"] = Mod(stand, {{BELLY, 20}, {CHEST, 15}, {HEAD, 15}, {HEADCELL, CELL_HEAD_HURT}, {MUPPER, -40},
                             {OUPPER, -50}, {FTHIGH, 35}, {FSHIN, -5}, {BTHIGH, -30}, {BSHIN, -20}});
    m["stag2"] = Mod(stand, {{BELLY, -20}, {CHEST, -10}, {HEAD, 10}, {HEADCELL, CELL_HEAD_HURT}, {FTHIGH, 30},
                             {FSHIN, -50}, {BTHIGH, -10}, {BSHIN, -50}, {MUPPER, 10}, {OUPPER, 10}});
    m["jhit"] = Mod(stand, {{Y, -80}, {HIPS, 25}, {HEADCELL, CELL_HEAD_HURT}, {FTHIGH, 50}, {FSHIN, -30},
                            {BTHIGH, 40}, {BSHIN, -40}, {MUPPER, 120}, {OUPPER, 140}});
    m["jlift"] = Mod(m["jhit"], {{Y, -90}, {HIPS, 30}, {MUPPER, 160}, {OUPPER, 170}});
    m["jmid"] = Mod(m["jhit"], {{Y, -70}, {HIPS, 70}});
    m["jfall"] = Mod(m["jhit"], {{Y, -60}, {HIPS, 95}, {FTHIGH, 20}, {BTHIGH, 10}});
    m["jspin1"] = Mod(m["jhit"], {{Y, -70}, {HIPS, 120}});
    m["jspin2"] = Mod(m["jhit"], {{Y, -70}, {HIPS, 240}});
    m["jspin3"] = Mod(m["jhit"], {{Y, -70}, {HIPS, 355}});
    m["lie"] = Mod(stand, {{HIPS, 90}, {BELLY, 0}, {CHEST, 0}, {HEAD, 5}, {HEADCELL, CELL_HEAD_HURT},
                           {FTHIGH, 5}, {FSHIN, -10}, {BTHIGH, -5}, {BSHIN, -5}, {MUPPER, 150}, {MFORE, 10},
                           {OUPPER, 170}, {OFORE, 10}});
    m["die_fall"] = Mod(m["hit1"], {{Y, -50}, {HIPS, 45}, {FTHIGH, 40}, {FSHIN, -60}, {BTHIGH, 30}, {BSHIN, -60}});
    m["kneel"] = Mod(stand, {{BELLY, -10}, {HEAD, -15}, {HEADCELL, CELL_HEAD_DOWN}, {FTHIGH, 80}, {FSHIN, -80},
                             {BTHIGH, -10}, {BSHIN, -120}, {MUPPER, 30}, {MFORE, 90}, {OUPPER, 30}, {OFORE, 90},
                             {OPEN, 1}});
    m["getup"] = Mod(m["kneel"], {{HEAD, 0}, {HEADCELL, CELL_HEAD}, {BELLY, -20}, {MUPPER, 10}, {MFORE, 40},
                                  {OUPPER, 10}, {OFORE, 40}, {OPEN, 0}});
    // Ladders and ledges.
    const Pose climb = Mod(stand, {{BELLY, -5}, {HEADCELL, CELL_HEAD_UP}, {OPEN, 1}});
    m["ladder1"] = Mod(climb, {{MUPPER, 160}, {MFORE, 10}, {OUPPER, 130}, {OFORE, 20}, {FTHIGH, 50}, {FSHIN, -70},
                               {BTHIGH, 10}, {BSHIN, -40}});
    m["ladder2"] = Mod(climb, {{MUPPER, 130}, {MFORE, 20}, {OUPPER, 160}, {OFORE, 10}, {FTHIGH, 10}, {FSHIN, -40},
                               {BTHIGH, 50}, {BSHIN, -70}});
    m["ladder_slide"] = Mod(climb, {{MUPPER, 150}, {MFORE, 5}, {OUPPER, 150}, {OFORE, 5}, {FTHIGH, 20},
                                    {FSHIN, -20}, {BTHIGH, 20}, {BSHIN, -20}});
    m["ledge_hang"] = Mod(climb, {{Y, 45}, {MUPPER, 170}, {MFORE, 5}, {OUPPER, 170}, {OFORE, 5}, {FTHIGH, 5},
                                  {FSHIN, -5}, {BTHIGH, -5}, {BSHIN, -10}});
    m["ledge_pull"] = Mod(climb, {{Y, 5}, {BELLY, -25}, {MUPPER, 110}, {MFORE, 90}, {OUPPER, 110}, {OFORE, 90},
                                  {FTHIGH, 70}, {FSHIN, -90}, {BTHIGH, 20}, {BSHIN, -30}});
    m["ledge_low"] = Mod(m["ledge_pull"], {{Y, -20}});
    m["wall"] = Mod(climb, {{Y, -72}, {HIPS, -10}, {MUPPER, 120}, {OUPPER, 100}, {FTHIGH, 60}, {FSHIN, -60},
                            {BTHIGH, 40}, {BSHIN, -80}});
    // Unarmed.
    m["punch_wind"] = Mod(stand, {{BELLY, 5}, {MUPPER, -30}, {MFORE, 110}, {FTHIGH, 20}, {FSHIN, -20}});
    m["punch_hit"] = Mod(stand, {{BELLY, -10}, {MUPPER, 85}, {MFORE, 5}, {FTHIGH, 25}, {FSHIN, -20}, {BTHIGH, -20},
                                 {SX, -50}, {SY, -85}, {HEADCELL, CELL_HEAD}});
    m["spunch_wind"] = Mod(stand, {{BELLY, 12}, {CHEST, 8}, {MUPPER, -60}, {MFORE, 120}, {FTHIGH, 25}, {FSHIN, -35},
                                   {BTHIGH, -25}, {BSHIN, -25}});
    m["air_punch_wind"] = Mod(m["punch_wind"], {{Y, -72}, {FTHIGH, 40}, {FSHIN, -70}, {BTHIGH, 10}, {BSHIN, -70}});
    m["air_punch_hit"] = Mod(m["punch_hit"], {{Y, -72}, {FTHIGH, 40}, {FSHIN, -70}, {BTHIGH, 10}, {BSHIN, -70}});
    m["kick_wind"] = Mod(stand, {{BELLY, 8}, {FTHIGH, 60}, {FSHIN, -90}, {BTHIGH, -5}, {MUPPER, -20}, {OUPPER, 30}});
    m["kick"] = Mod(stand, {{BELLY, 15}, {CHEST, 5}, {FTHIGH, 85}, {FSHIN, -5}, {BTHIGH, -5}, {BSHIN, -5},
                            {MUPPER, -30}, {OUPPER, 40}, {SX, -55}, {SY, -60}, {HEADCELL, CELL_HEAD}});
    // Using things.
    m["use1"] = Mod(stand, {{MUPPER, 40}, {MFORE, 130}, {OPEN, 1}});
    m["use2"] = Mod(stand, {{HEAD, 15}, {HEADCELL, CELL_HEAD_UP}, {BELLY, 4}, {MUPPER, 60}, {MFORE, 140}, {OPEN, 1}});
    m["throw_wind"] = Mod(m["atk_wind"], {{OPEN, 1}});
    m["throw_release"] = Mod(m["atk_swing"], {{SWOOSH, -1}, {OPEN, 1}, {SX, -40}, {SY, -100}, {SROT, -20}});
    m["air_throw_wind"] = Mod(m["air_atk_wind"], {{OPEN, 1}});
    m["air_throw_release"] = Mod(m["air_atk_swing"], {{SWOOSH, -1}, {OPEN, 1}, {SX, -40}, {SY, -100}, {SROT, -20}});
    // A bell held up in the fist (upright: the item's angle cancels the
    // arm's) and swung to ring it.
    m["bell1"] = Mod(stand, {{HEADCELL, CELL_HEAD_UP}, {BELLY, 3}, {MUPPER, 105}, {MFORE, 45}, {WEAPON, -155}});
    m["bell2"] = Mod(m["bell1"], {{MUPPER, 125}, {MFORE, 5}, {WEAPON, -110}});
    m["chant1"] = Mod(stand, {{HEADCELL, CELL_HEAD_UP}, {MUPPER, 120}, {MFORE, 20}, {OUPPER, 120}, {OFORE, 20},
                              {OPEN, 1}});
    m["chant2"] = Mod(m["chant1"], {{HEAD, 10}, {MUPPER, 160}, {OUPPER, 160}});
    m["air_chant"] = Mod(m["chant2"], {{Y, -72}, {FTHIGH, 30}, {FSHIN, -50}, {BTHIGH, -10}, {BSHIN, -40}});
    m["push1"] = Mod(stand, {{BELLY, -15}, {MUPPER, 70}, {MFORE, 20}, {OUPPER, 70}, {OFORE, 20}, {FTHIGH, 30},
                             {FSHIN, -30}, {BTHIGH, -30}, {OPEN, 1}});
    m["push2"] = Mod(m["push1"], {{BELLY, -22}, {MUPPER, 85}, {MFORE, 5}, {OUPPER, 85}, {OFORE, 5}});
    m["reach"] = Mod(stand, {{BELLY, -25}, {HEADCELL, CELL_HEAD_DOWN}, {MUPPER, 60}, {MFORE, 30}, {FTHIGH, 40},
                             {FSHIN, -50}, {BTHIGH, -5}, {BSHIN, -30}, {OPEN, 1}, {SX, -45}, {SY, -60}});
    m["torch"] = Mod(stand, {{OUPPER, 110}, {OFORE, 30}});
    m["flub1"] = Mod(m["atk_swing"], {{SWOOSH, -1}, {WEAPON, 140}, {BELLY, -30}, {HEADCELL, CELL_HEAD_HURT}});
    m["flub2"] = Mod(m["flub1"], {{BELLY, -35}, {HEAD, 15}});
    m["aim"] = Mod(stand, {{MUPPER, 90}, {MFORE, 0}, {OUPPER, 80}, {OFORE, 10}, {SX, -60}, {SY, -95}});
    m["air_aim"] = Mod(m["aim"], {{Y, -72}, {FTHIGH, 30}, {FSHIN, -50}, {BTHIGH, -10}, {BSHIN, -40}});
    // Sitting, lying and the NPC styles.
    m["sit"] = Mod(stand, {{BELLY, -5}, {FTHIGH, 90}, {FSHIN, -90}, {BTHIGH, 85}, {BSHIN, -95}, {MUPPER, 30},
                           {MFORE, 40}, {OUPPER, 25}, {OFORE, 40}});
    m["sit2"] = Mod(m["sit"], {{HEAD, 10}, {HEADCELL, CELL_HEAD_DOWN}});
    m["curl"] = Mod(m["lie"], {{FTHIGH, 80}, {FSHIN, -120}, {BTHIGH, 70}, {BSHIN, -120}, {HEADCELL, CELL_HEAD_DOWN}});
    m["hunch"] = Mod(stand, {{BELLY, -25}, {CHEST, -15}, {HEAD, 20}, {HEADCELL, CELL_HEAD_DOWN}});
    m["proud"] = Mod(stand, {{BELLY, 6}, {CHEST, 6}, {HEAD, -6}, {HEADCELL, CELL_HEAD_UP}, {MUPPER, -10},
                             {MFORE, 100}, {OUPPER, -10}, {OFORE, 100}});
    m["talk"] = Mod(stand, {{MUPPER, 30}, {MFORE, 90}, {OPEN, 1}, {HEADCELL, CELL_HEAD}});
    return m;
  }();
  return poses;
}

const Pose& GetPose(const std::string& name) {
  auto it = Poses().find(name);
  if (it == Poses().end()) throw std::logic_error("unknown pose " + name);
  return it->second;
}

// --- the skeleton ----------------------------------------------------------

enum Node {
  N_HIPS, N_BELLY, N_CHEST, N_NECK, N_HEAD, N_BTHIGH, N_BSHIN, N_BFOOT, N_FTHIGH, N_FSHIN, N_FFOOT,
  N_OUPPER, N_OFORE, N_OHAND, N_MUPPER, N_MFORE, N_MHAND, N_WEAPON, N_SHIELD, N_COUNT
};

struct Bone {
  int parent;    // node, -1 for the root
  float jx, jy;  // joint in the parent's frame, world units at size 1
  int angle;     // pose value of the relative angle; -1: 0; -2: keep the foot flat
};

// The belly turns about the spine, near the back (its cell's pivot): it is
// the cloth anchor, and a cape hangs from its shoulders behind the back, so
// that at rest it shows behind the torso and the legs.
constexpr Bone kBones[N_COUNT] = {
    {-1, 0, 0, HIPS},         {N_HIPS, 10, -4, BELLY},  {N_BELLY, -10, -14, CHEST}, {N_CHEST, 0, -26, NECK},
    {N_NECK, 0, -8, HEAD},    {N_HIPS, 4, 4, BTHIGH},   {N_BTHIGH, 0, 30, BSHIN},   {N_BSHIN, 0, 28, -2},
    {N_HIPS, -3, 4, FTHIGH},  {N_FTHIGH, 0, 30, FSHIN}, {N_FSHIN, 0, 28, -2},       {N_CHEST, 4, -22, OUPPER},
    {N_OUPPER, 0, 23, OFORE}, {N_OFORE, 0, 21, -1},     {N_CHEST, -3, -22, MUPPER}, {N_MUPPER, 0, 23, MFORE},
    {N_MFORE, 0, 21, -1},     {N_MHAND, 0, 6, WEAPON},  {N_OHAND, 0, 5, SHIELD},
};

// Draw order, back to front. The front foot goes before its shin: a robe
// is drawn over the last hip or knee part and takes the points of the
// parts drawn before it, both feet among them.
constexpr Node kDrawOrder[] = {N_OUPPER, N_OFORE, N_OHAND, N_SHIELD, N_BTHIGH, N_BSHIN, N_BFOOT,
                               N_HIPS,   N_BELLY, N_CHEST, N_NECK,   N_HEAD,   N_FFOOT,  N_FTHIGH,
                               N_FSHIN,  N_MUPPER, N_MFORE, N_MHAND, N_WEAPON};

// How the skeleton is dressed for one definition.
struct Rig {
  float size = 1;
  float partScale = 1;  // sprite scaling: size x 2 / the sheet's pixels per world unit
  bool equipped = false;  // the hero: weapon and shield parts show the equipped items
  bool shield = true;     // a monster's own shield
};

// Where a key's trigger sits. A cast's trigger (AT_CAST) sits at the strike
// point and points ahead: the art faces left, and a trigger's aim follows
// its rotation from the +X axis, so ahead is half a turn; its scale is the
// body's, which sets how hard breath and shot leave it.
enum Anchor { AT_STRIKE, AT_FOOT, AT_HAND, AT_CHEST, AT_CAST };

struct Trig {
  int id = -1;
  Anchor anchor = AT_STRIKE;
};

int NodeCell(Node n, const Pose& p, const Rig& rig) {
  const bool open = p.v[OPEN] > 0.5f;
  switch (n) {
    case N_HIPS: return CELL_HIPS;
    case N_BELLY: return CELL_BELLY;
    case N_CHEST: return CELL_CHEST;
    case N_NECK: return CELL_NECK;
    case N_HEAD: return static_cast<int>(p.v[HEADCELL]);
    case N_BTHIGH: return CELL_BACK_THIGH;
    case N_BSHIN: return CELL_BACK_SHIN;
    case N_BFOOT: return CELL_BACK_FOOT;
    case N_FTHIGH: return CELL_FRONT_THIGH;
    case N_FSHIN: return CELL_FRONT_SHIN;
    case N_FFOOT: return CELL_FRONT_FOOT;
    case N_OUPPER: return CELL_OFF_UPPER;
    case N_OFORE: return CELL_OFF_FORE;
    case N_OHAND: return open ? CELL_OFF_OPEN : CELL_OFF_FIST;
    case N_MUPPER: return CELL_MAIN_UPPER;
    case N_MFORE: return CELL_MAIN_FORE;
    case N_MHAND: return open ? CELL_MAIN_OPEN : CELL_MAIN_FIST;
    case N_WEAPON:
      if (open) return -1;  // nothing in an open hand
      return rig.equipped ? Part::WEAP_IDX : CELL_WEAPON;
    case N_SHIELD:
      if (rig.equipped) return Part::SHIELD_IDX;
      return rig.shield ? CELL_SHIELD : -1;
    default: return -1;
  }
}

Vector2 Rotate(Vector2 v, float r) {
  const float c = std::cos(r), s = std::sin(r);
  return Vector2(c * v.X - s * v.Y, s * v.X + c * v.Y);
}

// Turns a pose into the parts of a frame: absolute locations and rotations
// for every part, plus the parent offsets the drawing blends.
Frame BuildFrame(const Pose& p, const Rig& rig, const Trig& trig, const std::string& name) {
  Vector2 loc[N_COUNT];
  float rot[N_COUNT];
  float rel[N_COUNT];
  for (int n = 0; n < N_COUNT; ++n) {
    const Bone& b = kBones[n];
    if (b.parent < 0) {
      rot[n] = p.v[HIPS] * kDeg;
      rel[n] = 0;
      loc[n] = Vector2(p.v[X], 0) * rig.size;
      continue;
    }
    float r = 0;
    if (b.angle >= 0) r = p.v[b.angle] * kDeg;
    if (b.angle == -2) r = -rot[b.parent];  // flat on the ground
    rel[n] = r;
    rot[n] = rot[b.parent] + r;
    loc[n] = loc[b.parent] + Rotate(Vector2(b.jx, b.jy) * rig.size, rot[b.parent]);
  }
  // Height: as given, or with the lowest point of the body on the ground
  // (the soles when standing; any joint when rolling or lying).
  float y = p.v[Y] * rig.size;
  if (p.v[Y] == kAuto) {
    float lowest = -1e9f;
    for (int n = 0; n < N_COUNT; ++n) {
      if (n == N_WEAPON || n == N_SHIELD) continue;
      const float margin = (n == N_BFOOT || n == N_FFOOT) ? 8.0f : 5.0f;
      lowest = std::max(lowest, loc[n].Y + margin * rig.size);
    }
    y = -lowest;
  }
  for (Vector2& l : loc) l.Y += y;

  Frame f;
  f.name = name;
  int slotOf[N_COUNT];
  for (int& s : slotOf) s = -1;
  // Slots follow the draw order and are the same in every pose of a
  // definition, so that blending pairs the right parts; a part that a pose
  // does not show (the weapon in an open hand) keeps its slot, empty.
  std::vector<Node> used;
  for (Node n : kDrawOrder) {
    if (n == N_SHIELD && !rig.equipped && !rig.shield) continue;
    slotOf[n] = static_cast<int>(used.size());
    used.push_back(n);
  }
  for (size_t s = 0; s < used.size(); ++s) {
    const Node n = used[s];
    Part& part = f.part[s];
    part.idx = NodeCell(n, p, rig);
    if (part.idx < 0) continue;
    part.location = loc[n];
    part.rotation = rot[n];
    part.scaling = Vector2(rig.partScale, rig.partScale);
    part.flip = 0;
    const int parentNode = kBones[n].parent;
    part.parent = parentNode >= 0 ? slotOf[parentNode] : -1;
    if (part.parent >= 0) {
      part.parentLocOffset = Vector2(kBones[n].jx, kBones[n].jy) * rig.size;
      part.parentRotationOffset = rel[n];
    }
  }
  int count = static_cast<int>(used.size());
  // The swing trail of an equipped weapon (its slot stays empty in poses
  // without one).
  if (rig.equipped) {
    Part& sw = f.part[static_cast<size_t>(count++)];
    if (p.v[SWOOSH] >= 0) {
      sw.idx = Part::WEAP_IDX + Part::SWOOSH_1 + static_cast<int>(p.v[SWOOSH]);
      sw.location = Vector2(p.v[SX] + 15, p.v[SY] + 10) * rig.size;
      sw.rotation = p.v[SROT] * kDeg;
      sw.scaling = Vector2(rig.size, rig.size);
    }
  }
  if (trig.id >= 0) {
    Part& t = f.part[static_cast<size_t>(count++)];
    t.idx = kTriggerPartBase + trig.id;
    t.flip = 1;  // faces the way the character faces
    t.scaling = Vector2(rig.size, rig.size);
    switch (trig.anchor) {
      case AT_STRIKE:
        t.location = Vector2(p.v[SX], p.v[SY]) * rig.size;
        t.rotation = p.v[SROT] * kDeg;
        t.scaling = Vector2(2.2f, 2.2f) * rig.size;  // the swing's reach
        break;
      case AT_FOOT: {
        const Node foot = loc[N_FFOOT].Y >= loc[N_BFOOT].Y ? N_FFOOT : N_BFOOT;
        t.location = loc[foot] + Vector2(-4, 8) * rig.size;
        break;
      }
      case AT_HAND:
        t.location = loc[N_MHAND];
        t.rotation = p.v[SROT] * kDeg;
        break;
      case AT_CHEST:
        t.location = loc[N_CHEST] + Vector2(0, -14) * rig.size;
        break;
      case AT_CAST:
        t.location = Vector2(p.v[SX], p.v[SY]) * rig.size;
        t.rotation = (180 + p.v[SROT]) * kDeg;
        break;
    }
  }
  f.parts = count;
  return f;
}

// --- animations --------------------------------------------------------------

struct Key {
  std::string pose;
  int duration;
  std::vector<std::string> script;
  Trig trig;
  bool lerp = true;
};

struct Anim {
  std::string name;
  std::vector<Key> keys;
};

Key K(std::string pose, int duration, std::vector<std::string> script = {}, Trig trig = {}) {
  return Key{std::move(pose), duration, std::move(script), trig, true};
}
Trig T(int id, Anchor a = AT_STRIKE) { return Trig{id, a}; }

class AnimSet {
 public:
  // Adds an animation unless one of that name is there already (a name is
  // held once; the first wins).
  void Add(Anim a) {
    if (names_.insert(a.name).second) anims_.push_back(std::move(a));
  }
  const std::vector<Anim>& All() const { return anims_; }

 private:
  std::set<std::string> names_;
  std::vector<Anim> anims_;
};

const char* kEndIdle = "setanim idle";
const char* kEndFly = "setanim fly";

// Stances: idle, run and walk with their starts and ends.
void AddStance(AnimSet& s, const std::string& prefix) {
  s.Add({prefix + "idle", {K("stand", 30), K("breathe", 30)}});
  s.Add({prefix + "run",
         {K("run1", 6, {}, T(Triggers::TRIGGER_STEP, AT_FOOT)), K("run2", 6),
          K("run3", 6, {}, T(Triggers::TRIGGER_STEP, AT_FOOT)), K("run4", 6)}});
  s.Add({prefix + "runstart", {K("runstart", 3), K("runstart", 3), K("run1", 3), K("run2", 3)}});
  s.Add({prefix + "runend", {K("runend", 3), K("runend", 3), K("stand", 4)}});
}

void AddMovement(AnimSet& s) {
  s.Add({"walkstart", {K("stand", 4), K("walk1", 6)}});
  s.Add({"walk",
         {K("walk1", 8, {}, T(Triggers::TRIGGER_MINISTEP, AT_FOOT)), K("walk2", 8),
          K("walk3", 8, {}, T(Triggers::TRIGGER_MINISTEP, AT_FOOT)), K("walk4", 8)}});
  s.Add({"walkend", {K("walk2", 4), K("stand", 6)}});
  s.Add({"walkrun", {K("walk1", 3), K("run1", 3)}});
  s.Add({"runwalk", {K("run3", 3), K("walk1", 3)}});
  s.Add({"land", {K("land", 3), K("stand", 4, {kEndIdle})}});
  s.Add({"hardland", {K("hardland", 10), K("land", 8), K("stand", 6, {kEndIdle})}});
  s.Add({"heavyland", {K("hardland", 22), K("land", 10), K("stand", 6, {kEndIdle})}});
  s.Add({"backupstart", {K("walk4", 4), K("walk3", 4)}});
  s.Add({"backup", {K("walk3", 8), K("walk2", 8), K("walk1", 8), K("walk4", 8)}});
  s.Add({"backupend", {K("walk2", 4), K("stand", 6)}});
}

// A jump and the flight it turns into, under a stance's names.
void AddJump(AnimSet& s, const std::string& prefix) {
  s.Add({prefix + "jump", {K("crouch", 3, {"setjump 1000", "jumpburn"}), K("rise", 8), K("fly", 6, {"setanim " + prefix + "fly"})}});
  s.Add({prefix + "fly", {K("fly", 20), K("fall", 20)}});
}

void AddBlocks(AnimSet& s, const std::string& p) {
  s.Add({p + "blockin", {K("block_raise", 3), K("block", 2, {"setanim " + p + "block"})}});
  s.Add({p + "block", {K("block", 30), K("block", 30)}});
  s.Add({p + "blockout", {K("block_raise", 3), K("stand", 3, {kEndIdle})}});
  s.Add({p + "blockabs", {K("block_hit", 4), K("block", 6, {"setanim " + p + "block"})}});
  s.Add({p + "blockadv", {K("block_step1", 6), K("block_step2", 6)}});
  s.Add({p + "blockret", {K("block_step2", 6), K("block_step1", 6)}});
}

void AddParry(AnimSet& s, const std::string& name, int trig = -1) {
  s.Add({name, {K("block_raise", 2), K("parry", 6, {}, trig >= 0 ? T(trig) : Trig{}), K("stand", 6, {kEndIdle})}});
}

void AddRolls(AnimSet& s) {
  struct R {
    const char* name;
    int slide, dur;
  };
  for (R r : {R{"lroll", 800, 3}, R{"roll", 700, 4}, R{"mroll", 600, 4}, R{"froll", 450, 5}}) {
    s.Add({r.name,
           {K("roll1", r.dur, {"rollburn", "ethereal", "frictionoff", "slide " + std::to_string(r.slide)}),
            K("roll2", r.dur), K("roll3", r.dur), K("roll4", r.dur, {"solid", "frictionon"}),
            K("stand", 4, {kEndIdle})}});
  }
  s.Add({"dodge", {K("dodge", 4, {"dodgeburn", "backup 500"}), K("dodge", 4), K("stand", 6, {kEndIdle})}});
}

// Light, strong and air attacks of one weapon family.
struct AttackNames {
  std::string attack, fatk, strong, fstrong;
};
struct AttackTrigs {
  int slash, back, strong;
  bool thrust;
  const char* cue = "swing";  // the swing's sound
};

void AddAttacks(AnimSet& s, const AttackNames& n, const AttackTrigs& t) {
  const std::string wind = t.thrust ? "stab_wind" : "atk_wind";
  const std::string hit = t.thrust ? "stab_hit" : "atk_swing";
  const std::string wind2 = t.thrust ? "stab_wind" : "atk2_wind";
  const std::string hit2 = t.thrust ? "stab_hit" : "atk2_swing";
  const std::string play = std::string("play ") + t.cue;
  if (!n.attack.empty()) {
    // Two swings; a press during the first one's follow-through chains the
    // second (and the second's the first again).
    s.Add({n.attack,
           {K(wind, 4, {"slide 120", "voxjab"}), K(hit, 2, {play}, T(t.slash)),
            K("atk_follow", 5, {"setatkgoto 4", "canroll"}), K("stand", 7, {kEndIdle}), K(wind2, 3, {"slide 120"}),
            K(hit2, 2, {play}, T(t.back)), K("atk2_follow", 5, {"setatkgoto 0", "canroll"}),
            K("stand", 8, {kEndIdle})}});
  }
  if (!n.strong.empty()) {
    s.Add({n.strong,
           {K("str_wind", 5, {"strongcharge", "voxfierce"}), K("str_wind2", 4, {"slide 350", play}),
            K("str_swing", 3, {}, T(t.strong)), K("str_follow", 8, {"canroll"}), K("stand", 8, {kEndIdle})}});
  }
  if (!n.fatk.empty()) {
    s.Add({n.fatk,
           {K("air_" + wind, 3, {"voxjab"}), K("air_" + hit, 2, {play}, T(t.slash)), K("fly", 6, {kEndFly})}});
  }
  if (!n.fstrong.empty()) {
    s.Add({n.fstrong,
           {K("air_str_wind", 6), K("air_str_wind", 2, {"setfall 1200"}), K("fstr_down", 60, {kEndFly})}});
    s.Add({n.fstrong + "land",
           {K("slam", 3), K("slam", 3, {}, T(t.strong)), K("crouch", 8), K("stand", 8, {kEndIdle})}});
  }
}

void AddHits(AnimSet& s) {
  s.Add({"hit", {K("hit1", 3, {"voxhit"}), K("hit1", 6), K("stand", 6, {kEndIdle})}});
  s.Add({"fhit", {K("hit1", 4), K("fall", 6, {kEndFly})}});
  s.Add({"stagger", {K("stag1", 6), K("stag2", 10), K("stand", 8, {kEndIdle})}});
  s.Add({"jhit", {K("jhit", 10), K("jhit", 10)}});
  s.Add({"jlift", {K("jlift", 10), K("jlift", 10)}});
  s.Add({"jspin", {K("jspin1", 4), K("jspin2", 4), K("jspin3", 4)}});
  s.Add({"jmid", {K("jhit", 3), K("jmid", 6)}});
  s.Add({"jfall", {K("jfall", 20), K("jfall", 20)}});
  s.Add({"jstagger", {K("jhit", 10), K("jmid", 10)}});
  s.Add({"hitland", {K("lie", 12, {"play crashbig"}), K("getup", 8), K("stand", 6, {kEndIdle})}});
  // (The death itself plays the death voice.)
  s.Add({"die", {K("hit1", 4), K("die_fall", 6), K("lie", 60)}});
  s.Add({"hitlanddie", {K("lie", 4), K("lie", 60)}});
  s.Add({"deadin", {K("lie", 6), K("getup", 10), K("stand", 6, {kEndIdle})}});
}

// The poses a chest's and a switch's animations show: a chest shut, opening
// and open; a lever at rest (and its second resting pose), as the pull
// starts and ends, pulled (and its second pose), and on its way back.
struct ContainerPoses {
  const char *shut, *opening, *open;
  const char *rest, *restAlt, *pullStart, *pullEnd, *pulled, *pulledAlt, *back;
};
// A humanoid definition crouches over a chest and pushes a lever.
constexpr ContainerPoses kHumanoidContainer{"crouch", "chant1", "chant1", "stand",   "breathe",
                                            "push1",  "push2",  "stand",  "breathe", "stand"};
// The props drawn as things (PropLooks.cpp): "0" shut or at rest, "1" half
// way, "2" open or pulled.
constexpr ContainerPoses kPropContainer{"0", "1", "2", "0", "0", "1", "2", "2", "2", "1"};

// A chest's and a switch's animations: a chest's "open" gives its drop and
// stays open; a switch's "open" is its resting state.
void AddContainerAnims(AnimSet& s, bool chest, const ContainerPoses& p = kHumanoidContainer) {
  s.Add({"chest", {K(p.shut, 30), K(p.shut, 30)}});
  if (chest)
    s.Add({"open", {K(p.shut, 6), K(p.opening, 8, {"openchest", "play opened"}), K(p.open, 6, {"setanim opened"})}});
  else
    s.Add({"open", {K(p.rest, 30), K(p.restAlt, 30)}});
  s.Add({"opened", {K(p.open, 30), K(p.open, 30)}});
  s.Add({"switch", {K(p.pullStart, 6), K(p.pullEnd, 8, {"activateswitch"}), K(p.pulled, 6, {"setanim fired"})}});
  s.Add({"fired", {K(p.pulled, 30), K(p.pulledAlt, 30)}});
  s.Add({"deactivate", {K(p.back, 6), K(p.rest, 6, {"setanim open"})}});
}

// Sets of the other kinds of character: chests, switches, traps, sleepers.
void AddKindExtras(AnimSet& s, bool chest) {
  s.Add({"sleep", {K("curl", 30), K("curl", 30)}});
  s.Add({"wake", {K("getup", 8), K("stand", 6)}});
  AddContainerAnims(s, chest);
  s.Add({"trap", {K("stand", 30), K("stand", 30)}});
  s.Add({"fire", {K("kick_wind", 4), K("kick", 2, {}, T(Triggers::TRIGGER_SLASH_MED)), K("stand", 8, {"setanim trap"})}});
  s.Add({"inactive", {K("stand", 30), K("breathe", 30)}});
  s.Add({"activate", {K("chant1", 8), K("chant2", 8), K("stand", 6, {kEndIdle})}});
}

// Chests and switches: only their own animations. They have no "idle": a
// live spawn plays "idle", and a name the definition lacks leaves the
// closed chest or the unpulled lever as the character's start set it.
AnimSet ContainerAnims(bool chest, const ContainerPoses& poses = kHumanoidContainer) {
  AnimSet s;
  AddContainerAnims(s, chest, poses);
  return s;
}

// The hero: every stance, weapon family and action.
AnimSet HeroAnims() {
  AnimSet s;
  for (const char* p : {"", "n", "d", "h", "r", "dr", "b", "f", "s", "u", "o", "g"}) AddStance(s, p);
  AddMovement(s);
  for (const char* p : {"", "d", "h"}) AddJump(s, p);
  for (const char* p : {"", "d", "n", "h", "r"}) AddBlocks(s, p);
  AddParry(s, "parry");
  AddParry(s, "nparry");
  AddParry(s, "dparry");
  AddParry(s, "hparry");
  AddParry(s, "shieldsmash", Triggers::TRIGGER_SHIELD_SMASH);
  AddRolls(s);

  using TR = Triggers;
  struct Family {
    AttackNames one, two;
    AttackTrigs trig;
  };
  const Family families[] = {
      {{"attack", "fatk", "strong", "fstrong"}, {"dattack", "dfatk", "dstrong", "dfstrong"},
       {TR::TRIGGER_SLASH_SWORD, TR::TRIGGER_SLASHBACK_SWORD, TR::TRIGGER_STRONG_SWORD, false, "sword"}},
      {{"hattack", "hfatk", "hstrong", "fhstrong"}, {"hdattack", "fhdatk", "dhstrong", "dhfstrong"},
       {TR::TRIGGER_SLASH_HALBERD, TR::TRIGGER_SLASHBACK_HALBERD, TR::TRIGGER_STRONG_HALBERD, false, "gsword"}},
      {{"mattack", "mfatk", "mstrong", "fmstrong"}, {"dmattack", "dfmatk", "dmstrong", "dfmstrong"},
       {TR::TRIGGER_SLASH_MACE, TR::TRIGGER_SLASHBACK_MACE, TR::TRIGGER_STRONG_MACE, false}},
      {{"pattack", "fpatk", "pstrong", "fpstrong"}, {"pdattack", "fdpatk", "dpstrong", "fdpstrong"},
       {TR::TRIGGER_SPEAR_STAB, TR::TRIGGER_SPEAR_STAB, TR::TRIGGER_STRONG_SPEAR, true}},
      {{"gattack", "gfatk", "gstrong", ""}, {"gdattack", "gdfatk", "gdstrong", "gdfstrong"},
       {TR::TRIGGER_SLASH_DAGGER, TR::TRIGGER_SLASHBACK_DAGGER, TR::TRIGGER_STRONG_DAGGER, false, "dagger"}},
      {{"aattack", "afatk", "astrong", "fastrong"}, {"daattack", "dfaatk", "dastrong", "dfastrong"},
       {TR::TRIGGER_SLASH_AXE, TR::TRIGGER_SLASHBACK_AXE, TR::TRIGGER_STRONG_AXE, false}},
      {{"whip", "fwhip", "wstrong", "fwstrong"}, {"dwhip", "dfwhip", "dwstrong", "dfwstrong"},
       {TR::TRIGGER_WHIP, TR::TRIGGER_WHIP, TR::TRIGGER_STRONG_WHIP, false, "whipswing"}},
      {{"rattack", "rfatk", "rstrong", "frstrong"}, {"rdattack", "drfatk", "drstrong", "drfstrong"},
       {TR::TRIGGER_SLASH_GREATSWORD, TR::TRIGGER_SLASHBACK_GREATSWORD, TR::TRIGGER_STRONG_GREATSWORD, false, "gsword"}},
      {{"eattack", "efatk", "estrong", "festrong"}, {"edattack", "fedatk", "destrong", "defstrong"},
       {TR::TRIGGER_SLASH_GREATHAMMER, TR::TRIGGER_SLASHBACK_GREATHAMMER, TR::TRIGGER_STRONG_GREATHAMMER, false}},
      {{"xattack", "xfatk", "xstrong", "fxstrong"}, {"xdattack", "fxdatk", "dxstrong", "dxfstrong"},
       {TR::TRIGGER_SLASH_GREATAXE, TR::TRIGGER_SLASHBACK_GREATAXE, TR::TRIGGER_STRONG_GREATAXE, false}},
      {{"", "", "hpstrong", "fhstrong"}, {"", "", "hpdstrong", ""},
       {TR::TRIGGER_SLASH_HALBERD, TR::TRIGGER_SLASHBACK_HALBERD, TR::TRIGGER_STRONG_HALBERD, false}},
      {{"sattack", "sfatk", "", ""}, {"", "", "", ""},
       {TR::TRIGGER_SPELL, TR::TRIGGER_SPELL, TR::TRIGGER_SPELL, true}},
      {{"battack", "fbatk", "", ""}, {"", "", "", ""}, {TR::TRIGGER_ARROW, TR::TRIGGER_ARROW, TR::TRIGGER_ARROW, true}},
  };
  for (const Family& f : families) {
    AddAttacks(s, f.one, f.trig);
    AddAttacks(s, f.two, f.trig);
  }
  // Unarmed.
  s.Add({"punch",
         {K("punch_wind", 3, {"slide 100", "play swing"}), K("punch_hit", 2, {}, T(TR::TRIGGER_PUNCH)),
          K("punch_wind", 5, {"setatkgoto 0", "canroll"}), K("stand", 6, {kEndIdle})}});
  s.Add({"strongpunch",
         {K("spunch_wind", 6), K("punch_hit", 3, {}, T(TR::TRIGGER_STRONG_PUNCH)), K("punch_wind", 8),
          K("stand", 6, {kEndIdle})}});
  s.Add({"fpunch", {K("air_punch_wind", 3), K("air_punch_hit", 2, {}, T(TR::TRIGGER_PUNCH)), K("fly", 6, {kEndFly})}});
  s.Add({"flub", {K("flub1", 4), K("flub2", 8), K("stand", 6, {kEndIdle})}});
  s.Add({"fail", {K("flub1", 4), K("flub2", 8), K("stand", 6, {kEndIdle})}});
  s.Add({"wfail", {K("flub1", 4), K("flub2", 8), K("stand", 6, {kEndIdle})}});
  s.Add({"bfail", {K("flub1", 4), K("flub2", 8), K("stand", 6, {kEndIdle})}});
  s.Add({"stagger", {K("stag1", 6), K("stag2", 10), K("stand", 8, {kEndIdle})}});
  s.Add({"hstagger", {K("stag1", 6), K("stag2", 10), K("stand", 8, {kEndIdle})}});
  // Off-hand shots.
  struct Shot {
    const char* name;
    int trig;
  };
  for (Shot shot : {Shot{"crossbow", TR::TRIGGER_BOLT}, Shot{"flintlock", TR::TRIGGER_FLINTLOCK},
                    Shot{"wand", TR::TRIGGER_SPELL}}) {
    const std::string n = shot.name;
    s.Add({n, {K("aim", 4, {"aimon"}), K("aim", 2, {}, T(shot.trig)), K("aim", 6, {"aimoff", kEndIdle})}});
    s.Add({"x" + n, {K("aim", 2, {"aimon"}), K("aim", 2, {}, T(shot.trig)), K("aim", 6, {"aimoff", kEndIdle})}});
    s.Add({"f" + n, {K("air_aim", 2, {"aimon"}), K("air_aim", 2, {}, T(shot.trig)), K("fly", 6, {"aimoff", kEndFly})}});
  }
  // Blocking in the air.
  s.Add({"blockjump", {K("crouch", 3, {"setjump 900", "jumpburn"}), K("block_air", 6, {"setanim blockfly"})}});
  s.Add({"blockfly", {K("block_air", 20), K("block_air", 20)}});
  s.Add({"flyblockin", {K("block_air", 3), K("block_air", 2, {"setanim blockfly"})}});
  s.Add({"flyblockout", {K("fly", 3), K("fly", 2, {kEndFly})}});
  s.Add({"blockland", {K("land", 3), K("block", 3, {"setanim block"})}});
  s.Add({"blockflyabs", {K("block_air", 4), K("block_air", 4, {"setanim blockfly"})}});
  AddHits(s);
  s.Add({"prayout", {K("kneel", 30), K("getup", 8), K("stand", 8, {kEndIdle})}});
  s.Add({"rescued", {K("lie", 30), K("lie", 30)}});
  s.Add({"rescuedgetup", {K("kneel", 10), K("getup", 6), K("stand", 8, {kEndIdle})}});
  // Ladders.
  s.Add({"ladderon", {K("ladder1", 4), K("ladder1", 2, {"setanim ladder"})}});
  s.Add({"ladder", {K("ladder1", 30), K("ladder1", 30)}});
  s.Add({"ladderup", {K("ladder2", 5), K("ladder1", 5, {"ladderup"})}});
  s.Add({"ladderdown", {K("ladder1", 5), K("ladder2", 5, {"ladderdown"})}});
  s.Add({"ladderupon", {K("crouch", 4), K("ladder1", 4, {"onladderdown"})}});
  s.Add({"ladderupoff", {K("ledge_pull", 5), K("crouch", 5), K("stand", 3, {"ladderoffup"})}});
  s.Add({"ladderoff", {K("ladder2", 4), K("stand", 4, {"ladderoffdown"})}});
  s.Add({"slidedstart", {K("ladder_slide", 3), K("ladder_slide", 3)}});
  s.Add({"slided", {K("ladder_slide", 4), K("ladder_slide", 4, {"ladderdown"})}});
  s.Add({"slidedoff", {K("land", 4), K("stand", 4, {kEndIdle})}});
  s.Add({"rearm", {K("stand", 4), K("breathe", 4, {kEndIdle})}});
  // Ledges: the character already stands on top; the animation shows the
  // climb from below.
  for (const char* n : {"ledge", "mledge"})
    s.Add({n, {K("ledge_hang", 5), K("ledge_pull", 5), K("crouch", 4), K("stand", 4, {kEndIdle})}});
  for (const char* n : {"ledgeup", "mledgeup"})
    s.Add({n, {K("ledge_hang", 3), K("ledge_pull", 4), K("crouch", 3), K("stand", 3, {kEndIdle})}});
  s.Add({"lledge", {K("ledge_low", 4), K("crouch", 4), K("stand", 3, {kEndIdle})}});
  s.Add({"wall", {K("wall", 30), K("wall", 30)}});
  s.Add({"walljump", {K("crouch", 3, {"setjump 900", "slide 500", "jumpburn"}), K("fly", 6, {kEndFly})}});
  s.Add({"dart", {K("fly", 4), K("fly", 4, {kEndFly})}});
  // Items ("desec": a dark buff poured on another creed's altar).
  for (const char* n : {"potion", "eat", "rub", "crystal", "vesk", "buff", "horn", "desec"})
    s.Add({n, {K("use1", 6), K("use2", 10, {"useitem"}), K("use2", 6), K("stand", 6, {kEndIdle})}});
  for (const char* n : {"throw", "dthrow"})
    s.Add({n, {K("throw_wind", 5), K("throw_release", 2, {}, T(TR::TRIGGER_ITEM_THROW)), K("stand", 6, {kEndIdle})}});
  for (const char* n : {"fthrow", "dfthrow"})
    s.Add({n, {K("air_throw_wind", 4), K("air_throw_release", 2, {}, T(TR::TRIGGER_ITEM_THROW)), K("fly", 6, {kEndFly})}});
  // A chant lasts past the release of every incantation's aura (a second
  // into it for most, 1.5 s at the latest): a caster who leaves the chant
  // earlier casts nothing.
  s.Add({"chant",
         {K("chant1", 6, {"startchant"}), K("chant2", 24, {"useitem"}), K("chant2", 8), K("stand", 6, {kEndIdle})}});
  s.Add({"fchant", {K("air_chant", 6, {"startchant"}), K("air_chant", 32, {"useitem"}), K("fly", 6, {kEndFly})}});
  // The bell rings past its aura's release (a second in), which asks for
  // the "bell" animation at that moment.
  s.Add({"bell",
         {K("bell1", 6), K("bell2", 6), K("bell1", 6), K("bell2", 6), K("bell1", 6), K("bell2", 6), K("bell1", 6),
          K("bell2", 6), K("bell1", 6), K("stand", 6, {kEndIdle})}});
  s.Add({"icon", {K("kneel", 10), K("chant2", 10, {"lightcandle"}), K("stand", 6, {kEndIdle})}});
  s.Add({"candle", {K("reach", 6), K("reach", 8, {}, T(TR::TRIGGER_CANDLE)), K("stand", 6, {kEndIdle})}});
  s.Add({"door", {K("push1", 6), K("push2", 8), K("stand", 6, {kEndIdle})}});
  s.Add({"ladderkick", {K("kick_wind", 4), K("kick", 6), K("stand", 6, {kEndIdle})}});
  s.Add({"torch", {K("torch", 30), K("torch", 30, {kEndIdle})}});  // lit once it ends
  // The NPC idle styles and the shrine visitors.
  s.Add({"sit", {K("sit", 40), K("sit2", 40)}});
  s.Add({"sadledge", {K("sit2", 40), K("sit", 40)}});
  s.Add({"hunchledge", {K("sit2", 40), K("sit2", 40)}});
  for (const char* n : {"nobles", "captain", "princess", "princessmaid"}) s.Add({n, {K("proud", 40), K("stand", 40)}});
  for (const char* n : {"jest", "boatman"}) s.Add({n, {K("breathe", 20), K("talk", 20)}});
  s.Add({"oldman", {K("hunch", 40), K("hunch", 40)}});
  s.Add({"talkidle", {K("talk", 20), K("stand", 20)}});
  s.Add({"talkidleout", {K("talk", 6), K("stand", 6, {kEndIdle})}});
  s.Add({"shrine", {K("kneel", 40), K("getup", 8), K("stand", 6, {kEndIdle})}});
  // Message bottles: the throw hands the written message on (the bottle
  // lies where its trigger is: on the ground at the front foot, in reach of
  // whoever comes by); a reader holds the found bottle up until the viewer
  // lets go.
  s.Add({"bottle",
         {K("throw_wind", 8), K("throw_release", 2, {}, T(TR::TRIGGER_BOTTLE, AT_FOOT)), K("stand", 6, {kEndIdle})}});
  s.Add({"bottleread", {K("reach", 6, {"hidebottle"}), K("use2", 30), K("use2", 30, {"setanim bottleread"})}});
  s.Add({"bottlereadend", {K("use1", 6), K("stand", 6, {kEndIdle})}});
  return s;
}

// The melee monster set, for the soldier and every other definition.
AnimSet MonsterAnims() {
  AnimSet s;
  AddStance(s, "");
  AddMovement(s);
  AddJump(s, "");
  AddBlocks(s, "");
  AddParry(s, "parry");
  AddRolls(s);
  AddAttacks(s, {"attack", "fatk", "strong", "fstrong"},
             {Triggers::TRIGGER_SLASH_MED, Triggers::TRIGGER_SLASH_LIGHT, Triggers::TRIGGER_SLASH_HEAVY, false});
  s.Add({"special",
         {K("kick_wind", 4), K("kick", 2, {}, T(Triggers::TRIGGER_KICK)), K("kick_wind", 6), K("stand", 6, {kEndIdle})}});
  s.Add({"rangeatk",
         {K("throw_wind", 5), K("throw_release", 2, {}, T(Triggers::TRIGGER_AXE_LOB)), K("stand", 6, {kEndIdle})}});
  AddHits(s);
  AddKindExtras(s, false);
  return s;
}

// The casters: the monster set with three casts at range: an attack, a
// strong attack and a special move (named "storm": a cast named "special"
// would be taken for the scripted charge). The mage ("sorceror") strikes
// bolts down from above, casts a nova of lightning and a fire storm; the
// cave's gunners and beasts have their own (DemoFirearms.cpp).
AnimSet CasterAnims(const CasterTrigs& k) {
  AnimSet s;
  std::vector<Key> attack = {K("chant1", 10)};
  for (int i = 0; i < k.attackKeys; ++i) attack.push_back(K("chant2", 2, {}, T(k.attack, AT_CAST)));
  attack.push_back(K("chant2", 12));
  attack.push_back(K("stand", 6, {kEndIdle}));
  s.Add({"attack", attack});
  s.Add({"strong",
         {K("chant1", 14), K("chant2", 2, {}, T(k.strong, AT_CAST)), K("chant2", 14), K("stand", 6, {kEndIdle})}});
  s.Add(
      {"storm", {K("chant1", 8), K("chant2", 2, {}, T(k.storm, AT_CAST)), K("chant2", 40), K("stand", 6, {kEndIdle})}});
  const AnimSet rest = MonsterAnims();
  for (const Anim& a : rest.All()) s.Add(a);
  return s;
}
constexpr CasterTrigs kMage{"sorceror", Triggers::TRIGGER_LIT_ATTACK, Triggers::TRIGGER_NOVA_BLAST,
                            Triggers::TRIGGER_FIRESTORM, 1};

// The sorcerer ("guardmage"): the mage's casts made of sorcery: a homing
// bolt (its attack), a sigil laying rune pillars under its foe (its strong
// attack) and blades bursting from the ground (its special move).
AnimSet SorcererAnims() {
  using TR = Triggers;
  AnimSet s;
  s.Add({"attack",
         {K("chant1", 10), K("chant2", 2, {}, T(TR::TRIGGER_SORCERY_ZAP, AT_CAST)), K("chant2", 12),
          K("stand", 6, {kEndIdle})}});
  s.Add({"strong", {K("chant1", 14), K("chant2", 2, {"sorcer"}), K("chant2", 40), K("stand", 6, {kEndIdle})}});
  s.Add({"storm",
         {K("chant1", 8), K("chant2", 2, {}, T(TR::TRIGGER_CLOAK_BLADES, AT_CAST)), K("chant2", 30),
          K("stand", 6, {kEndIdle})}});
  const AnimSet rest = MonsterAnims();
  for (const Anim& a : rest.All()) s.Add(a);
  return s;
}

// The war priest ("inquisitor"): the monster set, as its special move holy
// rings laid about it that strike whoever walks into them (named "rings": a
// cast named "special" would be taken for the scripted charge), and as its
// strong attack a call on the stars: by a coin toss stars that shoot at its
// foe or a fall of stars on it.
AnimSet PriestAnims() {
  using TR = Triggers;
  AnimSet s;
  s.Add(
      {"rings",
       {K("chant1", 10), K("chant2", 2, {}, T(TR::TRIGGER_PRIEST_TRAPS)), K("chant2", 24), K("stand", 6, {kEndIdle})}});
  s.Add({"strong",
         {K("chant1", 10, {"ifr50goto 4"}), K("chant2", 2, {}, T(TR::TRIGGER_MAGIC_STAR_ARROWS)), K("chant2", 30),
          K("stand", 6, {kEndIdle}), K("chant2", 2, {}, T(TR::TRIGGER_MAGIC_STARFALL)), K("chant2", 30),
          K("stand", 6, {kEndIdle})}});
  const AnimSet rest = MonsterAnims();
  for (const Anim& a : rest.All()) s.Add(a);
  return s;
}

// The troll: the monster set, but its special move is a roar that charges
// it with strength: the scripted special charge rises at once and is
// released after three seconds, so the roar holds longer than that (a blow
// that breaks the roar loses the charge).
AnimSet TrollAnims() {
  AnimSet s;
  s.Add({"special",
         {K("crouch", 6, {"selfbuff"}), K("chant1", 30, {"voxgrowl"}), K("chant2", 60), K("chant2", 12),
          K("stand", 6, {kEndIdle})}});
  const AnimSet rest = MonsterAnims();
  for (const Anim& a : rest.All()) s.Add(a);
  return s;
}

// Soldiers burst apart under a strong enough blow: the poses the pieces fly
// from, and three rag poses (least, resting, most) that bound their joints.
AnimSet GibbingAnims(AnimSet s) {
  s.Add({"gibbed", {K("fall", 8), K("lie", 60)}});
  s.Add({"gibcap", {K("fall", 8), K("lie", 60)}});
  s.Add({"gibbedrag", {K("jlift", 1), K("stand", 1), K("jspin1", 1)}});
  return s;
}

// The fire trap ("flamejet"): the monster set, but its "fire" breathes a
// jet of flame and then throws fire blades about. Other traps' "fire" sets
// off their one trigger (the boulder trap's boulder).
AnimSet FireTrapAnims() {
  AnimSet s;
  s.Add({"fire",
         {K("kick_wind", 4), K("kick", 20, {}, T(Triggers::TRIGGER_FLAMEJET_FLAME)),
          K("kick", 2, {}, T(Triggers::TRIGGER_FIRE_BLADETRAPS)), K("stand", 8, {"setanim trap"})}});
  const AnimSet monster = MonsterAnims();
  for (const Anim& a : monster.All()) s.Add(a);
  return s;
}
AnimSet TrapAnims(int trig) {
  AnimSet s;
  s.Add({"fire", {K("kick_wind", 4), K("kick", 2, {}, T(trig)), K("stand", 30, {"setanim trap"})}});
  const AnimSet monster = MonsterAnims();
  for (const Anim& a : monster.All()) s.Add(a);
  return s;
}

// Builds one definition: poses shared between keys are stored once.
CharDef MakeDef(const std::string& name, const std::string& sheet, const AnimSet& anims, const Rig& rig,
                bool prop = false) {
  CharDef d;
  d.path = name;
  d.texName = sheet;
  d.specTex = CharDef::SPECTEX_WEAPON;
  std::vector<Frame> frames;
  std::map<std::string, int> frameIdx;
  auto poseIndex = [&](const Key& k) {
    const std::string id = k.pose + "#" + std::to_string(k.trig.id) + "#" + std::to_string(k.trig.anchor);
    auto it = frameIdx.find(id);
    if (it != frameIdx.end()) return it->second;
    frames.push_back(prop ? PropFrame(name, std::stoi(k.pose)) : BuildFrame(GetPose(k.pose), rig, k.trig, k.pose));
    const int idx = static_cast<int>(frames.size()) - 1;
    frameIdx[id] = idx;
    return idx;
  };
  int slot = 0;
  for (const Anim& a : anims.All()) {
    if (a.keys.empty()) continue;
    if (slot >= CharDef::ANIM_MAX) throw std::logic_error(name + ": too many animations");
    auto anim = std::make_unique<Animation>();
    anim->name = a.name;
    for (size_t k = 0; k < a.keys.size(); ++k) {
      const Key& key = a.keys[k];
      KeyFrame& kf = anim->keyFrame[k];
      kf.frameRef = poseIndex(key);
      kf.duration = key.duration;
      kf.lerp = key.lerp;
      for (size_t l = 0; l < key.script.size(); ++l) {
        std::string problem;
        if (!kf.SetScript(static_cast<int>(l), key.script[l], &problem))
          throw std::logic_error(name + " " + a.name + ": bad script line \"" + key.script[l] + "\": " + problem);
      }
    }
    d.animation[static_cast<size_t>(slot++)] = std::move(anim);
  }
  d.frame.clear();
  for (Frame& f : frames) d.frame.push_back(std::make_unique<Frame>(std::move(f)));
  return d;
}

}  // namespace

void BuildCharacters(Output& out) {
  const AnimSet hero = HeroAnims();
  const AnimSet monster = MonsterAnims();
  const AnimSet chest = ContainerAnims(true);
  const AnimSet lever = ContainerAnims(false);
  const AnimSet propChest = ContainerAnims(true, kPropContainer);
  const AnimSet propLever = ContainerAnims(false, kPropContainer);
  const AnimSet fireTrap = FireTrapAnims();
  const AnimSet soldier = GibbingAnims(monster);
  const AnimSet mage = CasterAnims(kMage);
  const AnimSet sorcerer = SorcererAnims();
  const AnimSet priest = PriestAnims();
  const AnimSet troll = TrollAnims();
  for (const CharLook& look : CharLooks()) {
    Rig rig;
    rig.size = look.size;
    rig.partScale = look.size * 2.0f / static_cast<float>(look.sheetScale);
    const bool isHero = look.def == "skin";
    rig.equipped = isHero;
    // Every third monster fights without a shield.
    rig.shield = look.def == "soldier" || (look.def.size() % 3) != 0;
    const bool isChest = look.def == "chest" || look.def == "sack";
    const bool isLever = look.def == "switch" || look.def == "obelisk";
    const AnimSet* kindAnims = &monster;
    if (look.def == "flamejet") kindAnims = &fireTrap;
    if (isChest) kindAnims = &chest;
    if (isLever) kindAnims = &lever;
    if (look.def == "soldier") kindAnims = &soldier;
    if (look.def == "sorceror") kindAnims = &mage;
    if (look.def == "guardmage") kindAnims = &sorcerer;
    if (look.def == "inquisitor") kindAnims = &priest;
    if (look.def == "troll") kindAnims = &troll;
    const CasterTrigs* caster = FirearmCaster(look.def);
    const int trapTrig = FirearmTrapTrigger(look.def);
    const AnimSet own = caster ? CasterAnims(*caster) : trapTrig >= 0 ? TrapAnims(trapTrig) : AnimSet();
    if (IsPropLook(look.def)) kindAnims = isChest ? &propChest : &propLever;
    CharDef def = MakeDef(look.def, look.sheet, isHero ? hero : (caster || trapTrig >= 0 ? own : *kindAnims), rig,
                          IsPropLook(look.def));
    if (look.def == "hangman") AddRopeParts(def, rig.size, rig.partScale);
    out.WriteBytes("character/data/" + look.def + ".zsx", CharDefWriter::ToBytes(def));
  }
}

}  // namespace demo
