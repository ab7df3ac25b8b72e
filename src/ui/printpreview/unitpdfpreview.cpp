// The print preview window: the sheet drawing, the page and back caches fed by
// background renders, and what follows a change of the sheet settings.
#include "unitpdfpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <limits>

#include "cardbleed.h"
#include "cropmarks.h"
#include "centring.h"
#include "fileio.h"
#include "localdecimals.h"
#include "paintbox.h"
#include "exportchecks.h"
#include "paperformats.h"
#include "paperlist.h"
#include "pdfexport_layout.h"
#include "rounding.h"
#include "screenfit.h"

namespace {
const QColor AREA_GREY(210, 210, 210);
const QColor WAITING_GREY(232, 232, 232);  // a card still being rendered
const QColor OUTLINE_SILVER(192, 192, 192);
const QColor MARK_SLATE(100, 116, 139);

int RoundPx(double value) { return RoundClamped(value, -(1 << 30), 1 << 30); }
}  // namespace

TFormPdfPreview::TFormPdfPreview(QWidget* owner, TDeckProject& project)
    : QDialog(owner), FProject(project) {
  setWindowTitle(QStringLiteral("Aperçu avant export PDF"));
  // The interface is French: its numbers take the decimal comma whatever the system's
  // locale (the files keep their point).
  setLocale(FrenchNumbers());
  BuildUI();
  BindSettings();
  setMinimumSize(640, 420);
  FirstSize();
  // Never past the screen's edges.
  KeepWindowOnScreen(*this, AvailableScreenArea(owner));
  RebuildPageCards();
  CentreOnScreen(*this, owner);
  // The history's keys belong to the project whichever box has the focus.
  qApp->installEventFilter(this);
}

TFormPdfPreview::~TFormPdfPreview() {
  qApp->removeEventFilter(this);
  // Renders still running finish into nothing; the window does not wait for them.
  FFrontRenderer.CancelAll();
  FBackRenderer.CancelAll();
}

std::shared_ptr<const TDeckProject> TFormPdfPreview::RenderSnapshot() {
  // The renders read their own copy: the project itself changes on this thread.
  if (!FSnapshot) FSnapshot = std::make_shared<const TDeckProject>(FProject);
  return FSnapshot;
}

void TFormPdfPreview::RebuildPageCards() {
  FFrontBitmaps.clear();
  FVersoBitmaps.clear();
  FCellWaiting.clear();
  FPageCount = 0;
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(FProject, cols, rows, perPage);
  FPerSheet = perPage;
  const int totalCards = int(FProject.FrontImages.size());
  if (perPage > 0 && totalCards > 0) {
    const int totalPages = int((qint64(totalCards) + perPage - 1) / perPage);
    FCurPage = std::clamp(FCurPage, 0, totalPages - 1);
    FSheetStart = int(qint64(FCurPage) * perPage);
    FPageCount = std::min(perPage, totalCards - FSheetStart);
    if (ShowsBacks()) {
      for (int i = 0; i < FPageCount; ++i) {
        const QString path = FProject.EffectiveBackPathForCard(FProject.FrontImages[FSheetStart + i]);
        if (!path.isEmpty() && FileExists(path)) GetOrBuildBackBitmap(path);
      }
    }
    if (ShowsFronts() && !FindCachedPage(FCurPage)) {
      auto item = std::make_unique<TPageCacheItem>();
      item->PageIdx = FCurPage;
      item->Bitmaps.assign(size_t(FPageCount), QImage());
      item->Waiting.assign(size_t(FPageCount), true);
      item->WaitingCount = FPageCount;
      FPageCache.push_back(std::move(item));
      const std::shared_ptr<const TDeckProject> snapshot = RenderSnapshot();
      for (int i = 0; i < FPageCount; ++i) {
        const int cardIdx = FSheetStart + i;
        const TPreviewCardJob job{FProject.FrontImages[cardIdx], false, cardIdx, totalCards};
        FFrontRenderer.Render(snapshot, job, PREVIEW_DPI,
                              [this, page = FCurPage, i](const QImage& bmp, const QString& error) {
                                FrontArrived(page, i, bmp, error);
                              });
      }
    }
    TakeBitmapsFromCaches();
  }
  (FShowBack ? BtnVerso : BtnRecto)->setChecked(true);
  UpdatePageLabel();
  // The paper, the flip or the layout may have changed.
  UpdatePaperSize();
  ShowReadings();
  UpdateFullerSheetLine();
  PbCanvas->update();
}

const TFormPdfPreview::TBackEntry& TFormPdfPreview::GetOrBuildBackBitmap(const QString& path) {
  auto found = FBackBitmapCache.find(path);
  if (found != FBackBitmapCache.end()) return *found;
  found = FBackBitmapCache.insert(path, TBackEntry{QImage(), true});
  FBackRenderer.Render(RenderSnapshot(), {path, true, -1, 0}, PREVIEW_DPI,
                       [this, path](const QImage& bmp, const QString& error) {
                         BackArrived(path, bmp, error);
                       });
  return *found;
}

void TFormPdfPreview::TakeBitmapsFromCaches() {
  const size_t n = size_t(FPageCount);
  FFrontBitmaps.assign(n, QImage());
  FVersoBitmaps.assign(n, QImage());
  FCellWaiting.assign(n, false);
  FBackWaiting.assign(n, false);
  if (ShowsFronts()) {
    if (const TPageCacheItem* item = FindCachedPage(FCurPage))
      for (size_t i = 0; i < n && i < item->Bitmaps.size(); ++i) {
        FFrontBitmaps[i] = item->Bitmaps[i];
        FCellWaiting[i] = item->Waiting[i];
      }
  }
  if (!ShowsBacks()) return;
  // The side shown is the backs, unless a fold sheet shows both.
  std::vector<bool>& waiting = ShowsFronts() ? FBackWaiting : FCellWaiting;
  for (size_t i = 0; i < n; ++i) {
    const QString path =
        FProject.EffectiveBackPathForCard(FProject.FrontImages.value(FSheetStart + int(i)));
    const auto found = FBackBitmapCache.constFind(path);
    if (path.isEmpty() || found == FBackBitmapCache.constEnd()) continue;
    FVersoBitmaps[i] = found->Bitmap;
    waiting[i] = found->Waiting;
  }
}

void TFormPdfPreview::FrontArrived(int pageIdx, int slot, const QImage& bitmap,
                                   const QString& error) {
  auto found = std::find_if(FPageCache.begin(), FPageCache.end(),
                            [pageIdx](const auto& item) { return item->PageIdx == pageIdx; });
  if (found == FPageCache.end()) return;
  TPageCacheItem& item = **found;
  if (slot < 0 || size_t(slot) >= item.Waiting.size() || !item.Waiting[size_t(slot)]) return;
  item.Waiting[size_t(slot)] = false;
  item.Bitmaps[size_t(slot)] = bitmap;
  --item.WaitingCount;
  if (bitmap.isNull()) item.Failed = true;
  if (ShowsFronts() && pageIdx == FCurPage && size_t(slot) < FFrontBitmaps.size()) {
    FFrontBitmaps[size_t(slot)] = bitmap;
    FCellWaiting[size_t(slot)] = false;
    PbCanvas->update();
  }
  // A sheet with a face that failed is not kept: the next visit tries again. What is
  // on screen stays, since the current bitmaps hold their own references.
  if (item.WaitingCount == 0 && item.Failed) FPageCache.erase(found);
  // Last: the message may run a modal box, during which more results arrive.
  if (bitmap.isNull()) ReportRenderError(error);
}

void TFormPdfPreview::BackArrived(const QString& path, const QImage& bitmap,
                                  const QString& error) {
  const auto found = FBackBitmapCache.find(path);
  if (found == FBackBitmapCache.end()) return;
  // A back that fails keeps its outline until the window closes; it is not tried again.
  found->Bitmap = bitmap;
  found->Waiting = false;
  if (ShowsBacks()) {
    TakeBitmapsFromCaches();
    PbCanvas->update();
  }
  if (bitmap.isNull()) ReportRenderError(error);
}

void TFormPdfPreview::ReportRenderError(const QString& message) {
  // The message names the file: one report per file, however many cards or visits.
  if (FReportedErrors.contains(message)) return;
  FReportedErrors.insert(message);
  if (OnRenderError) OnRenderError(message);
}

bool TFormPdfPreview::IsSheetComplete() const {
  return std::none_of(FCellWaiting.begin(), FCellWaiting.end(), [](bool w) { return w; });
}

TPageCacheItem* TFormPdfPreview::FindCachedPage(int pageIdx) const {
  for (const auto& item : FPageCache)
    if (item->PageIdx == pageIdx) return item.get();
  return nullptr;
}

void TFormPdfPreview::ClearPageCache() {
  FFrontRenderer.CancelAll();
  FPageCache.clear();
  FFrontBitmaps.clear();
  FVersoBitmaps.clear();
  FCellWaiting.clear();
}

TPreviewSheet TFormPdfPreview::SheetInArea(QSize area) const {
  TPreviewSheet sheet;
  // At least 12 pixels of grey around the sheet.
  const int availW = area.width() - 24, availH = area.height() - 24;
  if (availW < 20 || availH < 20) return sheet;
  const double scale = std::min(availW / FProject.PaperWidthMM, availH / FProject.PaperHeightMM);
  if (!(scale > 0) || !std::isfinite(scale)) return sheet;
  const int canvasW = RoundPx(FProject.PaperWidthMM * scale);
  const int canvasH = RoundPx(FProject.PaperHeightMM * scale);
  sheet.Visible = true;
  sheet.Scale = scale;
  sheet.Paper = QRect((area.width() - canvasW) / 2, (area.height() - canvasH) / 2, canvasW, canvasH);
  // The export's grid at this scale; the preview then rounds the card size and the
  // spacing to whole pixels and steps by them, so rounding adds up across a row.
  const TSheetGeometry geometry = SheetGeometry(FProject, scale);
  sheet.Geometry = geometry;
  sheet.Cols = geometry.Cols;
  sheet.Rows = geometry.Rows;
  sheet.X0 = RoundPx(geometry.X0);
  sheet.Y0 = RoundPx(geometry.Y0);
  sheet.CwPx = RoundPx(FProject.CardWidth * scale);
  sheet.ChPx = RoundPx(FProject.CardHeight * scale);
  sheet.SpPx = RoundPx(FProject.Spacing * scale);
  sheet.SpYPx = RoundPx(FProject.SpacingY() * scale);
  sheet.BackDx = RoundPx(geometry.BackShiftX);
  sheet.BackDy = RoundPx(geometry.BackShiftY);
  // The export's 4 mm crop mark, never shorter than 2 pixels.
  sheet.MarkLen = std::max(2, RoundPx(CropMarkStyle(FProject).LengthMM * scale));
  return sheet;
}

TPreviewCell TFormPdfPreview::Cell(const TPreviewSheet& sheet, int idx, bool back) const {
  const TSheetGeometry& g = sheet.Geometry;
  if (idx < 0 || idx >= g.PerSheet()) return {};
  TCardSlot slot = g.Slots[size_t(idx)];
  const bool mirrored = back && (g.HasTurnedCards() || g.Fold);
  int rotation = back ? g.Back(idx).Rotation : g.Front(idx).Rotation;
  // The plain grid's back takes the mirrored cell of the grid; with turned cards, and on
  // a fold sheet, the back takes the mirror image of its face's cell on the paper.
  if (back && !mirrored) slot.Cell = BackCell(slot.Cell, g.Cols, g.Rows, !g.MirrorLeftToRight);
  // The preview rounds the card size and the gaps to whole pixels and steps by them
  // from each block's corner, so rounding adds up across a row.
  const int w = slot.Turned ? sheet.ChPx : sheet.CwPx, h = slot.Turned ? sheet.CwPx : sheet.ChPx;
  int left = RoundPx(slot.OriginX) + slot.Cell.Col * (w + sheet.SpPx);
  int top = RoundPx(slot.OriginY) + slot.Cell.Row * (h + sheet.SpYPx);
  if (mirrored) {
    if (g.MirrorLeftToRight)
      left = sheet.Paper.width() - left - w;
    else
      top = sheet.Paper.height() - top - h;
  }
  // Everything on a backs page moves by the back's offset: images, outlines, marks.
  const int dx = back ? sheet.BackDx : 0, dy = back ? sheet.BackDy : 0;
  return {QRect(sheet.Paper.x() + left + dx, sheet.Paper.y() + top + dy, w, h), rotation};
}

void TFormPdfPreview::PbCanvasPaint(QPainter& canvas) {
  // Painting only scales what the caches hold; nothing is rendered here.
  canvas.fillRect(PbCanvas->rect(), AREA_GREY);
  const TPreviewSheet sheet = SheetInArea(PbCanvas->size());
  if (!sheet.Visible) return;
  canvas.fillRect(sheet.Paper, Qt::black);
  canvas.fillRect(sheet.Paper.adjusted(1, 1, -1, -1), Qt::white);
  // A backs page turns as a whole, its marks with it.
  if (ShowsBacks() && !ShowsFronts()) TurnBacksPage(canvas, sheet);
  PaintRegistrationMarks(canvas, sheet);
  if (sheet.Geometry.PerSheet() <= 0) return;

  canvas.setRenderHint(QPainter::SmoothPixmapTransform);
  if (sheet.Geometry.Fold) PaintFoldLine(canvas, sheet);
  // A fold sheet shows its fronts and, across the fold line, their backs.
  if (ShowsFronts()) PaintSide(canvas, sheet, false);
  if (ShowsBacks()) PaintSide(canvas, sheet, true);
  PaintEdgeGuides(canvas, sheet);
}

void TFormPdfPreview::PaintEdgeGuides(QPainter& canvas, const TPreviewSheet& sheet) const {
  const TCropMarkStyle style = CropMarkStyle(FProject);
  if (!FProject.ShowCropMarks || !style.ToEdge) return;
  const bool backsPage = ShowsBacks() && !ShowsFronts();
  const TCropMarkLines lines = SheetCropMarkLines(FProject, FCurPage, backsPage);
  // The corner strokes come first, eight a card (a fold page holds both halves); the
  // guides follow them.
  const int cards = FPageCount * (sheet.Geometry.Fold ? 2 : 1);
  const size_t first = std::min(lines.Lines.size(), size_t(8) * size_t(cards));
  QPen pen(style.OwnColor ? style.Color : MARK_SLATE);
  pen.setWidthF(std::max(1.0, lines.WidthMM * sheet.Scale));
  pen.setCapStyle(Qt::FlatCap);
  canvas.save();
  canvas.setPen(pen);
  canvas.translate(sheet.Paper.topLeft());
  // A backs page's lines already hold the back's offset; its turn is the canvas's.
  for (size_t i = first; i < lines.Lines.size(); ++i) {
    const QLineF& line = lines.Lines[i];
    canvas.drawLine(QLineF(line.p1() * sheet.Scale, line.p2() * sheet.Scale));
  }
  canvas.restore();
}

void TFormPdfPreview::PaintFoldLine(QPainter& canvas, const TPreviewSheet& sheet) const {
  const TSheetGeometry& g = sheet.Geometry;
  QPen dashes(QColor(150, 150, 150));
  dashes.setStyle(Qt::DashLine);
  canvas.setPen(dashes);
  const QRect& paper = sheet.Paper;
  // In the margins only, as the PDF draws it.
  if (g.FoldHorizontal) {
    const int y = paper.y() + paper.height() / 2;
    canvas.drawLine(paper.x(), y, paper.x() + RoundPx(g.X0) - 4, y);
    canvas.drawLine(paper.x() + RoundPx(g.X0 + g.CardsW) + 4, y, paper.right(), y);
  } else {
    const int x = paper.x() + paper.width() / 2;
    canvas.drawLine(x, paper.y(), x, paper.y() + RoundPx(g.Y0) - 4);
    canvas.drawLine(x, paper.y() + RoundPx(g.Y0 + g.CardsH) + 4, x, paper.bottom());
  }
}

void TFormPdfPreview::PaintSide(QPainter& canvas, const TPreviewSheet& sheet, bool back) const {
  const std::vector<QImage>& bitmaps = back ? FVersoBitmaps : FFrontBitmaps;
  const std::vector<bool>& waiting = back && ShowsFronts() ? FBackWaiting : FCellWaiting;
  const int count = std::min({FPageCount, int(bitmaps.size()), int(waiting.size())});
  const int len = sheet.MarkLen;
  const TCropMarkStyle style = CropMarkStyle(FProject);
  const QColor markColour = style.OwnColor ? style.Color : MARK_SLATE;
  // As thick as the PDF's line, never thinner than a pixel.
  const int markWidth = std::max(1, RoundPx(style.WidthPt * 25.4 / 72 * sheet.Scale));
  // With bleed each card carries its band, this many pixels of its 96 dpi render.
  const int band = HasBleed(FProject) ? BleedPixels(FProject, PREVIEW_DPI) : 0;
  for (int idx = 0; idx < count; ++idx) {
    const TPreviewCell placed = Cell(sheet, idx, back);
    const QRect cell = placed.Rect;
    const QImage& bitmap = bitmaps[size_t(idx)];
    // The export turns backs (and turned cards) in their cells; the preview shows the same.
    const bool quarter = placed.Rotation % 180 != 0;
    // The card part of the render lands on the cell; its band reaches past it.
    QRect image = cell;
    if (band > 0 && bitmap.width() > 2 * band && bitmap.height() > 2 * band) {
      const int cardW = quarter ? cell.height() : cell.width();
      const int cardH = quarter ? cell.width() : cell.height();
      int bx = RoundPx(band * double(cardW) / (bitmap.width() - 2 * band));
      int by = RoundPx(band * double(cardH) / (bitmap.height() - 2 * band));
      if (quarter) std::swap(bx, by);
      image.adjust(-bx, -by, bx, by);
    }
    if (!bitmap.isNull() && placed.Rotation != 0) {
      // The upright picture drawn about the cell's centre, turned.
      canvas.save();
      canvas.translate(image.x() + image.width() / 2.0, image.y() + image.height() / 2.0);
      canvas.rotate(placed.Rotation);
      const int w = quarter ? image.height() : image.width();
      const int h = quarter ? image.width() : image.height();
      canvas.drawImage(QRectF(-w / 2.0, -h / 2.0, w, h), bitmap);
      canvas.restore();
    } else if (!bitmap.isNull()) {
      canvas.drawImage(image, bitmap);
    } else if (waiting[size_t(idx)]) {
      canvas.fillRect(cell, WAITING_GREY);
    } else {
      // No back, or a face that could not be read: the outline only.
      canvas.setPen(OUTLINE_SILVER);
      canvas.setBrush(Qt::NoBrush);
      canvas.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    if (!FProject.ShowCropMarks) continue;
    // Eight strokes running outward from the corners along the card's edges. Drawn
    // right after their card, so a later card covers what reaches into it.
    const int l = cell.x(), t = cell.y(), r = l + cell.width(), bt = t + cell.height();
    const int m = markWidth;
    for (const QRect& stroke : {QRect(l - len, t, len, m), QRect(l, t - len, m, len),
                                QRect(r, t, len, m), QRect(r, t - len, m, len),
                                QRect(l - len, bt, len, m), QRect(l, bt, m, len),
                                QRect(r, bt, len, m), QRect(r, bt, m, len)})
      canvas.fillRect(stroke, markColour);
  }
}

void TFormPdfPreview::RectoClick() {
  if (!FShowBack) return;
  FShowBack = false;
  RebuildPageCards();
}

void TFormPdfPreview::VersoClick() {
  if (FShowBack) return;
  FShowBack = true;
  RebuildPageCards();
}

void TFormPdfPreview::PrevPageClick() {
  if (FCurPage <= 0) return;
  --FCurPage;
  RebuildPageCards();
}

void TFormPdfPreview::NextPageClick() {
  // Past the last sheet, the rebuild brings it back.
  if (FCurPage < std::numeric_limits<int>::max()) ++FCurPage;
  RebuildPageCards();
}

void TFormPdfPreview::SpacingChanged() {
  // A row gap of no value of its own follows the columns' gap.
  if (FProject.SpacingYMM < 0) {
    const QSignalBlocker quiet(SpnSpacingY);
    SpnSpacingY->setValue(FProject.Spacing);
  }
  SheetSpacingChanged();
}

void TFormPdfPreview::SheetSpacingChanged() {
  FSnapshot.reset();
  // The number of cards per sheet, and so every sheet's cards, may have changed; the
  // spacing also limits the bleed band the backs carry.
  ClearPageCache();
  if (FProject.BleedMM > 0) ClearBackCache();
  UpdateBleedNote();
  RebuildPageCards();
}

void TFormPdfPreview::BleedChanged() {
  // The band is part of every rendered card, faces and backs, and the images' own bleed
  // moves the crop of those without a crop box.
  FSnapshot.reset();
  ClearPageCache();
  ClearBackCache();
  UpdateBleedNote();
  RebuildPageCards();
}

void TFormPdfPreview::ClearBackCache() {
  FBackRenderer.CancelAll();
  FBackBitmapCache.clear();
  FVersoBitmaps.clear();
}

void TFormPdfPreview::UpdateBleedNote() {
  // Said when the spacing cuts the bleed short, as the export summary says it.
  const double bleed = EffectiveBleedMM(FProject);
  const bool cutShort = FProject.BleedMM > 0 && bleed < std::min(FProject.BleedMM, BLEED_MAX_MM);
  LblBleedNote->setText(cutShort ? QStringLiteral("Réduit à %1 mm par l'écart entre les cartes")
                                       .arg(FrenchNumbers().toString(bleed, 'f', 1))
                                 : QString());
}

void TFormPdfPreview::PrinterCorrectionChanged(bool backsMoved) {
  // The profile list shows the profile these values match, if any; the backs only move,
  // no card changes.
  FillPrinterProfiles();
  ShowReadings();
  if (backsMoved) PbCanvas->update();
}

void TFormPdfPreview::PaperFormatChange() {
  if (ApplyPaperListChoice(CmbPaperFormat->currentIndex(), CkLandscape->isChecked(), FProject,
                           Dialogs)) {
    FProject.IsDirty = true;
    SheetLayoutChanged();
    RecordChange();
  }
  ShowPaperInList(CmbPaperFormat, CkLandscape, FProject);
}

void TFormPdfPreview::LandscapeChange() {
  if (TurnPaper(FProject, CkLandscape->isChecked())) {
    FProject.IsDirty = true;
    SheetLayoutChanged();
    RecordChange();
  }
  ShowPaperInList(CmbPaperFormat, CkLandscape, FProject);
}

void TFormPdfPreview::SheetLayoutChanged() {
  FSnapshot.reset();
  ClearPageCache();
  RebuildPageCards();
}

void TFormPdfPreview::ExportClick() {
  SheetsChanged();
  if (!BtnExport->isEnabled()) return;
  RequestExport = true;
  accept();
}
