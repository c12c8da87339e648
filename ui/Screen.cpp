/*
 * Both handlers call m_leave and do nothing while it is empty.
 */
#include "ui/Screen.h"

namespace TQUserInterface {

void Screen::OnBackPressed() {
  if (m_leave) m_leave();
}

void Screen::OnBlackClicked() {
  if (m_leave) m_leave();
}

}  // namespace TQUserInterface
