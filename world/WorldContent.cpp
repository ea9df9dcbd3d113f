/*
 * Binds the static accessors of catalogues, managers and draws to the loaded content of the world
 * floor. A call goes through WorldPart to the current WorldContent and comes back with a reference
 * to one member, so callers read and write the shared value itself. World::Reset rebuilds only the
 * World value, which is why what is reached here outlasts a new game.
 */
#include "world/WorldContent.h"

// Each manager's accessor: its member of the current part.
namespace {
// Looked up on every call: a reference kept in a static would still point at the first part after
// another is made current.
WorldContent& WorldPart() { return Current<WorldContent>::Get(); }
}  // namespace

LogoRenderContent& LogoRender::Content() { return WorldPart().logo; }
SkinCatalogState& SkinCatalog::State() { return WorldPart().skins; }
HairCatalogState& HairCatalog::State() { return WorldPart().hair; }
BeardCatalogState& BeardCatalog::State() { return WorldPart().beards; }
EyeCatalogState& EyeCatalog::State() { return WorldPart().eyes; }
ClassCatalogState& ClassCatalog::State() { return WorldPart().classes; }
SuppliesCatalogState& SuppliesCatalog::State() { return WorldPart().supplies; }
// Credits::State() is in World and goes back to its defaults on a reset; this half stays loaded.
CreditsContent& Credits::Content() { return WorldPart().credits; }
BottomRightMessageState& BottomRightMessage::State() { return WorldPart().bottomRightMessage; }

ParticleCatalogState& ParticleCatalog::State() { return WorldPart().particles; }
ParticleManagerContent& ParticleManager::Content() { return WorldPart().particleManager; }

SmashMgrContent& SmashMgr::Content() { return WorldPart().smash; }
LayerTintCatalogState& LayerTintCatalog::State() { return WorldPart().layerTint; }
MapMgrContent& MapMgr::Content() { return WorldPart().map; }
GlowMgrContent& GlowMgr::Content() { return WorldPart().glow; }
BossCardContent& BossCard::Content() { return WorldPart().bossCard; }

InterfaceRenderState& InterfaceRender::State() { return WorldPart().interfaceRender; }
// State() here means loaded content, while Text::Program() belongs to WorldProgram.
TextState& Text::State() { return WorldPart().text; }
ReleaseNotesState& ReleaseNotes::State() { return WorldPart().releaseNotes; }

CreedsState& Creeds::State() { return WorldPart().creeds; }
LevelMgrState& LevelMgr::State() { return WorldPart().levels; }
PlayerStatsContent& PlayerStats::Content() { return WorldPart().playerStats; }
CharOverlayIndexState& CharOverlayIndex::State() { return WorldPart().charOverlays; }

RuneMessageState& RuneMessage::State() { return WorldPart().runeMessage; }

InvPickerContent& InvPicker::Content() { return WorldPart().invPicker; }
BottleMessageMgrContent& BottleMessageMgr::Content() { return WorldPart().bottles; }
CharEffectsContent& CharEffects::Content() { return WorldPart().charEffects; }
// One manager with three lifetimes: State() in World, Program() in WorldProgram and this content.
VeskStatueMgrContent& VeskStatueMgr::Content() { return WorldPart().statues; }
CharSequenceMgrContent& CharSequenceMgr::Content() { return WorldPart().replays; }
CharDrawContent& CharDraw::Content() { return WorldPart().charDraw; }
CharDrawCosmeticsContent& CharDrawCosmetics::Content() { return WorldPart().charCosmetics; }
MapDrawContent& MapDraw::Content() { return WorldPart().mapDraw; }
fx::KitContent& fx::Content() { return WorldPart().fxKit; }
IvrenholdDrawContent& IvrenholdDraw::Content() { return WorldPart().shrineDraw; }
