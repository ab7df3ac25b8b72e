// The print preview: one sheet at a time, fronts or backs, drawn to scale with the
// export's grid, mirroring and crop marks. It also edits the margins, the spacing, the
// crop marks, the paper and the flip mode, straight into the open project.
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
class QPainter;
class QPushButton;
class TPaintBox;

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

  // Set when the window was closed by "Exporter...".
  bool RequestExport = false;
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
  TPaintBox* PbCanvas = nullptr;
  QPushButton* BtnRecto = nullptr;
  QPushButton* BtnVerso = nullptr;
  QPushButton* BtnPrevPage = nullptr;
  QPushButton* BtnNextPage = nullptr;
  QLabel* LblPage = nullptr;
  QComboBox* CmbPaperFormat = nullptr;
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
  QCheckBox* CkCropMarks = nullptr;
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
  // The bottom bar: the margins, the spacing, the crop marks, and the buttons that close.
  QPushButton* BtnExport = nullptr;
  QPushButton* BtnClose = nullptr;
  // Everything but the bottom bar, in a scroll area: on a screen too small for the bars
  // they scroll instead of being cut, and the sheet area takes what height is left.
  QScrollArea* SbContent = nullptr;
  QWidget* PnlBottom = nullptr;
  QWidget* PnlBottomFields = nullptr;  // the bottom bar's fields, which scroll on their own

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
  void SettingWritten(const std::function<void()>& after);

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
  // The registration marks of the page shown.
  void PaintRegistrationMarks(QPainter& canvas, const TPreviewSheet& sheet) const;
  // The marks row (below the printing row) and the fields that apply to the chosen set.
  QWidget* BuildMarksRow(QWidget* parent);
  void ShowMarksInRow();
  // The places registration marks free may have changed (the marks, the crop marks or
  // the flip changed); the cards themselves have not. The sheets are
  // rendered anew only when the number of cards a sheet holds changed.
  void PlacesMayHaveChanged();
  // The profile list: "Aucun", then the saved profiles; the one matching the project's
  // corrections is shown.
  void FillPrinterProfiles();
  // Each control as wide as its contents need, and the bars as wide as their controls.
  void KeepBarsWhole();
  // The calibration row: built, tied to the back's offset and rotation, and showing the
  // readings that give the project's correction.
  QWidget* BuildCalibrationRow(QWidget* parent);
  void BindCalibrationRow();
  void ReadingsChanged();
  void ShowReadings();
  // A backs page is drawn turned by the back's rotation about the paper's centre, as the
  // PDF turns it.
  void TurnBacksPage(QPainter& canvas, const TPreviewSheet& sheet) const;
  // The fuller-sheet line under the sheet, shown only when a change would fit more cards.
  QWidget* BuildFullerSheetRow(QWidget* parent);
  void UpdateFullerSheetLine();

 private:
  struct TBackEntry {
    QImage Bitmap;  // null while waiting or after a failure
    bool Waiting = false;
  };

  void BuildUI();
  // The window's first size: as wide as the top bar, tall enough for every bar.
  void ResizeToBars();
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
  // Last, so destroyed first: no result arrives for a half-destroyed window. Faces and
  // backs apart, because clearing the page cache drops the faces' renders only.
  TPreviewRenderer FFrontRenderer;
  TPreviewRenderer FBackRenderer;
};
