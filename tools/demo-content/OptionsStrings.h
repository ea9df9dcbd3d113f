#pragma once
// The texts of the options pages and the key-mapping table: English and the
// demo's translations (language -> id -> text).
#include <map>
#include <string>

namespace demo {

const std::map<int, std::string>& OptionsEnglishTexts();
// Language 1..5 (French, Italian, German, Spanish, Portuguese); empty for
// the others.
const std::map<int, std::string>& OptionsTranslations(int language);

}  // namespace demo
