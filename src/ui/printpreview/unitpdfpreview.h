// The print preview, laid out as a print dialog: one sheet at a time, fronts or backs,
// drawn large and to scale with the export's grid, mirroring and crop marks; beside it
// one panel of titled sections holds every print setting, written straight into the
// open project, each change a step of the project's history.
#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

#include "DeckDataModel.h"
#include "pdfexport_layout.h"
#include "unitpdfpreview_render.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QSpinBox;
class QSplitter;
class TPaintBox;
class TPanelSection;

inline constexpr int PREVIEW_DPI = 96;

// The fronts of one sheet, rendered once per opening of the window.
class TPageCacheItem {
 public:
  int PageIdx = 0;
  std::vector<QImage> Bitmaps;  // one per card of the sheet, in deck order
  std::vector<bool> Waiting;    // the card's render has not come back yet
  int WaitingCount = 0;
  bool Failed = false;  // a face could not be rendered: dropped once all are back
};

// Where a sheet and its cells land in the drawing area, in pixels.
struct TPreviewSheet {
  bool Visible = false;  // false: the area is too small, only grey is drawn
  double Scale = 0;      // pixels per millimetre
  QRect Paper;
  TSheetGeometry Geometry;  // the export's layout, in pixels at this scale
  int Cols = 0, Rows = 0;
  int X0 = 0, Y0 = 0;  // the grid's top-left corner from the paper's
  int CwPx = 0, ChPx = 0, SpPx = 0, SpYPx = 0, MarkLen = 0;
  int BackDx = 0, BackDy = 0;  // the back's offset, moving everything on a backs page
};

// A card's cell in the preview and the turn (degrees clockwise) its upright picture takes.
struct TPreviewCell {
  QRect Rect;
  int Rotation = 0;
};
class QScrollArea;
class TDialogs;

// The print modes in the preview's list's order: duplex, manual, fold, single; and a
// mode's place in it.
// The registration marks list: none ("Aucun"), then the table's sets in its order; and
// the sides in the order of their labels.
QList<TMarkSet> MarkSetsInList();
QList<TMarkSide> MarkSidesInList();

class TFormPdfPreview : public QDialog {
 public:
  // `project` is the main window's own, not a copy; every edit goes straight into it.
  TFormPdfPreview(QWidget* owner, TDeckProject& project);
  ~TFormPdfPreview() override;

  // Set when the window was closed by "Exporter...", with the sheets to export (indices
  // from 0; empty: all of them).
  bool RequestExport = false;
  QList<int> ExportSheets;
  // The window's history: a change made here is recorded as a step (`run`: the number
  // box whose arrow or wheel steps make one step together), a run ends, and Ctrl+Z /
  // Ctrl+Y load the step before or after into the project (false: nothing to load).
  // Without them changes are not recorded and the keys do nothing.
  std::function<void(const QObject* run)> OnChanged;
  std::function<void(const QObject* run)> OnEndRun;
  std::function<bool(bool redo)> OnUndoRedo;
  // "Page de calibrage...": the owner writes the sheet for the project's paper and flip.
  std::function<void()> OnCalibrationSheet;
  // The window's size and the settings panel's width as the owner remembers them: the
  // window opens at them and leaves its own there when it closes (empty, -1: none yet).
  QSize RememberedSize;
  int RememberedPanelWidth = -1;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 public:
  // Told once per image path that cannot be rendered, with the French message. The
  // preview itself shows nothing: the cell stays an empty outline.
  std::function<void(const QString& message)> OnRenderError;
  // The owner's dialogs: the custom paper size, a printer profile's name and the question
  // before one is replaced. Without them those choices do nothing.
  TDialogs* Dialogs = nullptr;

  // --- State -------------------------------------------------------------------
  TDeckProject& FProject;
  int FCurPage = 0;
  bool FShowBack = false;
  std::vector<QImage> FFrontBitmaps;  // the current sheet's faces (null: not there)
  std::vector<QImage> FVersoBitmaps;  // the current sheet's backs (null: outline)
  std::vector<bool> FCellWaiting;     // the current side's cards still being rendered
  std::vector<bool> FBackWaiting;     // on a fold sheet, its backs still being rendered
  int FPageCount = 0;                 // cards on the current sheet
  std::vector<std::unique_ptr<TPageCacheItem>> FPageCache;

  // --- Controls (built by BuildUI) -----------------------------------------------
  // The sheet's side: which side, which page, the zoom; the sheet under them.
  QSplitter* SplMain = nullptr;  // the sheet's side, then the settings panel
  TPaintBox* PbCanvas = nullptr;
  QScrollArea* SbSheet = nullptr;  // scrolls the sheet once zoomed past the area
  QPushButton* BtnRecto = nullptr;
  QPushButton* BtnVerso = nullptr;
  QPushButton* BtnPrevPage = nullptr;
  QPushButton* BtnNextPage = nullptr;
  QSpinBox* SpnPage = nullptr;  // the sheet shown, from 1, typed or stepped
  QLabel* LblPage = nullptr;    // "/ 500", or "Aucune carte"
  QPushButton* BtnFitZoom = nullptr;  // "Ajuster": the whole page in the area again
  double FZoom = 1;                   // 1: the page fits the area
  // The settings panel's sections.
  TPanelSection* SecPaper = nullptr;
  TPanelSection* SecDuplex = nullptr;
  TPanelSection* SecCutting = nullptr;
  TPanelSection* SecExport = nullptr;
  QComboBox* CmbPaperFormat = nullptr;
  QLabel* LblPaperSize = nullptr;  // the paper's size, which a fitted paper works out
  QCheckBox* CkLandscape = nullptr;
  QComboBox* CmbFlipMode = nullptr;
  QDoubleSpinBox* SpnMarginX = nullptr;
  QDoubleSpinBox* SpnMarginY = nullptr;
  QDoubleSpinBox* SpnSpacing = nullptr;   // between columns
  QDoubleSpinBox* SpnSpacingY = nullptr;  // between rows
  // The printing row: turned cards, the print mode, the printer's scale and profiles.
  QCheckBox* CkFillTurned = nullptr;
  QComboBox* CmbPrintMode = nullptr;
  QDoubleSpinBox* SpnScaleX = nullptr;
  QDoubleSpinBox* SpnScaleY = nullptr;
  QComboBox* CmbPrinterProfile = nullptr;
  QPushButton* BtnSaveProfile = nullptr;
  QPushButton* BtnManageProfiles = nullptr;
  QPushButton* BtnCalibrationSheet = nullptr;
  QCheckBox* CkCropMarks = nullptr;
  // The crop marks' style, and the guides for a trimmer carried to the paper's edge.
  QDoubleSpinBox* SpnCropLength = nullptr;
  QDoubleSpinBox* SpnCropWidth = nullptr;
  QPushButton* BtnCropColor = nullptr;  // the colour, chosen in the colour dialog
  QPushButton* BtnCropGrey = nullptr;   // back to the marks' own grey
  QCheckBox* CkCropToEdge = nullptr;
  QCheckBox* CkCropOnBacks = nullptr;
  QDoubleSpinBox* SpnBackOffsetX = nullptr;
  QDoubleSpinBox* SpnBackOffsetY = nullptr;
  QDoubleSpinBox* SpnBackRotation = nullptr;  // degrees, counter-clockwise as the back is seen
  // The calibration row: the three readings of the calibration sheet, from which the back's
  // offset and rotation are worked out as they are typed.
  QDoubleSpinBox* SpnReadTopX = nullptr;
  QDoubleSpinBox* SpnReadBottomX = nullptr;
  QDoubleSpinBox* SpnReadY = nullptr;
  QLabel* LblReadingsNote = nullptr;  // what the readings are for, or what is wrong with them
  // Under the sheet, when 5 mm margins or turned cards would put more cards on each sheet:
  // the line that says so and the button that makes the change.
  QLabel* LblFullerSheet = nullptr;
  QPushButton* BtnApplyFullerSheet = nullptr;
  QDoubleSpinBox* SpnBleed = nullptr;
  QDoubleSpinBox* SpnSourceBleed = nullptr;
  QLabel* LblBleedNote = nullptr;  // says when the spacing cuts the bleed short
  // The registration marks row: the mark set, the side that carries the marks, their
  // sizes where the set does not fix them, the cut test sheet, and under the row what to
  // type into the cutter's software.
  QComboBox* CmbRegistrationMarks = nullptr;
  QComboBox* CmbMarkSide = nullptr;
  QDoubleSpinBox* SpnMarkInset = nullptr;
  QDoubleSpinBox* SpnMarkArm = nullptr;
  QDoubleSpinBox* SpnMarkLine = nullptr;
  QDoubleSpinBox* SpnMarkSquare = nullptr;
  QPushButton* BtnCutTest = nullptr;
  QLabel* LblCutterSettings = nullptr;
  // The export section: the sheets to export, then the buttons that close.
  QLineEdit* EdtSheets = nullptr;
  QLabel* LblSheetsNote = nullptr;  // what is wrong with the sheets typed
  QPushButton* BtnExport = nullptr;
  QPushButton* BtnClose = nullptr;
  // The settings panel's sections, scrolled up and down, never sideways.
  QScrollArea* SbContent = nullptr;

  void RebuildPageCards();
  void UpdatePageLabel();
  void PbCanvasPaint(QPainter& canvas);
  TPageCacheItem* FindCachedPage(int pageIdx) const;
  void ClearPageCache();

  // The sheet as it is drawn in an area of that size, and the rectangle of the
  // idx-th card of the current sheet on the side shown (backs mirrored).
  TPreviewSheet SheetInArea(QSize area) const;
  QRect CellRect(const TPreviewSheet& sheet, int idx) const {
    return Cell(sheet, idx, FShowBack).Rect;
  }
  TPreviewCell Cell(const TPreviewSheet& sheet, int idx, bool back) const;

  // Every card of the side shown has come back from its render (or failed).
  bool IsSheetComplete() const;
  // Card renders asked for since the window opened: a cached sheet asks for none.
  int RendersStarted() const {
    return FFrontRenderer.RendersStarted() + FBackRenderer.RendersStarted();
  }

  void RectoClick();
  void VersoClick();
  void PrevPageClick();
  void NextPageClick();
  // The sheet `page` (from 0), held within the deck.
  void GoToPage(int page);
  // Ctrl + wheel on the sheet; "Ajuster".
  void ZoomBy(double factor, QPointF at);
  void FitZoomClick();
  void UndoClick();
  void RedoClick();
  void ManageProfilesClick();
  void CropColorClick();
  // The sheets typed in the export section, or why they cannot be exported.
  void SheetsChanged();
  void PaperFormatChange();
  void LandscapeChange();
  void PrinterProfileChange();
  void SaveProfileClick();
  // "Page de test de découpe...": the marks and small squares on one page, and its cut
  // file beside it, where the user chooses.
  void CutTestClick();
  // "Appliquer": the change the fuller-sheet line offers, made at once.
  void ApplyFullerSheetClick();
  void ExportClick();

  // A fold sheet shows its fronts and backs on one page; single-sided shows no backs.
  bool ShowsFronts() const;
  bool ShowsBacks() const;

 private:
  // Each control that sets one member of the project writes it on every change; then
  // `after` brings the window in line.
  void BindSettings();
  void Bind(QDoubleSpinBox* box, double TDeckProject::*member, const std::function<void()>& after);
  void Bind(QDoubleSpinBox* box, const std::function<void(TDeckProject&, double)>& write,
            const std::function<void()>& after);
  void Bind(QCheckBox* box, bool TDeckProject::*member, const std::function<void()>& after);
  template <typename T>
  void Bind(QComboBox* box, T TDeckProject::*member, const QList<T>& choices,
            const std::function<void()>& after);
  // A setting was written: the window follows (`after`), then the change is a step of
  // the history (`run`: the box whose steps make one).
  void SettingWritten(const std::function<void()>& after, const QObject* run = nullptr);
  void RecordChange(const QObject* run = nullptr);
  // Every control shows the project's value, none of them telling it as a change.
  void ShowProjectInControls();
  // The project was replaced by a step of its history: everything shown follows.
  void ProjectReloaded();
  // Keys on the sheet (pages, sides) and the history's keys anywhere in the window.
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool SheetKey(int key);
  // Controls that do nothing in the current mode are disabled and say why.
  void ShowWhatAppliesToMode();

  // The sheets' layout changed: every card is placed and rendered anew.
  void SheetLayoutChanged();
  // A margin or gap changed: the sheets are laid out anew, the bleed's limit with them.
  void SheetSpacingChanged();
  // The columns' gap changed: a row gap of no value of its own follows it.
  void SpacingChanged();
  void BleedChanged();
  void PrintModeChanged();
  // The back's offset or the print scale changed: the profile shown may change.
  void PrinterCorrectionChanged(bool backsMoved);
  void PaintSide(QPainter& canvas, const TPreviewSheet& sheet, bool back) const;
  void PaintFoldLine(QPainter& canvas, const TPreviewSheet& sheet) const;
  // The guides of the page shown carried to the paper's edge, as the PDF draws them.
  void PaintEdgeGuides(QPainter& canvas, const TPreviewSheet& sheet) const;
  // The crop-mark style's controls: what the project holds, what applies.
  void ShowCropMarkStyle();
  // The registration marks of the page shown.
  void PaintRegistrationMarks(QPainter& canvas, const TPreviewSheet& sheet) const;
  // The panel's sections, top to bottom.
  TPanelSection* BuildPaperSection(QWidget* parent);
  TPanelSection* BuildDuplexSection(QWidget* parent);
  TPanelSection* BuildCuttingSection(QWidget* parent);
  TPanelSection* BuildExportSection(QWidget* parent);
  // The sheet's side: the bar over the sheet and the zoomable sheet.
  QWidget* BuildSheetSide(QWidget* parent);
  void ApplyZoom();
  // The fields of the registration marks that apply to the chosen set.
  void ShowMarksInRow();
  // The places registration marks free may have changed (the marks, the crop marks or
  // the flip changed); the cards themselves have not. The sheets are
  // rendered anew only when the number of cards a sheet holds changed.
  void PlacesMayHaveChanged();
  // The profile list: "Aucun", then the saved profiles; the one matching the project's
  // corrections is shown.
  void FillPrinterProfiles();
  // The calibration readings' group: built, tied to the back's offset and rotation, and
  // showing the readings that give the project's correction.
  QWidget* BuildCalibrationGroup(QWidget* parent);
  void BindCalibrationRow();
  void ReadingsChanged();
  void ShowReadings();
  // A backs page is drawn turned by the back's rotation about the paper's centre, as the
  // PDF turns it.
  void TurnBacksPage(QPainter& canvas, const TPreviewSheet& sheet) const;
  // The fuller-sheet line, shown only when a change would fit more cards.
  QWidget* BuildFullerSheetRow(QWidget* parent);
  void UpdateFullerSheetLine();
  void UpdatePaperSize();

 private:
  struct TBackEntry {
    QImage Bitmap;  // null while waiting or after a failure
    bool Waiting = false;
  };

  void BuildUI();
  // The window's first size: the one it last had, else large on the screen.
  void FirstSize();
  // The rendered back for an image path: asked for once per opening, then kept.
  const TBackEntry& GetOrBuildBackBitmap(const QString& path);
  // Refills the current sheet's bitmaps from the caches, without asking for renders.
  void TakeBitmapsFromCaches();
  void FrontArrived(int pageIdx, int slot, const QImage& bitmap, const QString& error);
  void BackArrived(const QString& path, const QImage& bitmap, const QString& error);
  void ReportRenderError(const QString& message);
  void ClearBackCache();
  void UpdateBleedNote();
  // A copy of the project for the renders, taken once per change of the settings.
  std::shared_ptr<const TDeckProject> RenderSnapshot();

  QMap<QString, TBackEntry> FBackBitmapCache;  // back image path -> its render
  int FSheetStart = 0;                         // deck index of the current sheet's first card
  int FPerSheet = 0;  // cards per sheet when the page cache was filled
  std::shared_ptr<const TDeckProject> FSnapshot;
  QSet<QString> FReportedErrors;
  bool FWritingReadings = false;  // the readings are setting the offset and rotation
  bool FPanelPlaced = false;      // the splitter has its first sizes
  // Last, so destroyed first: no result arrives for a half-destroyed window. Faces and
  // backs apart, because clearing the page cache drops the faces' renders only.
  TPreviewRenderer FFrontRenderer;
  TPreviewRenderer FBackRenderer;
};
