// Drives the real program on an X server (Xvfb), as a person would see it: finds its
// top-level window by title, takes a picture of it and asks it to close.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <chrono>
#include <optional>

class TX11Session {
 public:
  TX11Session();  // connects to $DISPLAY
  ~TX11Session();
  bool Connected() const { return FDisplay != nullptr; }

  // The first top-level window whose title starts with `prefix`, waiting up to `timeout`.
  std::optional<unsigned long> WaitForWindow(const QString& prefix,
                                             std::chrono::milliseconds timeout);
  QString Title(unsigned long window);
  QImage Grab(unsigned long window);
  // The largest of the icons the program gave its window (_NET_WM_ICON); null when none.
  QImage Icon(unsigned long window);
  // Sends the window manager's close request, as the title bar's close button does.
  void RequestClose(unsigned long window);

  // Keyboard and mouse through the XTEST extension, as a person would use them.
  void Focus(unsigned long window);
  void TypeText(const QString& text);  // letters, digits and / . - _
  void PressKey(const char* keysym, bool ctrl = false);
  void Click(unsigned long window, int x, int y);  // window coordinates
  QSize Size(unsigned long window);

 private:
  struct _XDisplay* FDisplay = nullptr;
};
