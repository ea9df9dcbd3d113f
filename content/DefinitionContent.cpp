#include "content/DefinitionContent.h"

// Each manager's accessor: its member of the current part.
CharDefMgrState& CharDefMgr::State() { return Current<DefinitionContent>::Get().charDefs; }
SkillTreeState& SkillTree::State() { return Current<DefinitionContent>::Get().skillTree; }
ConsumablesState& Consumables::State() { return Current<DefinitionContent>::Get().consumables; }
