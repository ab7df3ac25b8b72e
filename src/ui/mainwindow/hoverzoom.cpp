#include "hoverzoom.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "paintbox.h"
#include "resample.h"
#include "rounding.h"

namespace {
// Between the card list and the zoom beside it.
constexpr int GAP = 12;
constexpr int FRAME = 6;

// The same pixels with alpha ignored: the zoom shows the bitmap's colours as they are
// stored, without blending them over anything.
QImage OpaqueCopy(const QImage& bitmap) {
  QImage opaque = bitmap.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < opaque.height(); ++y) {
    auto* px = reinterpret_cast<QRgb*>(opaque.scanLine(y));
    for (int x = 0; x < opaque.width(); ++x) px[x] |= 0xff000000u;
  }
  return opaque;
}

// The one place the zoom reads the mouse, in screen coordinates.
QPoint MouseScreenPos() {
  return QCursor::pos();
}
}  // namespace

THoverZoom::THoverZoom(QWidget* owner, THooks hooks)
    : QObject(owner), FHooks(std::move(hooks)), FOwner(owner) {
  // Never takes the focus nor the clicks: typing and clicking go on in the main window
  // while the zoom is shown, even where the zoom covers the card list.
  FPopup = new QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                  Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
  FPopup->setAttribute(Qt::WA_ShowWithoutActivating);
  FPopup->setAccessibleName(QStringLiteral("Zoom de la carte"));
  FPopup->resize(10, 10);
  auto* layout = new QVBoxLayout(FPopup);
  layout->setContentsMargins(0, 0, 0, 0);
  FBox = new TPaintBox(FPopup);
  FBox->OnPaint = [this](QPainter& p) { Paint(p); };
  layout->addWidget(FBox);

  FTimer = new QTimer(this);
  FTimer->setInterval(INTERVAL_MS);
  connect(FTimer, &QTimer::timeout, this, [this] { Tick(); });
  FTimer->start();
}

void THoverZoom::Paint(QPainter& canvas) {
  if (FBitmap.isNull()) return;
  canvas.fillRect(FBox->rect(), FHooks.Frame());
  canvas.drawImage(FRAME, FRAME, OpaqueCopy(FBitmap));
}

void THoverZoom::Show(QImage bitmap) {
  FBitmap = std::move(bitmap);
  if (FBitmap.isNull()) {
    FPopup->hide();
    return;
  }
  // Beside the card list column, level with the mouse: never under the pointer, so the
  // clicks, double-clicks and menus of the list always reach it. On the right of the
  // column when the screen has room there, else on its left; shrunk to the screen.
  const QScreen* screen = FOwner->screen() ? FOwner->screen() : QGuiApplication::primaryScreen();
  const QRect avail = screen->availableGeometry();
  const QRect column = FHooks.Beside();
  const int roomRight = avail.right() - column.right() - GAP;
  const int roomLeft = column.left() - GAP - avail.left();
  const bool right = roomRight >= FBitmap.width() + 2 * FRAME || roomRight >= roomLeft;
  const int room = std::max(right ? roomRight : roomLeft, 2 * FRAME + 40);
  const double shrink = std::min({1.0, double(avail.height() - 2 * FRAME) / FBitmap.height(),
                                  double(room - 2 * FRAME) / FBitmap.width()});
  if (shrink < 1.0) {
    const double scale = std::max(shrink, 0.05);
    const QSize size(RoundClamped(FBitmap.width() * scale, 0, 1 << 20),
                     RoundClamped(FBitmap.height() * scale, 0, 1 << 20));
    FBitmap = SmoothResample(FBitmap.convertToFormat(QImage::Format_ARGB32), size, false);
  }
  const int popupW = FBitmap.width() + 2 * FRAME;
  const int popupH = FBitmap.height() + 2 * FRAME;
  int x = right ? column.right() + 1 + GAP : column.left() - GAP - popupW;
  x = std::clamp(x, avail.left(), std::max(avail.left(), avail.right() + 1 - popupW));
  const int y = std::clamp(MouseScreenPos().y() - popupH / 2, avail.top(),
                           std::max(avail.top(), avail.bottom() + 1 - popupH));
  FPopup->setGeometry(x, y, popupW, popupH);
  // Should the screen leave no room beside the list, the zoom still never sits under
  // the pointer.
  if (FPopup->frameGeometry().contains(MouseScreenPos())) {
    FPopup->hide();
    return;
  }
  FBox->update();
  FPopup->show();
}

void THoverZoom::Hide() {
  FPopup->hide();
  FBitmap = QImage();
  FShown = {};
}

void THoverZoom::Tick() {
  // Nothing shows over a dialog or an open menu, and no bitmap is rebuilt meanwhile.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || FPaused) return;
  TTarget under;
  if (!FHooks.Under(MouseScreenPos(), under)) {
    if (FShown != TTarget{}) Hide();
    return;
  }
  // Rebuilt only when what is under the mouse changes.
  if (under == FShown) return;
  FShown = under;
  Show(FHooks.Picture(under));
}
