/*
 * Unloads content by resetting the skill tree, then the character definitions, before BaseFloor.
 */
#include "content/ContentUnload.h"

#include "base/BootUnload.h"
#include "content/CharDefMgr.h"
#include "content/SkillTree.h"

namespace BootUnload {

void ContentFloor() {
  SkillTree::Reset();
  CharDefMgr::Reset();
  BaseFloor();
}

}  // namespace BootUnload
