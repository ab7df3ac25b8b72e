// Backs and per-card actions: the shared back block, the card menu's face and back
// halves, replacing a face, custom backs, show-in-folder, and the undo step around the
// crop editor (played here by a lambda that writes a box, as the editor would).
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "cardlistview.h"
#include "fileio.h"
#include "formfixture.h"
#include "paintbox.h"
#include "testfiles.h"

namespace {
// The four colours differ by more than 40 in at least one channel from each other, so Near with
// its default tolerance tells them apart.
const QColor RED(220, 30, 30), GREEN(30, 180, 60), BLUE(30, 60, 220), ORANGE(240, 150, 20);
// The colour the tests look for at a fixed pixel of a thumbnail to tell whether a crop badge is
// drawn there.
const QColor CROP_BADGE(37, 99, 235);

// Alpha is ignored and each channel must be within the tolerance. For example, pixel (250, 40, 10)
// is near RED (220, 30, 30): the differences are 30, 10 and 20.
bool Near(QRgb pixel, const QColor& colour, int tolerance = 40) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
         std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// One visible menu line. The defaulted == lets whole menus be compared as QList<TMenuLine>.
struct TMenuLine {
  QString Caption;
  bool Enabled;
  bool operator==(const TMenuLine&) const = default;
};

// gtest uses this to print menu lines readably in failure messages, marking disabled lines.
void PrintTo(const TMenuLine& line, std::ostream* os) {
  *os << '"' << line.Caption.toStdString() << '"' << (line.Enabled ? "" : " (disabled)");
}

// Which part of a pair thumbnail a click lands on: the face, the column between the halves, or the
// back.
enum class THalf { Face, Middle, Back };

// Any non-default crop. The tests set it and then check whether it survives, moves or is reset.
const TCropBox SOME_BOX = MakeCropBox(0.1, 0.1, 0.9, 0.9);
}  // namespace

class BacksTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // Removing the settings file as well means no value saved by an earlier test, such as the last
    // import folder, reaches these tests.
    QFile::remove(SettingsFileName());
  }

  // The window on screen with these cards, so the list lays its thumbnails out.
  TForm1& Shown(const QStringList& faces) {
    TForm1& form = FormWithDeck(faces);
    // The window must be shown and exposed before IconRect and the viewport have real geometry to
    // click on.
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    ProcessEvents();
    return form;
  }

  // A point of the row's pair thumbnail, in list viewport coordinates: inside the
  // face, on the middle column, or on the first column right of it.
  static QPoint At(TForm1& form, int row, THalf half) {
    const QRect icon = ListOf(form)->IconRect(row);
    // With a 132-pixel-wide icon whose left edge is at x = 4, middle is 70. Face then gives x =
    // 24, Middle gives 70, and Back gives 71.
    const int middle = icon.left() + icon.width() / 2;
    const int y = icon.center().y();
    switch (half) {
      case THalf::Face:
        return {icon.left() + 20, y};
      case THalf::Middle:
        return {middle, y};
      default:
        return {middle + 1, y};
    }
  }

  // Right-clicks the list at a viewport point and reads the visible lines of the menu
  // that opens, then closes it.
  static QList<TMenuLine> RightClick(TForm1& form, QPoint pos, const QString& screenshot = {},
                                     QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse,
                                     const std::function<void()>& whileOpen = {}) {
    // The menu runs its own event loop inside sendEvent. The zero-delay timer therefore fires
    // inside that loop, reads the open menu and closes it, and closing it lets sendEvent return.
    QList<TMenuLine> lines;
    bool opened = false;
    QTimer reader;
    reader.setSingleShot(true);
    QObject::connect(&reader, &QTimer::timeout, [&] {
      QMenu* menu = Part<QMenu>(form, "CardMenu");
      // If no menu opened, the timer never fires before sendEvent returns, so opened stays false
      // and the check after the call fails.
      opened = menu->isVisible();
      for (QAction* a : menu->actions())
        if (a->isVisible()) lines.push_back({a->text(), a->isEnabled()});
      if (!screenshot.isEmpty()) SaveScreenshot(*menu, screenshot);
      if (whileOpen) whileOpen();
      menu->close();
    });
    reader.start(0);
    QWidget* viewport = ListOf(form)->viewport();
    // The same point is passed both local to the viewport and global. A Keyboard reason lets a
    // test check that the position is then ignored.
    QContextMenuEvent event(reason, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
    EXPECT_TRUE(opened) << "no menu opened";
    return lines;
  }

  static void DoubleClick(TForm1& form, QPoint pos) {
    QTest::mouseDClick(ListOf(form)->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
  }
};

TEST_F(BacksTest, MenuShowsTheCommandsOfTheHalfClicked) {
  const QString a = Image("a.png", RED, 30, 42), b = Image("b.png", GREEN, 30, 42);
  const QString gone = Image("gone.png", BLUE, 30, 42);
  const QString custom = Image("custom.png", ORANGE), shared = Image("shared.png", BLUE);
  TForm1& form = Shown({a, b, gone});
  ShowAsOpened(form, [&](TDeckProject& p) { p.BackImagesPerCard.SetValue(a, custom); });
  // The file is deleted after the window has listed it, so the card stays in the list while its
  // file is missing.
  QFile::remove(gone);

  // No current card: only the show-in-folder line, disabled, with its first caption.
  ListOf(form)->setCurrentRow(-1);
  // A point 3 pixels inside the viewport's bottom-right corner, which the assert confirms hits no
  // row.
  const QPoint beside = ListOf(form)->viewport()->rect().bottomRight() - QPoint(3, 3);
  ASSERT_EQ(ListOf(form)->RowAt(beside), -1);
  EXPECT_EQ(RightClick(form, beside), (QList<TMenuLine>{{"Afficher dans le dossier", false}}));

  const QList<TMenuLine> faceMenu = {{"Modifier la face...", true},
                                     {"Dupliquer la carte", true},
                                     {"Nombre d'exemplaires...", true},
                                     {"Couleurs de la carte...", true},
                                     {"Afficher la face dans le dossier", true}};
  struct Case {
    const char* name;
    int row;
    THalf half;
    bool sharedBack;
    QList<TMenuLine> menu;
    const char* screenshot;
  } cases[] = {
      {"face half", 0, THalf::Face, false, faceMenu, "card_menu_face"},
      {"middle column counts as the face", 0, THalf::Middle, false, faceMenu, nullptr},
      {"back half of a card with a custom back",
       0,
       THalf::Back,
       false,
       {{"Changer le dos personnalisé...", true},
        {"Retirer le dos personnalisé de cette carte", true},
        {"Afficher le dos dans le dossier", true}},
       "card_menu_back"},
      {"back half of a card without any back",
       1,
       THalf::Back,
       false,
       {{"Assigner un dos personnalisé...", true},
        {"Retirer le dos personnalisé de cette carte", false},
        {"Afficher le dos dans le dossier", false}},
       nullptr},
      {"back half of a card showing the shared back",
       1,
       THalf::Back,
       true,
       {{"Assigner un dos personnalisé...", true},
        {"Retirer le dos personnalisé de cette carte", false},
        {"Afficher le dos dans le dossier", true}},
       nullptr},
      {"face whose file is gone",
       2,
       THalf::Face,
       false,
       {{"Modifier la face...", true},
        {"Dupliquer la carte", true},
        {"Nombre d'exemplaires...", true},
        {"Couleurs de la carte...", true},
        {"Afficher la face dans le dossier", false}},
       nullptr},
  };
  // Each case first reopens the project with or without the shared back, so one case's back
  // setting does not carry into the next.
  for (const Case& c : cases) {
    ShowAsOpened(form, [&](TDeckProject& p) { p.BackImagePath = c.sharedBack ? shared : QString(); });
    const QList<TMenuLine> menu =
        RightClick(form, At(form, c.row, c.half), c.screenshot ? QString(c.screenshot) : QString());
    EXPECT_EQ(menu, c.menu) << c.name;
    // A right-click also makes the clicked card the current one.
    EXPECT_EQ(form.CurrentFrontIndex(), c.row) << c.name;
  }
}

TEST_F(BacksTest, IconRectangleIsThePairThumbnailAsDrawn) {
  // The halves are told apart on the rectangle the list reports: it must be where the
  // face and the back really are on screen.
  TForm1& form = Shown({Image("a.png", RED, 30, 42), Image("b.png", GREEN, 30, 42)});
  ShowAsOpened(form, [&](TDeckProject& p) { p.BackImagePath = Image("back.png", BLUE, 30, 42); });
  form.RefreshAllUIFromProject();
  // Clearing the selection keeps selection colouring away from the sampled pixels.
  ListOf(form)->clearSelection();
  ShowThumbnails(form);
  const QImage shot = ListOf(form)->viewport()->grab().toImage();
  for (int row = 0; row < 2; ++row) {
    const QRect icon = ListOf(form)->IconRect(row);
    // Two 64-pixel squares with a 4-pixel gap: the face spans x 0 to 63, the gap 64 to 67, and the
    // back 68 to 131. That is why offsets 32, 66 and 100 fall in the face, the gap and the back.
    ASSERT_EQ(icon.size(), QSize(132, 64));
    const int y = icon.top() + 32;
    EXPECT_TRUE(Near(shot.pixel(icon.left() + 32, y), row == 0 ? RED : GREEN)) << row;
    EXPECT_TRUE(Near(shot.pixel(icon.left() + 100, y), BLUE)) << row;
    EXPECT_TRUE(Near(shot.pixel(icon.left() + 66, y), Qt::white)) << row;  // the gap
  }
}

TEST_F(BacksTest, RightClickSelectsOnlyTheItemHitAndBesideKeepsTheLastHalf) {
  const QString a = Image("a.png", RED), b = Image("b.png", GREEN), c = Image("c.png", BLUE);
  TForm1& form = Shown({a, b, c});
  ListOf(form)->selectAll();
  // NoUpdate moves the current row without touching the selection, so all three cards stay
  // selected.
  ListOf(form)->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  ASSERT_EQ(ListOf(form)->SelectedCards().size(), 3);

  const QList<TMenuLine> backMenu = RightClick(form, At(form, 1, THalf::Back));
  // The right-click narrows the selection to the card that was hit, leaving only b selected.
  EXPECT_EQ(form.GetSelectedFrontPaths(), QStringList{b});
  EXPECT_EQ(form.CurrentFrontIndex(), 1);
  ASSERT_FALSE(backMenu.isEmpty());
  EXPECT_EQ(backMenu.front().Caption, "Assigner un dos personnalisé...") << "the back's menu";

  // Beside the items: same card, same half, the menu still opens.
  const QPoint beside = ListOf(form)->viewport()->rect().bottomRight() - QPoint(3, 3);
  ASSERT_EQ(ListOf(form)->RowAt(beside), -1);
  const QList<TMenuLine> menu = RightClick(form, beside);
  EXPECT_EQ(form.GetSelectedFrontPaths(), QStringList{b});
  ASSERT_FALSE(menu.isEmpty());
  EXPECT_EQ(menu.front().Caption, "Assigner un dos personnalisé...");

  // A face click on row 2 switches both the card and the half, so the menu now opens on the face
  // of c.
  const QList<TMenuLine> faceMenu = RightClick(form, At(form, 2, THalf::Face));
  ASSERT_FALSE(faceMenu.isEmpty());
  EXPECT_EQ(faceMenu.front().Caption, "Modifier la face...") << "the face's menu";
  EXPECT_EQ(form.GetSelectedFrontPaths(), QStringList{c});

  // From the keyboard: wherever the event says it is, nothing is hit.
  const QList<TMenuLine> keyMenu =
      RightClick(form, At(form, 0, THalf::Back), {}, QContextMenuEvent::Keyboard);
  EXPECT_EQ(form.GetSelectedFrontPaths(), QStringList{c});
  ASSERT_FALSE(keyMenu.isEmpty());
  EXPECT_EQ(keyMenu.front().Caption, "Modifier la face...") << "still the face's half";
}

TEST_F(BacksTest, HoverZoomStaysAwayWhileTheCardMenuIsOpen) {
  // Kept above every window, it would cover the menu opened under the mouse.
  TForm1& form = Shown({Image("a.png", RED), Image("b.png", GREEN)});
  QWidget* viewport = ListOf(form)->viewport();
  const QPoint overCard = At(form, 0, THalf::Face);
  // The cursor is really moved over the card, and Tick runs the zoom's check at once instead of
  // waiting for its timer.
  QCursor::setPos(viewport->mapToGlobal(overCard));
  form.HoverZoom().Tick();
  ASSERT_TRUE(form.HoverZoom().Popup()->isVisible());  // the zoom does show over a card

  bool shownOverMenu = true;
  // whileOpen runs while the card menu is still open, so this Tick sees the situation the test is
  // about.
  RightClick(form, overCard, {}, QContextMenuEvent::Mouse, [&] {
    form.HoverZoom().Tick();
    shownOverMenu = form.HoverZoom().Popup()->isVisible();
  });
  EXPECT_FALSE(shownOverMenu);
  // The cursor is moved away so that later tests do not start with it over a card.
  QCursor::setPos(0, 0);
}

TEST_F(BacksTest, ReplacingAFaceMovesItsBoxAndBackOnlyWhenNoOtherCardShowsIt) {
  const QString a = Image("a.png", RED), b = Image("b.png", GREEN);
  const QString custom = Image("custom.png", ORANGE);
  const QString fresh = Image("new/fresh.png", BLUE);
  struct Case {
    const char* name;
    QStringList faces;
    int row;
    QStringList after;
    bool oldKeepsBoxAndBack;
  } cases[] = {
      {"image shown by another card", {a, b, a}, 2, {a, b, fresh}, true},
      {"image shown by this card only", {a, b}, 0, {fresh, b}, false},
  };
  for (const Case& c : cases) {
    TForm1& form = Shown(c.faces);
    ShowAsOpened(form, [&](TDeckProject& p) {
      p.CropBoxesFront.SetBox(a, SOME_BOX);
      p.BackImagesPerCard.SetValue(a, custom);
    });
    ListOf(form)->setCurrentRow(c.row);
    // The answer must be queued before the trigger, because the dialog callback takes it
    // synchronously inside trigger().
    FOpenFilesAnswers.push_back({fresh});
    Command(form, "Modifier la face...")->trigger();

    EXPECT_EQ(form.Project().FrontImages, c.after) << c.name;
    // In neither case is the box carried to fresh: it stays with a or disappears with it.
    EXPECT_EQ(form.Project().CropBoxesFront.Has(a), c.oldKeepsBoxAndBack) << c.name;
    EXPECT_FALSE(form.Project().CropBoxesFront.Has(fresh)) << c.name;
    EXPECT_EQ(form.Project().BackImagesPerCard.GetValue(a),
              c.oldKeepsBoxAndBack ? custom : QString())
        << c.name;
    EXPECT_EQ(form.Project().BackImagesPerCard.GetValue(fresh),
              c.oldKeepsBoxAndBack ? QString() : custom)
        << c.name;
    EXPECT_TRUE(form.Project().IsDirty) << c.name;
    EXPECT_EQ(form.UndoHistory().UndoCount(), 1) << c.name;
    // The list caption is the row's number, starting at 1, followed by the file name: "3.
    // fresh.png" for row 2.
    EXPECT_EQ(ListOf(form)->Caption(c.row), QStringLiteral("%1. fresh.png").arg(c.row + 1))
        << c.name;
    // A new window for each case, because the second case starts from a different face list.
    RecreateForm();
  }
  // The dialog records collect over both windows: front is the first replacement and back is the
  // second.
  ASSERT_FALSE(FFileDialogs.empty());
  EXPECT_EQ(FFileDialogs.front().Title, "Remplacer l'image de cette carte");
  EXPECT_EQ(FFileDialogs.front().Filter, IMAGE_FILE_FILTER);
  EXPECT_FALSE(FFileDialogs.front().Multiple);
  // The next image dialog starts where the replacement came from.
  EXPECT_EQ(FFileDialogs.back().InitialDir, FolderOfFile(fresh));
  TAppSettings onDisk;
  onDisk.Load();
  EXPECT_EQ(onDisk.LastImportDir, FolderOfFile(fresh));
}

TEST_F(BacksTest, CancelledImageDialogsChangeNothing) {
  const QString a = Image("a.png", RED);
  TForm1& form = Shown({a});
  ListOf(form)->setCurrentRow(0);
  // The whole project is compared as JSON, so any change at all, not only to the faces, would fail
  // the check.
  const QString before = form.Project().ToJSONString();
  const struct {
    const char* title;
    std::function<void()> run;
  } commands[] = {
      {"Remplacer l'image de cette carte", [&] { Command(form, "Modifier la face...")->trigger(); }},
      {"Choisir le dos personnalisé de cette carte", [&] { Command(form, "Assigner un dos personnalisé...")->trigger(); }},
      {"Sélectionner l'image du dos unique", [&] { Part<QPushButton>(form, "Importer dos unique")->click(); }},
  };
  for (const auto& c : commands) {
    // An empty file list answers the dialog as if it were cancelled.
    FOpenFilesAnswers.push_back({});
    c.run();
    ASSERT_FALSE(FFileDialogs.empty());
    EXPECT_EQ(FFileDialogs.back().Title, c.title);
    EXPECT_EQ(form.Project().ToJSONString(), before) << c.title;
    EXPECT_FALSE(form.Project().IsDirty) << c.title;
    EXPECT_FALSE(form.UndoHistory().CanUndo()) << c.title;
  }
}

TEST_F(BacksTest, CustomBackGoesWithTheFaceImageAndClearingKeepsItsBox) {
  const QString a = Image("a.png", RED, 30, 42), b = Image("b.png", GREEN, 30, 42);
  const QString custom = Image("backs/custom.png", ORANGE, 30, 42);
  TForm1& form = Shown({a, b, a});
  // The custom back already has a box of its own, which outlives the back's removal.
  ShowAsOpened(form, [&](TDeckProject& p) { p.CropBoxesFront.SetBox(custom, SOME_BOX); });
  ListOf(form)->setCurrentRow(0);
  // This right-click makes row 0 current on its back half, which the following command acts on.
  RightClick(form, At(form, 0, THalf::Back));
  FOpenFilesAnswers.push_back({custom});
  Command(form, "Assigner un dos personnalisé...")->trigger();

  EXPECT_EQ(form.Project().BackImagesPerCard.GetValue(a), custom);
  EXPECT_EQ(form.UndoHistory().UndoCount(), 1);
  EXPECT_TRUE(form.Project().IsDirty);
  // Both cards showing a.png print the new back, instead of none.
  for (int row : {0, 2}) EXPECT_TRUE(Near(ThumbnailOf(form, row).pixel(100, 32), ORANGE)) << row;
  EXPECT_FALSE(Near(ThumbnailOf(form, 1).pixel(100, 32), ORANGE));

  const QList<TMenuLine> menu = RightClick(form, At(form, 2, THalf::Back));
  ASSERT_EQ(menu.size(), 3);
  EXPECT_EQ(menu[0].Caption, "Changer le dos personnalisé...");
  // The command acts on row 2's image, a.png, so removing it takes the back from row 0 as well.
  Command(form, "Retirer le dos personnalisé de cette carte")->trigger();
  EXPECT_FALSE(form.Project().BackImagesPerCard.Has(a));
  EXPECT_TRUE(form.Project().CropBoxesFront.Has(custom));
  EXPECT_EQ(form.UndoHistory().UndoCount(), 2);
  EXPECT_FALSE(Near(ThumbnailOf(form, 0).pixel(100, 32), ORANGE));
}

TEST_F(BacksTest, ShowInFolderOpensTheFolderOfTheHalfClickedOrSaysTheFileIsGone) {
  const QString a = Image("faces/a.png", RED), b = Image("faces/b.png", GREEN);
  const QString custom = Image("backs/custom.png", ORANGE);
  TForm1& form = Shown({a, b});
  ShowAsOpened(form, [&](TDeckProject& p) {
    p.BackImagesPerCard.SetValue(a, custom);
    p.BackImagePath = PathOf("gone/shared.png");  // no such file
  });
  struct Case {
    int row;
    THalf half;
    QString folder;  // empty: the file is missing
  } cases[] = {{0, THalf::Face, FolderOfFile(a)},
               {0, THalf::Back, FolderOfFile(custom)},
               {1, THalf::Back, {}}};
  for (const Case& c : cases) {
    FOpenedUrls.clear();
    FBoxes.clear();
    // Run directly: for a missing file the menu line would be disabled.
    RightClick(form, At(form, c.row, c.half));
    // Only the missing-file case shows a box, so only that case gets an answer queued.
    if (c.folder.isEmpty()) FAnswers.push_back(TMsgButton::Ok);
    form.MnuShowInFolderClick();
    if (c.folder.isEmpty()) {
      EXPECT_TRUE(FOpenedUrls.empty()) << c.row;
      ASSERT_EQ(FBoxes.size(), 1u);
      EXPECT_EQ(FBoxes[0].Caption, "Fichier introuvable");
      EXPECT_EQ(FBoxes[0].Text, "Ce fichier n'existe pas (ou plus) à cet emplacement.");
      EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Warning);
      EXPECT_EQ(FBoxes[0].Buttons, QList<TMsgButton>{TMsgButton::Ok});
    } else {
      EXPECT_TRUE(FBoxes.empty()) << c.row;
      ASSERT_EQ(FOpenedUrls.size(), 1u) << c.row;
      EXPECT_EQ(FOpenedUrls[0], QUrl::fromLocalFile(c.folder)) << c.row;
    }
  }
}

TEST_F(BacksTest, DoubleClickOnTheBackHalfOfACardWithoutBackExplainsAndOpensNothing) {
  const QString a = Image("a.png", RED);
  TForm1& form = Shown({a});
  ShowAsOpened(form, [&](TDeckProject& p) { p.BackImagePath = PathOf("missing-back.png"); });
  // An editor that fails the test if it runs, because the double-click should stop at the
  // explanation box.
  form.SetCropEditor([](TDeckProject&, const QString&, bool, const QStringList&) {
    ADD_FAILURE() << "the editor opened";
    return false;
  });
  FAnswers.push_back(TMsgButton::Ok);
  DoubleClick(form, At(form, 0, THalf::Back));
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Aucun dos");
  EXPECT_EQ(FBoxes[0].Text,
            "Cette carte n'a pas de dos (ni personnalisé, ni partagé pour le moment).\r\n"
            "Clic droit sur sa vignette pour lui en assigner un.");
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Information);
  EXPECT_EQ(FBoxes[0].Buttons, QList<TMsgButton>{TMsgButton::Ok});
  EXPECT_FALSE(form.UndoHistory().CanUndo());
}

TEST_F(BacksTest, DoubleClickOpensTheEditorOnTheHalfClickedInsideOneUndoStep) {
  const QString a = Image("a.png", RED, 30, 42), b = Image("b.png", GREEN, 30, 42);
  const QString shared = Image("shared.png", BLUE, 30, 42);
  TForm1& form = Shown({a, b});
  ShowAsOpened(form, [&](TDeckProject& p) { p.BackImagePath = shared; });
  form.RefreshAllUIFromProject();
  struct Call {
    QString path;
    bool isBack;
    QStringList selected;
  };
  std::vector<Call> calls;
  form.SetCropEditor([&](TDeckProject& edited, const QString& path, bool isBack,
                         const QStringList& selected) {
    // The lambda stands in for the editor: it writes SOME_BOX into the project copy it was given
    // and returns true as if applied.
    calls.push_back({path, isBack, selected});
    if (isBack)
      edited.CropBoxBack = SOME_BOX;
    else
      edited.CropBoxesFront.SetBox(path, SOME_BOX);
    return true;
  });

  DoubleClick(form, At(form, 1, THalf::Face));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].path, b);
  EXPECT_FALSE(calls[0].isBack);
  // Only b was selected, so the editor is offered just that one card.
  EXPECT_EQ(calls[0].selected, QStringList{b});
  EXPECT_EQ(form.UndoHistory().UndoCount(), 1);
  EXPECT_TRUE(Command(form, "Annuler")->isEnabled());
  // The list was rebuilt: the card shows its crop badge.
  EXPECT_TRUE(Near(ThumbnailOf(form, 1).pixel(55, 9), CROP_BADGE));

  DoubleClick(form, At(form, 0, THalf::Back));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].path, shared);
  EXPECT_TRUE(calls[1].isBack);
  // The back editor is offered no card list, because the shared back belongs to no single card.
  EXPECT_TRUE(calls[1].selected.isEmpty());
  EXPECT_EQ(form.UndoHistory().UndoCount(), 2);
  // The shared back's own thumbnail shows the crop it now has.
  EXPECT_TRUE(Near(form.BackThumbImage().pixel(71, 9), CROP_BADGE));

  // A face edited with several cards selected offers them all.
  ListOf(form)->selectAll();
  ListOf(form)->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  ListOf(form)->OnDblClick(At(form, 0, THalf::Face));  // as the list reports a double-click
  ASSERT_EQ(calls.size(), 3u);
  // Both selected faces are offered, in list order.
  EXPECT_EQ(calls[2].selected, (QStringList{a, b}));

  // Undo steps back over the edit.
  form.MnuUndoClick();
  EXPECT_FALSE(form.Project().CropBoxesFront.Has(a));
  EXPECT_TRUE(form.Project().CropBoxesFront.Has(b));
}

TEST_F(BacksTest, EditorAppliedNothingLeavesBothHistoriesAsTheyWere) {
  const QString a = Image("a.png", RED);
  TForm1& form = Shown({a});
  ListOf(form)->setCurrentRow(0);
  form.DuplicateClick();
  form.DuplicateClick();
  // Two steps and one undo leave one step to undo and one to redo. The redo step is what an extra
  // history entry would wipe.
  form.MnuUndoClick();
  ASSERT_EQ(form.UndoHistory().UndoCount(), 1);
  ASSERT_EQ(form.UndoHistory().RedoCount(), 1);
  const TUndoHistory historyBefore = form.UndoHistory();
  const QString projectBefore = form.Project().ToJSONString();

  int runs = 0;
  form.SetCropEditor([&](TDeckProject&, const QString&, bool, const QStringList&) {
    ++runs;
    return false;
  });
  DoubleClick(form, At(form, 0, THalf::Face));
  EXPECT_EQ(runs, 1);
  // The whole history is compared, so a step that was pushed and then removed would still show up
  // as a difference.
  EXPECT_TRUE(form.UndoHistory() == historyBefore);
  EXPECT_TRUE(Command(form, "Rétablir")->isEnabled());
  EXPECT_EQ(form.Project().ToJSONString(), projectBefore);
}

TEST_F(BacksTest, WithoutTheEditorADoubleClickChangesNothing) {
  const QString a = Image("a.png", RED);
  TForm1& form = Shown({a});
  ShowAsOpened(form, [&](TDeckProject& p) { p.BackImagePath = Image("back.png", BLUE); });
  form.SetCropEditor(nullptr);
  DoubleClick(form, At(form, 0, THalf::Face));
  DoubleClick(form, At(form, 0, THalf::Back));
  // The shared back's paint box is double-clicked too; with no editor set, none of the three
  // clicks may add a step or show a box.
  QTest::mouseDClick(Part<TPaintBox>(form, "Dos commun"), Qt::LeftButton, Qt::NoModifier, {40, 40});
  EXPECT_FALSE(form.UndoHistory().CanUndo());
  EXPECT_TRUE(FBoxes.empty());
}

TEST_F(BacksTest, SharedBackImportAlwaysStartsUncroppedAndRemoveResetsIt) {
  const QString a = Image("a.png", RED, 30, 42), b = Image("b.png", GREEN, 30, 42);
  const QString back = Image("backs/back.png", BLUE, 30, 42);
  const QString custom = Image("custom.png", ORANGE, 30, 42);
  TForm1& form = Shown({a, b});
  ShowAsOpened(form, [&](TDeckProject& p) { p.BackImagesPerCard.SetValue(b, custom); });

  // The second round imports the same file again, to check that the reset does not depend on the
  // path changing.
  for (int round = 0; round < 2; ++round) {  // the second time, the same file again
    // A crop is set before each import, so the reset to default is visible on every round.
    ShowAsOpened(form, [&](TDeckProject& p) { p.CropBoxBack = SOME_BOX; });
    FOpenFilesAnswers.push_back({back});
    Part<QPushButton>(form, "Importer dos unique")->click();
    EXPECT_EQ(form.Project().BackImagePath, back);
    EXPECT_EQ(form.Project().CropBoxBack, DefaultCropBox()) << round;
    EXPECT_TRUE(form.Project().IsDirty);
    // The title gains " *" as soon as the project is dirty.
    EXPECT_TRUE(form.windowTitle().endsWith(" *"));
    EXPECT_TRUE(Command(form, "Annuler")->isEnabled());
  }
  EXPECT_EQ(FFileDialogs.back().Title, "Sélectionner l'image du dos unique");
  EXPECT_EQ(FFileDialogs.back().InitialDir, FolderOfFile(back));
  ASSERT_EQ(form.BackThumbImage().size(), QSize(80, 80));
  EXPECT_TRUE(Near(form.BackThumbImage().pixel(40, 40), BLUE));
  EXPECT_FALSE(Near(form.BackThumbImage().pixel(71, 9), CROP_BADGE));  // no crop yet
  // The cards without their own back print it; the custom back stays.
  EXPECT_TRUE(Near(ThumbnailOf(form, 0).pixel(100, 32), BLUE));
  // Row 1 has its own custom back, which the shared back does not replace.
  EXPECT_TRUE(Near(ThumbnailOf(form, 1).pixel(100, 32), ORANGE));
  SaveScreenshot(*Part(form, "Dos de la carte"), "shared_back_block");

  // A crop is set again before removal, so the reset on removal is checked as well.
  ShowAsOpened(form, [&](TDeckProject& p) { p.CropBoxBack = SOME_BOX; });
  Part<QPushButton>(form, "Retirer le dos")->click();
  EXPECT_TRUE(form.Project().BackImagePath.isEmpty());
  EXPECT_EQ(form.Project().CropBoxBack, DefaultCropBox());
  // Removing the shared back leaves per-card backs untouched.
  EXPECT_EQ(form.Project().BackImagesPerCard.GetValue(b), custom);
  EXPECT_TRUE(form.BackThumbImage().isNull());
  EXPECT_FALSE(Near(ThumbnailOf(form, 0).pixel(100, 32), BLUE));

  // "Aucun dos" in grey on white.
  const QImage shot = Part<TPaintBox>(form, "Dos commun")->grab().toImage();
  int grey = 0;
  // Counts pixels that are not white within 10. More than 20 means some text is drawn, while the
  // corner pixel must stay pure white.
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (!Near(shot.pixel(x, y), Qt::white, 10)) ++grey;
  EXPECT_GT(grey, 20);
  EXPECT_TRUE(Near(shot.pixel(2, 2), Qt::white, 0));
  SaveScreenshot(*Part(form, "Dos de la carte"), "shared_back_block_empty");
}

TEST_F(BacksTest, SharedBackThumbnailFollowsItsCropAndTheOpenedProject) {
  const QString a = Image("a.png", RED);
  const QString back = Image("back.png", BLUE);
  TForm1& form = Shown({a});
  int runs = 0;
  form.SetCropEditor([&](TDeckProject& edited, const QString& path, bool isBack,
                         const QStringList& selected) {
    ++runs;
    EXPECT_EQ(path, back);
    EXPECT_TRUE(isBack);
    EXPECT_TRUE(selected.isEmpty());
    edited.CropBoxBack = SOME_BOX;
    return true;
  });
  // No shared back: nothing to edit.
  QTest::mouseDClick(Part<TPaintBox>(form, "Dos commun"), Qt::LeftButton, Qt::NoModifier, {40, 40});
  EXPECT_EQ(runs, 0);

  // A project's back, as loading or undo shows it.
  ShowAsOpened(form, [&](TDeckProject& p) { p.BackImagePath = back; });
  // The thumbnail is rebuilt from the project, as after loading, and it has no crop badge yet.
  form.RefreshAllUIFromProject();
  ASSERT_FALSE(form.BackThumbImage().isNull());
  EXPECT_FALSE(Near(form.BackThumbImage().pixel(71, 9), CROP_BADGE));

  QTest::mouseDClick(Part<TPaintBox>(form, "Dos commun"), Qt::LeftButton, Qt::NoModifier, {40, 40});
  EXPECT_EQ(runs, 1);
  // After the editor applies a crop, the thumbnail shows the badge without any further refresh
  // call.
  EXPECT_TRUE(Near(form.BackThumbImage().pixel(71, 9), CROP_BADGE));
  SaveScreenshot(*Part(form, "Dos de la carte"), "shared_back_block_cropped");
  // The crop of the shared back is one undo step, like any other.
  ASSERT_EQ(form.UndoHistory().UndoCount(), 1);
  form.MnuUndoClick();
  // Undo brings the shared back's crop back to the default.
  EXPECT_EQ(form.Project().CropBoxBack, DefaultCropBox());
}
