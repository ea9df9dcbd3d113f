/*
 * Draws one player's HUD view with its fades, the boss bars and the storage signs, and runs a
 * queue of message boxes of which only the front one is updated and shown. Draw opens and closes
 * its own alpha batches, since the player's HUD and the death words are drawn between them. With a
 * single player it calls DrawPostHUD inside its last batch; in co-op the caller does so after both
 * views. The fades are plain curves over a clock, kept apart from the drawing.
 */
#include "hud/HUD.h"

#include <algorithm>
#include <cmath>

#include "base/DebugMgr.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "base/SpriteTools.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/MonsterDef.h"
#include "hud/InterfaceRender.h"
#include "hud/WordWrap.h"
#include "map/BossCard.h"
#include "map/TriggerMgr.h"
#include "particles/ParticleManager.h"
#include "platform/graphics/SpriteBatch.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "services/ScrollManager.h"
#include "services/StorageJobMgr.h"

namespace {

// A black plate over the player's view.
void DrawBlack(float alpha) {
  SpriteBatch* b = SpriteTools::State().sprite;
  // The negated test turns away a NaN alpha as well as zero and below.
  if (!b || !b->InBegin() || !InterfaceRender::State().interfaceTex || !(alpha > 0)) return;
  const Rectangle screen(0, 0, static_cast<int>(ScrollManager::State().screenSize.X),
                         static_cast<int>(ScrollManager::State().screenSize.Y));
  b->Draw(InterfaceRender::State().interfaceTex, screen, &InterfaceRender::WHITE_CELL,
          Color(0.0f, 0.0f, 0.0f, std::min(alpha, 1.0f)));
}

// Runs `draw` inside an alpha batch of its own, or in the caller's batch
// when one is already open.
template <class F>
void InOwnBatch(F&& draw) {
  SpriteBatch* b = SpriteTools::State().sprite;
  if (!b) return;
  // An open batch keeps its blend mode and stays open, so the caller's later draws go on in it.
  if (b->InBegin()) {
    draw();
    return;
  }
  SpriteTools::BeginAlpha();
  draw();
  SpriteTools::End();
}

}  // namespace

// --- modal boxes ------------------------------------------------------------

void HUD::AddModalDialog(int owner, const TextBuilder& title, const TextBuilder& text) {
  std::vector<ModalDialog>& queue = State().modalDialog;
  ModalDialog box(owner, title, text);
  // The new box is built first because the match needs its wrapped lines. The owner takes no part,
  // so the same message for another player is dropped too.
  for (const ModalDialog& queued : queue)
    if (queued.SameMessage(title, box.infos)) return;
  queue.push_back(std::move(box));
}

bool HUD::IsDialogActive(int player) {
  const std::vector<ModalDialog>& queue = State().modalDialog;
  if (queue.empty()) return false;
  const int owner = queue.front().owner;
  // Only the front box counts: one for player 1 waiting behind one for player 0 does not make
  // player 1's dialog active yet.
  return owner == -1 || owner == player;
}

void HUD::UpdateModalDialog() {
  std::vector<ModalDialog>& queue = State().modalDialog;
  if (queue.empty()) return;
  ModalDialog& front = queue.front();
  front.Update(FrameClock::State().realTime);
  // Erasing ends the life of the `front` reference, so it must not be used below. The next box
  // gets its first update on the next call.
  if (!front.active) queue.erase(queue.begin());
  // An emptied queue gives its storage back.
  if (queue.empty()) std::vector<ModalDialog>().swap(queue);
}

void HUD::DrawModalDialog() {
  std::vector<ModalDialog>& queue = State().modalDialog;
  if (!queue.empty()) queue.front().Draw();
}

// --- the HUD pass -----------------------------------------------------------

float HUD::GetRespawnFade(float frame) {
  // Read with a falling clock: black from 7 down to 5 clears (6 gives 0.5), closes again from 5 to
  // 3, holds until 2.5 and clears by 0.
  if (frame > 5) return std::min(1.0f, (frame - 5) / 2);
  if (frame >= 3) return (5 - frame) / 2;
  if (frame >= 2.5f) return 1;
  return std::max(0.0f, frame / 2.5f);
}

float HUD::GetFastTravelFade(float frame) {
  // A triangle with its peak at 2: 1.25 and 2.75 both give 0.25. A NaN clock gives 0.
  if (!(frame > 1 && frame < 3)) return 0;
  return frame >= 2 ? 3 - frame : frame - 1;
}

float HUD::GetSavingAlpha(float frame, float alpha) {
  // The fraction makes a triangle wave of period 1: 0 at whole clocks, half of alpha at 0.25 and
  // the full alpha at 0.5.
  const float f = frame - std::floor(frame);
  return 2 * std::min(f, 1 - f) * alpha;
}

void HUD::Draw(Player* player) {
  if (!player || !SpriteTools::State().sprite) return;
  if (GameState::State().flashingEndFrame > 0) return;
  // The level-up and rune bursts sit under the fades.
  bool drewPlayer = false;
  // With hudMode off the pass returns before the usual player->Draw below, so a rune burst has to
  // be drawn here; with it on, the burst waits for that call. drewPlayer keeps the player from
  // being drawn twice.
  if (player->levelupFrame > 0 || (player->runeGetFrame > 0 && !DebugMgr::State().hudMode)) {
    player->Draw();
    drewPlayer = true;
  }
  player->debug.Draw(*player);

  SpriteTools::BeginAlpha();
  DrawBlack(GetFastTravelFade(player->fastTravelFrame));
  // While the respawn clock runs, the rest of the HUD, DrawPostHUD included, is left out. The
  // death words take 12 minus this clock: they are gone by 8.5 on theirs, which is 3.5 here, just
  // before the screen is fully black at 3.
  if (player->respawnFrame > 0) {
    DrawBlack(GetRespawnFade(player->respawnFrame));
    SpriteTools::End();
    HUD::DrawDeathWords(12 - player->respawnFrame);
    return;
  }
  if (!DebugMgr::State().hudMode) {
    SpriteTools::End();
    return;
  }
  if (DebugMgr::State().monsterInfoMode) {
    const auto& pool = CharMgr::State().character;
    for (int i = 0; i < CharMgr::MAX_CHARS; ++i) {
      Character& c = pool[i];
      if (c.exists && (c.aggrod || c.playerIdx >= 0) && c.update.hpAlpha > 0) c.draw.DrawHP();
    }
  }
  SpriteTools::End();

  if (!drewPlayer) player->Draw();

  SpriteTools::BeginAlpha();
  // The poison, drunkenness and magic-balance gauges at the HUD's size.
  if (const Character* pc = CharMgr::GetPlayerCharacter(player))
    pc->buffs.DrawPlayer(*player, 1 + 0.1f * static_cast<float>(ConfigMgr::State().hudSize));
  if (DebugMgr::State().particleStats) {
    for (int i = 0; i < 6; ++i) {
      const ParticleList& pool = ParticleManager::State().particleList[static_cast<size_t>(i)];
      const int count = pool.totalParticles;
      // The size is cast to int before 1 is taken off, so that an empty pool gives -1 and not a
      // huge unsigned number. A pool of 1000 turns red from 999.
      const bool full = count >= static_cast<int>(pool.particle.size()) - 1;
      Text::DrawScore(count, Vector2(100, 120 + 35.0f * i), full ? Color(1.0f, 0.0f, 0.0f, 1.0f) : Color::White(),
                      0.5f, Text::ALIGN_LEFT);
    }
  }
  // With a co-op player the frame loop draws this once after both views.
  if (!PlayerMgr::HasCoopPlayer()) DrawPostHUD();
  SpriteTools::End();
}

// The state screens go first, so the boss bars lie over the victory banner; during the death and
// story screens DrawBossHUD returns by itself.
void HUD::DrawPostHUD() {
  HUD::DrawStateScreens();
  DrawBossHUD();
  if (DebugMgr::State().showFPS)
    DebugMgr::DrawFPS(ScrollManager::State().screenSize.X, [](std::string_view text, Vector2 at) {
      // Static so that its storage is reused from frame to frame; it must be cleared before each
      // text.
      static TextBuilder line;
      line.clear();
      // Going through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9 becomes
      // 0x00E9, not 0xFFE9.
      for (char ch : text) line.push_back(static_cast<char16_t>(static_cast<unsigned char>(ch)));
      Text::DrawText(line, at, Color::White(), 1, Text::ALIGN_LEFT);
    });
}

void HUD::DrawBossHUD() {
  if (!DebugMgr::State().hudMode || GameState::State().wordsFrame > 0 || GameState::State().uberDeadFrame > 0 ||
      !BossCard::State().confirmedOkay || BossCard::IsActive() || !CharMgr::State().character)
    return;
  int arena = -1;
  // The main character's arena wins; the co-op player's is asked for only when the main one stands
  // in none.
  if (const Character* main = PlayerMgr::GetMainCharacter()) arena = TriggerMgr::GetArenaIdx(main);
  if (arena < 0 && PlayerMgr::HasCoopPlayer())
    arena = TriggerMgr::GetArenaIdx(CharMgr::GetPlayerCharacter(PlayerMgr::GetCoopPlayer()));
  if (arena < 0) return;

  const float totalW = ScrollManager::State().totalScreenSize.X, totalH = ScrollManager::State().totalScreenSize.Y;
  constexpr float kWidth = 800, kHeight = 14;
  int drawn = 0;
  for (int b = 0; b < TriggerMgr::GetArenaBossCount(arena); ++b) {
    const int idx = TriggerMgr::GetArenaBossIdx(arena, b);
    if (idx < 0 || idx >= CharMgr::MAX_CHARS) continue;
    Character& c = CharMgr::State().character[idx];
    if (!c.exists) continue;
    const MonsterDef* def = c.GetDef();
    const int ai = def ? def->ai : MonsterDef::AI_NONE;
    if (ai == MonsterDef::AI_RUIN_GHOST) continue;
    // A knight or axe gets a bar only while no other has been drawn, so a group of them shares the
    // first one's bar.
    if (drawn > 0 && (ai == MonsterDef::AI_RUIN_KNIGHT || ai == MonsterDef::AI_RUIN_AXE)) continue;
    // This changes the world from a draw pass: each boss that gets a bar is aggroed here, and the
    // returns and skips above hold that back too.
    if (!c.aggrod) c.Aggro(false);

    const float x = (totalW - kWidth) / 2;
    // Bars stack upwards by 30 px: on a 1080 px high screen the first is at 910 and the second at
    // 880.
    const float top = totalH - 170 - 30.0f * drawn;
    const float maxHP = c.stats.GetMaxHP();
    float fill = 0, ghost = 0;
    // The bar stays empty until c.boss is set, and the maxHP test guards the division. 300 of 1200
    // HP fills 200 of the 800 px.
    if (c.boss && maxHP > 0) {
      fill = std::clamp(c.hp / maxHP, 0.0f, 1.0f) * kWidth;
      ghost = std::clamp(c.update.gHP / maxHP, 0.0f, 1.0f) * kWidth;
    }
    // This call ends the open batch and begins a new alpha one, in which the arrows below are
    // drawn.
    InterfaceRender::DrawStatusBar(Vector2(x, top), Vector2(kWidth, kHeight), fill, ghost, 0.9f, 0.2f, 0.2f, 1, 1,
                                   true);
    InterfaceRender::DrawArrow(Vector2(x - 10, top + 5), InterfaceRender::ARROW_LEFT, 0.5f, 1.5f);
    InterfaceRender::DrawArrow(Vector2(x + kWidth + 10, top + 5), InterfaceRender::ARROW_RIGHT, 0.5f, 1.5f);
    if (PlayerMgr::IsVeskCharacter(c)) {
      InterfaceRender::DrawArrow(Vector2(x + 0.75f * kWidth, top + 26), InterfaceRender::ARROW_UP, 1);
      InterfaceRender::DrawArrow(Vector2(x + 0.75f * kWidth, top - 12), InterfaceRender::ARROW_DOWN, 1);
    }
    ++drawn;
  }
}

// --- saving and storage -----------------------------------------------------

void HUD::DrawSaving(float frame, Vector2 loc, float alpha) {
  InOwnBatch([&] { InterfaceRender::DrawIcon(InterfaceRender::ICON_CREED, loc, 1, GetSavingAlpha(frame, alpha)); });
}

void HUD::DrawStorage(float frame, Vector2 loc) {
  const Texture2D* tex = InterfaceRender::State().interfaceTex;
  if (!tex) return;
  const StorageJobMgrState& storage = StorageJobMgr::State();
  int job = storage.topJob;
  // The job at the head of the queue decides the look; topJob stands in when the queue or its head
  // is empty.
  if (!storage.storageJob.empty() && storage.storageJob.front()) job = storage.storageJob.front()->job;
  const bool reading = job == StorageJob::JOB_READ_CHAR_SAVE || job == StorageJob::JOB_READ_CONFIG ||
                       job == StorageJob::JOB_READ_HIRE_MENU;
  const Color col = reading ? Color(1.0f, 1.0f, 0.0f, 0.35f) : Color(1.0f, 1.0f, 1.0f, 0.35f);
  const Rectangle& cell = InterfaceRender::STORAGE_CELL;
  InOwnBatch([&] {
    // A read turns the wheel backwards, in yellow; other jobs turn it forwards, in white.
    SpriteTools::State().sprite->Draw(tex, loc, &cell, col, reading ? -frame : frame,
                                      Vector2(cell.Width / 2.0f, cell.Height / 2.0f), 0.7f, SpriteEffects_None, 0);
  });
}
