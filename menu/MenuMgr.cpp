#include "menu/MenuMgr.h"

// The menu levels are not built yet.
void MenuMgr::ResetAllToLevel0() {}
