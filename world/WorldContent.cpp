#include "world/WorldContent.h"

// Each manager's accessor: its member of the current part.

// menu/
LogoRenderContent& LogoRender::Content() { return Current<WorldContent>::Get().logo; }
