/*
 * Looks up the current RenderContent on each call and returns one member by reference, so a caller
 * follows whichever content part is current.
 */
#include "render/RenderContent.h"

// Each manager's accessor: its member of the current part.
GameRenderContent& GameRender::Content() { return Current<RenderContent>::Get().render; }
BloomContent& BloomComponent::Content() { return Current<RenderContent>::Get().bloom; }
MapBloodContent& MapBlood::Content() { return Current<RenderContent>::Get().blood; }
RefractContent& RefractDraw::Content() { return Current<RenderContent>::Get().refract; }
WaterContent& Water::Content() { return Current<RenderContent>::Get().water; }
