#pragma once
// The sheets of the sheet list, drawn procedurally (see Sheets.cpp for the
// list and the single textures, CharacterSheets.cpp for the bodies and what
// the hero wears).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Image.h"
#include "services/XTexture.h"

namespace demo {

struct BuiltSheet {
  std::unique_ptr<XTexture> sheet;
  Image image;
};

// Body sheets of the skins and of every definition, the face, hair and beard
// sheets, and the item sheets: one task per sheet, in list order.
using SheetTask = std::function<BuiltSheet()>;
void AddCharacterSheets(std::vector<SheetTask>& out);
// The sheet of a prop definition (chest, sack, switch: PropLooks.cpp).
BuiltSheet PropSheet(const std::string& def);
// The shrines' creed dressing: cell 2 c the far silhouette of creed c, cell
// 2 c + 1 its altar, idols and candles (DemoShrines.cpp).
BuiltSheet ShrineDressingSheet();

class SheetBuilder;
// The furniture a shrine's hires bring (a stall, an anvil, a lectern, a
// prayer stand, an alchemist's bench, a signpost): cells of the particle
// sprites sheet placed in rows from `top`, larger than its 64 px cells,
// each with its origin at the hire's place (DemoShrines.cpp).
bool IsShrineFurnitureCell(int cell);
void AddShrineFurniture(SheetBuilder& b, int top);

// The bare altar an unclaimed shrine (and a small one) shows until a creed's
// idol stands on it: cell `cell` of the consumables sheet, the shrine's
// altar icon, which the game draws at half size with its origin at the
// altar point, 26 units above the floor (DemoShrines.cpp).
constexpr int kUnclaimedAltarCell = 71;
void AddUnclaimedAltar(SheetBuilder& b, int cell);

// The title logo's 19 pieces, cells 0..18 of the logo sheet (LogoArt.cpp).
void AddLogoSegments(SheetBuilder& b);

// The hair and beard sheet names of the appearance catalogues.
const std::vector<const char*>& HairSheetNames();
const std::vector<const char*>& BeardSheetNames();

}  // namespace demo
