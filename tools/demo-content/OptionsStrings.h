#pragma once
// The texts of the options pages and the key-mapping table: English and the
// demo's translations (language -> id -> text).
#include <map>
#include <string>

namespace demo {

const std::map<int, std::string>& OptionsEnglishTexts();
// Language 1..6 (French, Italian, German, Spanish, Portuguese, Japanese);
// empty for English.
const std::map<int, std::string>& OptionsTranslations(int language);

}  // namespace demo
