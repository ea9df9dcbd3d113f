/*
 * Turns a list of MonsterDef records into one flat byte stream: a count, then each record's fields
 * back to back. WriteFile calls ToBytes, which runs Write over a local BinaryWriter, and Write
 * calls WriteDef for each record. No tag or field name is written, so the sequence of Write calls
 * is itself the format, and a reader has to take the same types in the same order.
 */
#include "tools/formats/MonsterWriter.h"

#include <cmath>
#include <limits>

#include "base/FileMgr.h"

namespace {

// The box size is held as floats but stored as whole numbers.
int32_t ToInt32(float v) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  // As a float this constant rounds up to 2147483648, so the test catches the first value that
  // does not fit; the next float down, 2147483520, still converts.
  if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

void MonsterWriter::WriteDef(BinaryWriter& w, const MonsterDef& d) {
  w.Write(d.name);
  // No count precedes the title and desc strings, so the reader must already know how many to
  // expect.
  for (const std::string& t : d.title) w.Write(t);
  for (const std::string& t : d.desc) w.Write(t);
  w.Write(ToInt32(d.boxWidth));
  w.Write(ToInt32(d.boxHeight));
  w.Write(d.phaseThresh);
  w.Write(d.crazeThresh);
  w.Write(d.def);
  w.Write(d.texture);
  // The list holds pointers so that the strings are not copied into it.
  for (const std::string* s : {&d.helm, &d.armor, &d.gloves, &d.boots, &d.weapon, &d.shield}) w.Write(*s);
  for (const std::string* s : {&d.stepSnd, &d.jabSnd, &d.fierceSnd, &d.hitSnd, &d.growlSnd, &d.laughSnd,
                               &d.dieSnd, &d.screamSnd}) {
    w.Write(*s);
  }
  for (int v : {d.hair, d.hairColor, d.beard, d.beardColor, d.skinIdx, d.skinClass, d.eyes}) {
    w.Write(static_cast<int32_t>(v));
  }
  for (float v : {d.hp, d.attack, d.defense, d.poise, d.stamina, d.poiseAttack, d.blockReduce,
                  d.blockDeflect, d.blockDmgReduce, d.blockMagReduce, d.runSpeed, d.fireDef, d.litDef,
                  d.bladedDef, d.poisonDef, d.holyDef, d.darkDef}) {
    w.Write(v);
  }
  w.Write(static_cast<int32_t>(d.vesk));
  w.Write(static_cast<int32_t>(d.ai));
  w.Write(static_cast<int32_t>(d.type));
  w.Write(static_cast<int32_t>(d.flags));
  w.Write(d.giant);
  w.Write(d.hover);
  w.Write(static_cast<int32_t>(d.creature));
  w.Write(d.slowBack);
  w.Write(d.bestiary);
  w.Write(d.fadeLayer);
  w.Write(d.attackAnim);
  w.Write(d.strongAnim);
  w.Write(d.specialAnim);
  w.Write(static_cast<int32_t>(d.attackReach));
  w.Write(static_cast<int32_t>(d.strongReach));
  w.Write(static_cast<int32_t>(d.specialReach));
  for (const std::string* s : {&d.idleAnim, &d.runAnim, &d.runStartAnim, &d.runEndAnim, &d.blockAnim,
                               &d.blockInAnim, &d.blockOutAnim, &d.blockAdvAnim, &d.blockRetAnim,
                               &d.blockAbsAnim}) {
    w.Write(*s);
  }
  // The drops carry no count either; their number is part of the format.
  for (const MonsterDrop& drop : d.monsterDrop) {
    w.Write(drop.dropRate);
    w.Write(drop.dropLoot);
    w.Write(static_cast<int32_t>(drop.dropCount));
  }
}

void MonsterWriter::Write(BinaryWriter& w, const std::vector<MonsterDef>& kinds) {
  w.Write(static_cast<int32_t>(kinds.size()));
  for (const MonsterDef& d : kinds) WriteDef(w, d);
}

std::vector<uint8_t> MonsterWriter::ToBytes(const std::vector<MonsterDef>& kinds) {
  BinaryWriter w;
  Write(w, kinds);
  return w.Bytes();
}

bool MonsterWriter::WriteFile(const std::string& path, const std::vector<MonsterDef>& kinds) {
  return FileMgr::WriteFileAtomic(path, ToBytes(kinds));
}
