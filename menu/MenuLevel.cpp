#include "menu/MenuLevel.h"

#include <utility>

MenuItem::MenuItem(int idx_, std::string text) : idx(idx_) { str.push_back(std::move(text)); }

MenuItem::MenuItem(int idx_, const std::vector<std::string>& options) : idx(idx_), str(options) {}

// The level update and drawing come with the menu framework.
void MenuLevel::SelectedUpdate(Player*, float) {}
void MenuLevel::Update(Player*, int, float) {}
void MenuLevel::Draw(Player*, float, const Rectangle&) {}
float MenuLevel::GetMenuX(const Player*) const { return 0; }
void MenuLevel::DrawTitle(Player*, float, const Rectangle&, float) {}
