// The crop editor window: the image at display size, the box as four draggable lines,
// the card shape's outline inside it, and the buttons that write the box.
#include "unitcropeditor.h"

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "centring.h"
#include "imagefit.h"
#include "leastsize.h"
#include "paintbox.h"
#include "pdfexport.h"
#include "resample.h"
#include "rounding.h"
#include "screenfit.h"
#include "shapeoutline.h"
#include "unitimagecache.h"

namespace {
const QColor SHADE_COLOUR(0, 0, 0, 120);
const QColor LINE_COLOUR(239, 68, 68);
const QColor OUTLINE_COLOUR(56, 189, 248);
constexpr int HINT_HEIGHT = 32;
constexpr int MIN_CLIENT_WIDTH = 780;
constexpr int CANVAS_GAP_BELOW = 40;
// The buttons' rows: a second one when one row would be wider than the screen.
constexpr int BUTTON_MARGIN = 12;
constexpr int BUTTON_GAP = 10;
constexpr int BUTTON_HEIGHT = 34;
constexpr int BUTTON_ROW_STEP = BUTTON_HEIGHT + BUTTON_GAP;

int Round(double value) {
  return RoundClamped(value, -(1 << 30), 1 << 30);
}

// Fills the rectangle from (x0, y0) to (x1, y1), right and bottom exclusive, unless it is empty.
void FillIfNotEmpty(QPainter& p, int x0, int y0, int x1, int y1, const QColor& colour) {
  if (x1 > x0 && y1 > y0) p.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), colour);
}

}  // namespace

TFormCropEditor::TFormCropEditor(QWidget* owner, TDeckProject& project, const QString& imagePath,
                                 bool isBack, const QStringList& selectedPaths)
    : QDialog(owner), FImagePath(imagePath), FIsBack(isBack), FProject(project) {
  if (!isBack && selectedPaths.size() > 1) FSelectedPaths = selectedPaths;

  setWindowTitle((isBack ? QStringLiteral("Recadrage / Marges - Dos (")
                         : QStringLiteral("Recadrage / Marges - Carte (")) +
                 QFileInfo(imagePath).fileName() + ')');

  // The image area gives way on a small screen (large scale factor or fonts), so that
  // the window and its buttons stay within it.
  const QSize room = RoomForClient(AvailableScreenArea(owner));
  FRoomWidth = room.width();
  FMaxDispW = std::clamp(room.width() - 60, 150, int(MAX_DISPLAY_W));
  FMaxDispH = std::clamp(room.height() - 140 - BUTTON_ROW_STEP, 100, int(MAX_DISPLAY_H));
  LoadDisplayBitmap();

  // The box is read from where applying to this image alone writes it.
  const TCropBox stored =
      IsSharedBackPath() ? FProject.CropBoxBack : FProject.CropBoxesFront.GetBox(FImagePath);
  TCropBox box = stored.Defined ? stored : TCropBox{0.05, 0.05, 0.95, 0.95, true};
  // A deck that fills its cards prints the box cut to the card's proportions: the frame
  // shows that part from the start.
  if (FProject.ImageFit == TImageFit::Fill)
    box = FillCropBox(box, QSize(FDispW, FDispH), CardAspect(FProject));
  FMarginLeft = Round(FDispW * box.Left);
  FMarginTop = Round(FDispH * box.Top);
  FMarginRight = Round(FDispW * box.Right);
  FMarginBottom = Round(FDispH * box.Bottom);

  BuildUI();
  BuildKeyboard();

  CentreOnScreen(*this, owner);
}

// The image at display size, from a decode no larger than the display needs: a large
// JPEG is read at a reduced DCT scale instead of at its full working size.
void TFormCropEditor::LoadDisplayBitmap() {
  QImage source;
  bool opaque = false;
  auto fitDisplay = [this](QSize size) {
    const double ratio =
        std::min(double(FMaxDispW) / size.width(), double(FMaxDispH) / size.height());
    FDispW = RoundAtLeast(size.width() * ratio, 50);
    FDispH = RoundAtLeast(size.height() * ratio, 50);
  };
  const QSize working = GetWorkingSize(FImagePath);
  if (working.isValid() && !working.isEmpty()) {
    fitDisplay(working);
    source = GetBitmapForRender(FImagePath, QSize(FDispW, FDispH), DefaultCropBox(), &opaque);
  }
  if (source.isNull()) {
    // An image that cannot be read still gets a box: a white area stands in for it.
    source = QImage(400, 300, QImage::Format_ARGB32);
    source.fill(Qt::white);
    opaque = true;
    fitDisplay(source.size());
  }
  FDispBitmap = SmoothResample(source, QSize(FDispW, FDispH), opaque);
  // Shown as opaque pixels: the colour a transparent pixel holds is what the user sees.
  for (int y = 0; y < FDispBitmap.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(FDispBitmap.scanLine(y));
    for (int x = 0; x < FDispBitmap.width(); ++x) line[x] |= 0xff000000u;
  }
}

void TFormCropEditor::BuildUI() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  LblHint = new QLabel(
      QStringLiteral("Faites glisser les lignes rouges pour ajuster le cadre de découpe."), page);
  QFont bold = LblHint->font();
  bold.setBold(true);
  LblHint->setFont(bold);
  LblHint->setAlignment(Qt::AlignCenter);
  LblHint->setMinimumHeight(HINT_HEIGHT);
  column->addWidget(LblHint);
  column->addSpacing(10);

  PbCanvas = new TPaintBox(page);
  PbCanvas->setAccessibleName(QStringLiteral("Image à recadrer"));
  PbCanvas->setFixedSize(FDispW, FDispH);
  PbCanvas->setMouseTracking(true);  // the cursor shows which line is in reach
  PbCanvas->setFocusPolicy(Qt::StrongFocus);
  PbCanvas->OnPaint = [this](QPainter& p) { PbCanvasPaint(p); };
  PbCanvas->OnMouseDown = [this](QMouseEvent* e) { PbCanvasMouseDown(e); };
  PbCanvas->OnMouseMove = [this](QMouseEvent* e) { PbCanvasMouseMove(e); };
  PbCanvas->OnMouseUp = [this](QMouseEvent* e) { PbCanvasMouseUp(e); };
  column->addWidget(PbCanvas, 0, Qt::AlignHCenter);
  column->addStretch(1);

  PnlButtons = new QWidget(page);
  struct ButtonEntry {
    QPushButton** field;
    QString caption;
    int width;  // at the usual font size; a larger font widens it
    void (TFormCropEditor::*click)();
  };
  const bool offerSelection = !FIsBack && FSelectedPaths.size() > 1;
  std::vector<ButtonEntry> buttons = {
      {&BtnReset, QStringLiteral("Réinitialiser"), 130, &TFormCropEditor::ResetClick},
      {&BtnApplySingle,
       FIsBack ? QStringLiteral("Appliquer à ce dos") : QStringLiteral("Appliquer à cette carte"),
       200, &TFormCropEditor::ApplySingleClick}};
  if (offerSelection)
    buttons.push_back({&BtnApplySelection,
                       QStringLiteral("Appliquer à la sélection (%1)").arg(FSelectedPaths.size()),
                       230, &TFormCropEditor::ApplySelectionClick});
  buttons.push_back({&BtnApplyAll,
                     FIsBack ? QStringLiteral("Appliquer à TOUS les dos du deck")
                             : QStringLiteral("Appliquer à TOUTES les cartes"),
                     220, &TFormCropEditor::ApplyAllClick});
  buttons.push_back({&BtnCancel, QStringLiteral("Annuler"), 100, &TFormCropEditor::CancelClick});

  // One row of buttons, or more when the screen is too narrow for one.
  auto* rows = new QVBoxLayout(PnlButtons);
  rows->setContentsMargins(BUTTON_MARGIN, BUTTON_MARGIN, BUTTON_MARGIN, BUTTON_MARGIN);
  rows->setSpacing(BUTTON_GAP);
  const int rowWidth = std::max(FRoomWidth, 300);
  QHBoxLayout* row = nullptr;
  int x = BUTTON_MARGIN;
  for (const ButtonEntry& entry : buttons) {
    auto* button = new QPushButton(entry.caption, PnlButtons);
    SetLeastSize(button, {entry.width, BUTTON_HEIGHT});
    const int width = button->minimumWidth();
    if (!row || (x > BUTTON_MARGIN && x + width + BUTTON_MARGIN > rowWidth)) {
      if (row) row->addStretch(1);
      row = new QHBoxLayout;
      row->setSpacing(BUTTON_GAP);
      rows->addLayout(row);
      x = BUTTON_MARGIN;
    }
    row->addWidget(button);
    // Enter always means "apply to this image", whichever button has the focus.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, entry.click);
    *entry.field = button;
    x += width + BUTTON_GAP;
  }
  row->addStretch(1);
  BtnApplySingle->setDefault(true);
  column->addWidget(PnlButtons);

  // The image keeps its room around it, the buttons below it at least their usual gap.
  page->setMinimumWidth(std::max(FDispW + 60, std::min(MIN_CLIENT_WIDTH, FRoomWidth)));
  const int least = HINT_HEIGHT + 10 + FDispH + CANVAS_GAP_BELOW + PnlButtons->sizeHint().height();
  PbCanvas->setFocus();
  ScrollWhenTooSmall(*this, page, QSize(0, least), parentWidget());
}

// The arrow keys move the line last grabbed with the mouse, whatever has the focus (a
// focused button would otherwise take them to move the focus).
void TFormCropEditor::BuildKeyboard() {
  struct Nudge {
    QKeyCombination keys;
    int dx;
    int dy;
  };
  const Nudge nudges[] = {
      {Qt::Key_Left, -1, 0},
      {Qt::Key_Right, 1, 0},
      {Qt::Key_Up, 0, -1},
      {Qt::Key_Down, 0, 1},
      {Qt::SHIFT | Qt::Key_Left, -10, 0},
      {Qt::SHIFT | Qt::Key_Right, 10, 0},
      {Qt::SHIFT | Qt::Key_Up, 0, -10},
      {Qt::SHIFT | Qt::Key_Down, 0, 10},
  };
  for (const Nudge& n : nudges) {
    auto* shortcut = new QShortcut(QKeySequence(n.keys), this);
    connect(shortcut, &QShortcut::activated, this, [this, n] { NudgeKeyLine(n.dx, n.dy); });
  }
}

TCropHitLine TFormCropEditor::HitTestLine(int x, int y) const {
  // Horizontal lines first: where a horizontal and a vertical line are both in reach,
  // the horizontal one is grabbed, and the top one before the bottom one.
  if (std::abs(y - FMarginTop) <= HIT_TOLERANCE) return TCropHitLine::chTop;
  if (std::abs(y - FMarginBottom) <= HIT_TOLERANCE) return TCropHitLine::chBottom;
  if (std::abs(x - FMarginLeft) <= HIT_TOLERANCE) return TCropHitLine::chLeft;
  if (std::abs(x - FMarginRight) <= HIT_TOLERANCE) return TCropHitLine::chRight;
  return TCropHitLine::chNone;
}

TCropBox TFormCropEditor::GetNormalizedCropBox() const {
  return MakeCropBox(double(FMarginLeft) / FDispW, double(FMarginTop) / FDispH,
                     double(FMarginRight) / FDispW, double(FMarginBottom) / FDispH);
}

bool TFormCropEditor::IsSharedBackPath() const {
  return FIsBack && FImagePath == FProject.BackImagePath;
}

double TFormCropEditor::FrameAspect() const {
  if (FProject.ImageFit == TImageFit::Fill) return CardAspect(FProject);
  return IsEquilateral(FProject.CardShape) ? 1.0 : 0.0;
}

void TFormCropEditor::MoveLine(TCropHitLine line, int pos) {
  const double aspect = FrameAspect();
  int& l = FMarginLeft;
  int& t = FMarginTop;
  int& r = FMarginRight;
  int& b = FMarginBottom;
  // A frame with fixed proportions keeps them: a horizontal line drags the right line
  // along, a vertical one the bottom line, each only as far as the image edge allows.
  const auto followWidth = [&] { r = std::min(FDispW, l + Round((b - t) * aspect)); };
  const auto followHeight = [&] { b = std::min(FDispH, t + Round((r - l) / aspect)); };
  switch (line) {
    case TCropHitLine::chTop:
      t = std::min(std::max(pos, 0), b - MIN_BOX_SIZE);
      if (aspect > 0) followWidth();
      break;
    case TCropHitLine::chBottom:
      b = std::min(std::max(pos, t + MIN_BOX_SIZE), FDispH);
      if (aspect > 0) followWidth();
      break;
    case TCropHitLine::chLeft:
      l = std::min(std::max(pos, 0), r - MIN_BOX_SIZE);
      if (aspect > 0) followHeight();
      break;
    case TCropHitLine::chRight:
      r = std::min(std::max(pos, l + MIN_BOX_SIZE), FDispW);
      if (aspect > 0) followHeight();
      break;
    case TCropHitLine::chNone:
      return;
  }
  PbCanvas->update();
}

void TFormCropEditor::NudgeKeyLine(int dx, int dy) {
  switch (FKeyLine) {
    case TCropHitLine::chTop:
      if (dy != 0) MoveLine(FKeyLine, FMarginTop + dy);
      break;
    case TCropHitLine::chBottom:
      if (dy != 0) MoveLine(FKeyLine, FMarginBottom + dy);
      break;
    case TCropHitLine::chLeft:
      if (dx != 0) MoveLine(FKeyLine, FMarginLeft + dx);
      break;
    case TCropHitLine::chRight:
      if (dx != 0) MoveLine(FKeyLine, FMarginRight + dx);
      break;
    case TCropHitLine::chNone:
      break;
  }
}

void TFormCropEditor::PbCanvasPaint(QPainter& canvas) {
  const int w = FDispW;
  const int h = FDispH;
  const int l = FMarginLeft;
  const int t = FMarginTop;
  const int r = FMarginRight;
  const int b = FMarginBottom;

  // Composed at display size on every repaint; nothing larger is ever touched here.
  QImage composed = FDispBitmap.copy();
  {
    QPainter p(&composed);
    if (t > 0) FillIfNotEmpty(p, 0, 0, w, t, SHADE_COLOUR);
    if (b < h) FillIfNotEmpty(p, 0, b, w, h, SHADE_COLOUR);
    if (l > 0) FillIfNotEmpty(p, 0, t, l, b, SHADE_COLOUR);
    if (r < w) FillIfNotEmpty(p, r, t, w, b, SHADE_COLOUR);
    // Two-pixel bands over the whole image, the edge pixel and the one before it.
    p.fillRect(QRect(0, t - 1, w, 2), LINE_COLOUR);
    p.fillRect(QRect(0, b - 1, w, 2), LINE_COLOUR);
    p.fillRect(QRect(l - 1, 0, 2, h), LINE_COLOUR);
    p.fillRect(QRect(r - 1, 0, 2, h), LINE_COLOUR);
  }
  canvas.drawImage(0, 0, composed);
  DrawShapeOutlineOnCanvas(canvas, l, t, r, b);
}

void TFormCropEditor::DrawShapeOutlineOnCanvas(QPainter& canvas, int x0, int y0, int x1,
                                               int y1) const {
  // The card's own outline stretched onto the box, as the crop is stretched onto the
  // card: what lies outside it is what the card's edge cuts away.
  const QSize card = CardPixelSize(FProject, 300);
  const TShapeOutline outline =
      OutlineInBox(CardOutline(FProject, 300), QSizeF(card), QRectF(x0, y0, x1 - x0, y1 - y0));
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.setPen(QPen(OUTLINE_COLOUR, 2, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawPath(OutlinePainterPath(outline));
  canvas.restore();
}

void TFormCropEditor::PbCanvasMouseDown(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPointF pos = e->position();
  FActiveLine = HitTestLine(int(std::floor(pos.x())), int(std::floor(pos.y())));
  if (FActiveLine != TCropHitLine::chNone) FKeyLine = FActiveLine;
}

void TFormCropEditor::PbCanvasMouseMove(QMouseEvent* e) {
  const int x = int(std::floor(e->position().x()));
  const int y = int(std::floor(e->position().y()));
  switch (FActiveLine) {
    case TCropHitLine::chNone:
      switch (HitTestLine(x, y)) {
        case TCropHitLine::chTop:
        case TCropHitLine::chBottom:
          PbCanvas->setCursor(Qt::SizeVerCursor);
          break;
        case TCropHitLine::chLeft:
        case TCropHitLine::chRight:
          PbCanvas->setCursor(Qt::SizeHorCursor);
          break;
        case TCropHitLine::chNone:
          PbCanvas->unsetCursor();
          break;
      }
      break;
    case TCropHitLine::chTop:
    case TCropHitLine::chBottom:
      MoveLine(FActiveLine, y);
      break;
    case TCropHitLine::chLeft:
    case TCropHitLine::chRight:
      MoveLine(FActiveLine, x);
      break;
  }
}

void TFormCropEditor::PbCanvasMouseUp(QMouseEvent*) {
  FActiveLine = TCropHitLine::chNone;
}

void TFormCropEditor::ResetClick() {
  // The whole image, not the 5 % start box; a square card gets no adjustment here. A
  // deck that fills its cards gets the largest centred frame of the card's proportions.
  FMarginLeft = 0;
  FMarginTop = 0;
  FMarginRight = FDispW;
  FMarginBottom = FDispH;
  if (FProject.ImageFit == TImageFit::Fill) {
    const TCropBox fitted =
        FillCropBox(DefaultCropBox(), QSize(FDispW, FDispH), CardAspect(FProject));
    FMarginLeft = Round(FDispW * fitted.Left);
    FMarginTop = Round(FDispH * fitted.Top);
    FMarginRight = Round(FDispW * fitted.Right);
    FMarginBottom = Round(FDispH * fitted.Bottom);
  }
  PbCanvas->update();
}

void TFormCropEditor::ApplySingleClick() {
  const TCropBox box = GetNormalizedCropBox();
  // Boxes are keyed by path, so every card showing this image gets the box.
  if (IsSharedBackPath())
    FProject.CropBoxBack = box;
  else
    FProject.CropBoxesFront.SetBox(FImagePath, box);
  FProject.IsDirty = true;
  FApplied = true;
  accept();
}

void TFormCropEditor::ApplySelectionClick() {
  const TCropBox box = GetNormalizedCropBox();
  for (const QString& path : FSelectedPaths) FProject.CropBoxesFront.SetBox(path, box);
  FProject.IsDirty = true;
  FApplied = true;
  FAppliedToAll = true;
  accept();
}

void TFormCropEditor::ApplyAllClick() {
  const TCropBox box = GetNormalizedCropBox();
  if (FIsBack) {
    if (!FProject.BackImagePath.isEmpty()) FProject.CropBoxBack = box;
    QStringList customBacks;
    FProject.BackImagesPerCard.GetAllValues(customBacks);
    customBacks.removeDuplicates();
    customBacks.sort();
    // An entry holding an empty path names no back, so it gets no box.
    for (const QString& path : customBacks)
      if (!path.isEmpty()) FProject.CropBoxesFront.SetBox(path, box);
  } else {
    for (const QString& path : FProject.FrontImages) FProject.CropBoxesFront.SetBox(path, box);
  }
  FProject.IsDirty = true;
  FApplied = true;
  FAppliedToAll = true;
  accept();
}

void TFormCropEditor::CancelClick() {
  FApplied = false;
  reject();
}
