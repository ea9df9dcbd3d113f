#include "online/GameServicesMgr.h"

// No world values or events are registered yet.
void GameServicesMgr::Init() {}
void GameServicesMgr::Update() {}
