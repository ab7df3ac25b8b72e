// BuildUI: the menu bar, the status bar, the three columns (settings, card list,
// preview) and the card list's context menu, built once in code.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "cardlistview.h"
#include "cardsizefields.h"
#include "hintlabel.h"
#include "localdecimals.h"
#include "numberbox.h"
#include "paperformats.h"
#include "paperlist.h"
#include "paintbox.h"
#include "unit1.h"
#include "wheelguard.h"

namespace {
// A menu command whose shortcut the window itself handles (so it runs once): the
// menu only shows it.
QAction* AddCommand(QMenu* menu, const QString& caption, const QString& shortcut = {}) {
  return menu->addAction(shortcut.isEmpty() ? caption : caption + '\t' + shortcut);
}

QPushButton* Button(const QString& caption, QWidget* parent, const QString& hint = {}) {
  auto* b = new QPushButton(caption, parent);
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

QComboBox* DropDown(const QStringList& items = {}) {
  auto* combo = new QComboBox;
  combo->addItems(items);
  return combo;
}
}  // namespace

void TForm1::BuildUI() {
  BuildMenus();

  StatusText = new QLabel(QStringLiteral("Version 1.0 (vérification en cours...)"));
  statusBar()->addWidget(StatusText, 1);

  auto* central = new QWidget(this);
  auto* columns = new QHBoxLayout(central);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  BuildSettingsColumn();
  BuildListColumn();
  BuildPreviewColumn();

  // Only the card list column is resized, by the splitter on its right.
  Splitter1 = new QSplitter(Qt::Horizontal);
  Splitter1->setHandleWidth(5);
  Splitter1->setOpaqueResize(true);
  Splitter1->setChildrenCollapsible(false);
  Splitter1->addWidget(PnlListCol);
  Splitter1->addWidget(PnlPreview);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  PnlListCol->setMinimumWidth(160);

  columns->addWidget(PnlSettingsCol);
  columns->addWidget(Splitter1, 1);
  setCentralWidget(central);

  PopupList = new QMenu(this);
  MnuModifyFace = PopupList->addAction(QStringLiteral("Modifier la face..."));
  MnuDuplicateCard = PopupList->addAction(QStringLiteral("Dupliquer la carte"));
  MnuAssignCustomBack = PopupList->addAction(QStringLiteral("Assigner un dos personnalisé..."));
  MnuClearCustomBack =
      PopupList->addAction(QStringLiteral("Retirer le dos personnalisé de cette carte"));
  MnuShowInFolder = PopupList->addAction(QStringLiteral("Afficher dans le dossier"));
  connect(PopupList, &QMenu::aboutToShow, this, [this] { PopupListPopup(); });
  connect(MnuModifyFace, &QAction::triggered, this, [this] { MnuModifyFaceClick(); });
  connect(MnuDuplicateCard, &QAction::triggered, this, [this] { MnuDuplicateCardClick(); });
  connect(MnuAssignCustomBack, &QAction::triggered, this, [this] { MnuAssignCustomBackClick(); });
  connect(MnuClearCustomBack, &QAction::triggered, this, [this] { MnuClearCustomBackClick(); });
  connect(MnuShowInFolder, &QAction::triggered, this, [this] { MnuShowInFolderClick(); });
  // The menu opens on every request; only one that hits a card changes the card and half.
  LstImages->OnContextPopup = [this](QContextMenuEvent* e) {
    if (e->reason() != QContextMenuEvent::Keyboard) LstImagesContextPopup(e->pos());
    // Shown above everything, the hover zoom would cover the menu.
    HideHoverZoom();
    PopupList->exec(e->globalPos());
  };

  // Files dropped on a text field import like a drop anywhere else on the window:
  // the fields refuse drops, so Qt hands them to the window.
  for (QLineEdit* field : findChildren<QLineEdit*>()) field->setAcceptDrops(false);
}

void TForm1::BuildMenus() {
  QMenuBar* bar = menuBar();
  MnuFichier = bar->addMenu(QStringLiteral("Fichier"));
  MnuNew = AddCommand(MnuFichier, QStringLiteral("Nouveau projet"), QStringLiteral("Ctrl+N"));
  MnuOpen = AddCommand(MnuFichier, QStringLiteral("Ouvrir..."), QStringLiteral("Ctrl+O"));
  MnuRecent = MnuFichier->addMenu(QStringLiteral("Projets récents"));
  MnuSave = AddCommand(MnuFichier, QStringLiteral("Enregistrer"), QStringLiteral("Ctrl+S"));
  MnuSaveAs = AddCommand(MnuFichier, QStringLiteral("Enregistrer sous..."));
  MnuExportPng = AddCommand(MnuFichier, QStringLiteral("Exporter en images (PNG)..."));
  MnuExportSelectionPdf = AddCommand(MnuFichier, QStringLiteral("Exporter la sélection en PDF..."));
  MnuExportSelectionPng = AddCommand(MnuFichier, QStringLiteral("Exporter la sélection en PNG..."));
  MnuExportCutFiles = AddCommand(MnuFichier, QStringLiteral("Exporter les lignes de coupe..."));
  MnuCalibration = AddCommand(MnuFichier, QStringLiteral("Imprimer une page de calibrage..."));
  connect(MnuCalibration, &QAction::triggered, this, [this] { MnuCalibrationClick(); });
  MnuSep = MnuFichier->addSeparator();
  MnuQuit = AddCommand(MnuFichier, QStringLiteral("Quitter"));
  connect(MnuNew, &QAction::triggered, this, [this] { NewProjectClick(); });
  connect(MnuOpen, &QAction::triggered, this, [this] { OpenProjectClick(); });
  connect(MnuSave, &QAction::triggered, this, [this] { SaveProjectClick(); });
  connect(MnuSaveAs, &QAction::triggered, this, [this] { SaveProjectAsClick(); });
  connect(MnuQuit, &QAction::triggered, this, [this] { QuitClick(); });
  connect(MnuExportPng, &QAction::triggered, this, [this] { ExportPngClick(); });
  connect(MnuExportSelectionPdf, &QAction::triggered, this, [this] { MnuExportSelectionPdfClick(); });
  connect(MnuExportSelectionPng, &QAction::triggered, this, [this] { MnuExportSelectionPngClick(); });
  connect(MnuExportCutFiles, &QAction::triggered, this, [this] { MnuExportCutFilesClick(); });

  MnuEdit = bar->addMenu(QStringLiteral("Édition"));
  MnuUndo = AddCommand(MnuEdit, QStringLiteral("Annuler"), QStringLiteral("Ctrl+Z"));
  MnuRedo = AddCommand(MnuEdit, QStringLiteral("Rétablir"), QStringLiteral("Ctrl+Y"));
  connect(MnuUndo, &QAction::triggered, this, [this] { MnuUndoClick(); });
  connect(MnuRedo, &QAction::triggered, this, [this] { MnuRedoClick(); });

  // These two top-level items are commands themselves, without a submenu.
  MnuTemplates = bar->addAction(QStringLiteral("Gabarits"));
  MnuAbout = bar->addAction(QStringLiteral("À propos"));
  connect(MnuTemplates, &QAction::triggered, this, [this] { OpenTemplateManagerClick(); });
  connect(MnuAbout, &QAction::triggered, this, [this] { AboutClick(); });
}

void TForm1::BuildListColumn() {
  PnlListCol = new QWidget;
  auto* column = new QVBoxLayout(PnlListCol);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The shared back block: fixed positions below its label.
  PnlBack = new QWidget;
  auto* backLabel = new QLabel(QStringLiteral("Dos de la carte (optionnel)"), PnlBack);
  backLabel->move(8, 6);
  backLabel->adjustSize();
  const int thumbTop = 6 + backLabel->height() + 6;
  PbBackThumb = new TPaintBox(PnlBack);
  PbBackThumb->setGeometry(8, thumbTop, 80, 80);
  PbBackThumb->OnPaint = [this](QPainter& p) { PbBackThumbPaint(p); };
  PbBackThumb->OnDblClick = [this](QMouseEvent*) { PbBackThumbDblClick(); };
  BtnImportBack = Button(QStringLiteral("Importer dos unique"), PnlBack);
  BtnImportBack->setGeometry(96, thumbTop, 152, 34);
  BtnRemoveBack = Button(QStringLiteral("Retirer le dos"), PnlBack);
  BtnRemoveBack->setGeometry(96, thumbTop + 34 + 8, 152, 34);
  PnlBack->setFixedHeight(thumbTop + 80 + 10);
  connect(BtnImportBack, &QPushButton::clicked, this, [this] { ImportBackClick(); });
  connect(BtnRemoveBack, &QPushButton::clicked, this, [this] { RemoveBackClick(); });
  column->addWidget(PnlBack);

  LblCardCount = new QLabel(QStringLiteral("0 carte importée"));
  LblCardCount->setFixedHeight(22);
  LblCardCount->setAlignment(Qt::AlignCenter);
  column->addWidget(LblCardCount);

  EdtSearch = new QLineEdit;
  EdtSearch->setPlaceholderText(QStringLiteral("Rechercher par nom de fichier..."));
  // Named for screen readers too, which do not read the placeholder as a name.
  EdtSearch->setAccessibleName(QStringLiteral("Rechercher par nom de fichier"));
  connect(EdtSearch, &QLineEdit::textChanged, this, [this] { EdtSearchChange(); });
  column->addWidget(EdtSearch);

  LstImages = new TCardListView;
  LstImages->setIconSize(QSize(TCardListModel::PAIR_WIDTH, TCardThumbnails::LIST_SIZE));
  LstImages->setGridSize(QSize(150, 100));
  FCardModel = new TCardListModel(FProject, FThumbnails, this);
  FCardFilter = new TCardFilterModel(this);
  LstImages->SetModels(FCardModel, FCardFilter);
  FThumbnails.OnReady = [this] { FCardModel->ThumbnailsArrived(); };
  LstImages->OnSelectionChanged = [this] { ImagesSelectionChange(); };
  LstImages->OnKeyUp = [this](QKeyEvent* e) { LstImagesKeyUp(e->key()); };
  LstImages->OnDragOver = [this](QDragMoveEvent* e) { return LstImagesDragOver(e->source()); };
  LstImages->OnDragDrop = [this](QDropEvent* e) {
    LstImagesDragDrop(e->source(), e->position().toPoint());
  };
  LstImages->OnDropFiles = [this](const QStringList& files) { FormDropFiles(files); };
  LstImages->OnDblClick = [this](QPoint pos) { ImagesDblClick(pos); };
  // The hover zoom stays away while a card is dragged: shown over the list, it would
  // be the window under the mouse and take the drop.
  LstImages->OnDragStart = [this] {
    FListDragging = true;
    HideHoverZoom();
  };
  LstImages->OnDragEnd = [this] { FListDragging = false; };
  column->addWidget(LstImages, 1);

  PnlListActions = new QWidget;
  PnlListActions->setFixedHeight(30);
  BtnMoveUp = Button(QStringLiteral("▲"), PnlListActions, QStringLiteral("Monter"));
  BtnMoveDown = Button(QStringLiteral("▼"), PnlListActions, QStringLiteral("Descendre"));
  BtnDuplicate = Button(QStringLiteral("⧉"), PnlListActions, QStringLiteral("Dupliquer"));
  BtnRemove = Button(QStringLiteral("✕"), PnlListActions, QStringLiteral("Retirer"));
  int left = 0;
  for (QPushButton* b : {BtnMoveUp, BtnMoveDown, BtnDuplicate, BtnRemove}) {
    b->setGeometry(left, 0, 62, 28);
    left += 64;
  }
  connect(BtnMoveUp, &QPushButton::clicked, this, [this] { MoveUpClick(); });
  connect(BtnMoveDown, &QPushButton::clicked, this, [this] { MoveDownClick(); });
  connect(BtnDuplicate, &QPushButton::clicked, this, [this] { DuplicateClick(); });
  connect(BtnRemove, &QPushButton::clicked, this, [this] { RemoveClick(); });
  column->addWidget(PnlListActions);

  BtnImport = Button(QStringLiteral("Importer des images..."), nullptr);
  BtnImport->setFixedHeight(30);
  connect(BtnImport, &QPushButton::clicked, this, [this] { ImportClick(); });
  column->addWidget(BtnImport);

  BtnPdfPreview = Button(QStringLiteral("Aperçu avant export..."), nullptr);
  BtnPdfPreview->setFixedHeight(30);
  connect(BtnPdfPreview, &QPushButton::clicked, this, [this] { OpenPdfPreviewClick(); });
  column->addWidget(BtnPdfPreview);

  BtnExportPdf = Button(QStringLiteral("Exporter en PDF"), nullptr);
  BtnExportPdf->setFixedHeight(40);
  QFont bold = BtnExportPdf->font();
  bold.setBold(true);
  BtnExportPdf->setFont(bold);
  connect(BtnExportPdf, &QPushButton::clicked, this, [this] { ExportPdfClick(); });
  column->addWidget(BtnExportPdf);
}

void TForm1::BuildSettingsColumn() {
  PnlSettingsCol = new QWidget;
  // 260 for the controls, plus room for the vertical scroll bar so it never covers them.
  PnlSettingsCol->setFixedWidth(260 +
                                PnlSettingsCol->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  auto* layout = new QVBoxLayout(PnlSettingsCol);
  layout->setContentsMargins(0, 0, 0, 0);
  SbSettings = new QScrollArea;
  SbSettings->setFrameShape(QFrame::NoFrame);
  SbSettings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SbSettings->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SbSettings->setWidgetResizable(true);
  layout->addWidget(SbSettings);
  PnlSettings = new QWidget;

  // Controls go down the panel at a running Y: a label, then its control.
  int y = 6;
  auto label = [&](const QString& caption, int fixedAdvance = 0) {
    auto* l = new QLabel(caption, PnlSettings);
    l->setGeometry(8, y, 240, l->sizeHint().height());
    y += fixedAdvance > 0 ? fixedAdvance : l->height() + 2;
    return l;
  };
  auto place = [&](QWidget* control, int gap, int height = 0) {
    control->setParent(PnlSettings);
    control->setGeometry(8, y, 240, height > 0 ? height : control->sizeHint().height());
    y += control->height() + gap;
  };

  label(QStringLiteral("Gabarit"));
  CmbTemplate = DropDown();
  place(CmbTemplate, 12);
  CardSize = new TCardSizeFields(10, TCardSizeFields::TShapeRow::Last);
  place(CardSize, 10);
  LblImageFit = label(QStringLiteral("Ajustement de l'image"));
  CmbImageFit = DropDown({QStringLiteral("Étirer"), QStringLiteral("Remplir (rogner)")});
  CmbImageFit->setToolTip(
      QStringLiteral("Une image aux proportions différentes de la carte est étirée, ou rognée "
                     "au centre pour remplir la carte sans déformation."));
  place(CmbImageFit, 14);
  CkNumbers = new QCheckBox(QStringLiteral("Numéroter les cartes"));
  place(CkNumbers, 8);
  LblNumPosX = label(QStringLiteral("Position horizontale (%)"));
  SpnNumPosX = NewNumberBox(0, 100, 1, 0);
  place(SpnNumPosX, 10);
  LblNumFontSize = label(QStringLiteral("Taille de police (pt)"));
  SpnNumFontSize = NewNumberBox(4, 36, 1, 0);
  place(SpnNumFontSize, 10);
  LblNumStyle = label(QStringLiteral("Style"));
  CmbNumStyle = DropDown({QStringLiteral("1/20 (x/total)"), QStringLiteral("1 (x seul)")});
  place(CmbNumStyle, 12);
  CkNumBg = new QCheckBox(QStringLiteral("Fond derrière le numéro"));
  place(CkNumBg, 6);

  BtnNumTextColor = Button(QStringLiteral("Couleur texte"), PnlSettings);
  BtnNumTextColor->setGeometry(8, y, 90, 30);
  BtnNumTextColorReset =
      Button(QStringLiteral("↺"), PnlSettings, QStringLiteral("Réinitialiser la couleur du texte"));
  BtnNumTextColorReset->setGeometry(100, y, 26, 30);
  BtnNumBgColor = Button(QStringLiteral("Couleur fond"), PnlSettings);
  BtnNumBgColor->setGeometry(130, y, 90, 30);
  BtnNumBgColorReset =
      Button(QStringLiteral("↺"), PnlSettings, QStringLiteral("Réinitialiser la couleur de fond"));
  BtnNumBgColorReset->setGeometry(220, y, 26, 30);
  y += 30 + 14;

  LblZoomColor = label(QStringLiteral("Couleur du zoom au survol"));
  BtnZoomColor = Button(QStringLiteral("Choisir la couleur"), PnlSettings);
  BtnZoomColor->setGeometry(8, y, 206, 30);
  BtnZoomColorReset =
      Button(QStringLiteral("↺"), PnlSettings, QStringLiteral("Réinitialiser la couleur du zoom"));
  BtnZoomColorReset->setGeometry(216, y, 32, 30);
  y += 30 + 14;

  label(QStringLiteral("Format papier (export PDF)"), 18);
  CmbPaperFormat = DropDown();
  FillPaperList(CmbPaperFormat);
  place(CmbPaperFormat, 4);
  CkLandscape = new QCheckBox(QStringLiteral("Paysage"));
  place(CkLandscape, 10);
  label(QStringLiteral("Retournement du verso (recto/verso)"), 18);
  CmbFlipMode = DropDown({QStringLiteral("Par le bord long (standard)"),
                          QStringLiteral("Par le bord court (calendrier)")});
  CmbFlipMode->setCurrentIndex(0);
  place(CmbFlipMode, 10);
  CkFillTurned = new QCheckBox(QStringLiteral("Remplir la feuille avec des cartes tournées"));
  place(CkFillTurned, 10);

  PnlSettings->setMinimumHeight(y);
  SbSettings->setWidget(PnlSettings);
  GuardWheelUntilFocused(PnlSettings);

  connect(CmbTemplate, &QComboBox::currentIndexChanged, this, [this] { CmbTemplateChange(); });
  BindSettings();
  // Only a choice of the user's: the custom item opens a window, and choosing the item
  // already shown still applies it (209.8 x 297 shows as A4, and choosing A4 makes it
  // 210 x 297; a custom size can be changed again).
  connect(CmbPaperFormat, &QComboBox::activated, this, [this] { CmbPaperFormatChange(); });
  connect(CkLandscape, &QCheckBox::toggled, this, [this] { CkLandscapeChange(); });
}

void TForm1::BuildPreviewColumn() {
  PnlPreview = new QWidget;
  PnlPreview->setAutoFillBackground(true);
  QPalette white = PnlPreview->palette();
  white.setColor(QPalette::Window, Qt::white);
  PnlPreview->setPalette(white);
  auto* layout = new QVBoxLayout(PnlPreview);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  LblPreviewHint =
      new THintLabel(QStringLiteral("Face à gauche, dos à droite  ·  Molette : zoom  "
                                    "·  Clic-glisser : déplacer  "
                                    "·  Double-clic : réinitialiser   —   Double-clic "
                                    "sur une miniature pour recadrer"));
  LblPreviewHint->setAlignment(Qt::AlignCenter);
  LblPreviewHint->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128);"));
  layout->addWidget(LblPreviewHint);

  PbPreview = new TPaintBox;
  PbPreview->setAccessibleName(QStringLiteral("Aperçu de la carte"));
  PbPreview->OnPaint = [this](QPainter& p) { PbPreviewPaint(p); };
  PbPreview->OnWheel = [this](QWheelEvent* e) {
    PbPreviewMouseWheel(e->angleDelta().y());
    e->accept();
  };
  PbPreview->OnMouseDown = [this](QMouseEvent* e) {
    PbPreviewMouseDown(e->button(), e->position().toPoint());
  };
  PbPreview->OnMouseMove = [this](QMouseEvent* e) { PbPreviewMouseMove(e->position().toPoint()); };
  PbPreview->OnMouseUp = [this](QMouseEvent*) { PbPreviewMouseUp(); };
  PbPreview->OnDblClick = [this](QMouseEvent*) { PbPreviewDblClick(); };
  layout->addWidget(PbPreview, 1);
}
