// The print preview window: its bars, the sheet drawing, the page and back caches fed
// by background renders, and the bindings that write the sheet settings into the project.
#include "unitpdfpreview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "cardbleed.h"
#include "centring.h"
#include "fileio.h"
#include "localdecimals.h"
#include "leastsize.h"
#include "numberbox.h"
#include "paintbox.h"
#include "exportchecks.h"
#include "paperformats.h"
#include "paperlist.h"
#include "pdfexport_layout.h"
#include "rounding.h"
#include "screenfit.h"

namespace {
constexpr int CLIENT_W = 920;
constexpr int CLIENT_H = 620;
// The bars' heights at the usual font size; a larger font makes them taller.
constexpr int TOP_BAR_H = 46;
constexpr int ROW_H = 52;  // the back's offset and bleed; the printing row
constexpr int BOTTOM_BAR_H = 68;
constexpr int CANVAS_MIN_H = 160;
constexpr int PROFILE_LIST_W = 150;
const QColor AREA_GREY(210, 210, 210);
const QColor WAITING_GREY(232, 232, 232);  // a card still being rendered
const QColor OUTLINE_SILVER(192, 192, 192);
const QColor MARK_SLATE(100, 116, 139);

int RoundPx(double value) { return RoundClamped(value, -(1 << 30), 1 << 30); }

// The same gap both ways is no gap of its own: the rows then follow the columns' gap.
double RowGapValue(const TDeckProject& project, double gap) {
  return gap == project.Spacing ? -1 : gap;
}

// A bar of controls side by side, at least `height` high and never stretched taller.
QHBoxLayout* Bar(QWidget* bar, int height, QMargins margins) {
  bar->setMinimumHeight(height);
  bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(margins);
  row->setSpacing(0);
  return row;
}

// A caption with its field below it, the field at least `minWidth` wide and as wide
// as the caption; the caption names the field for the keyboard and accessibility tools.
void AddCaptioned(QHBoxLayout* row, const QString& caption, QWidget* field, int minWidth) {
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  auto* label = new QLabel(caption, field->parentWidget());
  label->setBuddy(field);
  SetLeastWidth(field, minWidth);
  column->addWidget(label);
  column->addWidget(field);
  row->addLayout(column);
}

QPushButton* Button(const char* caption, QWidget* parent, QSize least) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  SetLeastSize(b, least);
  b->setAutoDefault(false);
  return b;
}
}  // namespace

TFormPdfPreview::TFormPdfPreview(QWidget* owner, TDeckProject& project)
    : QDialog(owner), FProject(project) {
  setWindowTitle(QStringLiteral("Aperçu avant export PDF"));
  BuildUI();
  BindSettings();
  // Wide enough for the whole top bar, whose lists are as wide as their captions.
  const QSize content = SbContent->widget()->minimumSize();
  resize(std::max(CLIENT_W, content.width()),
         std::max(CLIENT_H + 2 * ROW_H, content.height() + PnlBottom->sizeHint().height()));
  setMinimumSize(560, 420);
  // Never past the screen's edges: the sheet area shrinks, the bars follow the edges.
  KeepWindowOnScreen(*this, AvailableScreenArea(owner));
  RebuildPageCards();
  CentreOnScreen(*this, owner);
}

TFormPdfPreview::~TFormPdfPreview() {
  // Renders still running finish into nothing; the window does not wait for them.
  FFrontRenderer.CancelAll();
  FBackRenderer.CancelAll();
}

void TFormPdfPreview::BuildUI() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  SbContent = new QScrollArea(this);
  SbContent->setFrameShape(QFrame::NoFrame);
  SbContent->setWidgetResizable(true);
  outer->addWidget(SbContent);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The top bar: the side shown, the page, the paper and the flip mode.
  auto* top = new QWidget(content);
  QHBoxLayout* topRow = Bar(top, TOP_BAR_H, {8, 8, 30, 8});
  BtnRecto = Button("Recto", top, {90, 30});
  BtnVerso = Button("Verso", top, {90, 30});
  BtnPrevPage = Button("<", top, {34, 30});
  LblPage = new QLabel(QStringLiteral("Page 1 / 1"), top);
  // Room for the longest page count, so ">" stays put from page to page.
  LblPage->setMinimumWidth(std::max(LblPage->fontMetrics().horizontalAdvance("Page 8888 / 8888"),
                                    LblPage->fontMetrics().horizontalAdvance("Aucune carte")));
  BtnNextPage = Button(">", top, {34, 30});
  // The arrows keep their narrow buttons (a text button's usual width is far wider).
  for (QPushButton* arrow : {BtnPrevPage, BtnNextPage})
    arrow->setFixedWidth(std::max(34, arrow->fontMetrics().horizontalAdvance(QChar('>')) + 20));
  // The side shown stays pressed.
  for (QPushButton* side : {BtnRecto, BtnVerso}) side->setCheckable(true);
  auto* sides = new QButtonGroup(this);
  sides->addButton(BtnRecto);
  sides->addButton(BtnVerso);
  BtnRecto->setChecked(true);
  // Each list is at least as wide as its longest caption, so none is cut.
  CmbPaperFormat = new QComboBox(top);
  FillPaperList(CmbPaperFormat);
  // Wide enough for a custom size's caption too.
  CmbPaperFormat->setMinimumContentsLength(26);
  CmbPaperFormat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  SetLeastWidth(CmbPaperFormat, 140);
  CkLandscape = new QCheckBox(QStringLiteral("Paysage"), top);
  CmbFlipMode = new QComboBox(top);
  CmbFlipMode->addItems({QStringLiteral("Bord long (standard)"),
                         QStringLiteral("Bord court (calendrier)")});
  CmbFlipMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  SetLeastWidth(CmbFlipMode, 190);
  auto* paperLabel = new QLabel(QStringLiteral("Papier"), top);
  paperLabel->setBuddy(CmbPaperFormat);
  auto* flipLabel = new QLabel(QStringLiteral("Retournement"), top);
  flipLabel->setBuddy(CmbFlipMode);
  for (QWidget* w : {static_cast<QWidget*>(CmbPaperFormat), static_cast<QWidget*>(CmbFlipMode)})
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  topRow->addWidget(BtnRecto);
  topRow->addSpacing(4);
  topRow->addWidget(BtnVerso);
  topRow->addSpacing(38);
  topRow->addWidget(BtnPrevPage);
  topRow->addSpacing(8);
  topRow->addWidget(LblPage);
  topRow->addWidget(BtnNextPage);
  topRow->addSpacing(18);
  topRow->addWidget(paperLabel);
  topRow->addSpacing(6);
  topRow->addWidget(CmbPaperFormat);
  topRow->addSpacing(10);
  topRow->addWidget(CkLandscape);
  topRow->addSpacing(17);
  topRow->addWidget(flipLabel);
  topRow->addSpacing(9);
  topRow->addWidget(CmbFlipMode);
  topRow->addStretch(1);
  column->addWidget(top);

  PbCanvas = new TPaintBox(content);
  PbCanvas->setAccessibleName(QStringLiteral("Aperçu de la feuille"));
  PbCanvas->setMinimumHeight(CANVAS_MIN_H);
  PbCanvas->OnPaint = [this](QPainter& canvas) { PbCanvasPaint(canvas); };
  column->addWidget(PbCanvas, 1);

  // Outside the scrolled part: "Exporter..." and "Fermer" are always in view, and the
  // fields beside them scroll sideways on their own when the window is too narrow.
  auto* bottom = new QWidget(this);
  PnlBottom = bottom;
  QHBoxLayout* bottomBar = Bar(bottom, BOTTOM_BAR_H, {0, 0, 8, 0});
  auto* fieldsScroll = new QScrollArea(bottom);
  fieldsScroll->setFrameShape(QFrame::NoFrame);
  fieldsScroll->setWidgetResizable(true);
  fieldsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* fields = new QWidget;
  PnlBottomFields = fields;
  auto* bottomRow = new QHBoxLayout(fields);
  bottomRow->setContentsMargins(10, 4, 12, 4);
  bottomRow->setSpacing(12);
  SpnMarginX = NewNumberBox(0, 40, 0.5, 1, fields);
  SpnMarginY = NewNumberBox(0, 40, 0.5, 1, fields);
  SpnSpacing = NewNumberBox(0, 20, 0.5, 1, fields);
  SpnSpacingY = NewNumberBox(0, SPACING_Y_MAX_MM, 0.5, 1, fields);
  AddCaptioned(bottomRow, QStringLiteral("Marge X (mm)"), SpnMarginX, 100);
  AddCaptioned(bottomRow, QStringLiteral("Marge Y (mm)"), SpnMarginY, 100);
  AddCaptioned(bottomRow, QStringLiteral("Écart horizontal (mm)"), SpnSpacing, 100);
  AddCaptioned(bottomRow, QStringLiteral("Écart vertical (mm)"), SpnSpacingY, 100);
  CkCropMarks = new QCheckBox(QStringLiteral("Repères de coupe"), fields);
  bottomRow->addWidget(CkCropMarks, 0, Qt::AlignBottom);
  bottomRow->addStretch(1);
  fieldsScroll->setWidget(fields);
  // Tall enough for the fields and, when they scroll, the scroll bar under them.
  fieldsScroll->setMinimumHeight(bottomRow->minimumSize().height() +
                                 fieldsScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  bottomBar->addWidget(fieldsScroll, 1);
  BtnExport = Button("Exporter...", bottom, {104, 32});
  QFont bold = BtnExport->font();
  bold.setBold(true);
  BtnExport->setFont(bold);
  SetLeastSize(BtnExport, {104, 32});
  BtnClose = Button("Fermer", bottom, {104, 32});
  bottomBar->addWidget(BtnExport);
  bottomBar->addSpacing(8);
  bottomBar->addWidget(BtnClose);
  outer->addWidget(bottom);

  // Home duplex printers rarely put the back exactly behind the front: the shift read
  // on the calibration sheet moves every back. Bleed prints picture past the cut line.
  // Each box is as wide as its caption.
  auto* duplex = new QWidget(content);
  QHBoxLayout* duplexRow = Bar(duplex, ROW_H, {10, 6, 10, 2});
  duplexRow->setSpacing(12);
  SpnBackOffsetX = NewNumberBox(-BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, 0.1, 1, duplex);
  SpnBackOffsetY = NewNumberBox(-BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, 0.1, 1, duplex);
  SpnBleed = NewNumberBox(0, BLEED_MAX_MM, 0.5, 1, duplex);
  SpnSourceBleed = NewNumberBox(0, SOURCE_BLEED_MAX_MM, 0.5, 1, duplex);
  AddCaptioned(duplexRow, QStringLiteral("Décalage du verso X (mm)"), SpnBackOffsetX, 100);
  AddCaptioned(duplexRow, QStringLiteral("Décalage du verso Y (mm)"), SpnBackOffsetY, 100);
  duplexRow->addSpacing(12);
  AddCaptioned(duplexRow, QStringLiteral("Fond perdu (mm)"), SpnBleed, 100);
  AddCaptioned(duplexRow, QStringLiteral("Fond perdu des images (mm)"), SpnSourceBleed, 100);
  LblBleedNote = new QLabel(duplex);
  // Room for the note, so that it never widens the row when it appears.
  LblBleedNote->setMinimumWidth(
      LblBleedNote->fontMetrics().horizontalAdvance("Réduit à 88,8 mm par l'écart entre les cartes"));
  duplexRow->addWidget(LblBleedNote, 0, Qt::AlignBottom);
  duplexRow->addStretch(1);
  // Just above the bottom bar, which stays docked to the window's bottom edge.
  column->addWidget(duplex);

  // How the sheets are printed: turned cards, the print mode, and the printer's own
  // corrections, kept as named profiles.
  auto* printing = new QWidget(content);
  QHBoxLayout* printingRow = Bar(printing, ROW_H, {10, 6, 10, 2});
  printingRow->setSpacing(12);
  CmbPrintMode = new QComboBox(printing);
  CmbPrintMode->addItems({PrintModeCaption(TPrintMode::Duplex), PrintModeCaption(TPrintMode::Manual),
                          PrintModeCaption(TPrintMode::Fold), PrintModeCaption(TPrintMode::Single)});
  CmbPrintMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  AddCaptioned(printingRow, QStringLiteral("Mode d'impression"), CmbPrintMode, 170);
  SpnScaleX = NewNumberBox(PRINT_SCALE_MIN_PCT, PRINT_SCALE_MAX_PCT, 0.05, 2, printing);
  SpnScaleY = NewNumberBox(PRINT_SCALE_MIN_PCT, PRINT_SCALE_MAX_PCT, 0.05, 2, printing);
  AddCaptioned(printingRow, QStringLiteral("Échelle X (%)"), SpnScaleX, 100);
  AddCaptioned(printingRow, QStringLiteral("Échelle Y (%)"), SpnScaleY, 100);
  CmbPrinterProfile = new QComboBox(printing);
  CmbPrinterProfile->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  AddCaptioned(printingRow, QStringLiteral("Profil d'imprimante"), CmbPrinterProfile, 0);
  BtnSaveProfile = Button("Enregistrer le profil...", printing, {0, 28});
  printingRow->addSpacing(8 - printingRow->spacing());
  printingRow->addWidget(BtnSaveProfile, 0, Qt::AlignBottom);
  printingRow->addSpacing(2);
  CkFillTurned = new QCheckBox(QStringLiteral("Remplir la feuille avec des cartes tournées"), printing);
  printingRow->addWidget(CkFillTurned, 0, Qt::AlignBottom);
  printingRow->addStretch(1);
  column->addWidget(printing);
  SbContent->setWidget(content);
  FillPrinterProfiles();
}

void TFormPdfPreview::KeepBarsWhole() {
  // A longer profile name widens its list, and the bars with it.
  SetLeastWidth(CmbPrinterProfile, PROFILE_LIST_W);
  // Never narrower than what the bars need: past that, the bars scroll.
  QWidget* content = SbContent->widget();
  const QSize needed = content->layout()->minimumSize();
  content->setMinimumSize(std::max(CLIENT_W, needed.width()), needed.height());
}

// The controls show the project before anything listens, so opening the window changes
// nothing in it. Then each setting that is one member of the project is tied to it.
void TFormPdfPreview::BindSettings() {
  SpnMarginX->setValue(FProject.MarginX);
  SpnMarginY->setValue(FProject.MarginY);
  SpnSpacing->setValue(FProject.Spacing);
  SpnSpacingY->setValue(FProject.SpacingY());
  CkCropMarks->setChecked(FProject.ShowCropMarks);
  SpnBackOffsetX->setValue(FProject.BackOffsetXMM);
  SpnBackOffsetY->setValue(FProject.BackOffsetYMM);
  SpnBleed->setValue(FProject.BleedMM);
  SpnSourceBleed->setValue(FProject.SourceBleedMM);
  SpnScaleX->setValue(FProject.PrintScaleXPct);
  SpnScaleY->setValue(FProject.PrintScaleYPct);
  UpdateBleedNote();
  ShowPaperInList(CmbPaperFormat, CkLandscape, FProject);
  CmbFlipMode->setCurrentIndex(FProject.FlipShortEdge ? 1 : 0);
  CkFillTurned->setChecked(FProject.FillWithTurnedCards);
  CmbPrintMode->setCurrentIndex(PrintModeListIndex(FProject.PrintMode));

  const auto spacing = [this] { SheetSpacingChanged(); };
  const auto bleed = [this] { BleedChanged(); };
  const auto backsMoved = [this] { PrinterCorrectionChanged(true); };
  const auto scaled = [this] { PrinterCorrectionChanged(false); };
  const auto repaint = [this] { PbCanvas->update(); };
  const auto relayout = [this] { SheetLayoutChanged(); };
  Bind(SpnMarginX, &TDeckProject::MarginX, spacing);
  Bind(SpnMarginY, &TDeckProject::MarginY, spacing);
  Bind(SpnSpacing, &TDeckProject::Spacing, [this] { SpacingChanged(); });
  Bind(SpnSpacingY, [](TDeckProject& p, double gap) { p.SpacingYMM = RowGapValue(p, gap); },
       spacing);
  Bind(CkCropMarks, &TDeckProject::ShowCropMarks, repaint);
  Bind(SpnBackOffsetX, &TDeckProject::BackOffsetXMM, backsMoved);
  Bind(SpnBackOffsetY, &TDeckProject::BackOffsetYMM, backsMoved);
  Bind(SpnBleed, &TDeckProject::BleedMM, bleed);
  Bind(SpnSourceBleed, &TDeckProject::SourceBleedMM, bleed);
  // The grid moves and the backs mirror differently, but no card changes.
  Bind(CmbFlipMode, &TDeckProject::FlipShortEdge, {false, true}, repaint);
  Bind(CkFillTurned, &TDeckProject::FillWithTurnedCards, relayout);
  Bind(CmbPrintMode, &TDeckProject::PrintMode, PrintModesInList(), [this] { PrintModeChanged(); });
  // The sheet on screen stays at true size; the PDF makes up for the printer.
  Bind(SpnScaleX, &TDeckProject::PrintScaleXPct, scaled);
  Bind(SpnScaleY, &TDeckProject::PrintScaleYPct, scaled);

  connect(BtnRecto, &QPushButton::clicked, this, [this] { RectoClick(); });
  connect(BtnVerso, &QPushButton::clicked, this, [this] { VersoClick(); });
  connect(BtnPrevPage, &QPushButton::clicked, this, [this] { PrevPageClick(); });
  connect(BtnNextPage, &QPushButton::clicked, this, [this] { NextPageClick(); });
  // Only a choice of the user's: the custom item opens a window, and choosing the item
  // already shown still applies it (a custom size can be changed again).
  connect(CmbPaperFormat, &QComboBox::activated, this, [this] { PaperFormatChange(); });
  connect(CkLandscape, &QCheckBox::toggled, this, [this] { LandscapeChange(); });
  connect(CmbPrinterProfile, &QComboBox::activated, this, [this] { PrinterProfileChange(); });
  connect(BtnSaveProfile, &QPushButton::clicked, this, [this] { SaveProfileClick(); });
  connect(BtnExport, &QPushButton::clicked, this, [this] { ExportClick(); });
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPdfPreview::SettingWritten(const std::function<void()>& after) {
  // The main window takes everything changed here as one undo step when the window closes.
  FProject.IsDirty = true;
  after();
}

void TFormPdfPreview::Bind(QDoubleSpinBox* box, double TDeckProject::*member,
                           const std::function<void()>& after) {
  Bind(box, [member](TDeckProject& p, double value) { p.*member = value; }, after);
}

void TFormPdfPreview::Bind(QDoubleSpinBox* box,
                           const std::function<void(TDeckProject&, double)>& write,
                           const std::function<void()>& after) {
  connect(box, &QDoubleSpinBox::valueChanged, this, [this, write, after](double value) {
    write(FProject, value);
    SettingWritten(after);
  });
}

void TFormPdfPreview::Bind(QCheckBox* box, bool TDeckProject::*member,
                           const std::function<void()>& after) {
  connect(box, &QCheckBox::toggled, this, [this, member, after](bool checked) {
    FProject.*member = checked;
    SettingWritten(after);
  });
}

template <typename T>
void TFormPdfPreview::Bind(QComboBox* box, T TDeckProject::*member, const QList<T>& choices,
                           const std::function<void()>& after) {
  connect(box, &QComboBox::currentIndexChanged, this, [this, member, choices, after](int index) {
    FProject.*member = choices.value(index, choices.value(0));
    SettingWritten(after);
  });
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

void TFormPdfPreview::UpdatePageLabel() {
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(FProject, cols, rows, perPage);
  const int totalCards = int(FProject.FrontImages.size());
  if (perPage != 0 && totalCards > 0) {
    const int totalPages = int((qint64(totalCards) + perPage - 1) / perPage);
    LblPage->setText(QStringLiteral("Page %1 / %2").arg(FCurPage + 1).arg(totalPages));
    BtnPrevPage->setEnabled(FCurPage > 0);
    BtnNextPage->setEnabled(FCurPage < totalPages - 1);
  } else {
    LblPage->setText(QStringLiteral("Aucune carte"));
    BtnPrevPage->setEnabled(false);
    BtnNextPage->setEnabled(false);
  }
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
  sheet.MarkLen = std::max(2, RoundPx(4 * scale));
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
  if (sheet.Geometry.PerSheet() <= 0) return;

  canvas.setRenderHint(QPainter::SmoothPixmapTransform);
  if (sheet.Geometry.Fold) PaintFoldLine(canvas, sheet);
  // A fold sheet shows its fronts and, across the fold line, their backs.
  if (ShowsFronts()) PaintSide(canvas, sheet, false);
  if (ShowsBacks()) PaintSide(canvas, sheet, true);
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
    for (const QRect& stroke : {QRect(l - len, t, len, 1), QRect(l, t - len, 1, len),
                                QRect(r, t, len, 1), QRect(r, t - len, 1, len),
                                QRect(l - len, bt, len, 1), QRect(l, bt, 1, len),
                                QRect(r, bt, len, 1), QRect(r, bt, 1, len)})
      canvas.fillRect(stroke, MARK_SLATE);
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
                                       .arg(QLocale().toString(bleed, 'f', 1))
                                 : QString());
}

void TFormPdfPreview::PrinterCorrectionChanged(bool backsMoved) {
  // The profile list shows the profile these values match, if any; the backs only move,
  // no card changes.
  FillPrinterProfiles();
  if (backsMoved) PbCanvas->update();
}

void TFormPdfPreview::PaperFormatChange() {
  const std::optional<QSizeF> paper = PaperForListChoice(
      CmbPaperFormat->currentIndex(), CkLandscape->isChecked(), FProject, Dialogs);
  if (paper) {
    FProject.PaperWidthMM = paper->width();
    FProject.PaperHeightMM = paper->height();
    FProject.IsDirty = true;
    SheetLayoutChanged();
  }
  ShowPaperInList(CmbPaperFormat, CkLandscape, FProject);
}

void TFormPdfPreview::LandscapeChange() {
  if (TurnPaper(FProject, CkLandscape->isChecked())) {
    FProject.IsDirty = true;
    SheetLayoutChanged();
  }
  ShowPaperInList(CmbPaperFormat, CkLandscape, FProject);
}

void TFormPdfPreview::SheetLayoutChanged() {
  FSnapshot.reset();
  ClearPageCache();
  RebuildPageCards();
}

void TFormPdfPreview::ExportClick() {
  RequestExport = true;
  accept();
}
