/*
 * Loads the release notes into shared state as display lines. Read fetches the bytes, Parse splits
 * and wraps them, and the finished list then replaces the old one in a single move.
 */
#include "hud/ReleaseNotes.h"

#include <cstdint>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "hud/WordWrap.h"

std::vector<TextBuilder> ReleaseNotes::Parse(std::string_view text) {
  std::vector<TextBuilder> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Set before end is clamped, so a last line without a newline still ends the loop. A final
    // newline adds no empty line: "a\n\nb\n" gives a, an empty line and b.
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      out.emplace_back();
    } else {
      for (TextBuilder& l : WordWrap::Wrap(Text::FromUtf8(line), WRAP_WIDTH)) out.push_back(std::move(l));
    }
    start = next;
  }
  return out;
}

void ReleaseNotes::Read(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::vector<TextBuilder> lines;
  if (FileMgr::ReadFile(path, bytes)) {
    lines = Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } else {
    GameConsole::WriteLine("Release notes: cannot read " + path);
  }
  // The version line and the notes page expect one line at least.
  if (lines.empty()) lines.emplace_back();
  ReleaseNotesState& s = State();
  s.notes = std::move(lines);
  // Set after a failed read too, so it means Read has run, not that the file was found.
  s.inited = true;
}
