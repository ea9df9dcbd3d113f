#include "world/WorldProgram.h"

// Each manager's accessor: its member of the current part.

TextProgram& Text::Program() { return Current<WorldProgram>::Get().text; }
