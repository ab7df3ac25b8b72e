// The card preview (face left, back right, with wheel zoom and drag pan) and the hover
// zoom window that shows, beside the list, the half of the card under the mouse (or the
// shared back).
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "cardlistview.h"
#include "cardpreview.h"
#include "paintbox.h"
#include "rounding.h"
#include "unit1.h"

namespace {
constexpr int GAP_BETWEEN = 24;
// Room kept free around a card that has to shrink to fit its half.
constexpr int FIT_MARGIN = 8;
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
}  // namespace

void TForm1::UpdatePreview() {
  FPreviewBitmap = QImage();
  FBackPreviewBitmap = QImage();
  const int idx = CurrentFrontIndex();
  if (idx >= 0 && idx < FProject.FrontImages.size()) {
    const QString front = FProject.FrontImages[idx];
    FPreviewBitmap = CardPreviewPicture(FProject, front, idx, false);
    const QString backPath = FProject.EffectiveBackPathForCard(front);
    if (!backPath.isEmpty() && QFileInfo::exists(backPath))
      FBackPreviewBitmap = CardPreviewPicture(FProject, backPath, -1, true);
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
  const QSize size = ZoomedSize(bitmap, std::max(fit, 0.01) * FPreviewView.Zoom());
  const int left = back ? halfW + GAP_BETWEEN : 0;
  return {QPoint(left + (halfW - size.width()) / 2, (boxH - size.height()) / 2) +
              FPreviewView.Pan(),
          size};
}

void TForm1::BuildPreviewMouse() {
  PbPreview->OnWheel = [this](QWheelEvent* e) {
    FPreviewView.Wheel(e->angleDelta().y());
    PbPreview->update();
    e->accept();
  };
  PbPreview->OnMouseDown = [this](QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    FPreviewView.BeginDrag(e->position().toPoint());
    PbPreview->setCursor(Qt::SizeAllCursor);
  };
  PbPreview->OnMouseMove = [this](QMouseEvent* e) {
    if (FPreviewView.DragTo(e->position().toPoint())) PbPreview->update();
  };
  PbPreview->OnMouseUp = [this](QMouseEvent*) {
    FPreviewView.EndDrag();
    PbPreview->setCursor(Qt::ArrowCursor);
  };
  PbPreview->OnDblClick = [this](QMouseEvent*) {
    FPreviewView.Reset();
    PbPreview->update();
  };
}

void TForm1::CreateHoverZoom() {
  THoverZoom::THooks hooks;
  hooks.Under = [this](QPoint mouse, THoverZoom::TTarget& under) {
    // A hidden control has no place on the screen, so the mouse cannot be over it.
    const QWidget* listArea = LstImages->viewport();
    const QPoint inList = listArea->mapFromGlobal(mouse);
    if (LstImages->isVisible() && listArea->rect().contains(inList)) {
      // The half of the pair thumbnail under the mouse: the face, or the card's back.
      const int row = LstImages->RowAt(inList);
      if (row < 0) return false;
      under = {LstImages->CardAt(row), IsBackHalfClickedAt(row, inList)};
      return under.Card >= 0;
    }
    if (PbBackThumb->isVisible() && PbBackThumb->rect().contains(PbBackThumb->mapFromGlobal(mouse)) &&
        !FProject.BackImagePath.isEmpty()) {
      under = {-1, true};
      return true;
    }
    return false;
  };
  hooks.Picture = [this](const THoverZoom::TTarget& target) {
    if (target.Card < 0) return CardPreviewPicture(FProject, FProject.BackImagePath, -1, true);
    if (target.Card >= FProject.FrontImages.size()) return QImage();
    const QString face = FProject.FrontImages[target.Card];
    return target.Back
               ? CardPreviewPicture(FProject, FProject.EffectiveBackPathForCard(face), -1, true)
               : CardPreviewPicture(FProject, face, target.Card, false);
  };
  hooks.Beside = [this] { return QRect(PnlListCol->mapToGlobal(QPoint(0, 0)), PnlListCol->size()); };
  hooks.Frame = [this] { return HexToTColor(FProject.HoverZoomColor); };
  FHoverZoom = new THoverZoom(this, std::move(hooks));
}

void TForm1::HideHoverZoom() {
  FHoverZoom->Hide();
}
