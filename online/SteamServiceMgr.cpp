#include "online/SteamServiceMgr.h"

// Offline: no service to start, pump or close yet.
void SteamServiceMgr::Init() {}
void SteamServiceMgr::Update() {}
void SteamServiceMgr::Shutdown() {}
