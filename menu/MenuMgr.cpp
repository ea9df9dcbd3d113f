#include "menu/MenuMgr.h"

#include "menu/Bestiary.h"
#include "menu/CharListLevel.h"
#include "menu/CreateLevels.h"
#include "menu/CreatePickers.h"
#include "menu/OptionsLevels.h"
#include "menu/TitleLevels.h"

MenuMgr::MenuMgr(Player* owner) : p(owner) { Init(); }

MenuMgr::~MenuMgr() = default;

void MenuMgr::Init() {
  size_t n = 0;
  auto add = [&](std::unique_ptr<MenuLevel> level) {
    menuLevel[n] = level.get();
    owned[n++] = std::move(level);
  };
  add(std::make_unique<PressStart>());
  add(std::make_unique<Main>());
  add(std::make_unique<QuitYouSure>());
  menuLevel[n++] = &createCharacter;
  add(std::make_unique<SelectClass>());
  add(std::make_unique<SelectSkin>());
  add(std::make_unique<SelectHair>());
  add(std::make_unique<SelectHairColor>());
  add(std::make_unique<SelectEyeColor>());
  add(std::make_unique<SelectSkinClass>());
  add(std::make_unique<SelectName>());
  add(std::make_unique<VentureForth>());
  add(std::make_unique<CancelCreate>());
  add(std::make_unique<SelectBeard>());
  add(std::make_unique<SelectBeardColor>());
  add(std::make_unique<CharListLevel>());
  add(std::make_unique<NameCharacter>());
  add(std::make_unique<Pause>());
  add(std::make_unique<EndGameYouSure>());
  add(std::make_unique<Options>());
  add(std::make_unique<VideoOptions>());
  add(std::make_unique<AcceptVideo>());
  add(std::make_unique<TolvDemoChars>());
  add(std::make_unique<MenuNotes>());
  add(std::make_unique<Bestiary>());
  add(std::make_unique<BestiaryBeast>());
  add(std::make_unique<DeleteCharYouSure>());
  add(std::make_unique<ReallyDeleteCharYouSure>());
  add(std::make_unique<AudioOptions>());
  add(std::make_unique<SelectSupplies>());
  add(std::make_unique<LanguageOptions>());
  add(std::make_unique<ChangeLanguage>());
  add(std::make_unique<GameOptions>());
  add(std::make_unique<SelectChallenge>());
  add(std::make_unique<ControlsOptions>());
  add(std::make_unique<KeyMapping>());
  add(std::make_unique<RemapKey>());
  add(std::make_unique<KeyControls>());
  add(std::make_unique<AcceptSameKeyYouSure>());
  add(std::make_unique<ResetKeysYouSure>());
}

// The transitions, updating and drawing come with the menu framework.
void MenuMgr::DoLevelTrans(int) {}
void MenuMgr::DoSpecialTrans(int) {}
void MenuMgr::Update(float) {}
void MenuMgr::Draw(float, const Rectangle&) {}
void MenuMgr::DrawVersionInfo() {}
void MenuMgr::PrepareCreateCharacter(GraphicsDevice*) {}
void MenuMgr::ResetAllToLevel0(bool) {}
