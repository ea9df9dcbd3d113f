/*
 * Runs two timed events through a small state machine, plus a queue of on-screen messages, all
 * held in one shared state object. OpenWindow only resets an event's clock; Update then moves the
 * clock, changes the event's state on minute boundaries and switches map sequences through
 * RunSequence. State changes post their text with AddWorldMessage, and Draw shows the front of
 * that queue. Update must have found the first pit's place before FarFrom can judge its distance.
 */
#include "online/WorldEventsMgr.h"

#include <cmath>

#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "map/Map.h"
#include "map/MapMgr.h"
#include "online/WorldValuesMgr.h"
#include "player/Player.h"
#include "services/ScrollManager.h"

void WorldEventsMgr::OpenWindow(const std::string& name) {
  auto& events = State().events;
  auto it = events.find(name);
  // Only the clock is reset, not the state: reopening an event that is already active prolongs it
  // without a second announcement. Unknown names are ignored.
  if (it != events.end()) it->second.activeTime = 0;
}

void WorldEventsMgr::AddWorldMessage(const std::string& text) {
  WorldMessage m;
  m.lines = WordWrap::Wrap(Text::FromUtf8(text), WRAP_WIDTH);
  State().worldMessage.push_back(std::move(m));
}

bool WorldEventsMgr::FarFrom(Vector2 loc, const Player& p) {
  const Vector2 view = ScrollManager::State().scroll;
  const bool far =
      std::fabs(view.X - loc.X) >= WorldValuesMgr::FAR_AWAY || std::fabs(view.Y - loc.Y) >= WorldValuesMgr::FAR_AWAY;
  return far && p.camMgr.latestArenaIdx < 0;
}

bool WorldEventsMgr::RunSequence(int idx) {
  auto& sequences = State().eventSequence;
  if (idx < 0 || idx >= static_cast<int>(sequences.size()) || !MapMgr::Content().map) return false;
  Map& map = *MapMgr::Content().map;
  EventSequence& e = sequences[static_cast<size_t>(idx)];
  bool any = false;
  for (const std::string& name : e.names) {
    for (size_t k = 0; k < map.sequenceMgr.sequences.size(); ++k) {
      Sequence& s = map.sequenceMgr.sequences[k];
      if (s.name != name) continue;
      // Keeps the first match only. For entry 0 a set index also stops the place lookup in Update,
      // so that lookup has to come first.
      if (e.sequenceIdx < 0) e.sequenceIdx = static_cast<int>(k);
      if (e.undo)
        s.SetToOff(map);
      else
        s.SetToOn(map);
      any = true;
    }
  }
  return any;
}

void WorldEventsMgr::Update(float realTime, Player& p) {
  auto& st = State();
  auto& worldMessage = st.worldMessage;
  auto& eventSequence = st.eventSequence;
  if (!worldMessage.empty()) {
    // Only the front message ages, so queued messages are shown one after another, each for its
    // full time.
    worldMessage.front().frame -= realTime;
    if (worldMessage.front().frame <= 0) worldMessage.erase(worldMessage.begin());
  }
  // The pits' place, for the distance checks.
  if (eventSequence[0].sequenceIdx < 0 && MapMgr::Content().map)
    for (size_t k = 0; k < MapMgr::Content().map->sequenceMgr.sequences.size(); ++k)
      if (MapMgr::Content().map->sequenceMgr.sequences[k].name == BODIES_PIT_1) {
        eventSequence[0].sequenceIdx = static_cast<int>(k);
        eventSequence[0].loc = MapMgr::Content().map->sequenceMgr.sequences[k].center;
      }
  for (auto& [name, e] : st.events) {
    const bool hill = name == EVENT_DEATH_HILL;
    if (e.activeTime < e.activeWindow) {
      const float before = e.activeTime;
      e.activeTime += realTime;
      // True only in the frame that passes a whole minute, so a newly opened event starts about 60
      // s after OpenWindow.
      if (std::floor(e.activeTime / 60) > std::floor(before / 60)) {
        if (e.state == WorldEvent::STATE_INACTIVE) {
          e.state = WorldEvent::STATE_AWAITING_RING;
        } else if (e.state == WorldEvent::STATE_ACTIVE) {
          if (e.activeTime >= e.activeWindow) {
            e.state = WorldEvent::STATE_AWAITING_DEACTIVATION;
          } else {
            // Truncates to whole minutes: at 120.01 s of a 3600 s window, 57.99 becomes "57m".
            const int left = static_cast<int>((e.activeWindow - e.activeTime) / 60);
            AddWorldMessage(std::string(hill ? "The mountain persists... (" : "The tree glows... (") +
                            std::to_string(left) + "m)");
          }
        }
      }
    }
    // Runs after the clock step, so a state set above can be acted on in the same frame. The hill
    // stays in its waiting state until the pit is out of view.
    if (e.state == WorldEvent::STATE_AWAITING_RING) {
      if (!hill) {
        st.candleMode = true;
        AddWorldMessage("A tree of souls glows brightly...");
        e.state = WorldEvent::STATE_ACTIVE;
      } else if (FarFrom(eventSequence[0].loc, p)) {
        RunSequence(0);
        RunSequence(1);
        AddWorldMessage("A mountain of the dead rises somewhere...");
        e.state = WorldEvent::STATE_ACTIVE;
      }
    } else if (e.state == WorldEvent::STATE_AWAITING_DEACTIVATION) {
      if (!hill) {
        st.candleMode = false;
        AddWorldMessage("The tree of souls goes dark...");
        e.state = WorldEvent::STATE_INACTIVE;
      } else if (FarFrom(eventSequence[0].loc, p)) {
        RunSequence(2);
        AddWorldMessage("The mountain of dead vanishes...");
        e.state = WorldEvent::STATE_INACTIVE;
      }
    }
  }
}

void WorldEventsMgr::Draw() {
  const auto& worldMessage = State().worldMessage;
  if (worldMessage.empty()) return;
  const Vector2 screen = ScrollManager::State().screenSize;
  const WorldMessage& m = worldMessage.front();
  // Opaque until the last second, then fades with the time left: 0.4 s gives alpha 0.4.
  const float alpha = std::min(1.0f, m.frame);
  for (size_t k = 0; k < m.lines.size(); ++k) {
    std::u16string line = m.lines[k];
    // The last line sits 100 above the bottom and earlier ones stack upward by 32: three lines on
    // a height of 1080 land at 916, 948 and 980.
    const Vector2 at(60, screen.Y - 100 - 32.0f * static_cast<float>(m.lines.size() - 1 - k));
    Text::DrawText(line, at, Color(1.0f, 1.0f, 1.0f, alpha), 0.5f, Text::ALIGN_LEFT);
  }
}
