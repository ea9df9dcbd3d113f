#include "platform/Backend.h"
#include "platform/Log.h"

void PlatformLayer::Install(Backend* backend) {
  current_ = backend;
  // Rumble requests belong to the backend that was installed when they were
  // made; a new backend starts with every motor off.
  GamePad::ResetVibration();
}

void PlatformLayer::ShowMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon) {
  PlatformLog(title + ": " + text);
  if (current_ && current_->window) current_->window->ShowMessageBox(title, text, icon);
}
