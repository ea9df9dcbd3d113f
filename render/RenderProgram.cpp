/*
 * Hands each pass a reference into whatever RenderProgram is current at the call, so targets made
 * by CreateTarg belong to that program part.
 */
#include "render/RenderProgram.h"

// Each manager's accessor: its member of the current part.
GameRenderProgram& GameRender::Program() { return Current<RenderProgram>::Get().render; }
BloomProgram& BloomComponent::Program() { return Current<RenderProgram>::Get().bloom; }
MapBloodProgram& MapBlood::Program() { return Current<RenderProgram>::Get().blood; }
RefractProgram& RefractDraw::Program() { return Current<RenderProgram>::Get().refract; }
WaterProgram& Water::Program() { return Current<RenderProgram>::Get().water; }
