// Windows that open within the screen: at a large scale factor or with large fonts a
// window laid out for a 1000-pixel screen would reach past its edges, and buttons past
// the edge cannot be clicked.
#pragma once

#include <QRect>
#include <QSize>

class QDialog;
class QWidget;

// The screen area windows may use (without panels), on the owner's screen or the primary.
QRect AvailableScreenArea(const QWidget* owner);

// The largest client size whose window, frame included, fits the area.
QSize RoomForClient(const QRect& area);

// Keeps a window's frame inside the area: shrinks it to the room (lowering its minimum
// size when that is larger) and moves it in. Its position is otherwise kept.
void KeepWindowOnScreen(QWidget& window, const QRect& area);

// A dialog whose controls are laid out on `page`: it takes the page's size (at least
// `least`, with the footer) when the screen has room for it; otherwise the page scrolls
// inside the room there is, so every control can still be reached. The `footer`, when
// given, stays under the page, whole and on screen however small the room: the buttons
// that close the dialog belong there. The dialog keeps that size.
void ScrollWhenTooSmall(QDialog& dialog, QWidget* page, QSize least, const QWidget* owner,
                        QWidget* footer = nullptr);
