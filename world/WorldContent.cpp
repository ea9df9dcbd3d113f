#include "world/WorldContent.h"

// Each manager's accessor: its member of the current part.
namespace {
WorldContent& Part() { return Current<WorldContent>::Get(); }
}  // namespace

SkinCatalogState& SkinCatalog::State() { return Part().skins; }
HairCatalogState& HairCatalog::State() { return Part().hair; }
BeardCatalogState& BeardCatalog::State() { return Part().beards; }
EyeCatalogState& EyeCatalog::State() { return Part().eyes; }
ClassCatalogState& ClassCatalog::State() { return Part().classes; }
SuppliesCatalogState& SuppliesCatalog::State() { return Part().supplies; }
CreditsContent& Credits::Content() { return Part().credits; }
BottomRightMessageState& BottomRightMessage::State() { return Part().bottomRightMessage; }

ParticleCatalogState& ParticleCatalog::State() { return Part().particles; }
ParticleManagerContent& ParticleManager::Content() { return Part().particleManager; }

SmashMgrContent& SmashMgr::Content() { return Part().smash; }
LayerTintCatalogState& LayerTintCatalog::State() { return Part().layerTint; }
MapMgrContent& MapMgr::Content() { return Part().map; }
GlowMgrContent& GlowMgr::Content() { return Part().glow; }
BossCardContent& BossCard::Content() { return Part().bossCard; }

InterfaceRenderState& InterfaceRender::State() { return Part().interfaceRender; }
TextState& Text::State() { return Part().text; }
ReleaseNotesState& ReleaseNotes::State() { return Part().releaseNotes; }

CreedsState& Creeds::State() { return Part().creeds; }
LevelMgrState& LevelMgr::State() { return Part().levels; }
PlayerStatsContent& PlayerStats::Content() { return Part().playerStats; }
CharOverlayIndexState& CharOverlayIndex::State() { return Part().charOverlays; }

RuneMessageState& RuneMessage::State() { return Part().runeMessage; }
