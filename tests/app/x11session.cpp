/*
 * Drives an X server through Xlib and the XTEST extension, on the one display connection opened in
 * the constructor and closed in the destructor. Windows are found by reading each top-level
 * window's _NET_WM_NAME, which Title, WaitForWindow and the tests' own waits all share. Pictures
 * and icons are copied out of the server into QImage, and close requests go as window-manager
 * client messages. Input is faked as real key and button events, each call waiting with XSync and
 * a short sleep so that the program under test can react before the next step.
 */
#include "x11session.h"

#include <QThread>

// Xlib defines names (Bool, Status...) that clash with Qt's: it comes after Qt.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

TX11Session::TX11Session() : FDisplay(XOpenDisplay(nullptr)) {}

TX11Session::~TX11Session() {
  if (FDisplay) XCloseDisplay(FDisplay);
}

QString TX11Session::Title(unsigned long window) {
  // _NET_WM_NAME is asked for as UTF8_STRING, so a window that sets no such property, or sets it
  // with another type, gives an empty title.
  Atom utf8 = XInternAtom(FDisplay, "UTF8_STRING", False);
  Atom netName = XInternAtom(FDisplay, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  QString title;
  // Up to 1024 32-bit units (4096 bytes) are read; a longer title comes back cut, which still
  // serves the prefix match in WaitForWindow.
  if (XGetWindowProperty(FDisplay, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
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
    // Only direct children of the root are searched, in the stacking order XQueryTree returns
    // (bottom to top), and only those that are mapped and viewable count, so a hidden or withdrawn
    // window with a matching title is passed over.
    if (XQueryTree(FDisplay, DefaultRootWindow(FDisplay), &root, &parent, &children, &count)) {
      std::optional<unsigned long> found;
      for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(FDisplay, children[i], &attributes) &&
            attributes.map_state == IsViewable && Title(children[i]).startsWith(prefix))
          found = children[i];
      }
      // The children array is freed before any early return, on every pass of the polling loop.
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
  // The whole window is copied in one XGetImage request, sized from its current attributes.
  XImage* image = XGetImage(FDisplay, window, 0, 0, unsigned(attributes.width),
                            unsigned(attributes.height), AllPlanes, ZPixmap);
  if (!image) return {};
  QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Each pixel value is split as red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so
      // 0x336699 becomes qRgb(0x33, 0x66, 0x99).
      picture.setPixel(x, y, qRgb(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)));
    }
  XDestroyImage(image);
  return picture;
}

QImage TX11Session::Icon(unsigned long window) {
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  // Up to 1 << 20 units are read, enough to hold several icon sizes in one property.
  if (XGetWindowProperty(FDisplay, window, XInternAtom(FDisplay, "_NET_WM_ICON", False), 0, 1 << 20,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
      !data)
    return {};
  // Width, height, then width * height ARGB pixels, for each size in turn; Xlib hands
  // 32-bit items as longs.
  const auto* items = reinterpret_cast<const unsigned long*>(data);
  QImage largest;
  for (unsigned long i = 0; i + 2 <= count;) {
    const unsigned long w = items[i], h = items[i + 1];
    // A size with a zero side, or with more pixels than are left, ends the walk. With 16 x 16 then
    // 32 x 32, count is 2 + 256 + 2 + 1024 = 1284: the second header sits at index 258, and 1024
    // <= 1284 - 258 - 2 holds.
    if (w == 0 || h == 0 || w * h > count - i - 2) break;
    // Only a strictly wider icon replaces the one kept, so of two sizes with the same width the
    // first wins.
    if (int(w) > largest.width()) {
      largest = QImage(int(w), int(h), QImage::Format_ARGB32);
      for (unsigned long p = 0; p < w * h; ++p)
        largest.setPixel(int(p % w), int(p / w), QRgb(items[i + 2 + p] & 0xffffffffu));
    }
    i += 2 + w * h;
  }
  XFree(data);
  return largest;
}

void TX11Session::RequestClose(unsigned long window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  // The same WM_PROTOCOLS / WM_DELETE_WINDOW message a window manager sends, so the program takes
  // its normal close path.
  event.xclient.message_type = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(FDisplay, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(FDisplay, window, False, NoEventMask, &event);
  // XSendEvent expects no reply, so XFlush is what gets the request to the server now.
  XFlush(FDisplay);
}

void TX11Session::Focus(unsigned long window) {
  XRaiseWindow(FDisplay, window);
  // XSync makes the raise and focus take effect before the sleep gives the program time to see its
  // focus change.
  XSetInputFocus(FDisplay, window, RevertToParent, CurrentTime);
  XSync(FDisplay, False);
  QThread::msleep(200);
}

namespace {
void Key(Display* display, KeyCode code, bool down) {
  XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
}
}  // namespace

void TX11Session::PressKey(const char* keysym, bool ctrl) {
  const KeySym sym = XStringToKeysym(keysym);
  const KeyCode code = XKeysymToKeycode(FDisplay, sym);
  // Symbols on the shifted level of their key (capitals, "_") need Shift held.
  const bool shift = XkbKeycodeToKeysym(FDisplay, code, 0, 0) != sym;
  const KeyCode shiftCode = XKeysymToKeycode(FDisplay, XK_Shift_L);
  const KeyCode ctrlCode = XKeysymToKeycode(FDisplay, XK_Control_L);
  // Modifiers go down before the key and come up after it, in reverse order.
  if (ctrl) Key(FDisplay, ctrlCode, true);
  if (shift) Key(FDisplay, shiftCode, true);
  Key(FDisplay, code, true);
  Key(FDisplay, code, false);
  if (shift) Key(FDisplay, shiftCode, false);
  if (ctrl) Key(FDisplay, ctrlCode, false);
  XSync(FDisplay, False);
  QThread::msleep(30);
}

void TX11Session::TypeText(const QString& text) {
  // Letters and digits are their own keysym names; the four punctuation marks need theirs spelled
  // out for XStringToKeysym.
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '/':
        PressKey("slash");
        break;
      case '.':
        PressKey("period");
        break;
      case '-':
        PressKey("minus");
        break;
      case '_':
        PressKey("underscore");
        break;
      default:
        PressKey(QString(c).toLatin1().constData());
    }
  }
}

void TX11Session::Click(unsigned long window, int x, int y) {
  int rootX = 0, rootY = 0;
  Window child;
  // Window coordinates are turned into root coordinates, because the fake motion event moves the
  // pointer on the whole screen (-1 is the current screen).
  XTranslateCoordinates(FDisplay, window, DefaultRootWindow(FDisplay), x, y, &rootX, &rootY,
                        &child);
  XTestFakeMotionEvent(FDisplay, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(FDisplay, 1, True, CurrentTime);
  XTestFakeButtonEvent(FDisplay, 1, False, CurrentTime);
  XSync(FDisplay, False);
  QThread::msleep(100);
}

QSize TX11Session::Size(unsigned long window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(FDisplay, window, &attributes)) return {};
  return {attributes.width, attributes.height};
}
