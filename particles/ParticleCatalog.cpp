/*
 * Builds the table from type id to behaviour: each id starts on the base behaviour, then Hit and
 * the effect groups put their own over it.
 */
#include "particles/ParticleCatalog.h"

#include "particles/BaseParticle.h"
#include "particles/MeleeParticles.h"
#include "particles/fx/AuraFx.h"
#include "particles/fx/BreathFx.h"
#include "particles/fx/DebrisFx.h"
#include "particles/fx/FarmFx.h"
#include "particles/fx/FirearmFx.h"
#include "particles/fx/GlowFx.h"
#include "particles/fx/GoreFx.h"
#include "particles/fx/MeleeFx.h"
#include "particles/fx/ProjectileFx.h"
#include "particles/fx/SorceryFx.h"
#include "particles/fx/SpellFx.h"

namespace {
BaseParticle g_base;
Hit g_hit;
}  // namespace

ParticleCatalog::Table ParticleCatalog::Registered() {
  Table particle;
  // Must come before the registrations, which it would otherwise wipe out. Ids that no group
  // claims keep this entry, so the table has no nulls.
  particle.fill(&g_base);
  particle[HIT] = &g_hit;
  fx::RegisterMelee(particle);
  fx::RegisterGore(particle);
  fx::RegisterProjectiles(particle);
  fx::RegisterGlows(particle);
  fx::RegisterDebris(particle);
  fx::RegisterSpells(particle);
  fx::RegisterAuras(particle);
  fx::RegisterFarms(particle);
  fx::RegisterSorcery(particle);
  fx::RegisterFirearms(particle);
  fx::RegisterBreath(particle);
  return particle;
}

// Replaces the whole table, so a behaviour swapped in by a test is lost.
void ParticleCatalog::Init() { State().particle = Registered(); }

BaseParticle& ParticleCatalog::Get(int type) { return Get(State().particle, type); }

BaseParticle& ParticleCatalog::Base() { return g_base; }
