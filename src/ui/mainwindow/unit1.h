// TForm1, the main window: it owns the open project, the templates and the settings
// for the whole run. Its code is split by concern into unit1_*.cpp files.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>

#include "DeckDataModel.h"
#include "DeckDataModel_templates.h"
#include "undohistory.h"
#include "cardlistmodel.h"
#include "cardthumbnails.h"
#include "dialogs.h"
#include "unitappsettings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateTime;
class QLocale;
class QDoubleSpinBox;
class QFileSystemWatcher;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTimer;
class TCardListView;
class TCardSizeFields;
class TExportProgressForm;
class TPaintBox;

// True while the main window lives: false from the moment it starts being destroyed.
extern std::atomic_bool GAppAlive;

class TForm1 : public QMainWindow {
 public:
  // `prepareDialogs` runs before anything can show a dialog (tests script the answers).
  explicit TForm1(const std::function<void(TDialogs&)>& prepareDialogs = {});
  ~TForm1() override;

  // --- Owned model -----------------------------------------------------------
  TDeckProject FProject;
  TCardTemplateList FTemplates;
  // Where FTemplates is read from and the template manager saves to, chosen at start-up.
  QString FTemplatesFolder;
  TAppSettings FSettings;
  // Every message box and file or colour dialog goes through here.
  TDialogs FDialogs;

  // --- Controls (built by BuildUI) -------------------------------------------
  QWidget* PnlSettingsCol = nullptr;
  QScrollArea* SbSettings = nullptr;
  QWidget* PnlSettings = nullptr;
  QWidget* PnlListCol = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* PnlPreview = nullptr;
  QLabel* LblPreviewHint = nullptr;
  TPaintBox* PbPreview = nullptr;
  QLabel* StatusText = nullptr;  // the status bar's one panel

  QWidget* PnlBack = nullptr;
  TPaintBox* PbBackThumb = nullptr;
  QPushButton* BtnImportBack = nullptr;
  QPushButton* BtnRemoveBack = nullptr;
  QLabel* LblCardCount = nullptr;
  QLineEdit* EdtSearch = nullptr;
  TCardListView* LstImages = nullptr;
  // The cards the list shows, and the search filter over them.
  TCardListModel* FCardModel = nullptr;
  TCardFilterModel* FCardFilter = nullptr;
  QMenu* PopupList = nullptr;
  QAction* MnuModifyFace = nullptr;
  QAction* MnuDuplicateCard = nullptr;
  QAction* MnuAssignCustomBack = nullptr;
  QAction* MnuClearCustomBack = nullptr;
  QAction* MnuShowInFolder = nullptr;
  QWidget* PnlListActions = nullptr;
  QPushButton* BtnMoveUp = nullptr;
  QPushButton* BtnMoveDown = nullptr;
  QPushButton* BtnDuplicate = nullptr;
  QPushButton* BtnRemove = nullptr;
  QPushButton* BtnImport = nullptr;
  QPushButton* BtnPdfPreview = nullptr;
  QPushButton* BtnExportPdf = nullptr;

  QComboBox* CmbTemplate = nullptr;
  // Shape, width, height and corner radius, with their captions.
  TCardSizeFields* CardSize = nullptr;
  QLabel* LblImageFit = nullptr;
  QComboBox* CmbImageFit = nullptr;  // stretch / fill, in TImageFit's order
  QCheckBox* CkNumbers = nullptr;
  QLabel* LblNumPosX = nullptr;
  QDoubleSpinBox* SpnNumPosX = nullptr;
  QLabel* LblNumFontSize = nullptr;
  QDoubleSpinBox* SpnNumFontSize = nullptr;
  QLabel* LblNumStyle = nullptr;
  QComboBox* CmbNumStyle = nullptr;
  QCheckBox* CkNumBg = nullptr;
  QPushButton* BtnNumTextColor = nullptr;
  QPushButton* BtnNumTextColorReset = nullptr;
  QPushButton* BtnNumBgColor = nullptr;
  QPushButton* BtnNumBgColorReset = nullptr;
  QLabel* LblZoomColor = nullptr;
  QPushButton* BtnZoomColor = nullptr;
  QPushButton* BtnZoomColorReset = nullptr;
  QComboBox* CmbPaperFormat = nullptr;
  QCheckBox* CkLandscape = nullptr;
  QComboBox* CmbFlipMode = nullptr;
  QCheckBox* CkFillTurned = nullptr;

  QMenu* MnuFichier = nullptr;
  QAction* MnuNew = nullptr;
  QAction* MnuOpen = nullptr;
  QMenu* MnuRecent = nullptr;
  QAction* MnuSave = nullptr;
  QAction* MnuSaveAs = nullptr;
  QAction* MnuExportPng = nullptr;
  QAction* MnuExportPrintShop = nullptr;
  QAction* MnuExportPngPrintShop = nullptr;
  QAction* MnuExportSelectionPdf = nullptr;
  QAction* MnuExportSelectionPng = nullptr;
  QAction* MnuExportCutFiles = nullptr;
  QAction* MnuCalibration = nullptr;
  QAction* MnuSep = nullptr;
  QAction* MnuQuit = nullptr;
  QMenu* MnuEdit = nullptr;
  QAction* MnuUndo = nullptr;
  QAction* MnuRedo = nullptr;
  QAction* MnuTemplates = nullptr;
  QAction* MnuAbout = nullptr;

  // --- Window state ----------------------------------------------------------
  bool FUpdatingUI = false;
  bool FContextIsBackClick = false;

  QImage FPreviewBitmap;      // null when none
  QImage FBackPreviewBitmap;  // null when none
  double FPreviewZoom = 1.0;
  int FPreviewPanX = 0;
  int FPreviewPanY = 0;
  bool FPreviewDragging = false;
  int FPreviewDragStartX = 0;
  int FPreviewDragStartY = 0;
  int FPreviewDragStartPanX = 0;
  int FPreviewDragStartPanY = 0;

  QWidget* FHoverPopup = nullptr;
  TPaintBox* FHoverPopupBox = nullptr;
  QImage FHoverBitmap;
  int FHoverListIndex = -1;
  bool FHoverIsBack = false;
  QTimer* FHoverTimer = nullptr;
  bool FListDragging = false;  // a card of the list is being dragged

  QImage FBackThumbBitmap;
  // The card list's thumbnails, made on demand and kept while their files are unchanged.
  TCardThumbnails FThumbnails;

  // --- Start-up and main window (unit1.cpp) ----------------------------------
  void UpdateWindowTitle();
  void QuitClick();
  void FormCloseQuery(bool& canClose);
  // The actions whose keys work anywhere in the window, a text box's focus included.
  QList<QAction*> FWindowKeys;
  QAction* WindowKeyAction(const QKeyEvent* key) const;
  void AboutClick();
  // The "Gabarits" command: the template manager, then the template it applied.
  void OpenTemplateManagerClick();
  void LinkLabelClick();
  void SetStatusText(const QString& text);

  // --- Layout (unit1_layout.cpp) ---------------------------------------------
  void BuildUI();

  // --- Card list (unit1_cardlist.cpp) ----------------------------------------
  void AfterImageListChanged();
  void RefreshImageList();
  QImage MakeThumbBitmap(const QString& imgPath, int size, bool showCropBadge, bool showBackBadge);
  QStringList GetSelectedFrontPaths() const;
  void ImportClick();
  void RemoveClick();
  void DuplicateClick();
  void MoveUpClick();
  void MoveDownClick();
  void ImagesSelectionChange();
  void LstImagesKeyUp(int key);
  void EdtSearchChange();
  // Files handed over by the desktop: dropped on the window, or named on the command
  // line. Images join the deck; a project file opens instead, after the usual question.
  void FormDropFiles(const QStringList& fileNames);
  bool LstImagesDragOver(QObject* source);
  void LstImagesDragDrop(QObject* source, QPoint pos);
  // The folders of faces whose files are missing: when one comes back, the list shows it.
  QFileSystemWatcher* FMissingWatch = nullptr;
  QStringList FMissingFaces;
  void WatchMissingFaces();
  void MissingFolderChanged();

  // --- Card preview and hover zoom (unit1_preview.cpp) -----------------------
  QImage BuildCardPreview(const QString& imgPath, int cardIndex, bool isBack);
  void UpdatePreview();
  int CurrentFrontIndex() const;
  void PbPreviewPaint(QPainter& canvas);
  // What the preview pane says when it shows no card.
  QString PreviewPlaceholderText() const;
  // Where the face (or the back) is drawn in the preview pane, zoom and pan included.
  QRect PreviewCardRect(bool back) const;
  void PbPreviewMouseWheel(int wheelDelta);
  void PbPreviewMouseDown(Qt::MouseButton button, QPoint pos);
  void PbPreviewMouseMove(QPoint pos);
  void PbPreviewMouseUp();
  void PbPreviewDblClick();
  void CreateHoverPopup();
  void HoverPopupPaint(QPainter& canvas);
  void ShowHoverZoom(QImage bitmap);
  void HideHoverZoom();
  void HoverTimerTick();

  // --- Backs and per-card actions (unit1_backs.cpp) --------------------------
  // Shows the crop editor modally on an image (a face with the selected faces, or a
  // back) and returns whether it wrote a box into the project. Empty: the editor is
  // not available and the double-clicks that open it do nothing.
  std::function<bool(const QString& imagePath, bool isBack, const QStringList& selected)>
      RunCropEditor;
  void ImportBackClick();
  void RemoveBackClick();
  void RefreshBackThumb();
  void PbBackThumbPaint(QPainter& canvas);
  void PbBackThumbDblClick();
  // Whether a point of the list's viewport lies right of the middle column of the
  // row's pair thumbnail (the back). False without a row.
  bool IsBackHalfClickedAt(int row, QPoint clickPos) const;
  // A right-click at a point of the list's viewport: the item there becomes the only
  // selected one, and the half clicked is remembered for the menu.
  void LstImagesContextPopup(QPoint mousePos);
  // Sets up the card menu as it opens, for the current card and the half last clicked.
  void PopupListPopup();
  // A double-click at a point of the list's viewport.
  void ImagesDblClick(QPoint clickPos);
  void MnuModifyFaceClick();
  void MnuDuplicateCardClick();
  void MnuAssignCustomBackClick();
  void MnuClearCustomBackClick();
  void MnuShowInFolderClick();

  // --- Deck settings panel (unit1_settings.cpp) ------------------------------
  void PopulateTemplateCombo();
  // Selects the project's template in the list, or "Personnalisé" when the card's size
  // or shape is not that template's.
  void RefreshTemplateChoice();
  void SyncSettingsUI();
  void RefreshControlsEnabled();
  void RefreshNumberingControlsEnabled();
  int PaperFormatIndexFromProject() const;
  void CmbTemplateChange();
  void CmbPaperFormatChange();
  void CkLandscapeChange();
  // Ties every control that only sets project members to them.
  void BindSettings();
  // After a control wrote the project: marks it changed, records one undo step (`run`:
  // the number box whose arrow-key and wheel steps add to one step), runs `after` for
  // what else the setting touches, and redraws the preview when asked.
  void SettingWritten(const QObject* run, const std::function<void()>& after, bool redraw = true);
  // A control that sets one project member: each change the user makes writes it and
  // goes through SettingWritten. A list's items set `choices`, in order.
  void BindToProject(QDoubleSpinBox* box, double TDeckProject::*member,
                     const std::function<void()>& after = {});
  void BindToProject(QCheckBox* box, bool TDeckProject::*member,
                     const std::function<void()>& after = {});
  template <typename T>
  void BindToProject(QComboBox* box, T TDeckProject::*member, const QList<T>& choices,
                     const std::function<void()>& after = {});
  // A colour button (the colour dialog) and its reset button on one project colour;
  // `shown` refreshes what shows that colour.
  void BindColourToProject(QPushButton* pick, QPushButton* reset, QString TDeckProject::*member,
                           const QString& defaultColour, const std::function<void()>& shown);
  // The paper list, its "Paysage" box and the fill box show the project's values.
  void ShowPaperSettings();

  // --- Print preview (unit1_pdfpreview.cpp) ----------------------------------
  void OpenPdfPreviewClick();

  // --- Project commands (unit1_project.cpp) ---------------------------------
  // At least one face or a shared back: an empty project is never saved or asked about.
  bool ProjectHasContent() const;
  bool ConfirmDiscardChanges();
  bool SaveProject();
  bool DoSaveToFile(const QString& fileName);
  void SaveProjectClick();
  void SaveProjectAsClick();
  void NewProjectClick();
  void OpenProjectClick();
  void RecentProjectClick(const QString& path);
  // Loads a chosen project file and shows it; the window is untouched if it fails.
  void OpenProjectFile(const QString& fileName);
  // A project file from outside the menu (a drop, the program's argument): the question
  // about unsaved changes, then the same load as "Ouvrir".
  void OpenGivenProjectFile(const QString& fileName);
  void AfterProjectSaved();
  void WarnIfNewerProjectFormat();
  void RefreshRecentMenu();
  void RefreshAllUIFromProject();
  // PopulateTemplateCombo with the change handlers silenced.
  void PopulateTemplateComboQuietly();

  // --- Duplex calibration (unit1_calibration.cpp) ----------------------------
  // Writes the alignment test sheet for the project's paper and flip mode.
  void MnuCalibrationClick();

  // --- Undo and redo (unit1_undo.cpp) ----------------------------------------
  TUndoHistory FUndo;
  // Every change of the project goes through here once it is made: one undo step (none
  // when nothing changed; steps from the same `run` box become a single step), the
  // changed flag as the undo history sees it, and the title.
  void ProjectChanged(const QObject* run = nullptr);
  // The box's run is over (editing finished, focus left): its next step is a new one.
  void EndUndoRun(const QObject* run = nullptr);
  // A new, opened or recovered project starts a history of its own: nothing to undo or
  // redo. `matchesFile`: the project is what its file holds (not so after a recovery).
  void StartUndoHistory(bool matchesFile = true);
  // Loads the state an undo or redo reached and rebuilds the window around it.
  void LoadUndoState(const QString& state);
  void MnuUndoClick();
  void MnuRedoClick();
  void RefreshUndoRedoEnabled();

  // --- Cut files for cutting machines (unit1_cutfiles.cpp) -------------------
  void MnuExportCutFilesClick();

  // --- Autosave and recovery (unit1_autosave.cpp) ----------------------------
  // Two minutes; a test build of the program may start with a shorter interval.
  static inline int AutosaveIntervalMs = 120000;
  QTimer* FAutosaveTimer = nullptr;
  void AutosaveTick();
  void DeleteAutosaveFiles();
  bool CheckForAutosaveRecovery();

  // --- After-open checks (unit1_checks.cpp) ----------------------------------
  bool CheckForProjectCorrections();
  bool CheckForMissingFiles();
  bool CheckForLowResolutionImages();
  // Images a stretching deck prints out of proportion.
  bool CheckForDistortedImages();

  // --- Export commands (unit1_export.cpp) ------------------------------------
  // The progress window and its label and bar while an export runs; null otherwise.
  TExportProgressForm* FProgressForm = nullptr;
  // What the progress label says is being made: "Génération du PDF", "Génération des images".
  QString FProgressWhat;
  // The folders the last exports of this run went to: their dialogs open there.
  QString FLastPdfExportDir;
  QString FLastPngExportDir;
  QString FLastCutFilesDir;
  // The name a file made from the project is suggested under: the project file's own
  // name, or "Sans titre" before the first save.
  QString SuggestedFileBaseName() const;
  // Where an export's dialog opens: the export's last folder, else the project's.
  QString ExportStartDir(const QString& lastExportDir) const;
  QLabel* FProgressLabel = nullptr;
  QProgressBar* FProgressBar = nullptr;
  void ExportPdfClick();
  void ExportPngClick();
  void MnuExportSelectionPdfClick();
  void MnuExportSelectionPngClick();
  // No target: the open project.
  void DoExportPdf(const TDeckProject* TargetProject = nullptr);
  // ForShop: the files for a print shop, the card plus the bleed chosen in the shop's dialog.
  void DoExportPng(const TDeckProject* TargetProject = nullptr, bool ForShop = false);
  // One PDF page or PNG file per card side, for a print shop (unit1_printshop.cpp); the
  // dialog opens on the last choices of this run.
  void ExportPrintShopClick();
  void ExportPngPrintShopClick();
  TPrintShopOptions FPrintShopChoice;
  // A copy of the open project, with every setting, crop box and custom back, whose
  // faces are the given paths in that order.
  std::unique_ptr<TDeckProject> BuildSelectionExportProject(const QStringList& SelectedPaths) const;
  void ExportProgressCallback(int Done, int Total);

  // --- Update check (updatecheck.cpp) ----------------------------------------
  // Asked once, last thing at start-up. An empty address starts no check: windows built
  // by tests leave the network alone unless a test points this at a local server.
  static QUrl UpdateCheckUrl;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool FSplitterPlaced = false;
  void PlaceWindowFromSettings();
  void BuildMenus();
  void BuildListColumn();
  void BuildSettingsColumn();
  void BuildPreviewColumn();
};

extern TForm1* Form1;

// The recovery copy of the open project and its companion file, in the configuration folder.
QString AutosaveFilePath();
QString AutosaveMetaPath();
// When a recovery copy was written, as the recovery question shows it: the short
// date and the time with seconds, without a time zone.
QString AutosaveTimestampText(const QDateTime& when, const QLocale& locale);

// "#rrggbb" (hash optional) to a colour; short or invalid text gives black (per channel).
QColor HexToTColor(const QString& hex);
// A colour as "#RRGGBB", upper-case digits.
QString TColorToHexStr(const QColor& c);

