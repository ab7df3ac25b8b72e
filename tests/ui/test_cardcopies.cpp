// Copies of a card as one row: the grouped model, the count box and "Nombre
// d'exemplaires...", the commands acting on a whole run, the counter; then card lists
// imported from the File menu, and backs paired by name on every import.
#include <QAbstractItemModelTester>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "cardlist.h"
#include "cardlistmodel.h"
#include "cardlistview.h"
#include "fileio.h"
#include "formfixture.h"
#include "testfiles.h"

namespace {
// Reads the caption of every row the list currently holds, in row order; while a search filters
// the list, only the shown rows are read.
QStringList Captions(TForm1& form) {
  QStringList captions;
  for (int row = 0; row < ListOf(form)->count(); ++row) captions << ListOf(form)->Caption(row);
  return captions;
}

// Copy counts per row, aligned with Captions: {1, 4, 1} means the middle row stands for four cards
// in a row of the deck.
QList<int> Copies(TForm1& form) {
  QList<int> copies;
  for (int row = 0; row < ListOf(form)->count(); ++row) copies << ListOf(form)->CopiesAt(row);
  return copies;
}

// Drops the folders so expectations can name cards by file name, whatever test folder PathOf
// resolves to.
QStringList FileNames(const QStringList& paths) {
  QStringList names;
  for (const QString& p : paths) names << QFileInfo(p).fileName();
  return names;
}

// "a.png" x 2, "b.png": the deck as names, each repeated by its count.
QStringList Deck(std::initializer_list<std::pair<const char*, int>> runs) {
  // Runs keep their order and are never merged here: {{"a", 1}, {"b", 1}, {"a", 2}} gives a, b, a,
  // a, which the model shows as three rows.
  QStringList deck;
  for (const auto& [name, count] : runs)
    for (int i = 0; i < count; ++i) deck << QString::fromUtf8(name);
  return deck;
}

// The counter is read as the user sees it, from the label named "CardCount".
QString CounterOf(TForm1& form) {
  return Part<QLabel>(form, "CardCount")->text();
}
}  // namespace

// Adds to FormTest one generated image per card name and a way to show the form loaded with a deck
// of those images.
class CardCopiesTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // Each test starts without the settings file an earlier test may have left.
    QFile::remove(SettingsFileName());
  }

  // One small image per name, each of its own colour; returns name -> path.
  QString Card(const QString& name) {
    // The image is made only when its file is missing, so every call for one name returns one path
    // and one picture; the hue qHash(name) % 360 lies in 0..359, so different names usually get
    // different colours.
    if (!QFileInfo::exists(PathOf(name)))
      Image(name, QColor::fromHsv(int(qHash(name) % 360), 200, 220), 30, 42);
    return PathOf(name);
  }
  // Repeated names give the same path repeated, which is how the project holds copies of a card.
  QStringList Paths(const QStringList& names) {
    QStringList paths;
    for (const QString& n : names) paths << Card(n);
    return paths;
  }

  // Loads the deck through FormWithDeck; the window is shown and waited for only on the first
  // call, and pending events are processed so the list and counter match the deck before a test
  // asserts.
  TForm1& ShownWith(const QStringList& names) {
    TForm1& form = Form();
    FormWithDeck(Paths(names));
    if (!form.isVisible()) {
      form.show();
      form.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    ProcessEvents();
    return form;
  }
};

// --- The grouped model ----------------------------------------------------------------

// Each run of one face is a row; a change tells only the rows it touches, so the rest of
// a long list keeps its selection and its thumbnails, and the model stays consistent
// (Qt's own model tester checks every signal).
TEST_F(CardCopiesTest, TheModelGroupsRunsAndTellsOnlyTheRowsThatChange) {
  // The model is tested without a form, over a bare project and thumbnail cache.
  TDeckProject project;
  TCardThumbnails thumbnails;
  // Seven cards, four rows: the two runs of "a" are not adjacent, so they stay separate rows while
  // DistinctFaces still counts three faces.
  project.FrontImages = Deck({{"a", 3}, {"b", 1}, {"a", 1}, {"c", 2}});
  TCardListModel model(project, thumbnails);
  // With Fatal reporting, any inconsistent signal from the model aborts the test, including during
  // the Regroup steps below.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.DistinctFaces(), 3);
  const struct {
    int row, first, copies;
  } rows[] = {{0, 0, 3}, {1, 3, 1}, {2, 4, 1}, {3, 5, 2}};
  for (const auto& r : rows) {
    EXPECT_EQ(model.FirstCardOf(r.row), r.first);
    EXPECT_EQ(model.CopiesOf(r.row), r.copies);
    // CardNumberRole is first + 1, so row 3, starting at card 5, reads 6.
    EXPECT_EQ(model.index(r.row).data(TCardListModel::CardNumberRole).toInt(), r.first + 1);
    EXPECT_EQ(model.index(r.row).data(TCardListModel::CopiesRole).toInt(), r.copies);
    for (int card = r.first; card < r.first + r.copies; ++card)
      EXPECT_EQ(model.RowOfCard(card), r.row) << card;
  }
  // Card 7 is one past the last of the seven cards, so no row holds it.
  EXPECT_EQ(model.RowOfCard(7), -1);
  EXPECT_EQ(model.index(0).data(Qt::DisplayRole).toString(), "1. a");
  // Only the accessible text carries the count, and only above one copy: row 0 reads "1. a × 3",
  // row 1 just "4. b".
  EXPECT_EQ(model.index(0).data(Qt::AccessibleTextRole).toString(), QString::fromUtf8("1. a × 3"));
  EXPECT_EQ(model.index(1).data(Qt::AccessibleTextRole).toString(), "4. b");

  // The reset spy is never cleared, so across all steps not a single reset is allowed.
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  const struct {
    QStringList deck;
    int rows;
    int inserted, removed;  // rows
    int firstChanged;       // the first row told as changed, -1 for none
    const char* what;
  } steps[] = {
      {Deck({{"a", 5}, {"b", 1}, {"a", 1}, {"c", 2}}), 4, 0, 0, 0, "two more copies"},
      {Deck({{"a", 5}, {"b", 1}, {"a", 1}, {"c", 1}}), 4, 0, 0, 3, "a copy less at the end"},
      {Deck({{"a", 5}, {"b", 1}, {"a", 1}, {"c", 1}, {"d", 2}}), 5, 1, 0, -1, "cards appended"},
      // The runs between the rows alike at both ends are told as removed and inserted.
      {Deck({{"a", 6}, {"c", 1}, {"d", 2}}), 3, 1, 3, 1, "two runs merged"},
      {Deck({{"c", 1}, {"a", 6}, {"d", 2}}), 3, 0, 0, 0, "two runs exchanged"},
      {Deck({{"c", 1}, {"d", 2}}), 2, 0, 1, 1, "a run removed"},
      {{}, 0, 0, 2, -1, "every card removed"},
  };
  // Each step replaces the whole deck and regroups. In "two runs merged", a5 b1 a1 c1 d2 becomes
  // a6 c1 d2: the rows c1 and d2 are alike at the end, so a5 b1 a1 count as 3 removed and a6 as 1
  // inserted; row 1, the c row, is the first told changed, its card number going from 8 to 7.
  for (const auto& s : steps) {
    inserted.clear();
    removed.clear();
    changed.clear();
    project.FrontImages = s.deck;
    model.Regroup();
    EXPECT_EQ(model.rowCount(), s.rows) << s.what;
    EXPECT_EQ(resets.size(), 0) << s.what;
    int in = 0, out = 0;
    // Row signals carry (parent, first, last), so a signal for rows 4..4 counts one row.
    for (const auto& signal : inserted) in += signal[2].toInt() - signal[1].toInt() + 1;
    for (const auto& signal : removed) out += signal[2].toInt() - signal[1].toInt() + 1;
    EXPECT_EQ(in, s.inserted) << s.what;
    EXPECT_EQ(out, s.removed) << s.what;
    int firstChanged = -1;
    for (const auto& signal : changed) {
      // Only the smallest row told as changed is checked; later rows told as well are not
      // compared.
      const int row = signal[0].toModelIndex().row();
      if (firstChanged < 0 || row < firstChanged) firstChanged = row;
    }
    EXPECT_EQ(firstChanged, s.firstChanged) << s.what;
    // Every row reads what a model made afresh reads.
    TCardListModel fresh(project, thumbnails);
    ASSERT_EQ(fresh.rowCount(), model.rowCount()) << s.what;
    for (int row = 0; row < model.rowCount(); ++row)
      for (int role : {int(Qt::DisplayRole), TCardListModel::CopiesRole,
                       TCardListModel::CardNumberRole})
        EXPECT_EQ(model.index(row).data(role), fresh.index(row).data(role)) << s.what;
  }
}

// --- The count box --------------------------------------------------------------------

TEST_F(CardCopiesTest, TheCountBoxAddsAndRemovesCopiesInOneUndoStep) {
  // Three different faces, so every row starts with one copy.
  TForm1& form = ShownWith({"a.png", "b.png", "c.png"});
  QSpinBox* box = ListOf(form)->CopiesBox();
  EXPECT_FALSE(box->isVisible()) << "no current row, no box";
  ListOf(form)->setCurrentRow(1);
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->value(), 1);
  EXPECT_EQ(box->accessibleName(), "Nombre d'exemplaires");
  // The box's corner is mapped through the form into the list viewport's coordinates, the space
  // ItemRect's rectangle is compared in.
  const QRect onList(ListOf(form)->viewport()->mapFrom(&form, box->mapTo(&form, QPoint(0, 0))),
                     box->size());
  EXPECT_TRUE(CopiesLineOf(ListOf(form)->ItemRect(1)).contains(onList))
      << "on its row's count line";
  EXPECT_EQ(CounterOf(form), QString::fromUtf8("3 cartes importées"));

  // Undo counts are checked relative to this value, whatever loading the deck left in the history.
  const int steps = form.UndoHistory().UndoCount();
  TypeInto(box, "4");
  // Typing 4 on row 1 puts three more b.png right after the first one, so a stays first and c
  // last.
  EXPECT_EQ(FileNames(form.Project().FrontImages), Deck({{"a.png", 1}, {"b.png", 4}, {"c.png", 1}}));
  EXPECT_EQ(Copies(form), (QList<int>{1, 4, 1}));
  // Numbering counts every copy.
  EXPECT_EQ(Captions(form), (QStringList{"1. a.png", "2. b.png", "6. c.png"}));
  // With copies present, the counter shows cards and distinct faces instead of "importées".
  EXPECT_EQ(CounterOf(form), QString::fromUtf8("6 cartes (3 différentes)"));
  EXPECT_EQ(form.UndoHistory().UndoCount(), steps + 1);
  EXPECT_TRUE(form.Project().IsDirty);
  EXPECT_EQ(ListOf(form)->currentRow(), 1);
  EXPECT_EQ(box->value(), 4);

  // Arrow steps are one undo step until the box is left; the next change is another.
  QTest::keyClick(box, Qt::Key_Down);
  // Two Down presses take 4 to 2, and both fall into one new undo step because the box still has
  // the focus.
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(Copies(form), (QList<int>{1, 2, 1}));
  EXPECT_EQ(form.UndoHistory().UndoCount(), steps + 2);
  ListOf(form)->setFocus();  // the box loses the focus: its run of steps is over
  // Typing after the box has lost the focus starts a third step; 1 copy per row gives three cards.
  TypeInto(box, "1");
  EXPECT_EQ(form.Project().FrontImages.size(), 3);
  EXPECT_EQ(form.UndoHistory().UndoCount(), steps + 3);

  // Undo unwinds the steps in reverse: 2, then 4, then the loaded 1, 1, 1, which is the saved
  // state again, so the project is no longer dirty.
  form.MnuUndoClick();
  EXPECT_EQ(Copies(form), (QList<int>{1, 2, 1}));
  form.MnuUndoClick();
  EXPECT_EQ(Copies(form), (QList<int>{1, 4, 1}));
  form.MnuUndoClick();
  EXPECT_EQ(Copies(form), (QList<int>{1, 1, 1}));
  EXPECT_FALSE(form.Project().IsDirty);
  form.MnuRedoClick();
  EXPECT_EQ(Copies(form), (QList<int>{1, 4, 1}));
  // Making row 1 current again makes the box show the redone count of 4.
  ListOf(form)->setCurrentRow(1);
  EXPECT_EQ(box->value(), 4) << "the box follows an undone or redone count";

  // Out of range, the box keeps to 1 ... 999.
  TypeInto(box, "1500");
  // Had 1500 gone through, the deck would be 2 + 1500 cards; the other two rows hold one copy
  // each.
  EXPECT_LE(form.Project().FrontImages.size(), 2 + 999);
  TypeInto(box, "0");
  // A count of 0 never empties the run: at least one copy is kept.
  EXPECT_GE(ListOf(form)->CopiesAt(1), 1);
}

TEST_F(CardCopiesTest, TheCardMenuAsksTheNumberOfCopies) {
  // The two adjacent b.png form one row of two copies, so the dialog opens at 2.
  TForm1& form = ShownWith({"a.png", "b.png", "b.png", "c.png"});
  ListOf(form)->setCurrentRow(1);
  // The queued answer 7 stands for the user's entry; the row goes from 2 to 7 copies, nine cards
  // in all.
  FIntegerAnswers = {7};
  Command(form, "Nombre d'exemplaires...")->trigger();
  ASSERT_EQ(FIntegerDialogs.size(), 1u);
  EXPECT_EQ(FIntegerDialogs[0].Title, "Nombre d'exemplaires");
  EXPECT_EQ(FIntegerDialogs[0].Label, QString::fromUtf8("Exemplaires de « b.png » (1 à 999) :"));
  EXPECT_EQ(FIntegerDialogs[0].Initial, 2);
  EXPECT_EQ(FIntegerDialogs[0].Lo, 1);
  EXPECT_EQ(FIntegerDialogs[0].Hi, 999);
  EXPECT_EQ(FileNames(form.Project().FrontImages), Deck({{"a.png", 1}, {"b.png", 7}, {"c.png", 1}}));
  EXPECT_EQ(ListOf(form)->CopiesBox()->value(), 7);

  const int steps = form.UndoHistory().UndoCount();
  // A nullopt answer is a cancelled dialog: the deck stays 1 + 7 + 1 cards and no undo step is
  // added.
  FIntegerAnswers = {std::nullopt};  // cancelled
  Command(form, "Nombre d'exemplaires...")->trigger();
  EXPECT_EQ(form.Project().FrontImages.size(), 9);
  EXPECT_EQ(form.UndoHistory().UndoCount(), steps);

  // Ctrl+D adds one copy to the run: the row counts one more.
  ListOf(form)->setFocus();
  // Ctrl+D on the list adds a single copy to the current row's run, as one undo step.
  QTest::keyClick(ListOf(form), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Copies(form), (QList<int>{1, 8, 1}));
  EXPECT_EQ(ListOf(form)->currentRow(), 1);
  EXPECT_EQ(form.UndoHistory().UndoCount(), steps + 1);
}

// A deck written by hand may hold more copies in a row than a list allows: the box and
// the menu show them all, and only ever take copies away from there.
TEST_F(CardCopiesTest, ARunLongerThanAListAllowsIsShownWhole) {
  QStringList names;
  // 1200 copies, above the 999 a list allows.
  for (int i = 0; i < 1200; ++i) names << "a.png";
  TForm1& form = ShownWith(names);
  ListOf(form)->setCurrentRow(0);
  QSpinBox* box = ListOf(form)->CopiesBox();
  EXPECT_EQ(box->value(), 1200);
  // The maximum follows a run longer than 999, so the box shows the value instead of clamping it.
  EXPECT_EQ(box->maximum(), 1200);
  EXPECT_EQ(box->text(), QString::fromUtf8("× 1200"));
  // Cancelled: the dialog is opened only to read its upper bound.
  FIntegerAnswers = {std::nullopt};
  Command(form, "Nombre d'exemplaires...")->trigger();
  ASSERT_EQ(FIntegerDialogs.size(), 1u);
  EXPECT_EQ(FIntegerDialogs[0].Hi, 1200);
  box->setFocus();
  // Down removes one copy, and the maximum follows the shorter run down to 1199.
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(form.Project().FrontImages.size(), 1199);
  EXPECT_EQ(box->maximum(), 1199);
  FIntegerAnswers = {5};
  // Five copies is within 1..999, so the bound falls back to 999.
  Command(form, "Nombre d'exemplaires...")->trigger();
  EXPECT_EQ(form.Project().FrontImages.size(), 5);
  EXPECT_EQ(box->maximum(), 999) << "a shorter run: back to what a list allows";
}

// --- Commands on a whole run ----------------------------------------------------------

TEST_F(CardCopiesTest, MovingARowMovesEveryCopyOfItsRun) {
  const struct {
    QStringList deck;
    int row;
    int step;
    QStringList after;
    int currentAfter;
  } cases[] = {
      {Deck({{"a", 2}, {"b", 1}, {"c", 3}}), 2, -1, Deck({{"a", 2}, {"c", 3}, {"b", 1}}), 1},
      {Deck({{"a", 2}, {"b", 1}, {"c", 3}}), 0, +1, Deck({{"b", 1}, {"a", 2}, {"c", 3}}), 1},
      // Two runs of one face meet: they are one row, current.
      {Deck({{"a", 1}, {"b", 1}, {"a", 2}}), 1, +1, Deck({{"a", 3}, {"b", 1}}), 1},
      {Deck({{"a", 1}, {"b", 1}, {"a", 2}}), 2, -1, Deck({{"a", 3}, {"b", 1}}), 0},
  };
  // Each case reloads its own deck; ".png" is added so Card makes one image per face.
  for (const auto& c : cases) {
    QStringList names;
    for (const QString& n : c.deck) names << n + ".png";
    TForm1& form = ShownWith(names);
    ListOf(form)->setCurrentRow(c.row);
    const int steps = form.UndoHistory().UndoCount();
    // The sign of step picks the command: negative moves the row up, positive down.
    c.step < 0 ? form.MoveUpClick() : form.MoveDownClick();
    QStringList expected;
    for (const QString& n : c.after) expected << n + ".png";
    EXPECT_EQ(FileNames(form.Project().FrontImages), expected) << c.row << " " << c.step;
    EXPECT_EQ(ListOf(form)->currentRow(), c.currentAfter) << c.row << " " << c.step;
    // The selection is exactly the current row's run: in the third case the b row's one card, in
    // the fourth the three copies of the merged a row at 0.
    EXPECT_EQ(ListOf(form)->SelectedCards().size(), ListOf(form)->CopiesAt(c.currentAfter))
        << "the moved row alone is selected";
    EXPECT_EQ(form.UndoHistory().UndoCount(), steps + 1);
    // One undo restores the original order, splitting a merged run again.
    form.MnuUndoClick();
    EXPECT_EQ(FileNames(form.Project().FrontImages), names);
  }
}

TEST_F(CardCopiesTest, ARowDraggedMovesWithItsCopies) {
  TForm1& form = ShownWith(Deck({{"a.png", 2}, {"b.png", 1}, {"c.png", 3}}));
  ASSERT_EQ(ListOf(form)->count(), 3);
  const struct {
    int from, onto;
    QStringList after;
  } cases[] = {
      {2, 0, Deck({{"c.png", 3}, {"a.png", 2}, {"b.png", 1}})},
      {0, 2, Deck({{"b.png", 1}, {"c.png", 3}, {"a.png", 2}})},
  };
  for (const auto& c : cases) {
    // The deck is reloaded for each case so every drag starts from a2 b1 c3.
    FormWithDeck(Paths(Deck({{"a.png", 2}, {"b.png", 1}, {"c.png", 3}})));
    ProcessEvents();
    ListOf(form)->setCurrentRow(c.from);
    // CardAt maps the row to a card index in FrontImages, whose file name is the face expected to
    // move.
    const QString moved = FileNames(form.Project().FrontImages)[ListOf(form)->CardAt(c.from)];
    // Dropping on the centre of another row moves the whole run there: c3 from row 2 onto row 0
    // comes first.
    ListOf(form)->OnCardDropped(ListOf(form)->ItemRect(c.onto).center());
    EXPECT_EQ(FileNames(form.Project().FrontImages), c.after) << c.from;
    EXPECT_EQ(FileNames(form.Project().FrontImages)[form.CurrentFrontIndex()], moved);
    // Captions read "N. name"; the part after ". " must be the moved face at its new row.
    EXPECT_EQ(Captions(form)[c.onto].section(". ", 1), moved);
  }
}

TEST_F(CardCopiesTest, RemovingSelectingAndReplacingActOnTheWholeRun) {
  TForm1& form = ShownWith(Deck({{"a.png", 3}, {"b.png", 1}, {"a.png", 1}}));
  const QString a = PathOf("a.png"), b = PathOf("b.png"), z = Card("z.png");
  // The crop box is keyed by a.png's path, which every copy of a shares.
  form.EditProject([&](TDeckProject& p) { p.CropBoxesFront.SetBox(a, MakeCropBox(0.1, 0.1, 0.9, 0.9)); });

  ListOf(form)->clearSelection();
  // Rows 0 and 1 select cards 0..3: the three copies of a, then b.
  ListOf(form)->SetRowSelected(0, true);
  ListOf(form)->SetRowSelected(1, true);
  EXPECT_EQ(ListOf(form)->SelectedCards(), (QList<int>{0, 1, 2, 3}));
  // A selection export prints every copy.
  EXPECT_EQ(form.GetSelectedFrontPaths(), (QStringList{a, a, a, b}));

  // Replacing the face of a row replaces every copy of it, and only those.
  ListOf(form)->clearSelection();
  ListOf(form)->setCurrentRow(0);
  // z.png stands for the file picked in the open dialog; only row 0's three copies become z, the
  // lone a.png at the end stays.
  FOpenFilesAnswers = {{z}};
  form.MnuModifyFaceClick();
  EXPECT_EQ(FileNames(form.Project().FrontImages),
            Deck({{"z.png", 3}, {"b.png", 1}, {"a.png", 1}}));
  // The box keyed by a.png stays because the last card still uses that path.
  EXPECT_TRUE(form.Project().CropBoxesFront.Has(a)) << "the last a.png keeps its box";

  ListOf(form)->clearSelection();
  ListOf(form)->setCurrentRow(0);
  // Removing row 0 drops all three z copies, leaving b and a.
  form.RemoveClick();
  EXPECT_EQ(FileNames(form.Project().FrontImages), (QStringList{"b.png", "a.png"}));
  EXPECT_EQ(CounterOf(form), QString::fromUtf8("2 cartes importées"));
}

TEST_F(CardCopiesTest, TheCounterCountsEveryCopyAndTheDifferentCards) {
  TForm1& form = ShownWith(Deck({{"a.png", 2}}));
  EXPECT_EQ(CounterOf(form), QString::fromUtf8("2 cartes (1 différente)"));
  // 4 + 12 + 1 + 1 = 18 cards; the two runs of a.png count as one face among a, b and c.jpg.
  FormWithDeck(Paths(Deck({{"a.png", 4}, {"b.png", 12}, {"a.png", 1}, {"c.jpg", 1}})));
  EXPECT_EQ(CounterOf(form), QString::fromUtf8("18 cartes (3 différentes)"));
  // A search counts the cards of the rows it shows.
  Part<QLineEdit>(form, "Rechercher par nom de fichier")->setText("png");
  EXPECT_EQ(ListOf(form)->count(), 3);
  EXPECT_EQ(CounterOf(form), QString::fromUtf8("17 cartes sur 18"));
}

// --- Card lists from the File menu ------------------------------------------------------

class CardListImportTest : public CardCopiesTest {
 protected:
  // Raw bytes are written so lists can hold text that is invalid or not text at all.
  QString List(const QString& name, const QByteArray& text) {
    WriteBytes(PathOf(name), text);
    return PathOf(name);
  }
};

TEST_F(CardListImportTest, AListBecomesRowsWithTheirCopiesAndBacksInOneStep) {
  TForm1& form = ShownWith({});
  // gobelin_dos.png exists, so it pairs as the back of gobelin; or.png has no such file.
  const QString gobelin = Card("gobelin.png"), back = Card("gobelin_dos.png"), gold = Card("or.png");
  // Each line is a count and a name without extension: 4 + 12 = 16 cards.
  const QString list = List("liste.txt", "4 gobelin\n12 or\n");
  FOpenFilesAnswers = {{list}};
  FAnswers = {TMsgButton::Yes};
  Command(form, "Importer une liste de cartes...")->trigger();

  ASSERT_EQ(FFileDialogs.size(), 1u);
  EXPECT_EQ(FFileDialogs[0].Title, "Importer une liste de cartes");
  EXPECT_EQ(FFileDialogs[0].Filter, CARD_LIST_FILE_FILTER);
  EXPECT_FALSE(FFileDialogs[0].Multiple);
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Importer une liste de cartes");
  EXPECT_EQ(FBoxes[0].Text, QString::fromUtf8("« liste.txt » : 16 cartes trouvées\r\n16 faces, 1 dos "
                                              "associé\r\n\r\nAjouter ces 16 cartes au paquet ?"));
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Question);
  EXPECT_EQ(FBoxes[0].Buttons, (QList<TMsgButton>{TMsgButton::Yes, TMsgButton::No}));

  EXPECT_EQ(form.Project().FrontImages.size(), 16);
  EXPECT_EQ(Copies(form), (QList<int>{4, 12}));
  // gobelin's four copies take numbers 1..4, so or.png's row starts at 5.
  EXPECT_EQ(Captions(form), (QStringList{"1. gobelin.png", "5. or.png"}));
  EXPECT_EQ(form.Project().BackImagesPerCard.GetValue(gobelin), back);
  EXPECT_FALSE(form.Project().BackImagesPerCard.Has(gold));
  EXPECT_EQ(CounterOf(form), QString::fromUtf8("16 cartes (2 différentes)"));
  // The whole import, back pairing included, is a single step: one undo clears the fronts and the
  // pairing together.
  EXPECT_EQ(form.UndoHistory().UndoCount(), 1) << "one undo step";
  form.MnuUndoClick();
  EXPECT_TRUE(form.Project().FrontImages.isEmpty());
  EXPECT_FALSE(form.Project().BackImagesPerCard.Has(gobelin));

  ListOf(form)->clearSelection();
  form.MnuRedoClick();
  // Thumbnails are shown before the screenshot so it holds the images.
  ShowThumbnails(form);
  SaveScreenshot(form, "cardlist_copies_from_a_list");
}

TEST_F(CardListImportTest, WhatDidNotMatchIsToldAndTheUserDecides) {
  // The deck already holds one card, so imported cards are seen to go after it.
  TForm1& form = ShownWith({"deja.png"});
  Card("gobelin.png");
  Card("a/orc.png");
  // Two orc.png files in different folders make "orc" ambiguous; neither is imported.
  Card("b/orc.png");
  // "# fin" is skipped and "Dragon rouge" finds no image, so only gobelin's 4 copies match.
  const QString list = List("liste.txt", "4 gobelin\n2 Dragon rouge\n1 orc\n# fin\n");
  // The first pass answers No and must add nothing; the second answers Yes and imports.
  for (const TMsgButton answer : {TMsgButton::No, TMsgButton::Yes}) {
    FBoxes.clear();
    FOpenFilesAnswers = {{list}};
    FAnswers = {answer};
    form.ImportCardListClick();
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Text,
              QString::fromUtf8("« liste.txt » : 4 cartes trouvées ; 1 ligne sans image : Dragon "
                                "rouge ; 1 nom ambigu : orc (a/orc.png, b/orc.png)\r\n4 faces, "
                                "aucun dos associé\r\n\r\nLes lignes sans image ne seront pas "
                                "importées.\r\nAjouter ces 4 cartes au paquet ?"));
    EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Warning);
  }
  // Refused first, then taken: the matched cards after the deck's.
  EXPECT_EQ(FileNames(form.Project().FrontImages), Deck({{"deja.png", 1}, {"gobelin.png", 4}}));
  // The refused pass left no undo step, so the accepted import is the only one.
  EXPECT_EQ(form.UndoHistory().UndoCount(), 1);
}

// Nothing of a bad list comes in, and the box says why in French, naming the line.
TEST_F(CardListImportTest, ABadListImportsNothingAndSaysWhy) {
  TForm1& form = ShownWith({"a.png"});
  Card("gobelin.png");
  QByteArray tooMany;
  // 100000 lines, over the 20000 a list may have.
  for (int i = 0; i < 100000; ++i) tooMany += "1 gobelin\n";
  const struct {
    const char* name;
    QByteArray bytes;
    const char* caption;
    const char* text;
  } cases[] = {
      {"image.txt", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "Liste de cartes illisible",
       "%1 n'est pas du texte : ce n'est pas une liste de cartes"},
      {"zero.txt", "4 gobelin\n0 gobelin\n", "Liste de cartes illisible",
       "%1, ligne 2 : nombre d'exemplaires hors limites : 0 (de 1 à 999)"},
      {"mille.txt", "1000 gobelin\n", "Liste de cartes illisible",
       "%1, ligne 1 : nombre d'exemplaires hors limites : 1000 (de 1 à 999)"},
      {"longue.txt", "1 gobelin\n" + QByteArray(1500, 'x') + "\n", "Liste de cartes illisible",
       "%1, ligne 2 : ligne trop longue : 1500 caractères (1000 au plus)"},
      {"lignes.txt", tooMany, "Liste de cartes illisible",
       "%1 a trop de lignes : 100000 (20000 au plus)"},
      {"enorme.txt", QByteArray(17 << 20, '#'), "Liste de cartes illisible",
       "%1 est trop volumineux pour une liste de cartes (16 Mo au plus)"},
      {"vide.txt", "# rien\n\n", "Aucune carte à importer", "« vide.txt » ne nomme aucune carte."},
      {"absentes.txt", "2 Dragon\n", "Aucune carte à importer",
       "« absentes.txt » : 0 cartes trouvées ; 1 ligne sans image : Dragon"},
  };
  for (const auto& c : cases) {
    FBoxes.clear();
    const QString list = List(c.name, c.bytes);
    FOpenFilesAnswers = {{list}};
    FAnswers = {TMsgButton::Ok};
    form.ImportCardListClick();
    ASSERT_EQ(FBoxes.size(), 1u) << c.name;
    EXPECT_EQ(FBoxes[0].Caption, QString::fromUtf8(c.caption)) << c.name;
    QString text = QString::fromUtf8(c.text);
    // Errors from the engine name the file as QuotedPath gives it; the other messages quote the
    // file name themselves.
    if (text.contains("%1")) text = text.arg(QuotedPath(list));  // the engine names the file
    EXPECT_EQ(FBoxes[0].Text, text) << c.name;
    EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Warning) << c.name;
    // Whatever failed, the deck, dirty flag and undo history are those from before the import.
    EXPECT_EQ(FileNames(form.Project().FrontImages), QStringList{"a.png"}) << c.name;
    EXPECT_FALSE(form.Project().IsDirty) << c.name;
    EXPECT_EQ(form.UndoHistory().UndoCount(), 0) << c.name;
  }
  // A cancelled file dialog does nothing at all.
  FBoxes.clear();
  // An empty answer list stands for a cancelled file dialog.
  FOpenFilesAnswers = {{}};
  form.ImportCardListClick();
  EXPECT_TRUE(FBoxes.empty());
}

// --- Backs paired by name on every import -----------------------------------------------

TEST_F(CardCopiesTest, ImportedAndDroppedBacksGoBehindTheirFaces) {
  // a_dos.png pairs as a.png's back; z_verso.png has no z.png face, so it comes in as a face.
  const QString a = Card("a.png"), aBack = Card("a_dos.png"), b = Card("b.png"),
                lone = Card("z_verso.png");
  // Import by dialog and by drop must end alike; each pass recreates the form so undo counts start
  // from nothing.
  for (const bool dropped : {false, true}) {
    RecreateForm();
    FBoxes.clear();
    TForm1& form = ShownWith({});
    FAnswers = {TMsgButton::Ok};
    if (dropped) {
      DropFilesOn(&form, {a, aBack, b, lone});
    } else {
      FOpenFilesAnswers = {{a, aBack, b, lone}};
      form.ImportClick();
    }
    // The paired back is not among the fronts, while the unpaired z_verso.png is.
    EXPECT_EQ(form.Project().FrontImages, (QStringList{a, b, lone})) << dropped;
    EXPECT_EQ(form.Project().BackImagesPerCard.GetValue(a), aBack) << dropped;
    ASSERT_EQ(FBoxes.size(), 1u) << dropped;
    EXPECT_EQ(FBoxes[0].Caption, QString::fromUtf8("Dos associés"));
    EXPECT_EQ(FBoxes[0].Text, QString::fromUtf8("3 faces, 1 dos associé\r\n1 dos sans sa face, "
                                                "importé comme face : z_verso.png"));
    EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Information);
    EXPECT_EQ(form.UndoHistory().UndoCount(), 1) << "one undo step";
  }
  // Without names of backs, an import says nothing more than before.
  FBoxes.clear();
  // c.png has no name of a back, so the import shows no box.
  FOpenFilesAnswers = {{Card("c.png")}};
  Form().ImportClick();
  EXPECT_TRUE(FBoxes.empty());
}
