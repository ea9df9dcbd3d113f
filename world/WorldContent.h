#pragma once
// The world floor's part of the loaded content (base/StateKinds.h).
#include "base/StateKinds.h"
#include "character/CharDraw.h"
#include "character/CharOverlayIndex.h"
#include "character/draw/CharDrawCosmetics.h"
#include "character/draw/CharEffects.h"
#include "hud/InterfaceRender.h"
#include "hud/ReleaseNotes.h"
#include "hud/Text.h"
#include "map/BossCard.h"
#include "map/GlowMgr.h"
#include "map/MapDraw.h"
#include "map/MapMgr.h"
#include "map/SmashMgr.h"
#include "map/VeskStatueMgr.h"
#include "map/layertint/LayerTintCatalog.h"
#include "menu/AppearanceCatalog.h"
#include "menu/ClassCatalog.h"
#include "menu/Credits.h"
#include "menu/LogoRender.h"
#include "menu/MenuKeys.h"
#include "online/BottleMessageMgr.h"
#include "online/CharSequenceMgr.h"
#include "online/RuneMessage.h"
#include "particles/ParticleCatalog.h"
#include "particles/ParticleManager.h"
#include "particles/fx/FxKit.h"
#include "player/Creeds.h"
#include "player/InvPicker.h"
#include "player/IvrenholdDraw.h"
#include "player/LevelMgr.h"
#include "player/PlayerStats.h"
#include "services/ServicesContent.h"

struct WorldContent {
  using Below = ServicesContent;

  // menu/ (the title logo first)
  LogoRenderContent logo;
  SkinCatalogState skins;
  HairCatalogState hair;
  BeardCatalogState beards;
  EyeCatalogState eyes;
  ClassCatalogState classes;
  SuppliesCatalogState supplies;
  CreditsContent credits;
  BottomRightMessageState bottomRightMessage;
  // particles/
  ParticleCatalogState particles;
  ParticleManagerContent particleManager;
  // map/
  SmashMgrContent smash;
  LayerTintCatalogState layerTint;
  MapMgrContent map;
  GlowMgrContent glow;
  BossCardContent bossCard;
  // hud/
  InterfaceRenderState interfaceRender;
  TextState text;
  ReleaseNotesState releaseNotes;
  // player/ and character/
  CreedsState creeds;
  LevelMgrState levels;
  PlayerStatsContent playerStats;
  CharOverlayIndexState charOverlays;
  // online/
  RuneMessageState runeMessage;
  // player/ (the item descriptions as wrapped) and online/ (the bottles'
  // sheet)
  InvPickerContent invPicker;
  BottleMessageMgrContent bottles;
  // The draws' effects and textures: the characters' shaders, the statue's
  // shimmer, the ghosts' fade; and what the draws look up once in the sheets.
  CharEffectsContent charEffects;
  VeskStatueMgrContent statues;
  CharSequenceMgrContent replays;
  CharDrawContent charDraw;
  CharDrawCosmeticsContent charCosmetics;
  MapDrawContent mapDraw;
  fx::KitContent fxKit;
  IvrenholdDrawContent shrineDraw;
};
