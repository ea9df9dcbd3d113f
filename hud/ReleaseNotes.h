#pragma once
// The release notes shown by the notes page; the first line is the version
// line of the title screen.
#include <string>
#include <vector>

#include "hud/Text.h"

struct ReleaseNotesState {
  std::vector<TextBuilder> notes;
  bool inited = false;
  bool operator==(const ReleaseNotesState&) const = default;
};

class ReleaseNotes {
 public:
  static constexpr const char* PATH = "hud/notes/release.txt";
  // Characters per wrapped line.
  static constexpr int WRAP_WIDTH = 50;

  // The notes read.
  static ReleaseNotesState& State();

  // Reads the notes line by line (an empty line stays an empty line, any
  // other is wrapped). A missing or unreadable file is logged and leaves a
  // single empty line, so `notes` is never empty once `inited` is set.
  static void Read(const std::string& path = PATH);
  // The notes of a text (used by Read; exposed for tests).
  static std::vector<TextBuilder> Parse(std::string_view text);
};
