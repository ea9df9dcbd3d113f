/*
 * Turns the chosen handicaps into story-flag strings and back. The numbers in a flag are
 * positions: the first in the category array, the second in that category's label table, so
 * reordering either one changes what existing flags mean. The label tables also set the valid
 * range, because ReadFlags accepts an option only below GetOptionCount, the table's length.
 */
#include "player/PlayerChallenges.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "content/LocStrings.h"

namespace {
// Categories hold spans onto these tables, not copies. Static storage keeps the spans valid after
// each derived kind is sliced into a plain ChallengeCategory in the array.
constexpr int HARDCORE_LABELS[] = {LocStrings::STR_CHG_HARDCORE_MODE};
constexpr int LOADOUT_LABELS[] = {LocStrings::STR_CHG_MAGIC_ONLY, LocStrings::STR_CHG_IRON_POT_ONLY,
                                  LocStrings::STR_CHG_OAR_ONLY};
constexpr int ARMOR_LABELS[] = {LocStrings::STR_CHG_NO_ARMOR};
constexpr int SHIELD_LABELS[] = {LocStrings::STR_CHG_NO_BLOCKING};
constexpr int HEALING_LABELS[] = {LocStrings::STR_CHG_NO_HEALING};

// The whole of `s` as a decimal int (an optional '-' and digits only).
bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // Both tests are needed: "2x" yields 2 without an error but stops before the x, so only the end
  // check rejects it.
  return ec == std::errc() && p == end;
}

// Splits `s` at '_' into at most `max` parts (the last part stops at the
// next '_' too); returns how many were found.
int SplitParts(std::string_view s, std::string_view* parts, int max) {
  int n = 0;
  while (n < max) {
    const size_t cut = s.find('_');
    // "ch@n_1_2" gives "ch@n", "1" and "2". A trailing '_' gives an empty last part, which still
    // counts and is left for ParseInt to refuse.
    parts[n++] = s.substr(0, cut);
    if (cut == std::string_view::npos) break;
    s.remove_prefix(cut + 1);
  }
  return n;
}
}  // namespace

ChallengeCatHardcoreMode::ChallengeCatHardcoreMode() { itemStr = HARDCORE_LABELS; }
ChallengeCatLoadout::ChallengeCatLoadout() { itemStr = LOADOUT_LABELS; }
ChallengeCatArmor::ChallengeCatArmor() { itemStr = ARMOR_LABELS; }
ChallengeCatShield::ChallengeCatShield() { itemStr = SHIELD_LABELS; }
ChallengeCatHealing::ChallengeCatHealing() { itemStr = HEALING_LABELS; }

void PlayerChallenges::WriteFlags(std::vector<std::string>& flags) const {
  for (int c = 0; c < TOTAL_CATEGORIES; c++) {
    const int option = category[static_cast<size_t>(c)].activeChallenge;
    if (option < 0) continue;
    std::string flag = std::string(CHALLENGE_STR) + std::to_string(c) + "_" + std::to_string(option);
    if (std::find(flags.begin(), flags.end(), flag) == flags.end()) flags.push_back(std::move(flag));
  }
}

void PlayerChallenges::ReadFlags(const std::vector<std::string>& flags) {
  Reset();
  for (const std::string& flag : flags) {
    if (!flag.starts_with(CHALLENGE_STR)) continue;
    // "ch@n_<category>_<option>": the prefix is the first part.
    std::string_view parts[3];
    if (SplitParts(flag, parts, 3) < 3) continue;
    int c = 0, option = 0;
    if (!ParseInt(parts[1], c) || !ParseInt(parts[2], option)) continue;
    if (c < 0 || c >= TOTAL_CATEGORIES) continue;
    ChallengeCategory& cat = category[static_cast<size_t>(c)];
    if (option < 0 || option >= cat.GetOptionCount()) continue;
    // When two flags name the same category, the later one in the list wins.
    cat.activeChallenge = option;
  }
}

bool PlayerChallenges::CanCoop() const {
  return std::all_of(category.begin(), category.end(),
                     [](const ChallengeCategory& c) { return c.activeChallenge == -1; });
}

void PlayerChallenges::Reset() {
  for (ChallengeCategory& c : category) c.activeChallenge = -1;
}
