#include "character/CharUpdate.h"

#include "character/CharAI.h"
#include "character/Character.h"
#include "content/LootCodes.h"
#include "content/MonsterDef.h"

// The per-frame state machine comes with the per-frame update.
void CharUpdate::Update(float) {}

void CharUpdate::ReduceHealth(float amount) {
  c->hp -= amount;
  if (c->grabbedByExe > -1 && c->hp <= 0) c->hp = 1;
  if (c->playerIdx > -1) c->hpCapDmg += amount * (c->stats.GetRingFlag(Rings::RING_REDUCE_WOUNDING) ? 0.05f : 0.1f);
}

float CharUpdate::GetRunSpeed() const {
  const MonsterDef* kind = c->GetDef();
  if (kind && kind->type != MonsterDef::TYPE_NPC) return kind->runSpeed;
  if (c->ivrenholdIdx > -1 && c->charAI.job == CharAI::JOB_IVRENHOLD_SPOT) return 300;
  const float w = c->stats.GetWeightPerc();
  if (w > 1) return 70;
  float s = 500 - 150 * w;
  if (c->stamina < 0) s *= 0.6f;
  return s;
}
