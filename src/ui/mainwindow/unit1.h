// TForm1, the main window: it owns the open project, the templates and the settings
// for the whole run. Its code is split by concern into unit1_*.cpp files.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "DeckDataModel.h"
#include "DeckDataModel_templates.h"
#include "backpairing.h"
#include "hoverzoom.h"
#include "previewzoompan.h"
#include "rememberedfolders.h"
#include "undohistory.h"
#include "cardlistmodel.h"
#include "cardthumbnails.h"
#include "dialogs.h"
#include "exportruns.h"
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
class TColorAdjustFields;
class TExportProgressForm;
class TPaintBox;

// True while the main window lives: false from the moment it starts being destroyed.
extern std::atomic_bool GAppAlive;

class TForm1 : public QMainWindow {
 public:
  // `prepareDialogs` runs before anything can show a dialog (tests script the answers).
  explicit TForm1(const std::function<void(TDialogs&)>& prepareDialogs = {});
  ~TForm1() override;

  // --- What the window holds, read-only: every change goes through a command ------
  const TDeckProject& Project() const { return FProject; }
  const TUndoHistory& UndoHistory() const { return FUndo; }
  const TAppSettings& Settings() const { return FSettings; }
  const TCardTemplateList& Templates() const { return FTemplates; }
  // Where the templates are read from and the template manager saves to.
  const QString& TemplatesFolderInUse() const { return FTemplatesFolder; }
  // Every message box and file or colour dialog goes through here.
  TDialogs& Dialogs() { return FDialogs; }

  // --- Changing the project ----------------------------------------------------
  // Makes `change` to the open project, then takes the one path every change takes:
  // one undo step, the changed flag, the title, and the window shown afresh.
  void EditProject(const std::function<void(TDeckProject&)>& change);
  // Shows `project` as opening its file does: a history of its own, nothing to undo.
  void ShowProject(const TDeckProject& project);
  // Reads the project and its files again into every part of the window.
  void RefreshAllUIFromProject();

  // --- Commands: the menus, buttons and keys -----------------------------------
  void NewProjectClick();
  void OpenProjectClick();
  // Loads a chosen project file and shows it; the window is untouched if it fails.
  void OpenProjectFile(const QString& fileName);
  void RecentProjectClick(const QString& path);
  void SaveProjectClick();
  void SaveProjectAsClick();
  void QuitClick();
  // Files handed over by the desktop: dropped on the window, or named on the command
  // line. Images join the deck; a project file opens instead, after the usual question.
  void FormDropFiles(const QStringList& fileNames);
  void ImportClick();
  // "Importer un PDF de cartes...": a print-and-play PDF's cards join the deck.
  void ImportPdfClick();
  // "Importer une liste de cartes...": a text list matched to the images of its folder,
  // told and asked about, then added in one step, copies and backs included.
  void ImportCardListClick();
  void RemoveClick();
  void DuplicateClick();
  void MoveUpClick();
  void MoveDownClick();
  void ImportBackClick();
  void RemoveBackClick();
  // The card menu's commands, on the current card and the half last right-clicked.
  void MnuModifyFaceClick();
  void MnuDuplicateCardClick();
  // "Nombre d'exemplaires...": the current row's count of copies, asked in a box.
  void MnuCopiesClick();
  void MnuAssignCustomBackClick();
  void MnuClearCustomBackClick();
  void MnuShowInFolderClick();
  void ExportPdfClick();
  void ExportPngClick();
  void MnuExportSelectionPdfClick();
  void MnuExportSelectionPngClick();
  // One page, or one PNG file, per card side with its bleed, as print shops take them.
  void ExportPrintShopClick();
  void ExportPngPrintShopClick();
  void MnuExportCutFilesClick();
  // Writes the alignment test sheet for the project's paper and flip mode.
  void MnuCalibrationClick();
  void OpenPdfPreviewClick();
  // Colour (unit1_colour.cpp): the selected cards' own values, a .cube table for the
  // deck, and the colour test sheet saved as a PDF.
  void MnuCardColorsClick();
  void BtnColorLutClick();
  void MnuColorTestClick();
  // The "Gabarits" command: the template manager, then the template it applied.
  void OpenTemplateManagerClick();
  void AboutClick();
  void MnuUndoClick();
  void MnuRedoClick();
  // The recovery copy, as the autosave timer writes it.
  void AutosaveTick();
  void SetStatusText(const QString& text);

  // Shows the crop editor modally on an image (a face with the selected faces, or a
  // back) and returns whether it wrote a box into `project`, the window's own. Empty:
  // the editor is not available and the double-clicks that open it do nothing.
  using TCropEditorRun = std::function<bool(TDeckProject& project, const QString& imagePath,
                                            bool isBack, const QStringList& selected)>;
  void SetCropEditor(TCropEditorRun run) { RunCropEditor = std::move(run); }

  // --- What the window shows ---------------------------------------------------
  // The card preview's face (or back) picture; null when none is shown.
  const QImage& PreviewImage(bool back) const { return back ? FBackPreviewBitmap : FPreviewBitmap; }
  // Where the face (or the back) is drawn in the preview pane, zoom and pan included.
  QRect PreviewCardRect(bool back) const;
  // What the preview pane says when it shows no card.
  QString PreviewPlaceholderText() const;
  // The shared back's thumbnail beside its buttons; null without a back.
  const QImage& BackThumbImage() const { return FBackThumbBitmap; }
  // The deck index of the list's current card; -1 when none.
  int CurrentFrontIndex() const;
  QStringList GetSelectedFrontPaths() const;
  // The hover zoom beside the card list, and the preview's zoom and pan.
  THoverZoom& HoverZoom() { return *FHoverZoom; }
  const TPreviewZoomPan& PreviewZoomPan() const { return FPreviewView; }

  // All the window keeps of pictures stays within a desktop program's share of memory,
  // however big the deck: the card list's thumbnails (about 100 MB), and the decoded
  // images its previews, the crop editor and the print preview read, in the rest, the
  // least recently shown dropped first. An export run from the window has the engine's
  // own budget while it lasts (TExportRuns).
  static constexpr std::int64_t PICTURES_BUDGET = std::int64_t(256) << 20;
  static constexpr std::int64_t IMAGE_CACHE_BUDGET = PICTURES_BUDGET -
                                                     TCardThumbnails::DEFAULT_BUDGET_BYTES -
                                                     TCardListModel::PAIR_BUDGET_BYTES;
  // Two minutes; a test build of the program may start with a shorter interval.
  static inline int AutosaveIntervalMs = 120000;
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
  // --- Owned model -----------------------------------------------------------
  TDeckProject FProject;
  TCardTemplateList FTemplates;
  QString FTemplatesFolder;  // chosen at start-up
  TAppSettings FSettings;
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
  QAction* MnuCopies = nullptr;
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
  // The "Couleurs" section: the deck's four values, their reset, the table and its removal.
  TColorAdjustFields* ColorFields = nullptr;
  QPushButton* BtnColorReset = nullptr;
  QPushButton* BtnColorLut = nullptr;
  QPushButton* BtnColorLutRemove = nullptr;
  QLabel* LblColorLut = nullptr;
  QAction* MnuCardColors = nullptr;
  QAction* MnuColorTest = nullptr;

  QMenu* MnuFichier = nullptr;
  QAction* MnuNew = nullptr;
  QAction* MnuOpen = nullptr;
  QMenu* MnuRecent = nullptr;
  QAction* MnuSave = nullptr;
  QAction* MnuSaveAs = nullptr;
  QAction* MnuImportPdf = nullptr;
  QAction* MnuImportCardList = nullptr;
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
  TPreviewZoomPan FPreviewView;
  THoverZoom* FHoverZoom = nullptr;

  QImage FBackThumbBitmap;
  // The card list's thumbnails, made on demand and kept while their files are unchanged.
  TCardThumbnails FThumbnails;

  // --- Start-up and main window (unit1.cpp) ----------------------------------
  void UpdateWindowTitle();
  void FormCloseQuery(bool& canClose);
  // The actions whose keys work anywhere in the window, a text box's focus included.
  QList<QAction*> FWindowKeys;
  QAction* WindowKeyAction(const QKeyEvent* key) const;
  void LinkLabelClick();

  // --- Layout (unit1_layout.cpp) ---------------------------------------------
  void BuildUI();

  // --- Card list (unit1_cardlist.cpp) ----------------------------------------
  void AfterImageListChanged();
  // "N cartes importées", or how many of them the search shows ("12 cartes sur 3000").
  void RefreshCardCount();
  void RefreshImageList();
  QImage MakeThumbBitmap(const QString& imgPath, int size, bool showCropBadge, bool showBackBadge);
  void ImagesSelectionChange();
  void LstImagesKeyUp(int key);
  void EdtSearchChange();
  // The current card dragged in the list and dropped at a point of its viewport.
  void CardDropped(QPoint pos);
  // The folders of faces whose files are missing: when one comes back, the list shows it.
  QFileSystemWatcher* FMissingWatch = nullptr;
  QStringList FMissingFaces;
  void WatchMissingFaces();
  void MissingFolderChanged();

  // --- Card preview and hover zoom (unit1_preview.cpp) -----------------------
  void UpdatePreview();
  void PbPreviewPaint(QPainter& canvas);
  void BuildPreviewMouse();
  void CreateHoverZoom();
  void HideHoverZoom();

  // --- Backs and per-card actions (unit1_backs.cpp) --------------------------
  TCropEditorRun RunCropEditor;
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

  // --- Deck settings panel (unit1_settings.cpp) ------------------------------
  void PopulateTemplateCombo();
  // Selects the project's template in the list, or "Personnalisé" when the card's size
  // or shape is not that template's.
  void RefreshTemplateChoice();
  void SyncSettingsUI();
  void RefreshControlsEnabled();
  void RefreshNumberingControlsEnabled();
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
  // The "Couleurs" section (unit1_colour.cpp): built once, shown from the project.
  QWidget* BuildColorSection();
  void ShowColorSettings();
  // After the colour changed: every card's picture is shown again.
  void ColorChanged(const QObject* run);

  // --- Project commands (unit1_project.cpp) ---------------------------------
  // At least one face or a shared back: an empty project is never saved or asked about.
  bool ProjectHasContent() const;
  bool ConfirmDiscardChanges();
  bool SaveProject();
  bool DoSaveToFile(const QString& fileName);
  // A project file from outside the menu (a drop, the program's argument): the question
  // about unsaved changes, then the same load as "Ouvrir".
  void OpenGivenProjectFile(const QString& fileName);
  void AfterProjectSaved();
  void WarnIfNewerProjectFormat();
  void RefreshRecentMenu();
  // PopulateTemplateCombo with the change handlers silenced.
  void PopulateTemplateComboQuietly();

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
  void RefreshUndoRedoEnabled();

  // --- Autosave and recovery (unit1_autosave.cpp) ----------------------------
  QTimer* FAutosaveTimer = nullptr;
  void DeleteAutosaveFiles();
  bool CheckForAutosaveRecovery();

  // --- After-open checks (unit1_checks.cpp) ----------------------------------
  bool CheckForProjectCorrections();
  // Missing files, low resolution and distortion, read off the UI thread; the boxes
  // in that order.
  void CheckTheFiles();
  // A close asked while the files are read waits for them, then closes without the
  // reports.
  bool FCheckingFiles = false;
  bool FCloseAskedWhileChecking = false;

  // --- Export commands (unit1_export.cpp) ------------------------------------
  TExportRuns FExportRuns{*this};
  TRememberedFolders FExportFolders;
  // The name a file made from the project is suggested under: the project file's own
  // name, or "Sans titre" before the first save.
  QString SuggestedFileBaseName() const;
  // Where an export's dialog opens: the export's last folder, else the project's.
  QString ExportStartDir(TRememberedFolders::TKind kind) const;
  // The save dialog of a PDF export, named after the project plus `nameEnd`; empty when
  // cancelled. The folder chosen is where the next PDF export's dialog opens.
  QString AskPdfFileName(const QString& title, const QString& nameEnd);
  // Writes a PDF on a worker behind the progress window, refusing a file that is one of
  // the deck's inputs; then the box that offers to open it (`doneText`, then the question),
  // or says it was cancelled or failed.
  void RunPdfExport(const QString& fileName, const QStringList& inputs, const TExportJob& write,
                    const QString& doneCaption, const QString& doneText);
  // Reads the deck's files behind the progress window, then shows the summary before an
  // export (`summaryText` of the low-resolution lines, then the damaged and missing
  // images) and asks whether to go on. False when cancelled or refused.
  bool ConfirmExportSummary(const TDeckProject& proj,
                            const std::function<QString(const QStringList&)>& summaryText);
  // No target: the open project.
  // `Sheets` (indices from 0): only those sheets, fronts and backs; empty: all of them.
  void DoExportPdf(const TDeckProject* TargetProject = nullptr, const QList<int>& Sheets = {});
  // ForShop: the files for a print shop, the card plus the bleed chosen in the shop's dialog.
  void DoExportPng(const TDeckProject* TargetProject = nullptr, bool ForShop = false);
  // One PDF page or PNG file per card side, for a print shop (unit1_printshop.cpp); the
  // dialog opens on the last choices of this run.
  TPrintShopOptions FPrintShopChoice;
  // A copy of the open project, with every setting, crop box and custom back, whose
  // faces are the given paths in that order.
  std::unique_ptr<TDeckProject> BuildSelectionExportProject(const QStringList& SelectedPaths) const;

  std::unique_ptr<TDeckProject> SelectionProjectOrWarn();
  QString ChooseImage(const QString& title);
  void RememberImportDir(const QString& chosenFile);
  QString CurrentFace() const;
  bool FilterActive() const;
  int RowOfCard(int card) const;
  // The deck's faces changed: the rows that differ are made again, the others kept.
  void AppendNewItems();
  void MoveCurrentCard(int step);
  // Makes the row shown a run of `copies` cards, adding or removing copies at its end, in
  // one undo step (the steps of one `run`, the count box's, make one).
  void SetCardCopies(int row, int copies, const QObject* run = nullptr);
  // Adds imported faces after the deck's cards and gives paired faces their backs, then
  // says what was paired.
  void AddImportedFaces(const TBackPairing& pairing, bool importDuplicates);

  bool FSplitterPlaced = false;
  void PlaceWindowFromSettings();
  void BuildMenus();
  void BuildListColumn();
  void BuildSettingsColumn();
  void BuildPreviewColumn();
  // The card list keeps room for two rows of cards: on a short window the shared back's
  // block goes to the top of the settings column, and back once the window is taller.
  void PlaceBackBlock();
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

