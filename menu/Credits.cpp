#include "menu/Credits.h"

#include <algorithm>
#include <cmath>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameConsole.h"
#include "base/GameState.h"
#include "base/Loaded.h"
#include "base/Saturate.h"
#include "base/SpriteTools.h"
#include "character/CharCols.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LootCatalog.h"
#include "content/LootCodes.h"
#include "content/LootDef.h"
#include "hud/Text.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "menu/CreditsText.h"
#include "menu/LogoRender.h"
#include "menu/MenuMgr.h"
#include "platform/graphics/GraphicsDevice.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/CharSaveList.h"
#include "player/IvrenholdMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ScrollManager.h"

void Credits::InitData() {
  if (!Content().creditLine.empty()) return;
  Content().creditLine.reserve(TOTAL_LINES);
  for (const char* text : kCreditsText) {
    CreditLine line;
    line.name = text;
    if (!line.name.empty() && (line.name[0] == '+' || line.name[0] == '-')) {
      line.type = line.name[0] == '+' ? CreditLine::TYPE_HEADING : CreditLine::TYPE_ROLE;
      line.name.erase(0, 1);
    }
    Content().creditLine.push_back(std::move(line));
  }
}

void Credits::Init() {
  CreditsState& s = State();
  s.frame = 0;
  InitData();
  GameState::Program().gameState = GameState::GAME_STATE_CREDITS;
  s.maxScroll = -1;
  s.outFrame = 0;
  s.running = true;
  Player* p = PlayerMgr::GetMainPlayer();
  if (!p) {
    GameConsole::WriteLine("The credits start without a main player: no new playthrough is begun.");
    return;
  }
  NewPlaythrough(*p, CharMgr::GetPlayerCharacter(p));
}

void Credits::NewPlaythrough(Player& p, Character* c) {
  const Vector2 start(RESPAWN_X, RESPAWN_Y);
  p.respawnLoc = p.ivrenholdRespawnLoc = Vector2(start.X, CharCols::GetGround(start));
  p.playthroughNumber = Saturate::AddAmount(p.playthroughNumber, 1, GameState::MAX_PLAYTHROUGHS);

  // The story starts over; the challenges stay with the character.
  p.flags.assign(1, Player::EMPTY_FLAG);
  p.challenge.WriteFlags(p.flags);

  // Runes are found again in every playthrough.
  for (InvLoot& l : p.playerInv.inventory) {
    if (l.Empty() || l.category != LootCatalog::CATEGORY_RING) continue;
    const LootDef* d = l.GetDef();
    if (d && d->type == Rings::TYPE_RUNE) l.Clear();
  }
  p.playerInv.UpdateOwnRunes();
  p.SetFlag("chose_creed");
  p.playerInv.RemoveKeys();
  p.playerInv.RefreshEquipped();

  p.ResetIvrenholds();
  IvrenholdMgr& shrines = MapMgr::Shrines();
  if (MapMgr::Content().map) shrines.InitFromMap(*MapMgr::Content().map);
  shrines.InitToPlayer(p);

  if (c)
    p.WriteCharSave(*c);
  else
    GameConsole::WriteLine("The credits start without the main character: the new playthrough is not saved.");
}

float Credits::Scroll() {
  const CreditsState& s = State();
  if (s.maxScroll >= 0) return s.maxScroll;
  return s.frame > ROLL_DELAY ? SCROLL_SPEED * (s.frame - ROLL_DELAY) : 0;
}

void Credits::Update() {
  CreditsState& s = State();
  if (!s.running) Init();
  const float ft = FrameClock::State().frameTime;
  s.frame += ft;
  // The last line stops once it stands above the middle of the screen.
  const float lastLine = LINE_HEIGHT * static_cast<float>(std::max<size_t>(Content().creditLine.size(), 1) - 1);
  if (s.maxScroll < 0 && Scroll() > lastLine) s.maxScroll = Scroll();
  if (s.maxScroll >= 0 || DebugMgr::State().quickCreditsMode) s.outFrame += ft;
  if (s.outFrame > FADE_END) BackToTitle();
}

void Credits::BackToTitle() {
  State().running = false;
  Player* p = PlayerMgr::GetMainPlayer();
  if (p) {
    if (Character* c = CharMgr::GetPlayerCharacter(p)) {
      c->loc = p->respawnLoc;
      c->traj = Vector2();
      c->StandAt(p->respawnLoc.Y);
    }
  }
  GameState::Program().gameState = GameState::GAME_STATE_MENU_INTRO;
  GameState::State().uberDeadFrame = 0;
  GameState::State().upsideDown = false;
  GameState::State().vanquishedFrame = 0;
  LogoRender::Restart();
  if (!p) return;
  if (Loaded::State().charSaveList) Loaded::State().charSaveList->Init(*p);
  MenuMgr& m = p->menuMgr;
  m.curLev = m.transLevel = MenuMgr::LEVEL_PRESSSTART;
  m.transMode = MenuMgr::TRANS_ALL_IN;
  m.transFrame = 0;
}

float Credits::LineAlpha(float y, float height) {
  if (y < EDGE || y > height - EDGE) return 0;
  float a = std::min({1.0f, (y - EDGE) / EDGE, (height - EDGE - y) / EDGE});
  const float outFrame = State().outFrame;
  if (outFrame > FADE_START) a *= std::max(0.0f, (FADE_END - outFrame) / (FADE_END - FADE_START));
  return a;
}

float Credits::WhiteAlpha() {
  const CreditsState& s = State();
  float a = std::max(0.0f, 1 - s.frame);
  if (s.outFrame > FADE_START) a = std::max(a, std::min(1.0f, (s.outFrame - FADE_START) / (FADE_END - FADE_START)));
  return a;
}

void Credits::Draw(GraphicsDevice* device) {
  CreditsContent& text = Content();
  if (device) device->Clear(Color::Black());
  SpriteBatch* sprite = SpriteTools::State().sprite;
  if (!sprite) return;
  const Vector2 screen = ScrollManager::State().screenSize;
  const float s = Scroll();
  SpriteTools::BeginAdditive();
  for (size_t i = 0; i < text.creditLine.size(); ++i) {
    const CreditLine& line = text.creditLine[i];
    if (line.name.empty()) continue;
    const float y = LINE_HEIGHT * static_cast<float>(i) - s + screen.Y / 2;
    const float a = LineAlpha(y, screen.Y);
    if (a <= 0) continue;
    const Vector3 tint = line.type == CreditLine::TYPE_HEADING ? Vector3(0.7f, 0.7f, 0.7f)
                         : line.type == CreditLine::TYPE_ROLE  ? Vector3(1, 1, 0.7f)
                                                               : Vector3(1, 1, 1);
    Text::DrawText(line.name, Vector2(screen.X / 2, y), Color(tint.X, tint.Y, tint.Z, a), TEXT_SIZE,
                   Text::ALIGN_CENTER);
  }
  SpriteTools::End();
  const float white = WhiteAlpha();
  if (white > 0 && Loaded::State().nullTex) {
    SpriteTools::BeginAlpha();
    sprite->Draw(Loaded::State().nullTex, Rectangle(0, 0, static_cast<int>(screen.X), static_cast<int>(screen.Y)),
                 Color(Color::White(), white));
    SpriteTools::End();
  }
}
