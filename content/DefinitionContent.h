#pragma once
// The content floor's part of the loaded content: the definitions (base/StateKinds.h).
#include "base/BaseContent.h"
#include "base/StateKinds.h"
#include "content/CharDefMgr.h"
#include "content/LootCodes.h"
#include "content/SkillTree.h"

struct DefinitionContent {
  using Below = BaseContent;

  CharDefMgrState charDefs;
  SkillTreeState skillTree;
  ConsumablesState consumables;
};
