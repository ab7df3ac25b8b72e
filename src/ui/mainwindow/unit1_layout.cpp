// BuildUI: the menu bar, the status bar, the three columns (settings, card list,
// preview) and the card list's context menu, built once in code.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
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
#include "taborder.h"
#include "unit1.h"
#include "wheelguard.h"
#include "wrapcheckbox.h"

namespace {
// A menu command, with its keys when it has some (the menu shows the first).
QAction* AddCommand(QMenu* menu, const QString& caption, QList<QKeySequence> keys = {}) {
  QAction* action = menu->addAction(caption);
  action->setShortcuts(keys);
  return action;
}

// The keys of a standard command, with `first` shown in the menu when it is not one of them.
QList<QKeySequence> KeysOf(QKeySequence::StandardKey standard, const QKeySequence& first = {}) {
  QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
  if (!first.isEmpty() && !keys.contains(first)) keys.prepend(first);
  return keys;
}

QPushButton* Button(const QString& caption, QWidget* parent, const QString& hint = {}) {
  auto* b = new QPushButton(caption, parent);
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

QComboBox* DropDown(const QStringList& items = {}) {
  auto* combo = new QComboBox;
  combo->addItems(items);
  // The column's width comes from its captions; a long item is elided in the list.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(12);
  return combo;
}

// At least `height` pixels tall, more when the font needs it.
void SetHeightAtLeast(QWidget* widget, int height) {
  widget->setFixedHeight(std::max(height, widget->fontMetrics().height() + 10));
}
}  // namespace

void TForm1::BuildUI() {
  BuildMenus();

  StatusText = new QLabel(QStringLiteral("Version 1.0 (vérification en cours...)"));
  statusBar()->addWidget(StatusText, 1);
  StatusText->setObjectName(QStringLiteral("StatusText"));

  auto* central = new QWidget(this);
  auto* columns = new QHBoxLayout(central);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  BuildSettingsColumn();
  BuildListColumn();
  BuildPreviewColumn();

  // Only the card list column is resized, by the splitter on its right.
  Splitter1 = new QSplitter(Qt::Horizontal);
  Splitter1->setObjectName(QStringLiteral("Splitter"));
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
  // Tab goes down the settings column as it reads (the card's shape comes after its
  // sizes), then down the card list's.
  TabInLayoutOrder({PnlSettingsCol, PnlListCol});

  PopupList = new QMenu(this);
  PopupList->setObjectName(QStringLiteral("CardMenu"));
  MnuModifyFace = PopupList->addAction(QStringLiteral("Modifier la face..."));
  MnuDuplicateCard = PopupList->addAction(QStringLiteral("Dupliquer la carte"));
  MnuCopies = PopupList->addAction(QStringLiteral("Nombre d'exemplaires..."));
  connect(MnuCopies, &QAction::triggered, this, [this] { MnuCopiesClick(); });
  MnuAssignCustomBack = PopupList->addAction(QStringLiteral("Assigner un dos personnalisé..."));
  MnuClearCustomBack =
      PopupList->addAction(QStringLiteral("Retirer le dos personnalisé de cette carte"));
  MnuCardColors = PopupList->addAction(QStringLiteral("Couleurs de la carte..."));
  MnuShowInFolder = PopupList->addAction(QStringLiteral("Afficher dans le dossier"));
  connect(PopupList, &QMenu::aboutToShow, this, [this] { PopupListPopup(); });
  connect(MnuModifyFace, &QAction::triggered, this, [this] { MnuModifyFaceClick(); });
  connect(MnuDuplicateCard, &QAction::triggered, this, [this] { MnuDuplicateCardClick(); });
  connect(MnuAssignCustomBack, &QAction::triggered, this, [this] { MnuAssignCustomBackClick(); });
  connect(MnuClearCustomBack, &QAction::triggered, this, [this] { MnuClearCustomBackClick(); });
  connect(MnuShowInFolder, &QAction::triggered, this, [this] { MnuShowInFolderClick(); });
  connect(MnuCardColors, &QAction::triggered, this, [this] { MnuCardColorsClick(); });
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
  // Each top-level menu opens with Alt and its underlined letter: F, D, G and P.
  MnuFichier = bar->addMenu(QStringLiteral("&Fichier"));
  MnuNew = AddCommand(MnuFichier, QStringLiteral("Nouveau projet"), KeysOf(QKeySequence::New));
  MnuOpen = AddCommand(MnuFichier, QStringLiteral("Ouvrir..."), KeysOf(QKeySequence::Open));
  MnuRecent = MnuFichier->addMenu(QStringLiteral("Projets récents"));
  MnuSave = AddCommand(MnuFichier, QStringLiteral("Enregistrer"), KeysOf(QKeySequence::Save));
  MnuSaveAs = AddCommand(MnuFichier, QStringLiteral("Enregistrer sous..."));
  // Alt+F, then L.
  MnuImportCardList = AddCommand(MnuFichier, QStringLiteral("Importer une &liste de cartes..."));
  connect(MnuImportCardList, &QAction::triggered, this, [this] { ImportCardListClick(); });
  MnuImportPdf = AddCommand(MnuFichier, QStringLiteral("Importer un PDF de cartes..."));
  connect(MnuImportPdf, &QAction::triggered, this, [this] { ImportPdfClick(); });
  MnuExportPng = AddCommand(MnuFichier, QStringLiteral("Exporter en images (PNG)..."));
  MnuExportPrintShop = AddCommand(MnuFichier, QStringLiteral("Exporter pour imprimeur..."));
  MnuExportPngPrintShop =
      AddCommand(MnuFichier, QStringLiteral("Exporter en PNG pour imprimeur..."));
  MnuExportSelectionPdf = AddCommand(MnuFichier, QStringLiteral("Exporter la sélection en PDF..."));
  MnuExportSelectionPng = AddCommand(MnuFichier, QStringLiteral("Exporter la sélection en PNG..."));
  MnuExportCutFiles = AddCommand(MnuFichier, QStringLiteral("Exporter les lignes de coupe..."));
  MnuColorTest =
      AddCommand(MnuFichier, QStringLiteral("Enregistrer une page de test des couleurs..."));
  connect(MnuColorTest, &QAction::triggered, this, [this] { MnuColorTestClick(); });
  MnuCalibration = AddCommand(MnuFichier, QStringLiteral("Enregistrer une page de calibrage..."));
  connect(MnuCalibration, &QAction::triggered, this, [this] { MnuCalibrationClick(); });
  MnuSep = MnuFichier->addSeparator();
  // Quitting closes the window, through the question about unsaved changes.
  MnuQuit = AddCommand(MnuFichier, QStringLiteral("Quitter"), KeysOf(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
  connect(MnuNew, &QAction::triggered, this, [this] { NewProjectClick(); });
  connect(MnuOpen, &QAction::triggered, this, [this] { OpenProjectClick(); });
  connect(MnuSave, &QAction::triggered, this, [this] { SaveProjectClick(); });
  connect(MnuSaveAs, &QAction::triggered, this, [this] { SaveProjectAsClick(); });
  connect(MnuQuit, &QAction::triggered, this, [this] { QuitClick(); });
  connect(MnuExportPng, &QAction::triggered, this, [this] { ExportPngClick(); });
  connect(MnuExportPrintShop, &QAction::triggered, this, [this] { ExportPrintShopClick(); });
  connect(MnuExportPngPrintShop, &QAction::triggered, this, [this] { ExportPngPrintShopClick(); });
  connect(MnuExportSelectionPdf, &QAction::triggered, this, [this] { MnuExportSelectionPdfClick(); });
  connect(MnuExportSelectionPng, &QAction::triggered, this, [this] { MnuExportSelectionPngClick(); });
  connect(MnuExportCutFiles, &QAction::triggered, this, [this] { MnuExportCutFilesClick(); });

  MnuEdit = bar->addMenu(QStringLiteral("É&dition"));
  MnuUndo = AddCommand(MnuEdit, QStringLiteral("Annuler"), KeysOf(QKeySequence::Undo));
  MnuRedo = AddCommand(MnuEdit, QStringLiteral("Rétablir"),
                       KeysOf(QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)));
  // Keys without a menu item: the current card's copy, and removing the selected cards
  // from the list.
  auto* duplicate = new QAction(this);
  duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  addAction(duplicate);
  connect(duplicate, &QAction::triggered, this, [this] { DuplicateClick(); });
  FWindowKeys = {MnuNew, MnuOpen, MnuSave, MnuQuit, MnuUndo, MnuRedo, duplicate};
  connect(MnuUndo, &QAction::triggered, this, [this] { MnuUndoClick(); });
  connect(MnuRedo, &QAction::triggered, this, [this] { MnuRedoClick(); });

  // These two top-level items are commands themselves, without a submenu.
  MnuTemplates = bar->addAction(QStringLiteral("&Gabarits"));
  MnuAbout = bar->addAction(QStringLiteral("À &propos"));
  connect(MnuTemplates, &QAction::triggered, this, [this] { OpenTemplateManagerClick(); });
  connect(MnuAbout, &QAction::triggered, this, [this] { AboutClick(); });
}

void TForm1::BuildListColumn() {
  PnlListCol = new QWidget;
  PnlListCol->setAccessibleName(QStringLiteral("Liste des cartes"));
  auto* column = new QVBoxLayout(PnlListCol);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The shared back block: its label, then the thumbnail beside its two buttons.
  PnlBack = new QWidget;
  PnlBack->setAccessibleName(QStringLiteral("Dos de la carte"));
  auto* back = new QGridLayout(PnlBack);
  back->setContentsMargins(8, 6, 8, 10);
  back->setHorizontalSpacing(8);
  back->setVerticalSpacing(6);
  back->addWidget(new QLabel(QStringLiteral("Dos de la carte (optionnel)")), 0, 0, 1, 2);
  PbBackThumb = new TPaintBox;
  PbBackThumb->setAccessibleName(QStringLiteral("Dos commun"));
  PbBackThumb->setFixedSize(80, 80);
  PbBackThumb->OnPaint = [this](QPainter& p) { PbBackThumbPaint(p); };
  PbBackThumb->OnDblClick = [this](QMouseEvent*) { PbBackThumbDblClick(); };
  back->addWidget(PbBackThumb, 1, 0, Qt::AlignTop);
  BtnImportBack = Button(QStringLiteral("Importer dos unique"), nullptr);
  BtnRemoveBack = Button(QStringLiteral("Retirer le dos"), nullptr);
  auto* backButtons = new QVBoxLayout;
  backButtons->setSpacing(8);
  for (QPushButton* b : {BtnImportBack, BtnRemoveBack}) {
    SetHeightAtLeast(b, 34);
    backButtons->addWidget(b);
  }
  backButtons->addStretch(1);
  back->addLayout(backButtons, 1, 1);
  back->setColumnStretch(1, 1);
  connect(BtnImportBack, &QPushButton::clicked, this, [this] { ImportBackClick(); });
  connect(BtnRemoveBack, &QPushButton::clicked, this, [this] { RemoveBackClick(); });
  column->addWidget(PnlBack);

  LblCardCount = new QLabel(QStringLiteral("0 carte importée"));
  LblCardCount->setObjectName(QStringLiteral("CardCount"));
  SetHeightAtLeast(LblCardCount, 22);
  LblCardCount->setAlignment(Qt::AlignCenter);
  column->addWidget(LblCardCount);

  EdtSearch = new QLineEdit;
  EdtSearch->setPlaceholderText(QStringLiteral("Rechercher par nom de fichier..."));
  // Named for screen readers too, which do not read the placeholder as a name.
  EdtSearch->setAccessibleName(QStringLiteral("Rechercher par nom de fichier"));
  connect(EdtSearch, &QLineEdit::textChanged, this, [this] { EdtSearchChange(); });
  column->addWidget(EdtSearch);

  LstImages = new TCardListView;
  LstImages->setAccessibleName(QStringLiteral("Cartes"));
  LstImages->setIconSize(QSize(TCardListModel::PAIR_WIDTH, TCardThumbnails::LIST_SIZE));
  // The thumbnail, the caption, and the line that counts a run's copies.
  LstImages->setGridSize(QSize(150, 100 + TCardListView::COPIES_LINE_HEIGHT));
  FCardModel = new TCardListModel(FProject, FThumbnails, this);
  FCardFilter = new TCardFilterModel(this);
  LstImages->SetModels(FCardModel, FCardFilter);
  FThumbnails.OnReady = [this] { FCardModel->ThumbnailsArrived(); };
  LstImages->OnSelectionChanged = [this] { ImagesSelectionChange(); };
  LstImages->OnKeyUp = [this](QKeyEvent* e) { LstImagesKeyUp(e->key()); };
  LstImages->OnCardDropped = [this](QPoint at) { CardDropped(at); };
  LstImages->OnDropFiles = [this](const QStringList& files) { FormDropFiles(files); };
  LstImages->OnDblClick = [this](QPoint pos) { ImagesDblClick(pos); };
  // The count box's arrow steps make one undo step, until it is left or confirmed.
  LstImages->OnCopiesChanged = [this](int row, int copies) {
    SetCardCopies(row, copies, LstImages->CopiesBox());
  };
  connect(LstImages->CopiesBox(), &QSpinBox::editingFinished, this,
          [this] { EndUndoRun(LstImages->CopiesBox()); });
  // The hover zoom stays away while a card is dragged: shown over the list, it would
  // be the window under the mouse and take the drop.
  LstImages->OnDragStart = [this] {
    FHoverZoom->SetPaused(true);
    HideHoverZoom();
  };
  LstImages->OnDragEnd = [this] { FHoverZoom->SetPaused(false); };
  column->addWidget(LstImages, 1);
  LstImages->SetCopiesBoxHost(PnlListCol);
  auto* remove = new QAction(LstImages);
  remove->setShortcut(QKeySequence(Qt::Key_Delete));
  remove->setShortcutContext(Qt::WidgetShortcut);
  LstImages->addAction(remove);
  connect(remove, &QAction::triggered, this, [this] {
    if (!LstImages->SelectedCards().isEmpty()) RemoveClick();
  });

  PnlListActions = new QWidget;
  auto* actions = new QHBoxLayout(PnlListActions);
  actions->setContentsMargins(0, 1, 0, 1);
  actions->setSpacing(2);
  BtnMoveUp = Button(QStringLiteral("▲"), nullptr, QStringLiteral("Monter"));
  BtnMoveDown = Button(QStringLiteral("▼"), nullptr, QStringLiteral("Descendre"));
  BtnDuplicate = Button(QStringLiteral("⧉"), nullptr, QStringLiteral("Dupliquer"));
  BtnRemove = Button(QStringLiteral("✕"), nullptr, QStringLiteral("Retirer"));
  for (QPushButton* b : {BtnMoveUp, BtnMoveDown, BtnDuplicate, BtnRemove}) {
    b->setAccessibleName(b->toolTip());
    b->setMinimumWidth(28);
    SetHeightAtLeast(b, 28);
    actions->addWidget(b, 1);
  }
  connect(BtnMoveUp, &QPushButton::clicked, this, [this] { MoveUpClick(); });
  connect(BtnMoveDown, &QPushButton::clicked, this, [this] { MoveDownClick(); });
  connect(BtnDuplicate, &QPushButton::clicked, this, [this] { DuplicateClick(); });
  connect(BtnRemove, &QPushButton::clicked, this, [this] { RemoveClick(); });
  column->addWidget(PnlListActions);

  BtnImport = Button(QStringLiteral("Importer des images..."), nullptr);
  SetHeightAtLeast(BtnImport, 30);
  connect(BtnImport, &QPushButton::clicked, this, [this] { ImportClick(); });
  column->addWidget(BtnImport);

  BtnPdfPreview = Button(QStringLiteral("Aperçu avant export..."), nullptr);
  SetHeightAtLeast(BtnPdfPreview, 30);
  connect(BtnPdfPreview, &QPushButton::clicked, this, [this] { OpenPdfPreviewClick(); });
  column->addWidget(BtnPdfPreview);

  BtnExportPdf = Button(QStringLiteral("Exporter en PDF"), nullptr);
  QFont bold = BtnExportPdf->font();
  bold.setBold(true);
  BtnExportPdf->setFont(bold);
  SetHeightAtLeast(BtnExportPdf, 40);
  connect(BtnExportPdf, &QPushButton::clicked, this, [this] { ExportPdfClick(); });
  column->addWidget(BtnExportPdf);
}

void TForm1::BuildSettingsColumn() {
  PnlSettingsCol = new QWidget;
  PnlSettingsCol->setAccessibleName(QStringLiteral("Réglages du paquet"));
  auto* layout = new QVBoxLayout(PnlSettingsCol);
  layout->setContentsMargins(0, 0, 0, 0);
  SbSettings = new QScrollArea;
  SbSettings->setObjectName(QStringLiteral("SettingsScroll"));
  SbSettings->setFrameShape(QFrame::NoFrame);
  SbSettings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SbSettings->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SbSettings->setWidgetResizable(true);
  layout->addWidget(SbSettings);
  PnlSettings = new QWidget;
  PnlSettings->setObjectName(QStringLiteral("SettingsPanel"));

  // Down the panel: a label, then its control, with a gap after each group.
  auto* panel = new QVBoxLayout(PnlSettings);
  panel->setContentsMargins(8, 6, 8, 8);
  panel->setSpacing(0);
  // A control placed under its caption takes the caption as its name, as screen
  // readers announce it.
  QLabel* lastCaption = nullptr;
  auto label = [&](const QString& caption, int gap = 2) {
    auto* l = new QLabel(caption);
    panel->addWidget(l);
    panel->addSpacing(gap);
    lastCaption = l;
    return l;
  };
  auto place = [&](QWidget* control, int gap) {
    if (lastCaption && control->accessibleName().isEmpty()) {
      lastCaption->setBuddy(control);
      control->setAccessibleName(lastCaption->text());
    }
    lastCaption = nullptr;
    panel->addWidget(control);
    panel->addSpacing(gap);
  };
  // A row of buttons: those with a width keep it, the others share the rest.
  auto row = [&](std::initializer_list<std::pair<QPushButton*, int>> buttons, int gap) {
    auto* line = new QHBoxLayout;
    line->setSpacing(2);
    for (const auto& [button, width] : buttons) {
      // The reset buttons show an arrow: their hint is their name.
      if (!button->toolTip().isEmpty()) button->setAccessibleName(button->toolTip());
      SetHeightAtLeast(button, 30);
      if (width > 0) button->setFixedWidth(std::max(width, button->fontMetrics().height() + 8));
      line->addWidget(button, width > 0 ? 0 : 1);
    }
    panel->addLayout(line);
    panel->addSpacing(gap);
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

  BtnNumTextColor = Button(QStringLiteral("Couleur texte"), nullptr);
  BtnNumTextColorReset =
      Button(QStringLiteral("↺"), nullptr, QStringLiteral("Réinitialiser la couleur du texte"));
  BtnNumBgColor = Button(QStringLiteral("Couleur fond"), nullptr);
  BtnNumBgColorReset =
      Button(QStringLiteral("↺"), nullptr, QStringLiteral("Réinitialiser la couleur de fond"));
  row({{BtnNumTextColor, 0}, {BtnNumTextColorReset, 26}, {BtnNumBgColor, 0},
       {BtnNumBgColorReset, 26}},
      14);

  LblZoomColor = label(QStringLiteral("Couleur du zoom au survol"));
  BtnZoomColor = Button(QStringLiteral("Choisir la couleur"), nullptr);
  BtnZoomColorReset =
      Button(QStringLiteral("↺"), nullptr, QStringLiteral("Réinitialiser la couleur du zoom"));
  row({{BtnZoomColor, 0}, {BtnZoomColorReset, 32}}, 14);
  place(BuildColorSection(), 14);

  label(QStringLiteral("Format papier (export PDF)"), 4);
  CmbPaperFormat = DropDown();
  FillPaperList(CmbPaperFormat);
  place(CmbPaperFormat, 4);
  CkLandscape = new QCheckBox(QStringLiteral("Paysage"));
  place(CkLandscape, 10);
  label(QStringLiteral("Retournement du verso (recto/verso)"), 4);
  CmbFlipMode = DropDown({QStringLiteral("Par le bord long (standard)"),
                          QStringLiteral("Par le bord court (calendrier)")});
  CmbFlipMode->setCurrentIndex(0);
  place(CmbFlipMode, 10);
  CkFillTurned = new TWrapCheckBox(QStringLiteral("Remplir la feuille avec des cartes tournées"));
  place(CkFillTurned, 10);
  panel->addStretch(1);

  // 260 wide, or wider when a caption cannot fit in a larger font (a long check box
  // caption wraps), plus room for the vertical scroll bar so it never covers the
  // controls. Lists and boxes follow.
  int width = 260;
  for (const QWidget* caption : PnlSettings->findChildren<QWidget*>())
    if (qobject_cast<const QLabel*>(caption) || qobject_cast<const QCheckBox*>(caption))
      width = std::max(width, caption->minimumSizeHint().width() + 16);
  PnlSettingsCol->setFixedWidth(width +
                                PnlSettingsCol->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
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
  PnlPreview->setAccessibleName(QStringLiteral("Aperçu"));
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
  LblPreviewHint->setObjectName(QStringLiteral("PreviewHint"));
  LblPreviewHint->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128);"));
  layout->addWidget(LblPreviewHint);

  PbPreview = new TPaintBox;
  PbPreview->setAccessibleName(QStringLiteral("Aperçu de la carte"));
  PbPreview->OnPaint = [this](QPainter& p) { PbPreviewPaint(p); };
  BuildPreviewMouse();
  layout->addWidget(PbPreview, 1);
}

void TForm1::PlaceBackBlock() {
  // A small screen at a large scale leaves the column too short for the shared back, the
  // list and the buttons under it; the settings column scrolls, so it takes the block.
  // Whether the block fits depends on the column's height alone, never on where the
  // block is, so it does not go back and forth.
  const QWidget* const others[] = {PnlBack,   LblCardCount,  EdtSearch,   PnlListActions,
                                   BtnImport, BtnPdfPreview, BtnExportPdf};
  int fixed = 0;
  for (const QWidget* part : others) fixed += part->sizeHint().height();
  const int twoRows = 2 * LstImages->gridSize().height() + 2 * LstImages->frameWidth();
  const bool inList = PnlBack->parentWidget() == PnlListCol;
  const bool fits = PnlListCol->height() >= fixed + twoRows;
  if (fits == inList) return;
  if (fits)
    static_cast<QVBoxLayout*>(PnlListCol->layout())->insertWidget(0, PnlBack);
  else
    static_cast<QVBoxLayout*>(PnlSettingsCol->layout())->insertWidget(0, PnlBack);
  TabInLayoutOrder({PnlSettingsCol, PnlListCol});
}
