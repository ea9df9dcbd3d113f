// The UI string table, the glyph widths, the dialog tree of the demo NPC and
// the release notes.
//
// The texts are our own placeholders. English is written for the strings a
// player meets first (menus, prompts, the save warning, language names); the
// others read their name in words ("NO_WEAPONS" -> "No weapons"). The six
// other languages carry the English text behind a language mark such as
// "[fr] " wherever no translation is written here, so an untranslated line is
// easy to spot on screen.
#include <array>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "content/DialogMgr.h"
#include "content/GlyphData.h"
#include "content/LocStrings.h"
#include "tools/demo-content/DemoContent.h"
#include "tools/demo-content/DemoInternal.h"
#include "tools/demo-content/JapaneseGlyphs.h"
#include "tools/demo-content/OptionsStrings.h"
#include "tools/formats/DialogWriter.h"
#include "tools/formats/GlyphWriter.h"
#include "tools/formats/StringsWriter.h"

namespace demo {
namespace {

// Turns id names and hand-written texts into the release notes, the string table, the glyph widths
// and the dialogs. A name's position in this list is its string id, and the table builder walks
// the ids in that order, looking for English text in several maps before it makes one from the
// name itself. That English then fills the other six languages wherever they have no translation.
// Dialogs go a separate way: they carry their own text in all seven languages and are tied
// together by node names and a flag name, not by string ids. BuildStrings runs the builders and
// hands their results to the output.
constexpr const char* kStringNames[] = {
#include "tools/demo-content/StringIds.inc"
};
// This compares counts, so a missing or extra name stops the build. Two names in swapped places
// still pass, and each would then be filed under the other's id, so a new name must go in at the
// same position as its LocStrings constant.
static_assert(std::size(kStringNames) == LocStrings::TOTAL_LOC_STRINGS,
              "StringIds.inc must list every string id of LocStrings");

// English texts written out (id -> text).
const std::map<int, std::string>& EnglishTexts() {
  // clang-format off
  static const std::map<int, std::string> texts = {
      {LocStrings::STR_SELECT, "Select"},
      {LocStrings::STR_UNEQUIP, "Unequip"},
      {LocStrings::STR_INFO, "Info"},
      {LocStrings::STR_CLOSE, "Close"},
      {LocStrings::STR_DESCRIPTION, "Description"},
      {LocStrings::STR_EQUIP, "Equip"},
      {LocStrings::STR_BUY, "Buy"},
      {LocStrings::STR_CONFIRM, "Confirm"},
      {LocStrings::STR_CANCEL, "Cancel"},
      {LocStrings::STR_TRANSMUTE, "Transmute"},
      {LocStrings::STR_TRAVEL, "Travel"},
      {LocStrings::STR_UPGRADE, "Upgrade"},
      {LocStrings::STR_ARMOR, "Armor"},
      {LocStrings::STR_DELETE, "Delete"},
      {LocStrings::STR_SELL, "Sell"},
      {LocStrings::STR_INVENTORY, "Inventory"},
      {LocStrings::STR_BESTIARY, "Bestiary"},
      {LocStrings::STR_MENU, "Menu"},
      {LocStrings::STR_1H, "1H"},
      {LocStrings::STR_2H, "2H"},
      {LocStrings::STR_LEVEL, "Level"},
      {LocStrings::STR_VITALITY, "Vitality"},
      {LocStrings::STR_STRENGTH, "Strength"},
      {LocStrings::STR_STAMINA, "Stamina"},
      {LocStrings::STR_DEXTERITY, "Dexterity"},
      {LocStrings::STR_MAGIC, "Magic"},
      {LocStrings::STR_WISDOM, "Wisdom"},
      {LocStrings::STR_POISE, "Poise"},
      {LocStrings::STR_ATTACK, "Attack"},
      {LocStrings::STR_MAX_HP, "Max HP"},
      {LocStrings::STR_MAX_MP, "Max MP"},
      {LocStrings::STR_MAX_SP, "Max SP"},
      {LocStrings::STR_LV, "Lv"},
      {LocStrings::STR_EMPTY_SLOT, "Empty slot"},
      {LocStrings::STR_CHARACTER_ROSTER, "Characters"},
      {LocStrings::STR_YES, "Yes"},
      {LocStrings::STR_NO, "No"},
      {LocStrings::STR_TAKE_THE_OATH, "Take the oath of [c]?"},
      {LocStrings::STR_IVRENHOLDS_WILL_ADD, "The Ivrenholds of [x] will add this to your supplies at every rest."},
      {LocStrings::STR_JOINING_A_CREED, "You will serve this creed, and its shrines will welcome you."},
      {LocStrings::STR_YOU_WILL_DENOUNCE, "You will denounce [c], and its shrines will turn from you."},
      {LocStrings::STR_YOU_WILL_ABANDON, "You will abandon [c]."},
      {LocStrings::STR_CLAIM_IVRENHOLD, "Claim the shrine"},
      // Shown only at an altar, so it names the altar.
      {LocStrings::STR_DESECRATE_IVRENHOLD, "Desecrate the shrine's altar"},
      {LocStrings::STR_NAME, "Name"},
      {LocStrings::STR_HAIR, "Hair"},
      {LocStrings::STR_HAIR_COLOR, "Hair color"},
      {LocStrings::STR_EYE_COLOR, "Eye color"},
      {LocStrings::STR_ORIGIN, "Origin"},
      {LocStrings::STR_VENTURE_FORTH, "Venture forth"},
      {LocStrings::STR_WHAT_IS_YOUR_NAME, "What is your name?"},
      {LocStrings::STR_ACCEPT, "Accept"},
      {LocStrings::STR_BACK, "Back"},
      {LocStrings::STR_ACCEPT_CHANGES, "Accept changes"},
      {LocStrings::STR_AUDIO, "Audio"},
      {LocStrings::STR_SFX, "Sound"},
      {LocStrings::STR_BGM, "Music"},
      {LocStrings::STR_NOTES, "Notes"},
      {LocStrings::STR_OPTIONS, "Options"},
      {LocStrings::STR_VIDEO, "Video"},
      {LocStrings::STR_VIDEO_SETTINGS, "Video settings"},
      {LocStrings::STR_FULLSCREEN, "Fullscreen"},
      {LocStrings::STR_OFF, "Off"},
      {LocStrings::STR_ON, "On"},
      {LocStrings::STR_QUIT, "Quit"},
      {LocStrings::STR_STATS_WILL_BE_SAVED, "Your progress will be saved."},
      {LocStrings::STR_NEW_GAME, "New game"},
      {LocStrings::STR_CONTINUE, "Continue"},
      {LocStrings::STR_EXIT, "Exit"},
      {LocStrings::STR_AUDIO_SETTINGS, "Audio settings"},
      {LocStrings::STR_END_GAME, "End game"},
      {LocStrings::STR_GAME, "Game"},
      {LocStrings::STR_APPLY, "Apply"},
      {LocStrings::STR_REALLY_DELETE, "Really delete this character?"},
      {LocStrings::STR_OK, "OK"},
      {LocStrings::STR_COST, "Cost"},
      {LocStrings::STR_OPEN_CHEST, "Open chest"},
      {LocStrings::STR_PULL_LEVER, "Pull lever"},
      {LocStrings::STR_READ_MESSAGE, "Read message"},
      {LocStrings::STR_OPEN_DOOR, "Open door"},
      {LocStrings::STR_KICK_LADDER, "Kick ladder"},
      {LocStrings::STR_LIGHT_CANDLE, "Light candle"},
      {LocStrings::STR_PICK_UP, "Pick up"},
      {LocStrings::STR_TALK, "Talk"},
      {LocStrings::STR_DONE, "Done"},
      {LocStrings::STR_USE, "Use"},
      {LocStrings::STR_DROP, "Drop"},
      {LocStrings::STR_PRESS_A, "Press [a]"},
      {LocStrings::STR_LANGUAGE, "Language"},
      {LocStrings::STR_ENGLISH, "English"},
      {LocStrings::STR_FRENCH, "French"},
      {LocStrings::STR_ITALIAN, "Italian"},
      {LocStrings::STR_GERMAN, "German"},
      {LocStrings::STR_SPANISH, "Spanish"},
      {LocStrings::STR_PORTUGUESE, "Portuguese"},
      {LocStrings::STR_JAPANESE, "Japanese"},
      {LocStrings::STR_FINISH, "Finish"},
      {LocStrings::STR_SAVE_WARN_1, "This game saves your progress automatically."},
      {LocStrings::STR_SAVE_WARN_2, "Please do not switch off while the saving icon is shown."},
      {LocStrings::STR_SAVE_WARN_PC, "Do not close the game while the saving icon is shown."},
      {LocStrings::STR_CONTROLS, "Controls"},
      {LocStrings::STR_TUT_ROLL, "Press [rt] to roll."},
      {LocStrings::STR_TUT_BLOCK, "Hold [lt] to block."},
      {LocStrings::STR_TUT_PARRY, "Attack while blocking to parry."},
      {LocStrings::STR_TUT_LOADOUT, "Press [y] to switch loadouts."},
      {LocStrings::STR_TUT_SWITCH_ITEM, "Press [dl] to choose an item."},
      {LocStrings::STR_TUT_USE_ITEM, "Press [x] to use the chosen item."},
      {LocStrings::STR_TUT_VIEW_INV, "Press [s] to look at what you carry."},
      {LocStrings::STR_TUT_DROP_DOWN, "Hold [ld] and press [a] to drop down."},
      {LocStrings::STR_VIBRATION_ON, "Vibration on"},
      {LocStrings::STR_VIBRATION_OFF, "Vibration off"},
      {LocStrings::STR_BORDERLESS, "Borderless"},
      {LocStrings::STR_LOCKED, "Locked."},
      {LocStrings::STR_USED_KEY, "Used the [key]."},
      {LocStrings::STR_DROP_ITEM, "Drop item"},
      {LocStrings::STR_HUD_SIZE, "HUD size"},
      {LocStrings::STR_HUD_VIS, "HUD"},
      {LocStrings::STR_HUD_VIS_FULL, "Full"},
      {LocStrings::STR_HUD_VIS_MINIMAL, "Minimal"},
      {LocStrings::STR_HUD_VIS_OFF, "Off"},
      {LocStrings::STR_CTRL_MOVE, "Move"},
      {LocStrings::STR_CTRL_ATTACK, "Attack"},
      {LocStrings::STR_CTRL_STRONG_ATTACK, "Strong attack"},
      {LocStrings::STR_CTRL_JUMP, "Jump"},
      {LocStrings::STR_CTRL_ROLL, "Roll"},
      {LocStrings::STR_CTRL_USE, "Use"},
      {LocStrings::STR_CTRL_INVENTORY, "Inventory"},
      {LocStrings::STR_VESK, "Vesk"},
      {LocStrings::STR_WEIGHT, "Weight"},
      {LocStrings::STR_DURABILITY, "Durability"},
      // The start screen, main menu, pause menu, quitting, ending play and the bestiary (the rest of their
      // texts are above).
      {LocStrings::STR_MSG_ROSTERFULL, "No free slot"},
      {LocStrings::STR_MSG_ROSTERFULL_MSG, "All ten save slots hold a character. Delete one from Continue to start a new game."},
      // The save-slot list and its delete confirmations.
      {LocStrings::STR_LEVEL_2, "Level"},
      {LocStrings::STR_DELETE_CHARACTER, "Delete character?"},
      {LocStrings::STR_WHAT_IS_LOST, "This character and all of its progress will be lost."},
      {LocStrings::STR_FOREVER_VANQUISH, "The character will be gone forever. This cannot be undone."},
      {LocStrings::STR_ERR_STORE_CORRUPT, "Unreadable save"},
      // Character creation's pickers: beards, classes, hair styles and
      // colours, eye colours, body types, skins, challenges, supplies.
      {337, "Clean shaven"}, {338, "Beard"}, {339, "Goatee"}, {340, "Moustache"}, {341, "Epic beard"},
      {342, "True goatee"}, {343, "Full beard"}, {344, "Soul patch"}, {345, "Whiskers"}, {346, "Fancy goatee"},
      {347, "Hipster"}, {348, "Paladin"}, {349, "Cleric"}, {350, "Thief"}, {351, "Mage"}, {352, "Knight"},
      {353, "Pauper"}, {354, "Chef"}, {355, "Hunter"}, {356, "Bald"}, {357, "Short"}, {358, "Messy"},
      {359, "Dreadlocks"}, {360, "Swept fringe"}, {361, "Bob"}, {362, "Crew cut"}, {363, "Topknot"},
      {364, "Princess"}, {365, "Shaved"}, {366, "Mohawk"}, {367, "Buns"}, {368, "Spiky"}, {369, "Shag"},
      {370, "Wavy"}, {371, "Balding"}, {372, "Two tails"}, {373, "Firestarter"}, {374, "Cropped"},
      {375, "Short fro"}, {376, "Short and round"}, {377, "Blunt bob"}, {378, "Swept back"},
      {379, "Black"}, {380, "Dark brown"}, {381, "Light brown"}, {382, "Blonde"}, {383, "Red"},
      {384, "Dark grey"}, {385, "Light grey"}, {386, "White"}, {387, "Blue"}, {388, "Purple"}, {389, "Green"},
      {390, "Bright red"}, {391, "Auburn"}, {392, "Strawberry blonde"}, {393, "Orchid"}, {394, "Aqua"},
      {395, "Platinum"}, {396, "Pink"}, {397, "Brown"}, {398, "Grey"}, {399, "Blue"}, {400, "Green"},
      {401, "Silver"}, {402, "Black"}, {403, "Red"}, {404, "Clear"}, {405, "Light blue"}, {406, "Yellow"},
      {407, "Male"}, {408, "Female"}, {409, "Kadan"}, {410, "Dor"}, {411, "Tristin"}, {412, "Karhi"},
      {413, "Bir"}, {414, "Askar"}, {415, "Liven"}, {416, "Kulkaa"}, {417, "Coastrock"}, {418, "The Isle"},
      {419, "The Citadel"}, {420, "Jonas Landing"}, {422, "None"}, {423, "Challenges"}, {424, "No armor"},
      {425, "Hardcore"}, {426, "No healing"}, {427, "Magic only"}, {428, "Iron pot only"}, {429, "Oar only"},
      {430, "No blocking"}, {438, "Healing shards"}, {439, "Sellsword statue"}, {440, "Amber idol"},
      {441, "Vesk ring"}, {442, "Crystal sphere"}, {443, "No supplies"}, {459, "Natural"}, {995, "Greenfen"},
      {996, "Ashborn"}, {1037, "Smooth dreads"},
      // Character creation: the creation screen, the name screen and the
      // venture-forth and cancel questions.
      {LocStrings::STR_CLASS, "Class"},
      {LocStrings::STR_CANCEL_CREATION, "Cancel creation"},
      {LocStrings::STR_SEX, "Body"},
      {LocStrings::STR_WHISKERS, "Beard"},
      {LocStrings::STR_WHISKERS_COLOR, "Beard color"},
      {LocStrings::STR_EFFECTS, "Supplies"},
      // The shrine's altar menu.
      {LocStrings::STR_LEVEL_UP_2, "Level up"},
      {LocStrings::STR_TREE_OF_SKILL, "Skill tree"},
      // The endings' poem of the three (a hero of no creed hears it too),
      // its lines split at "/".
      {LocStrings::STR_THREE_POEM_GOOD, "The sea was deep/and the light went with me/down through the cold/to a morning shore"},
      {LocStrings::STR_THREE_POEM_BAD, "No name was mine/and none was asked of me/I took the road/the lost ones walk"},
      // The death message: [n] an amount, [m] the killer's title.
      {LocStrings::STR_ALAS_YOU_SHALL_LOSE, "Alas, the [n] Vesk you left behind is lost for good"},
      {LocStrings::STR_HAS_STOLEN_VESK, "[m] has taken your [n] Vesk"},
      {LocStrings::STR_YOU_HAVE_LOST_VESK, "You have dropped your [n] Vesk"},
      {LocStrings::STR_RETURN_TO_THIS_LOCATION, "Return here to take it back"},
      {LocStrings::STR_A_MYSTERIOUS_CLERIC, "A mysterious cleric took [n] gold to carry you home"},
  };
  // clang-format on
  return texts;
}

// A few real translations (language -> id -> text); everything else in
// languages 1..6 is the marked English text. Japanese is written in kana.
const std::map<int, std::string>& Translations(int language) {
  // clang-format off
  static const std::array<std::map<int, std::string>, TOTAL_LANGUAGES> table = {{
      {},
      {{LocStrings::STR_YES, "Oui"}, {LocStrings::STR_NO, "Non"},
       {LocStrings::STR_NEW_GAME, "Nouvelle partie"}, {LocStrings::STR_CONTINUE, "Continuer"},
       {LocStrings::STR_OPTIONS, "Options"}, {LocStrings::STR_EXIT, "Quitter"},
       {LocStrings::STR_LANGUAGE, "Langue"}, {LocStrings::STR_FRENCH, "Fran\xC3\xA7" "ais"}},
      {{LocStrings::STR_YES, "S\xC3\xAC"}, {LocStrings::STR_NO, "No"},
       {LocStrings::STR_NEW_GAME, "Nuova partita"}, {LocStrings::STR_CONTINUE, "Continua"},
       {LocStrings::STR_OPTIONS, "Opzioni"}, {LocStrings::STR_EXIT, "Esci"},
       {LocStrings::STR_LANGUAGE, "Lingua"}, {LocStrings::STR_ITALIAN, "Italiano"}},
      {{LocStrings::STR_YES, "Ja"}, {LocStrings::STR_NO, "Nein"},
       {LocStrings::STR_NEW_GAME, "Neues Spiel"}, {LocStrings::STR_CONTINUE, "Weiter"},
       {LocStrings::STR_OPTIONS, "Optionen"}, {LocStrings::STR_EXIT, "Beenden"},
       {LocStrings::STR_LANGUAGE, "Sprache"}, {LocStrings::STR_GERMAN, "Deutsch"}},
      {{LocStrings::STR_YES, "S\xC3\xAD"}, {LocStrings::STR_NO, "No"},
       {LocStrings::STR_NEW_GAME, "Nueva partida"}, {LocStrings::STR_CONTINUE, "Continuar"},
       {LocStrings::STR_OPTIONS, "Opciones"}, {LocStrings::STR_EXIT, "Salir"},
       {LocStrings::STR_LANGUAGE, "Idioma"}, {LocStrings::STR_SPANISH, "Espa\xC3\xB1ol"}},
      {{LocStrings::STR_YES, "Sim"}, {LocStrings::STR_NO, "N\xC3\xA3o"},
       {LocStrings::STR_NEW_GAME, "Novo jogo"}, {LocStrings::STR_CONTINUE, "Continuar"},
       {LocStrings::STR_OPTIONS, "Op\xC3\xA7\xC3\xB5" "es"}, {LocStrings::STR_EXIT, "Sair"},
       {LocStrings::STR_LANGUAGE, "Idioma"}, {LocStrings::STR_PORTUGUESE, "Portugu\xC3\xAAs"}},
      {{LocStrings::STR_YES, "\u306F\u3044"}, {LocStrings::STR_NO, "\u3044\u3044\u3048"},
       {LocStrings::STR_NEW_GAME, "\u306F\u3058\u3081\u304B\u3089"},
       {LocStrings::STR_CONTINUE, "\u3064\u3065\u304D\u304B\u3089"},
       {LocStrings::STR_OPTIONS, "\u30AA\u30D7\u30B7\u30E7\u30F3"}, {LocStrings::STR_EXIT, "\u304A\u308F\u308B"},
       {LocStrings::STR_LANGUAGE, "\u3052\u3093\u3054"}, {LocStrings::STR_JAPANESE, "\u306B\u307B\u3093\u3054"}},
  }};
  // clang-format on
  return table[static_cast<size_t>(language)];
}

// Indexed by language number, in the same order as the table in Translations. Entry 0 is empty, so
// the same "mark + text" expression serves English too and leaves it unchanged. The space after
// the bracket belongs to the mark, since the text is appended directly.
constexpr const char* kLanguageMarks[TOTAL_LANGUAGES] = {"", "[fr] ", "[it] ", "[de] ",
                                                         "[es] ", "[pt] ", "[ja] "};

// Works on its own copy, so the caller's string is unchanged. The cast to unsigned char is needed
// because std::tolower is undefined for negative values other than EOF, which a plain char may
// hold for bytes above 127.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "NO_WEAPONS" -> "No weapons"; rune words are the plain word, the way the
// rune-message dictionary wants them.
std::string TextFromName(std::string name) {
  // Tested before the general rules, because rune words must come out without the capital first
  // letter that those rules add.
  static const std::string kRune = "RUNE_WORD_";
  // rfind with position 0 can match at the very start and nowhere else, so this is a prefix test
  // that doesn't search the rest of the name.
  if (name.rfind(kRune, 0) == 0) {
    std::string w = name.substr(kRune.size());
    // The two words that lower case alone would get wrong: "I" stays a capital, and "DONT" needs
    // an apostrophe, which an identifier cannot hold.
    if (w == "I") return "I";
    if (w == "DONT") return "don't";
    return Lower(w);
  }
  // Each prefix is tried once, in this order, against the name as already shortened. "CTRL_MSG_X"
  // would lose both prefixes and become "X", while "MSG_CTRL_X" would lose "MSG_" alone, because
  // "CTRL_" has had its turn by then.
  for (const char* prefix : {"CTRL_", "TRP_", "MSG_", "AREA_", "ERR_"}) {
    const std::string p(prefix);
    // The size test keeps a name that consists of nothing but the prefix, so stripping can never
    // leave an empty text.
    if (name.rfind(p, 0) == 0 && name.size() > p.size()) name = name.substr(p.size());
  }
  std::string text;
  // Everything is lowered first and the first letter raised afterwards, so capitals inside a name
  // don't survive: "MAX_HP" would read "Max hp". Abbreviations therefore need an entry in
  // EnglishTexts, as that one has.
  for (char c : name) text += (c == '_') ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // An empty name would have no first character to raise, so it is returned as an empty text.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// Builds one entry per string id, in rising id order, so an entry's index in the result equals its
// id. Ids without a written text are still given an entry; skipping one would shift all that
// follow.
std::vector<LocPair> MakeStringTable() {
  std::vector<LocPair> table;
  // The final size is known, so the entries, with seven strings in each, are never moved to a
  // larger block while the table grows.
  table.reserve(LocStrings::TOTAL_LOC_STRINGS);
  const auto& english = EnglishTexts();
  for (int id = 0; id < LocStrings::TOTAL_LOC_STRINGS; ++id) {
    LocPair pair;
    // The entry's key is the id name in lower case with its underscores kept: "NO_WEAPONS" gives
    // "no_weapons", while the text shown for it would be "No weapons".
    pair.orig = Lower(kStringNames[id]);
    // The lookups are all made up front and the choice follows below. Each result is compared with
    // end() of the map it came from; StoryTexts can be called again for that because it returns a
    // reference to one static map, not a fresh copy.
    auto it = english.find(id);
    const auto& options = OptionsEnglishTexts();
    const auto opt = options.find(id);
    const auto story = StoryTexts().find(id);
    const auto hire = HireTexts().find(id);
    // The first source that knows the id wins: EnglishTexts, then the options texts, the story
    // texts, the hire texts, and last the text made from the name. An id entered in two of these
    // maps shows the earlier one's text, so editing the later one has no effect.
    const std::string en = it != english.end()           ? it->second
                           : opt != options.end()        ? opt->second
                           : story != StoryTexts().end() ? story->second
                           : hire != HireTexts().end()   ? hire->second
                                                         : TextFromName(kStringNames[id]);
    // Slot 0 is English. It is settled before the loop because the other languages fall back on
    // it.
    pair.locStr[0] = en;
    // Starts at 1, since English has its slot already. A translation is looked up in this file's
    // table first and then in the options table, so this file wins where both hold the id.
    for (int l = 1; l < TOTAL_LANGUAGES; ++l) {
      const auto& tr = Translations(l);
      auto t = tr.find(id);
      const auto& optionsTr = OptionsTranslations(l);
      const auto o = optionsTr.find(id);
      // With "Yes" and language 1 the first table gives "Oui". An id found in neither table takes
      // the mark and the English text, so "Close" would become "[fr] Close". A real translation
      // gets no mark.
      pair.locStr[static_cast<size_t>(l)] = t != tr.end()          ? t->second
                                            : o != optionsTr.end() ? o->second
                                                                   : kLanguageMarks[l] + en;
    }
    // The pair is made anew in each round and not used after this, so its strings can be handed
    // over instead of copied.
    table.push_back(std::move(pair));
  }
  return table;
}

}  // namespace

// Advance widths of the main font, in font pixels, for the characters the
// demo's texts use: the Latin set, accented Latin, the controller buttons and
// the element icons (the text renderer's own width table agrees).
std::vector<Glyph> MakeGlyphs() {
  // Keyed by character code. A later assignment replaces an earlier one, so the broad default
  // comes first and the exact widths follow; moving the default loop down would wipe them out. The
  // map also keeps the codes sorted and free of duplicates, which gives the glyph list its order.
  std::map<int, float> w;
  // Gives all printable ASCII, 32 to 126, a width of 17. Characters that no later table names keep
  // it, among them the space, the brackets and the colon.
  for (int c = 32; c < 127; ++c) w[c] = 17;
  const char* digits = "0123456789";
  // In the order of the digits string, so '0' is 26 wide and '1' is 22. The two must stay in step.
  const float digitW[] = {26, 22, 27, 27, 28, 27, 27, 24, 28, 27};
  for (int i = 0; i < 10; ++i) w[digits[i]] = digitW[i];
  // From A to Z, with the small letters below in the same order: 'I' is 16 and 'M' is 40, 'i' is
  // 12 and 'm' is 39. A value left out would move the width of each letter after it.
  const float capW[] = {34, 33, 33, 31, 30, 27, 39, 37, 16, 28, 34, 30, 40,
                        35, 35, 33, 35, 35, 29, 35, 37, 35, 38, 35, 34, 35};
  const float smallW[] = {26, 25, 24, 26, 24, 15, 25, 28, 12, 12, 25, 14, 39,
                          28, 22, 25, 25, 21, 22, 17, 27, 27, 32, 28, 26, 24};
  // Adding i to 'A' and 'a' relies on the letters having consecutive codes, as they do in ASCII.
  for (int i = 0; i < 26; ++i) {
    w['A' + i] = capW[i];
    w['a' + i] = smallW[i];
  }
  // The ASCII signs here replace the default of 17. The codes from 129 up lie outside the default
  // range, so they would have no glyph at all without these entries.
  const std::pair<int, float> signs[] = {{'#', 28}, {'$', 36}, {'%', 32}, {'&', 34}, {'\'', 7},
                                         {'+', 32}, {',', 10}, {'.', 10}, {'<', 28}, {'>', 28},
                                         {'@', 28}, {129, 32}, {133, 28}, {134, 28}};
  for (auto [c, v] : signs) w[c] = v;
  // Latin-1 letters of the translations.
  const std::pair<int, float> latin[] = {
      {0xA0, 10}, {0xA1, 16}, {0xAB, 32}, {0xAE, 26}, {0xBB, 32}, {0xBF, 24}, {0xC0, 24}, {0xC1, 24},
      {0xC2, 24}, {0xC3, 24}, {0xC4, 24}, {0xC6, 48}, {0xC7, 33}, {0xC8, 27}, {0xC9, 27}, {0xCA, 27},
      {0xCB, 27}, {0xCC, 16}, {0xCD, 16}, {0xCE, 16}, {0xCF, 16}, {0xD1, 35}, {0xD2, 35}, {0xD3, 35},
      {0xD4, 35}, {0xD5, 35}, {0xD6, 35}, {0xD9, 35}, {0xDA, 35}, {0xDB, 35}, {0xDC, 35}, {0xDD, 30},
      {0xDF, 33}, {0xE0, 26}, {0xE1, 26}, {0xE2, 26}, {0xE3, 26}, {0xE4, 26}, {0xE6, 42}, {0xE7, 28},
      {0xE8, 26}, {0xE9, 26}, {0xEA, 26}, {0xEB, 26}, {0xEC, 12}, {0xED, 12}, {0xEE, 12}, {0xEF, 12},
      {0xF1, 28}, {0xF2, 25}, {0xF3, 25}, {0xF4, 25}, {0xF5, 25}, {0xF6, 25}, {0xF9, 27}, {0xFA, 27},
      {0xFB, 27}, {0xFC, 27}, {0xFD, 28}, {0xFF, 28}, {0x152, 48}, {0x153, 42}, {0x178, 30},
      {0x2122, 43}};
  // The keys are Unicode code points, not UTF-8 bytes. The letter stored in "Français" as the two
  // bytes C3 A7 is entered once, as 0xE7 with width 28. A translation that brings in a new letter
  // needs its code point added to the table above.
  for (auto [c, v] : latin) w[c] = v;
  // Controller buttons (566..586, 741..744) and element icons (587..601).
  for (int c = 566; c <= 601; ++c) w[c] = 50;
  // A second run of button codes, apart from the first, with the same width of 50. The bounds are
  // inclusive, so this adds four entries.
  for (int c = 741; c <= 744; ++c) w[c] = 50;
  // Entered although it takes no room: without the line the character would be missing from the
  // list, which is not the same as having a width of 0.
  w[8203] = 0;  // zero-width space
  // The kana of the Japanese texts (their own sheet).
  for (int c : JapaneseCharacters()) w[c] = kJapaneseAdvance;

  // Flattens the map into the list that is written out, in rising order of character code.
  std::vector<Glyph> glyphs;
  for (auto [c, width] : w) {
    Glyph g;
    // Two different numbers: idx is the character code and ID is the glyph's place in this list.
    // The space has code 32 and ID 0; 'A' has code 65 and ID 33. They drift further apart wherever
    // codes are skipped.
    g.idx = c;
    g.width = width;
    // Read before the glyph is added, when the size still equals the index it is about to get.
    g.ID = static_cast<int>(glyphs.size());
    glyphs.push_back(g);
  }
  return glyphs;
}

// One node with the same text in every language (marked in the others).
DialogNode DialogLine(const std::string& name, std::initializer_list<std::string> english) {
  // Stands outside the unnamed namespaces, like DialogOption, so other sources of the builder can
  // link to both. It fills in the name and the texts; options, checks, gifts and jumps are left
  // for the caller to set.
  DialogNode n;
  n.name = name;
  for (int l = 0; l < TOTAL_LANGUAGES; ++l) {
    TextSeries t;
    // The mark goes on each line, not just the first, so a node of two lines shows it twice in
    // French. There is no translation lookup here: dialog text is marked English in all six other
    // languages.
    for (const std::string& line : english) t.lines.push_back(kLanguageMarks[l] + line);
    n.text[static_cast<size_t>(l)] = t;
  }
  return n;
}

// Makes one answer the player can pick. The action is the name of the node that the answer leads
// to, such as "who" or "bye", so it must be spelled exactly as that node's name.
NodeOption DialogOption(const std::string& english, const std::string& action) {
  NodeOption o;
  for (int l = 0; l < TOTAL_LANGUAGES; ++l) o.text[static_cast<size_t>(l)] = kLanguageMarks[l] + english;
  o.action = action;
  // The same target is set for both actions, so an answer made here leads to the same node in
  // either case.
  o.coopAction = action;
  return o;
}

namespace {

// The old man at the shrine: a greeting, two
// questions, a gift of two Vesk pouches the first time, and a farewell.
std::vector<NPCDialog> MakeDialogs() {
  // Nodes are built one by one and copied into the list, so a node must be complete before it is
  // pushed; a change to the local variable afterwards would not reach the dialog.
  NPCDialog d;
  // The same name as the "oldman" entry among the story NPCs in WorldData.cpp. Renaming one means
  // renaming the other.
  d.name = "oldman";

  // The opening node. It offers the way to the gift, and its precheck leads past it once the gift
  // has been given.
  DialogNode start = DialogLine(
      "start", {"Ah, a traveller. Few walk these halls now.", "The soldiers below do not rest, even in death."});
  // The same flag that the "who" node sets. The two spellings must agree, or the old man would
  // greet the hero as a stranger each time and offer the gift again.
  start.precheckFlagStr[0] = "oldman_gift";
  // Index 0 here pairs with index 0 of the flags above: if that flag is set, the talk goes on at
  // "again".
  start.precheckFlagGoto[0] = "again";
  start.option = {DialogOption("Who are you?", "who"), DialogOption("What is this place?", "place"),
                  DialogOption("Farewell.", "bye")};
  d.nodeList.push_back(start);

  DialogNode again = DialogLine("again", {"Back again? Mind the water in the cellar."});
  // "Who are you?" is left out on purpose of the flow: the gift hangs on the "who" node, and no
  // answer from here leads back to it.
  again.option = {DialogOption("What is this place?", "place"), DialogOption("Farewell.", "bye")};
  d.nodeList.push_back(again);

  DialogNode who = DialogLine("who", {"Only a keeper of candles. Take these; you will need them."});
  // One list entry per pouch, so the name appears twice to give two.
  who.giveScript = {"vesk1", "vesk1"};
  // Marks the gift as given. This is what the precheck on "start" looks for at the next visit.
  who.postSetFlagStr = "oldman_gift";
  // After the gift the talk returns to "again" rather than to "start", so the remaining questions
  // can be asked without a second greeting.
  who.postGoto = "again";
  d.nodeList.push_back(who);

  DialogNode place = DialogLine("place", {"The fortress. Its shrine still burns,", "and the arena above still waits."});
  // Also returns to "again", which offers this question once more. The player can go round as
  // often as they like and leaves through "bye".
  place.postGoto = "again";
  d.nodeList.push_back(place);

  // The one node here with neither answers nor a jump, so nothing follows it and the talk ends.
  DialogNode bye = DialogLine("bye", {"Go with light."});
  d.nodeList.push_back(bye);
  // Copies the dialog, so this has to come after the last node is pushed. The helpers that follow
  // are given the same list, with the old man's dialog already in it.
  std::vector<NPCDialog> dialogs{d};
  AddTalkDialogs(dialogs);
  AddHireDialog(dialogs);
  AddShopDialogs(dialogs);
  AddShrineDialogs(dialogs);
  return dialogs;
}

}  // namespace

// Each output is built in memory and written under its own path, and none of the builders uses
// another's result. The string and dialog paths come from DialogMgr, so they follow its constants
// if those change; the notes and glyph paths are spelled out here.
void BuildStrings(Output& out) {
  // The release notes: the first line is the version the title screen shows.
  out.WriteText("hud/notes/release.txt",
                "0.1 demo\n"
                "\n"
                "This world is the demo content: every picture, sound and text in it is made by the "
                "demo-content builder.\n"
                "\n"
                "In the demo world:\n"
                "- soldiers and the other beasts to meet, each listed in the bestiary once met\n"
                "- a shrine, ladders, water, an arena and the people of the land\n"
                "- ten save slots, saved as you play and whenever you end the game from the menu\n"
                "\n"
                "Scroll these notes with the left stick or the mouse wheel.\n");
  out.WriteBytes(DialogMgr::STRINGS_PATH, StringsWriter::ToBytes(MakeStringTable()));
  out.WriteBytes("hud/glyph.zgx", GlyphWriter::ToBytes(MakeGlyphs()));
  out.WriteBytes(DialogMgr::DIALOG_PATH, DialogWriter::ToBytes(MakeDialogs()));
}

}  // namespace demo
