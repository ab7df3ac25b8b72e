// The main window's start-up, placement, layout, keyboard and closing.
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include "cardsizefields.h"
#include "cardlistview.h"
#include <QMenu>
#include "formfixture.h"
#include "modalscript.h"
#include "screenfit.h"
#include "testfiles.h"

namespace {
QStringList MenuCaptions(const QList<QAction*>& actions) {
  QStringList captions;
  // As a menu shows them: the caption, then the first key, if any.
  for (QAction* a : actions)
    captions << (a->isSeparator()       ? QStringLiteral("-")
                 : a->shortcut().isEmpty() ? a->text()
                                           : a->text() + '\t' +
                                                 a->shortcut().toString(QKeySequence::NativeText));
  return captions;
}

void WriteWindowSettings(int left, int top, int width, int height) {
  QDir().mkpath(ConfigFolder());
  WriteBytes(SettingsFileName(), QStringLiteral("[Window]\nLeft=%1\nTop=%2\nWidth=%3\nHeight=%4\n")
                                     .arg(left)
                                     .arg(top)
                                     .arg(width)
                                     .arg(height)
                                     .toUtf8());
}
}  // namespace

TEST_F(FormTest, StartsWithAnEmptyUntitledProject) {
  TForm1& form = Form();
  EXPECT_EQ(form.windowTitle(), "Quillory - Sans titre");
  EXPECT_EQ(Part<QLabel>(form, "StatusText")->text(), "Version 1.0 (vérification en cours...)");
  EXPECT_EQ(Part<QLabel>(form, "CardCount")->text(), "0 carte importée");
  EXPECT_EQ(Part<QLineEdit>(form, "Rechercher par nom de fichier")->placeholderText(), "Rechercher par nom de fichier...");
  EXPECT_TRUE(form.Project() == TDeckProject());
  EXPECT_FALSE(Command(form, "Annuler")->isEnabled());
  EXPECT_FALSE(Command(form, "Rétablir")->isEnabled());

  EXPECT_EQ(MenuCaptions(form.menuBar()->actions()),
            (QStringList{"&Fichier", "É&dition", "&Gabarits", "À &propos"}));
  EXPECT_EQ(MenuCaptions(MenuOf(form, "Fichier")->actions()),
            (QStringList{"Nouveau projet\tCtrl+N", "Ouvrir...\tCtrl+O", "Projets récents",
                         "Enregistrer\tCtrl+S", "Enregistrer sous...",
                         "Importer une &liste de cartes...", "Importer un PDF de cartes...",
                         "Exporter en images (PNG)...", "Exporter pour imprimeur...",
                         "Exporter en PNG pour imprimeur...", "Exporter la sélection en PDF...",
                         "Exporter la sélection en PNG...", "Exporter les lignes de coupe...",
                         "Enregistrer une page de test des couleurs...",
                         "Enregistrer une page de calibrage...", "-",
                         "Quitter\tCtrl+Q"}));
  EXPECT_EQ(MenuCaptions(MenuOf(form, "Édition")->actions()),
            (QStringList{"Annuler\tCtrl+Z", "Rétablir\tCtrl+Y"}));
  EXPECT_EQ(Command(form, "Gabarits")->menu(), nullptr);  // a command, not a submenu
  EXPECT_EQ(MenuCaptions(Part<QMenu>(form, "CardMenu")->actions()),
            (QStringList{
                "Modifier la face...", "Dupliquer la carte", "Nombre d'exemplaires...",
                "Assigner un dos personnalisé...",
                "Retirer le dos personnalisé de cette carte", "Couleurs de la carte...",
                "Afficher dans le dossier"}));

  struct Hint {
    QPushButton* button;
    const char* caption;
    const char* hint;
  } hints[] = {{Part<QPushButton>(form, "Monter"), "▲", "Monter"},
               {Part<QPushButton>(form, "Descendre"), "▼", "Descendre"},
               {Part<QPushButton>(form, "Dupliquer"), "⧉", "Dupliquer"},
               {Part<QPushButton>(form, "Retirer"), "✕", "Retirer"},
               {Part<QPushButton>(form, "Réinitialiser la couleur du texte"), "↺", "Réinitialiser la couleur du texte"},
               {Part<QPushButton>(form, "Réinitialiser la couleur du zoom"), "↺", "Réinitialiser la couleur du zoom"}};
  for (const Hint& h : hints) {
    EXPECT_EQ(h.button->text(), QString::fromUtf8(h.caption));
    EXPECT_EQ(h.button->toolTip(), QString::fromUtf8(h.hint));
  }
  // The export stands out from the list's other buttons.
  EXPECT_TRUE(Part<QPushButton>(form, "Exporter en PDF")->font().bold());
  EXPECT_GT(Part<QPushButton>(form, "Exporter en PDF")->height(), Part<QPushButton>(form, "Importer des images...")->height());
  EXPECT_EQ(Part<QComboBox>(form, "Retournement du verso (recto/verso)")->currentIndex(), 0);
}

TEST_F(FormTest, PlacementFollowsTheSettingsWithinTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize room = RoomForClient(area);
  struct Case {
    std::function<void()> settings;
    QSize size;
    std::optional<QPoint> topLeft;  // none: centred on the screen
  } cases[] = {
      {[] {}, {1000, 650}, std::nullopt},
      {[] { WriteWindowSettings(50, 60, 399, 500); }, {1000, 650}, std::nullopt},
      {[] { WriteWindowSettings(50, 60, 700, 299); }, {1000, 650}, std::nullopt},
      {[] { WriteWindowSettings(50, 60, 400, 300); }, {400, 300}, QPoint(50, 60)},
      {[] { WriteWindowSettings(-8, -8, 500, 400); }, {500, 400}, QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    c.settings();
    RecreateForm();
    const QRect g = Form().geometry();
    const QSize size = c.size.boundedTo(room);
    EXPECT_EQ(g.size(), size);
    if (c.topLeft) {
      EXPECT_EQ(g.topLeft(), *c.topLeft);
    } else if (size == c.size) {
      EXPECT_EQ(g.center(), screen.center());
    }
    QFile::remove(SettingsFileName());
  }
  // Too large for this screen, or saved on a larger one: the window fits the screen.
  for (const QRect saved : {QRect(5000, 4000, 900, 700), QRect(-48, 2, 1500, 974)}) {
    WriteWindowSettings(saved.x(), saved.y(), saved.width(), saved.height());
    RecreateForm();
    const QRect g = Form().geometry();
    EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    EXPECT_LE(g.width(), room.width());
    EXPECT_LE(g.height(), room.height());
    QFile::remove(SettingsFileName());
  }
}

TEST_F(FormTest, ColumnsSplitterAndScrollingSettings) {
  TForm1& form = Form();
  form.show();
  ProcessEvents();
  EXPECT_GE(Part(form, "Réglages du paquet")->width(), 260);
  EXPECT_GE(Part<QScrollArea>(form, "SettingsScroll")->viewport()->width(), 248);  // controls at 8 + 240 are never covered
  EXPECT_EQ(Part(form, "Liste des cartes")->width(), 260);
  EXPECT_LT(Part(form, "Réglages du paquet")->x(), Part(form, "Liste des cartes")->mapTo(&form, QPoint()).x());
  EXPECT_LT(Part(form, "Liste des cartes")->mapTo(&form, QPoint()).x(),
            Part(form, "Aperçu")->mapTo(&form, QPoint()).x());
  SaveScreenshot(form, "main-window-empty");

  Part<QSplitter>(form, "Splitter")->setSizes({40, 2000});
  ProcessEvents();
  EXPECT_EQ(Part(form, "Liste des cartes")->width(), 160);

  // A short window scrolls the settings vertically, never horizontally.
  form.resize(900, 420);
  ProcessEvents();
  EXPECT_TRUE(Part<QScrollArea>(form, "SettingsScroll")->verticalScrollBar()->isVisible());
  EXPECT_FALSE(Part<QScrollArea>(form, "SettingsScroll")->horizontalScrollBar()->isVisible());
  EXPECT_GT(Part(form, "SettingsPanel")->height(), Part<QScrollArea>(form, "SettingsScroll")->viewport()->height());
  // The last control lies inside the panel.
  EXPECT_LE(Part<QComboBox>(form, "Retournement du verso (recto/verso)")->geometry().bottom(), Part(form, "SettingsPanel")->height());
  SaveScreenshot(form, "main-window-short");
}

// A short window (a small screen at a large scale) keeps two rows of cards whole in the
// list: the shared back's block moves to the top of the settings column, and back to the
// list's once the window is tall enough again.
TEST_F(FormTest, AShortWindowKeepsTwoRowsOfCardsInTheList) {
  TForm1& form = FormWithDeck({Image("a.png", Qt::red), Image("b.png", Qt::green),
                               Image("c.png", Qt::blue)});
  form.show();
  QWidget* back = Part(form, "Dos de la carte");
  TCardListView* list = ListOf(form);
  for (const auto& [height, inList] : {std::pair{650, true}, {464, false}, {650, true}}) {
    form.resize(910, height);
    ProcessEvents();
    EXPECT_EQ(Part(form, "Liste des cartes")->isAncestorOf(back), inList) << height;
    EXPECT_EQ(Part(form, "Réglages du paquet")->isAncestorOf(back), !inList) << height;
    EXPECT_TRUE(back->isVisible()) << height;
    const QRect secondRow = list->visualRect(list->model()->index(1, 0));
    EXPECT_GT(secondRow.top(), list->visualRect(list->model()->index(0, 0)).bottom());
    EXPECT_TRUE(list->viewport()->rect().contains(secondRow))
        << height << ": the second row ends at " << secondRow.bottom() << " in a list "
        << list->viewport()->height() << " high";
    if (!inList) SaveScreenshot(form, "main-window-short-back-in-settings");
  }
}

TEST_F(FormTest, WindowShortcutsNeedExactlyCtrlAndAreConsumed) {
  TForm1& form = Form();
  form.show();
  // Window shortcuts reach the window the user types in.
  QApplication::setActiveWindow(&form);
  Part<QLineEdit>(form, "Rechercher par nom de fichier")->setFocus();
  QTest::keyClicks(Part<QLineEdit>(form, "Rechercher par nom de fichier"), "abc");
  QTest::keyClick(Part<QLineEdit>(form, "Rechercher par nom de fichier"), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Part<QLineEdit>(form, "Rechercher par nom de fichier")->text(), "abc");  // nothing to undo, and the edit box never saw it

  int saves = 0;
  QObject::connect(Command(form, "Enregistrer"), &QAction::triggered, [&] { ++saves; });
  QTest::keyClick(Part<QLineEdit>(form, "Rechercher par nom de fichier"), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(saves, 0);
  QTest::keyClick(Part<QLineEdit>(form, "Rechercher par nom de fichier"), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saves, 1);

  QTest::keyClick(Part<QLineEdit>(form, "Rechercher par nom de fichier"), Qt::Key_Backspace);
  QTest::keyClick(Part<QLineEdit>(form, "Rechercher par nom de fichier"), Qt::Key_Home);
  QTest::keyClick(Part<QLineEdit>(form, "Rechercher par nom de fichier"), Qt::Key_Delete);
  EXPECT_EQ(Part<QLineEdit>(form, "Rechercher par nom de fichier")->text(), "b");  // Delete still deletes text in the search box
}

// Alt and a top-level menu's underlined letter open that menu, or run the command the
// item is; no two items share a letter.
TEST_F(FormTest, MenusOpenWithAltAndTheirUnderlinedLetter) {
  TForm1& form = FormWithDeck({Image("a.png", Qt::red)});
  QStringList keys;
  for (const QAction* item : form.menuBar()->actions()) {
    const QString key = QKeySequence::mnemonic(item->text()).toString();
    EXPECT_FALSE(key.isEmpty()) << item->text().toStdString() << " has no letter";
    EXPECT_FALSE(keys.contains(key)) << key.toStdString() << " opens two menus";
    keys << key;
  }
  const struct {
    Qt::Key key;
    const char* menu;
  } menus[] = {{Qt::Key_F, "Fichier"}, {Qt::Key_D, "Édition"}};
  for (const auto& m : menus) {
    QMenu* menu = MenuOf(form, QString::fromUtf8(m.menu));
    PressKey(form, m.key, Qt::AltModifier);
    EXPECT_TRUE(menu->isVisible()) << m.menu;
    menu->close();
  }
  // The other two are commands: each opens its window.
  const struct {
    Qt::Key key;
    const char* window;
  } commands[] = {{Qt::Key_G, "Gestion des gabarits"}, {Qt::Key_P, "À propos"}};
  for (const auto& c : commands) {
    QString opened;
    TModalScript script([&](QWidget* window) {
      opened = window->windowTitle();
      window->close();
      return true;
    });
    PressKey(form, c.key, Qt::AltModifier);
    ProcessEvents();
    EXPECT_EQ(opened, QString::fromUtf8(c.window));
  }
}

// Ctrl+Q closes the window as its close button does: after the question about unsaved
// changes, which can keep it open.
TEST_F(FormTest, CtrlQClosesThroughTheUsualQuestion) {
  TForm1& form = FormWithDeck({Image("a.png", Qt::red)});
  form.EditProject([&](TDeckProject& p) { p.FrontImages << form.Project().FrontImages.first(); });
  FAnswers = {TMsgButton::Cancel};
  PressKey(form, Qt::Key_Q, Qt::ControlModifier);
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Modifications non enregistrées");
  EXPECT_TRUE(form.isVisible()) << "cancelled: the window stays";
  FAnswers = {TMsgButton::No};
  PressKey(form, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(FBoxes.size(), 2u);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(FormTest, ThePlacementSavedAtClosingIsTheOneTheNextStartRestores) {
  // The offscreen platform gives windows a small frame, so a save of the inner
  // corner restored as the frame's corner shows here as a creep, as under a
  // window manager.
  QRect placed;
  {
    TForm1& form = Form();
    form.setGeometry(30, 40, 620, 450);  // well inside the offscreen screen
    form.show();
    placed = form.geometry();
    EXPECT_TRUE(form.close());
  }
  for (int run = 1; run <= 2; ++run) {
    RecreateForm();
    TForm1& form = Form();
    form.show();
    EXPECT_EQ(form.geometry(), placed) << "start " << run;
    EXPECT_TRUE(form.close());
  }
}

TEST_F(FormTest, AboutBoxShowsTheCreditAndTheMakersPage) {
  TForm1& form = Form();
  QStringList texts;
  QString caption;
  QSize size;
  // The box is read and closed from its own event loop; a box that shows nothing
  // closable is closed by the script with a failure instead of hanging the test.
  TModalScript script([&](QWidget* box) {
    texts.clear();
    caption = box->windowTitle();
    size = box->size();
    for (QLabel* label : box->findChildren<QLabel*>()) {
      texts << label->text();
      if (label->text().contains("href")) emit label->linkActivated(label->text());  // a click
    }
    for (QPushButton* button : box->findChildren<QPushButton*>())
      if (button->text() == "Fermer") {
        button->click();
        return true;
      }
    return false;
  });
  form.AboutClick();  // returns once "Fermer" closed the box
  EXPECT_EQ(caption, "À propos");
  EXPECT_EQ(size, QSize(320, 130));
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[1].contains("https://quillory.example.com/"));
  EXPECT_TRUE(texts[1].contains("#0000ff"));
  ASSERT_EQ(FOpenedUrls.size(), 1u);  // the link opens the page with the system's browser
  EXPECT_EQ(FOpenedUrls[0], QUrl("https://quillory.example.com/"));
}
