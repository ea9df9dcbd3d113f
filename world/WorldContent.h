#pragma once
// The world floor's part of the loaded content (base/StateKinds.h).
#include "base/StateKinds.h"
#include "menu/LogoRender.h"
#include "services/ServicesContent.h"

struct WorldContent {
  using Below = ServicesContent;

  // the title logo
  LogoRenderContent logo;
};
