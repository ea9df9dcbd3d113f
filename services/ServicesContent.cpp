#include "services/ServicesContent.h"

// Each manager's accessor: its member of the current part.
TexturesState& Textures::State() { return Current<ServicesContent>::Get().textures; }
