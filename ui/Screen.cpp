/*
 * Both handlers pop whichever screen is on top, and do nothing without a screen manager.
 */
#include "ui/Screen.h"

#include "ui/ScreenManager.h"

namespace TQUserInterface {

void Screen::OnBackPressed() {
  if (auto* m = ScreenManager::Instance()) m->PopScreen();
}

void Screen::OnBlackClicked() {
  if (auto* m = ScreenManager::Instance()) m->PopScreen();
}

}  // namespace TQUserInterface
