#include "shell/Program.h"

// Each manager's accessor: its member of the current part. The sandbox's
// (tools/sandbox) is defined with the sandbox.
Game1State& Game1::State() { return Current<Program>::Get().game; }
LoaderState& Loader::State() { return Current<Program>::Get().loader; }
