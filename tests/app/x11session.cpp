#include "x11session.h"

#include <QThread>

// Xlib defines names (Bool, Status...) that clash with Qt's: it comes after Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

TX11Session::TX11Session() : FDisplay(XOpenDisplay(nullptr)) {}

TX11Session::~TX11Session() {
  if (FDisplay) XCloseDisplay(FDisplay);
}

QString TX11Session::Title(unsigned long window) {
  Atom utf8 = XInternAtom(FDisplay, "UTF8_STRING", False);
  Atom netName = XInternAtom(FDisplay, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  QString title;
  if (XGetWindowProperty(FDisplay, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    title = QString::fromUtf8(reinterpret_cast<char*>(data), int(count));
    XFree(data);
  }
  return title;
}

std::optional<unsigned long> TX11Session::WaitForWindow(const QString& prefix,
                                                         std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(FDisplay, DefaultRootWindow(FDisplay), &root, &parent, &children, &count)) {
      std::optional<unsigned long> found;
      for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(FDisplay, children[i], &attributes) && attributes.map_state == IsViewable &&
            Title(children[i]).startsWith(prefix))
          found = children[i];
      }
      if (children) XFree(children);
      if (found) return found;
    }
    QThread::msleep(100);
  }
  return std::nullopt;
}

QImage TX11Session::Grab(unsigned long window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(FDisplay, window, &attributes)) return {};
  XImage* image = XGetImage(FDisplay, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                            AllPlanes, ZPixmap);
  if (!image) return {};
  QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      picture.setPixel(x, y, qRgb(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)));
    }
  XDestroyImage(image);
  return picture;
}

void TX11Session::RequestClose(unsigned long window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(FDisplay, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(FDisplay, window, False, NoEventMask, &event);
  XFlush(FDisplay);
}
