/*
 * Finds the usable area of the owner's screen and subtracts a guessed window frame to get the room
 * left for a client area. That room is used in two ways: to shrink and move an existing window
 * into the area, or to size a dialog whose page sits in a scroll area, with the footer outside it.
 */
#include "screenfit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// What a window manager adds around a client area (title bar, borders) when the frame
// is not known yet: a generous guess, so the frame never ends past the edge.
constexpr int FRAME_W = 16;
constexpr int FRAME_H = 48;
}  // namespace

QRect AvailableScreenArea(const QWidget* owner) {
  const QScreen* screen =
      owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  // With no screen at all, a 1024x768 area is assumed.
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize RoomForClient(const QRect& area) {
  // The 200x150 floor keeps some client area even on a tiny screen, where the frame may then reach
  // past the edge. Example: a 1920x1040 area gives 1904x992.
  return {std::max(200, area.width() - FRAME_W), std::max(150, area.height() - FRAME_H)};
}

void KeepWindowOnScreen(QWidget& window, const QRect& area) {
  const QSize room = RoomForClient(area);
  const QSize minimum = window.minimumSize();
  if (minimum.width() > room.width() || minimum.height() > room.height())
    window.setMinimumSize(minimum.boundedTo(room));
  // boundedTo only shrinks the window, never enlarges it.
  window.resize(window.size().boundedTo(room));
  // The frame's top-left corner, with the guessed frame around the client area.
  const int x = std::clamp(window.x(), area.left(),
                           std::max(area.left(), area.right() + 1 - window.width() - FRAME_W));
  const int y = std::clamp(window.y(), area.top(),
                           std::max(area.top(), area.bottom() + 1 - window.height() - FRAME_H));
  window.move(x, y);
}

void ScrollWhenTooSmall(QDialog& dialog, QWidget* page, QSize least, const QWidget* owner,
                        QWidget* footer) {
  auto* scroll = new QScrollArea(&dialog);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(page);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(scroll, 1);
  // The footer's height is read before the footer joins the layout, and it is added to the page's
  // height.
  const int footerH = footer ? footer->sizeHint().height() : 0;
  if (footer) layout->addWidget(footer);
  QSize client = page->sizeHint().expandedTo(page->minimumSizeHint()).expandedTo(page->minimumSize());
  client = QSize(std::max(client.width(), footer ? footer->sizeHint().width() : 0),
                 client.height() + footerH)
               .expandedTo(least);
  const QSize room = RoomForClient(AvailableScreenArea(owner));
  // When everything fits, the dialog takes the exact size, with no scroll bars.
  if (client.width() <= room.width() && client.height() <= room.height()) {
    dialog.setFixedSize(client);
    return;
  }
  // A scroll bar may appear on either side, so its thickness is added to both before capping.
  // Example: client 800x1200, room 1904x900 and bar 16 give 816x900.
  const int bar = dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  dialog.setFixedSize(std::min(client.width() + bar, room.width()),
                      std::min(client.height() + bar, room.height()));
}
