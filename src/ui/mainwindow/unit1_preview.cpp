// The card preview (face left, back right, with wheel zoom and drag pan) and the hover
// zoom window that shows, beside the list, the half of the card under the mouse (or the
// shared back).
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ShapeMaskEngine.h"
#include "cardlistview.h"
#include "paintbox.h"
#include "pdfexport.h"
#include "resample.h"
#include "rounding.h"
#include "unit1.h"
#include "unitimagecache.h"

namespace {

// Every preview and hover bitmap is this wide; its height follows the card's proportions.
constexpr int PREVIEW_WIDTH = 320;
constexpr int GAP_BETWEEN = 24;
// Room kept free around a card that has to shrink to fit its half.
constexpr int FIT_MARGIN = 8;
// Between the card list and the hover zoom beside it.
constexpr int HOVER_GAP = 12;
constexpr int HOVER_FRAME = 6;
constexpr int HOVER_INTERVAL_MS = 120;
constexpr double ZOOM_STEP = 1.15;
constexpr double ZOOM_MIN = 0.2;
constexpr double ZOOM_MAX = 6.0;
const QColor PLACEHOLDER_GREY(128, 128, 128);
const QColor SEPARATOR_SILVER(192, 192, 192);

// Text whose top-left corner is at (x, y), as a canvas writes it.
void WriteText(QPainter& canvas, int x, int y, const QString& text) {
  canvas.setPen(PLACEHOLDER_GREY);
  canvas.drawText(QPoint(x, y + canvas.fontMetrics().ascent()), text);
}

// The bitmap scaled by the zoom, rounded as every pixel size is.
QSize ZoomedSize(const QImage& bitmap, double zoom) {
  return {RoundClamped(bitmap.width() * zoom, 0, 1 << 20),
          RoundClamped(bitmap.height() * zoom, 0, 1 << 20)};
}

// The same pixels with alpha ignored: the hover window shows the bitmap's colours as
// they are stored, without blending them over anything.
QImage OpaqueCopy(const QImage& bitmap) {
  QImage opaque = bitmap.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < opaque.height(); ++y) {
    auto* px = reinterpret_cast<QRgb*>(opaque.scanLine(y));
    for (int x = 0; x < opaque.width(); ++x) px[x] |= 0xff000000u;
  }
  return opaque;
}

// The one place the hover zoom reads the mouse, in screen coordinates.
QPoint MouseScreenPos() {
  return QCursor::pos();
}

}  // namespace

QImage TForm1::BuildCardPreview(const QString& imgPath, int cardIndex, bool isBack) {
  if (imgPath.isEmpty() || !QFileInfo::exists(imgPath)) return {};
  // The cache's shared pixels are only read here, so they need no copy of their own.
  const double cardW = std::max(1.0, FProject.CardWidth);
  const int targetH = RoundAtLeast(FProject.CardHeight / cardW * PREVIEW_WIDTH, 1);
  const TCropBox box = CropBoxForCard(FProject, imgPath, isBack);
  bool opaque = false;
  const QImage working = GetBitmapForRender(imgPath, QSize(PREVIEW_WIDTH, targetH), box, &opaque);
  if (working.isNull()) return {};

  // The same crop choice and clamping as a printed card, so the preview never lies.
  const QRect crop = CropRectForBox(box, working.size());
  const QImage cropped(working.constScanLine(crop.top()) + qsizetype(crop.left()) * 4, crop.width(),
                       crop.height(), working.bytesPerLine(), working.format());

  // Stretched to the card's proportions: the crop's own aspect ratio is not kept.
  QImage card = SmoothResample(cropped, QSize(PREVIEW_WIDTH, targetH), opaque);
  ApplyShapeMask(card, FProject.CardShape, CardRadiusPx(FProject, PREVIEW_WIDTH));
  const int total = int(FProject.FrontImages.size());
  if (!isBack && FProject.ShowCardNumbers && cardIndex >= 0 && total > 0)
    DrawCardNumber(card, FProject, cardIndex, total);
  return card;
}

void TForm1::UpdatePreview() {
  FPreviewBitmap = QImage();
  FBackPreviewBitmap = QImage();
  const int idx = CurrentFrontIndex();
  if (idx >= 0 && idx < FProject.FrontImages.size()) {
    const QString front = FProject.FrontImages[idx];
    FPreviewBitmap = BuildCardPreview(front, idx, false);
    const QString backPath = FProject.EffectiveBackPathForCard(front);
    if (!backPath.isEmpty() && QFileInfo::exists(backPath))
      FBackPreviewBitmap = BuildCardPreview(backPath, -1, true);
  }
  PbPreview->update();
  UpdateWindowTitle();
}

int TForm1::CurrentFrontIndex() const {
  return LstImages->CardAt(LstImages->currentRow());
}

void TForm1::PbPreviewPaint(QPainter& canvas) {
  const int boxW = PbPreview->width(), boxH = PbPreview->height();
  canvas.fillRect(0, 0, boxW, boxH, Qt::white);
  if (FPreviewBitmap.isNull()) {
    // The back is never shown without its face.
    WriteText(canvas, 10, 10, PreviewPlaceholderText());
    return;
  }
  canvas.setRenderHint(QPainter::SmoothPixmapTransform);
  const int halfW = (boxW - GAP_BETWEEN) / 2;
  canvas.drawImage(PreviewCardRect(false), FPreviewBitmap);

  // The separator stays put while the pan moves both sides.
  canvas.setPen(SEPARATOR_SILVER);
  canvas.drawLine(halfW + GAP_BETWEEN / 2, 0, halfW + GAP_BETWEEN / 2, boxH);

  if (FBackPreviewBitmap.isNull()) {
    WriteText(canvas, halfW + 34, 10, QStringLiteral("Aucun dos pour cette carte"));
    return;
  }
  canvas.drawImage(PreviewCardRect(true), FBackPreviewBitmap);
}

QString TForm1::PreviewPlaceholderText() const {
  // A card whose face file is gone says so, and where it was.
  const int idx = CurrentFrontIndex();
  const QString face = idx >= 0 ? FProject.FrontImages.value(idx) : QString();
  if (!face.isEmpty() && !QFileInfo::exists(face))
    return QStringLiteral("Image introuvable : ") + QDir::toNativeSeparators(face);
  return QStringLiteral("Sélectionnez une image pour voir l'aperçu");
}

QRect TForm1::PreviewCardRect(bool back) const {
  const QImage& bitmap = back ? FBackPreviewBitmap : FPreviewBitmap;
  if (bitmap.isNull()) return {};
  const int boxW = PbPreview->width(), boxH = PbPreview->height();
  const int halfW = (boxW - GAP_BETWEEN) / 2;
  // At zoom 1 both cards fit their halves, whatever the pane's size and the card's
  // proportions: a card larger than its half is drawn smaller, never over the other.
  double fit = 1.0;
  for (const QImage* card : {&FPreviewBitmap, &FBackPreviewBitmap}) {
    if (card->isNull()) continue;
    fit = std::min({fit, double(halfW - 2 * FIT_MARGIN) / card->width(),
                    double(boxH - 2 * FIT_MARGIN) / card->height()});
  }
  const QSize size = ZoomedSize(bitmap, std::max(fit, 0.01) * FPreviewZoom);
  const int left = back ? halfW + GAP_BETWEEN : 0;
  return {QPoint(left + (halfW - size.width()) / 2 + FPreviewPanX,
                 (boxH - size.height()) / 2 + FPreviewPanY),
          size};
}

void TForm1::PbPreviewMouseWheel(int wheelDelta) {
  // The images stay centred in their halves: the zoom ignores where the mouse is.
  if (wheelDelta > 0)
    FPreviewZoom = std::min(FPreviewZoom * ZOOM_STEP, ZOOM_MAX);
  else
    FPreviewZoom = std::max(FPreviewZoom / ZOOM_STEP, ZOOM_MIN);
  PbPreview->update();
}

void TForm1::PbPreviewMouseDown(Qt::MouseButton button, QPoint pos) {
  if (button != Qt::LeftButton) return;
  FPreviewDragging = true;
  FPreviewDragStartX = pos.x();
  FPreviewDragStartY = pos.y();
  FPreviewDragStartPanX = FPreviewPanX;
  FPreviewDragStartPanY = FPreviewPanY;
  PbPreview->setCursor(Qt::SizeAllCursor);
}

void TForm1::PbPreviewMouseMove(QPoint pos) {
  if (!FPreviewDragging) return;
  FPreviewPanX = FPreviewDragStartPanX + (pos.x() - FPreviewDragStartX);
  FPreviewPanY = FPreviewDragStartPanY + (pos.y() - FPreviewDragStartY);
  PbPreview->update();
}

void TForm1::PbPreviewMouseUp() {
  FPreviewDragging = false;
  PbPreview->setCursor(Qt::ArrowCursor);
}

void TForm1::PbPreviewDblClick() {
  FPreviewZoom = 1.0;
  FPreviewPanX = 0;
  FPreviewPanY = 0;
  PbPreview->update();
}

void TForm1::CreateHoverPopup() {
  // Never takes the focus nor the clicks: typing and clicking go on in the main window
  // while the zoom is shown, even where the window covers the card list.
  FHoverPopup = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                      Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
  FHoverPopup->setAttribute(Qt::WA_ShowWithoutActivating);
  FHoverPopup->resize(10, 10);
  auto* layout = new QVBoxLayout(FHoverPopup);
  layout->setContentsMargins(0, 0, 0, 0);
  FHoverPopupBox = new TPaintBox(FHoverPopup);
  FHoverPopupBox->OnPaint = [this](QPainter& p) { HoverPopupPaint(p); };
  layout->addWidget(FHoverPopupBox);

  FHoverTimer = new QTimer(this);
  FHoverTimer->setInterval(HOVER_INTERVAL_MS);
  connect(FHoverTimer, &QTimer::timeout, this, [this] { HoverTimerTick(); });
  FHoverTimer->start();
}

void TForm1::HoverPopupPaint(QPainter& canvas) {
  if (FHoverBitmap.isNull()) return;
  canvas.fillRect(FHoverPopupBox->rect(), HexToTColor(FProject.HoverZoomColor));
  canvas.drawImage(HOVER_FRAME, HOVER_FRAME, OpaqueCopy(FHoverBitmap));
}

void TForm1::ShowHoverZoom(QImage bitmap) {
  FHoverBitmap = std::move(bitmap);
  if (FHoverBitmap.isNull()) {
    FHoverPopup->hide();
    return;
  }
  // Beside the card list column, level with the mouse: never under the pointer, so the
  // clicks, double-clicks and menus of the list always reach it. On the right of the
  // column when the screen has room there, else on its left; shrunk to the screen.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect avail = screen->availableGeometry();
  const QRect column(PnlListCol->mapToGlobal(QPoint(0, 0)), PnlListCol->size());
  const int roomRight = avail.right() - column.right() - HOVER_GAP;
  const int roomLeft = column.left() - HOVER_GAP - avail.left();
  const bool right = roomRight >= FHoverBitmap.width() + 2 * HOVER_FRAME || roomRight >= roomLeft;
  const int room = std::max(right ? roomRight : roomLeft, 2 * HOVER_FRAME + 40);
  const double shrink =
      std::min({1.0, double(avail.height() - 2 * HOVER_FRAME) / FHoverBitmap.height(),
                double(room - 2 * HOVER_FRAME) / FHoverBitmap.width()});
  if (shrink < 1.0)
    FHoverBitmap = SmoothResample(FHoverBitmap.convertToFormat(QImage::Format_ARGB32),
                                  ZoomedSize(FHoverBitmap, std::max(shrink, 0.05)), false);
  const int popupW = FHoverBitmap.width() + 2 * HOVER_FRAME;
  const int popupH = FHoverBitmap.height() + 2 * HOVER_FRAME;
  int x = right ? column.right() + 1 + HOVER_GAP : column.left() - HOVER_GAP - popupW;
  x = std::clamp(x, avail.left(), std::max(avail.left(), avail.right() + 1 - popupW));
  const int y = std::clamp(MouseScreenPos().y() - popupH / 2, avail.top(),
                           std::max(avail.top(), avail.bottom() + 1 - popupH));
  FHoverPopup->setGeometry(x, y, popupW, popupH);
  // Should the screen leave no room beside the list, the zoom still never sits under
  // the pointer.
  if (FHoverPopup->frameGeometry().contains(MouseScreenPos())) {
    FHoverPopup->hide();
    return;
  }
  FHoverPopupBox->update();
  FHoverPopup->show();
}

void TForm1::HideHoverZoom() {
  FHoverPopup->hide();
  FHoverBitmap = QImage();
  FHoverListIndex = -1;
  FHoverIsBack = false;
}

void TForm1::HoverTimerTick() {
  // Nothing shows over a dialog or an open menu, and no bitmap is rebuilt meanwhile.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || FListDragging)
    return;
  const QPoint mouse = MouseScreenPos();
  int newIdx = -1;
  bool newIsBack = false;
  bool overSharedBack = false;

  // A hidden control has no place on the screen, so the mouse cannot be over it.
  const QWidget* listArea = LstImages->viewport();
  const QPoint inList = listArea->mapFromGlobal(mouse);
  if (LstImages->isVisible() && listArea->rect().contains(inList)) {
    // The half of the pair thumbnail under the mouse: the face, or the card's back.
    if (const int row = LstImages->RowAt(inList); row >= 0) {
      newIdx = LstImages->CardAt(row);
      newIsBack = IsBackHalfClickedAt(row, inList);
    }
  } else if (PbBackThumb->isVisible() &&
             PbBackThumb->rect().contains(PbBackThumb->mapFromGlobal(mouse)) &&
             !FProject.BackImagePath.isEmpty()) {
    overSharedBack = true;
    newIsBack = true;
  }

  // Rebuilt only when what is under the mouse changes.
  if (overSharedBack) {
    if (FHoverIsBack && FHoverListIndex < 0) return;
    FHoverIsBack = true;
    FHoverListIndex = -1;
    ShowHoverZoom(BuildCardPreview(FProject.BackImagePath, -1, true));
  } else if (newIdx >= 0) {
    if (FHoverIsBack == newIsBack && FHoverListIndex == newIdx) return;
    FHoverIsBack = newIsBack;
    FHoverListIndex = newIdx;
    QImage bitmap;
    if (newIdx < FProject.FrontImages.size()) {
      const QString face = FProject.FrontImages[newIdx];
      bitmap = newIsBack ? BuildCardPreview(FProject.EffectiveBackPathForCard(face), -1, true)
                         : BuildCardPreview(face, newIdx, false);
    }
    ShowHoverZoom(bitmap);
  } else if (FHoverIsBack || FHoverListIndex >= 0) {
    HideHoverZoom();
  }
}
