// The card list: captions and counter, the search filter, pair thumbnails, import and
// file drops with their duplicate questions, remove, duplicate, reordering, and the
// thumbnails made on demand.
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "cardlistmodel.h"
#include "cardlistview.h"
#include "formfixture.h"
#include "testfiles.h"

namespace {
// Walks the rows the list currently has, in row order, and takes each row's caption. Under a
// search filter that is only the rows left visible, which is what the filter tests compare
// against.
QStringList Captions(TForm1& form) {
  QStringList captions;
  for (int row = 0; row < ListOf(form)->count(); ++row)
    captions << ListOf(form)->Caption(row);
  return captions;
}

// Every card the list's rows stand for, copies included.
qsizetype CardsShown(TForm1& form) {
  // Sums the copy count of each row rather than counting rows. After a duplicate, the list still
  // has three rows for four cards, so the row count alone would fall short.
  qsizetype cards = 0;
  for (int row = 0; row < ListOf(form)->count(); ++row) cards += ListOf(form)->CopiesAt(row);
  return cards;
}

// Keeps only the file name of each path, so expected decks can be written as plain names whatever
// folder the test images were written to.
QStringList FileNames(const QStringList& paths) {
  QStringList names;
  for (const QString& p : paths) names << QFileInfo(p).fileName();
  return names;
}

// Clears the selection first so it ends up holding exactly the given rows. These are list rows:
// under a filter, row 2 can stand for the fifth card.
void Select(TForm1& form, std::initializer_list<int> rows) {
  ListOf(form)->clearSelection();
  for (int row : rows) ListOf(form)->SetRowSelected(row, true);
}

// Loads a fresh settings object from the settings file. Tests use it to see what the form actually
// wrote to disk, not what it holds in memory.
TAppSettings SettingsOnDisk() {
  TAppSettings settings;
  settings.Load();
  return settings;
}

// Returns the most recent recorded file dialog, or null when none was opened. The pointer stays
// valid only while the vector is left unchanged.
const TFileDialogCall* LastFileDialog(const std::vector<TFileDialogCall>& calls) {
  return calls.empty() ? nullptr : &calls.back();
}
}  // namespace

class CardListTest : public FormTest {
 protected:
  // Tests of one process share a home folder: each starts without a settings file.
  void SetUp() override {
    // The base set-up runs first, then the settings file is removed. Several tests check that the
    // file is not created, which only holds if it starts absent.
    FormTest::SetUp();
    QFile::remove(SettingsFileName());
  }

  // Small one-colour images named as given, each with its own colour.
  QStringList Images(const QStringList& names) {
    QStringList paths;
    // The hue steps by 47 degrees modulo 360: 47, 94, 141 and so on. Neighbouring images therefore
    // differ in colour, and thumbnail pixels can be matched to their own file. Each image is 30 by
    // 42, taller than wide.
    int hue = 0;
    for (const QString& name : names)
      paths << Image(name, QColor::fromHsv((hue += 47) % 360, 200, 220), 30, 42);
    return paths;
  }

  // The window on screen, so the list lays its items out and takes the focus.
  TForm1& ShownForm() {
    // Shows and activates the window, then waits until it is exposed. The check is an expectation,
    // so a window that fails to appear is reported but the test still runs on.
    TForm1& form = Form();
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    return form;
  }
};

// The limit is 20 UTF-8 bytes, not characters. A longer name keeps at most 17 bytes and adds
// "...". A character is never split: with 15 ASCII letters, a two-byte "é" ends at byte 17 and
// stays, while a three-byte "€" would reach byte 18 and is dropped. "étéétéété.png" is 19 bytes
// and stays whole. Ten "é" plus ".png" make 24 bytes, so 8 letters (16 bytes) are kept.
TEST(ShortFileCaption, CutsUtf8BytesAtCharacterBoundaries) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"abcdefghijklmnop.png", "abcdefghijklmnop.png"},              // 20 bytes: whole
      {"abcdefghijklmnopq.png", "abcdefghijklmnopq..."},             // 21 bytes
      {"abcdefghijklmnopqrstu.png", "abcdefghijklmnopq..."},         // 25 bytes
      {"abcdefghijklmnopété.png", "abcdefghijklmnop..."},  // 17th byte starts a letter
      {"abcdefghijklmnoéxyz.png", "abcdefghijklmnoé..."},  // the letter ends at byte 17
      {"étéétéété.png",
       "étéétéété.png"},
      {"éééééééééé.png",  // 10 letters, 24 bytes
       "éééééééé..."},
      {"abcdefghijklmno€xyz.png", "abcdefghijklmno..."},  // a three-byte sign across the cut
  };
  // The original name is streamed with any failure so the failing case can be identified.
  for (const auto& c : cases)
    EXPECT_EQ(ShortFileCaption(QString::fromUtf8(c.name), 20), QString::fromUtf8(c.shown))
        << c.name;
}

// The counter word is singular for 0 and 1 and plural from 2 on. Each pass rebuilds the deck from
// the first n files, so after the loop all three are loaded. The long name is 27 bytes and is cut
// to 17 bytes plus "...". The number prefix is not counted in that limit.
TEST_F(CardListTest, CaptionsNumberCardsAndTheCounterAgrees) {
  TForm1& form = Form();
  const QStringList paths = Images({"one.png", "a-much-longer-file-name.png", "three.png"});
  const struct {
    int cards;
    const char* counter;
  } cases[] = {{0, "0 carte importée"},
               {1, "1 carte importée"},
               {2, "2 cartes importées"},
               {3, "3 cartes importées"}};
  for (const auto& c : cases) {
    FormWithDeck(paths.mid(0, c.cards));
    EXPECT_EQ(Part<QLabel>(form, "CardCount")->text(), QString::fromUtf8(c.counter));
    EXPECT_EQ(ListOf(form)->count(), c.cards);
  }
  EXPECT_EQ(Captions(form), (QStringList{"1. one.png", "2. a-much-longer-fil...", "3. three.png"}));
  // CardAt gives a zero-based card index. With no filter, row n holds card n, so adding one gives
  // the number shown in the caption.
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ((ListOf(form)->CardAt(row) + 1), row + 1);
}

TEST_F(CardListTest, SearchFilterKeepsProjectNumbers) {
  TForm1& form = Form();
  const QStringList paths = Images({"Alpha.png", "beta.jpg", "gamma.PNG", "delta.jpeg",
                                    "été.png", "ÉTÉ.png"});
  FormWithDeck(paths);
  // The counter says how many of the deck's cards the list shows while a search hides some.
  const struct {
    const char* filter;
    QStringList shown;
    const char* counter;
  } cases[] = {
      {"PNG", {"1. Alpha.png", "3. gamma.PNG", "5. été.png", "6. ÉTÉ.png"}, "4 cartes sur 6"},
      {"  a.J ", {"2. beta.jpg", "4. delta.jpeg"}, "2 cartes sur 6"},
      {"   ",
       {"1. Alpha.png", "2. beta.jpg", "3. gamma.PNG", "4. delta.jpeg", "5. été.png",
        "6. ÉTÉ.png"},
       "6 cartes importées"},
      {"ÉT", {"6. ÉTÉ.png"}, "1 carte sur 6"},  // only A to Z are lower-cased
      {"zzz", {}, "0 carte sur 6"},
      {".", {"1. Alpha.png", "2. beta.jpg", "3. gamma.PNG", "4. delta.jpeg", "5. été.png",
             "6. ÉTÉ.png"},
       "6 cartes importées"},  // a search that hides nothing
  };
  // The same field is reused for every case, and each new text replaces the previous filter rather
  // than narrowing it.
  for (const auto& c : cases) {
    Part<QLineEdit>(form, "Rechercher par nom de fichier")->setText(QString::fromUtf8(c.filter));
    EXPECT_EQ(Captions(form), c.shown) << c.filter;
    EXPECT_EQ(Part<QLabel>(form, "CardCount")->text(), QString::fromUtf8(c.counter)) << c.filter;
  }
  // "ta" matches beta.jpg and delta.jpeg, the second and fourth cards. The second visible row
  // therefore maps to zero-based card 3.
  Part<QLineEdit>(form, "Rechercher par nom de fichier")->setText("ta");
  ASSERT_EQ(ListOf(form)->count(), 2);
  EXPECT_EQ((ListOf(form)->CardAt(1) + 1), 4);
  // Cards added under a search are counted at once.
  FOpenFilesAnswers.push_back(Images({"theta.png", "omega.png"}));
  form.ImportClick();
  EXPECT_EQ(Part<QLabel>(form, "CardCount")->text(), "3 cartes sur 8");
}

// The red 60 by 84 face is fitted into a 64-pixel square, leaving white margins on its sides. The
// back is drawn to the right of a white gap. Each path is set up to exercise one badge rule: a
// crop box on an existing face, a custom back, a missing face, a missing custom back, and an empty
// custom-back value.
TEST_F(CardListTest, PairThumbnailsShowFaceBackAndBadges) {
  TForm1& form = Form();
  const QString red = Image("red.png", Qt::red, 60, 84);  // scaled to 46 x 64, 9 pixels each side
  const QString blue = Image("blue.png", Qt::blue, 84, 60);
  const QString green = Image("green.png", Qt::green);
  TDeckProject p = form.Project();
  // red + "x" names no file, and green's empty back value counts as no custom back. The fifth card
  // therefore shows the shared green back with no badge.
  p.FrontImages = {red, blue, PathOf("missing.png"), red + "x", green};
  p.BackImagePath = green;
  p.CropBoxesFront.SetBox(red, MakeCropBox(0.1, 0.1, 0.9, 0.9));
  p.CropBoxesFront.SetBox(PathOf("missing.png"), MakeCropBox(0.1, 0.1, 0.9, 0.9));
  p.BackImagesPerCard.SetValue(blue, red);  // its own back, with the orange badge
  p.BackImagesPerCard.SetValue(red + "x", PathOf("gone.png"));  // set but missing: grey
  p.BackImagesPerCard.SetValue(green, "");                       // names no file: no custom back
  form.ShowProject(p);
  ASSERT_EQ(ListOf(form)->count(), 5);

  // Reference colours the pair images are expected to use: white margins, a light grey for a back
  // whose file is missing, and the two badge colours.
  const QRgb white = qRgb(255, 255, 255), grey = qRgb(225, 225, 225), cropBlue = qRgb(37, 99, 235),
             orange = qRgb(234, 88, 12);
  const struct {
    int row;
    QPoint at;
    QRgb colour;
    const char* what;
  } cases[] = {
      {0, {32, 32}, qRgb(255, 0, 0), "face in the middle"},
      {0, {4, 32}, white, "margin left of a tall face"},
      {0, {56, 9}, cropBlue, "crop badge, top right"},
      {0, {50, 2}, qRgb(255, 0, 0), "outside the badge"},
      {0, {65, 32}, white, "gap between face and back"},
      {0, {100, 32}, qRgb(0, 255, 0), "shared back"},
      {0, {77, 55}, qRgb(0, 255, 0), "no back badge for the shared back"},
      {1, {32, 4}, white, "margin above a wide face"},
      {1, {56, 9}, qRgb(0, 0, 255), "no crop box, no badge"},
      {1, {100, 32}, qRgb(255, 0, 0), "its own back"},
      {1, {77, 55}, orange, "custom back badge, bottom left"},
      {2, {32, 25}, qRgb(220, 38, 38), "missing face: the red badge across it"},
      {2, {32, 10}, white, "missing face: white around the badge"},
      {2, {56, 9}, white, "missing face: no crop badge although cropped"},
      {3, {100, 32}, grey, "missing back: grey"},
      {3, {131, 63}, grey, "grey to the corner"},
      {4, {100, 32}, qRgb(0, 255, 0), "an empty custom back: the shared back"},
      {4, {77, 55}, qRgb(0, 255, 0), "an empty custom back: no badge"},
  };
  // The probes reach x 131 and y 63, the far corner of the 132 by 64 pair image whose size the
  // placeholder check below confirms.
  for (const auto& c : cases)
    EXPECT_EQ(ThumbnailOf(form, c.row).pixel(c.at), c.colour) << "row " << c.row << ": " << c.what;
}

// A face whose file is gone is marked on its thumbnail and named in the preview; when
// the file is back, the list shows it again.
TEST_F(CardListTest, AMissingFaceIsMarkedAndComesBackWithItsFile) {
  TForm1& form = ShownForm();
  // The second file's bytes are kept so the same picture can be written back later.
  const QStringList files = Images({"a.png", "b.png"});
  FormWithDeck(files);
  const QByteArray bytes = ReadBytes(files[1]);
  QFile::remove(files[1]);
  // The refresh is what notices the removed file. Only then do the red badge, the placeholder text
  // naming the path, and a watch on the file's folder appear.
  form.RefreshAllUIFromProject();
  ListOf(form)->setCurrentRow(1);
  EXPECT_EQ(ThumbnailOf(form, 1).pixel(32, 25), qRgb(220, 38, 38));
  EXPECT_EQ(form.PreviewPlaceholderText(), "Image introuvable : " + files[1]);
  QFileSystemWatcher* watch = form.findChild<QFileSystemWatcher*>();
  ASSERT_NE(watch, nullptr);
  EXPECT_TRUE(watch->directories().contains(QFileInfo(files[1]).absolutePath()));

  WriteBytes(files[1], bytes);
  // The folder's watcher reports it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return watch->directories().isEmpty(); }, 10000));
  // After the file returns, the thumbnail shows the file's own colour again and the preview has an
  // image.
  EXPECT_EQ(ThumbnailOf(form, 1).pixel(32, 25), QImage(files[1]).pixel(0, 0));
  EXPECT_FALSE(form.PreviewImage(false).isNull());
  EXPECT_TRUE(watch->directories().isEmpty());
}

// A long name is cut at its end on one line: the caption keeps the card's number and the
// start of the name, across the item's width, not "22. ..." alone.
TEST_F(CardListTest, ALongNameKeepsItsNumberAndItsFirstLetters) {
  TForm1& form = ShownForm();
  FormWithDeck(Images({"Dragon_rouge_des_montagnes_du_nord_edition_deluxe.png"}));
  ProcessEvents();
  // The caption band runs from two pixels below the icon down to the bottom of the item, across
  // the item's full width.
  const QRect item = ListOf(form)->ItemRect(0);
  const QRect caption(item.left(), ListOf(form)->IconRect(0).bottom() + 2,
                      item.width(), item.bottom() - ListOf(form)->IconRect(0).bottom() - 2);
  const QImage shot = ListOf(form)->viewport()->grab().toImage();
  // Left starts at the item's right edge and right at its left edge. If no dark pixel is found,
  // right minus left is negative and the check below fails.
  int left = item.right(), right = item.left();
  for (int y = caption.top(); y <= caption.bottom(); ++y)
    for (int x = caption.left(); x <= caption.right(); ++x)
      if (qGray(shot.pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_GT(right - left, item.width() * 2 / 3) << "the caption's ink spans " << right - left;
  SaveScreenshot(*ListOf(form), "long_name_caption");
}

TEST_F(CardListTest, ThumbnailFollowsARewrittenFile) {
  TForm1& form = Form();
  const QString path = Image("card.png", Qt::red, 60, 84);
  // Rows 0 and 2 share one path. Checking row 2 first and row 0 after the rewrite shows that both
  // rows use whatever the file now holds.
  FormWithDeck({path, Image("other.png", Qt::green), path});
  ASSERT_EQ(ThumbnailOf(form, 2).pixel(32, 32), qRgb(255, 0, 0));
  // A refresh with nothing changed must keep the same picture.
  form.RefreshAllUIFromProject();  // unchanged: the same picture
  EXPECT_EQ(ThumbnailOf(form, 2).pixel(32, 32), qRgb(255, 0, 0));

  // The file is rewritten as blue, 84 by 60. A wide face leaves white above it, which is why (32,
  // 4) turns white.
  Image("card.png", Qt::blue, 84, 60);  // another size, so the file's size changes too
  form.RefreshAllUIFromProject();
  EXPECT_EQ(ThumbnailOf(form, 0).pixel(32, 32), qRgb(0, 0, 255));
  EXPECT_EQ(ThumbnailOf(form, 0).pixel(32, 4), qRgb(255, 255, 255)) << "now wider than tall";
}

TEST_F(CardListTest, ImportAsksAboutCardsAlreadyInTheDeck) {
  // The one-image and several-image questions differ in wording and caption. The file name is
  // never quoted, and lines are separated by "\r\n".
  const QString dupQuestion1 =
      "Une des images sélectionnées est déjà dans la liste.\r\n\r\nVoulez-vous "
      "l'importer quand même (elle apparaîtra une deuxième fois) ?";
  const QString dupQuestion2 =
      "2 des images sélectionnées sont déjà dans la liste.\r\n\r\nVoulez-vous "
      "les "
      "importer quand même (elles apparaîtront en double) ?\r\nVous pouvez "
      "répéter "
      "l'import autant de fois que nécessaire pour avoir plusieurs exemplaires.";
  // Each import asks a single question however many chosen files are already in the deck. Yes
  // appends the duplicates in the order chosen, so choosing b then a adds "b.png" then "a.png". No
  // keeps only the new files.
  const struct {
    QStringList chosen;
    TMsgButton answer;
    QString caption, text;
    QStringList deck;
  } cases[] = {
      {{"new.png", "a.png"},
       TMsgButton::No,
       "Image déjà présente",
       dupQuestion1,
       {"a.png", "b.png", "new.png"}},
      {{"new.png", "a.png"},
       TMsgButton::Yes,
       "Image déjà présente",
       dupQuestion1,
       {"a.png", "b.png", "new.png", "a.png"}},
      {{"a.png", "b.png"},
       TMsgButton::No,
       "Images déjà présentes",
       dupQuestion2,
       {"a.png", "b.png"}},
      {{"b.png", "a.png"},
       TMsgButton::Yes,
       "Images déjà présentes",
       dupQuestion2,
       {"a.png", "b.png", "b.png", "a.png"}},
  };
  // All four files are written once. Every case rebuilds the form over the same two-card deck.
  Images({"a.png", "b.png", "new.png", "A.PNG"});
  for (const auto& c : cases) {
    RecreateForm();
    // The recorded message boxes are cleared so the size check counts only this case's boxes.
    FBoxes.clear();
    TForm1& form = Form();
    FormWithDeck({PathOf("a.png"), PathOf("b.png")});
    QStringList chosen;
    for (const QString& name : c.chosen) chosen << PathOf(name);
    FOpenFilesAnswers.push_back(chosen);
    FAnswers.push_back(c.answer);
    form.ImportClick();

    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Caption, c.caption);
    EXPECT_EQ(FBoxes[0].Text, c.text);
    EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Question);
    EXPECT_EQ(FBoxes[0].Buttons, (QList<TMsgButton>{TMsgButton::Yes, TMsgButton::No}));
    EXPECT_EQ(FileNames(form.Project().FrontImages), c.deck);
    EXPECT_EQ(CardsShown(form), c.deck.size());
    // Changed when cards came in; refusing every duplicate leaves the deck as it was.
    EXPECT_EQ(form.Project().IsDirty, c.deck.size() != 2);
  }

  // A.PNG is another file than a.png: it is imported without a question.
  RecreateForm();
  FBoxes.clear();
  TForm1& form = Form();
  FormWithDeck({PathOf("a.png")});
  FOpenFilesAnswers.push_back({PathOf("A.PNG")});
  form.ImportClick();
  EXPECT_TRUE(FBoxes.empty());
  // The differently cased file is appended after the existing card.
  EXPECT_EQ(FileNames(form.Project().FrontImages), (QStringList{"a.png", "A.PNG"}));
}

TEST_F(CardListTest, ImportDialogRemembersTheFolderOfTheFirstFile) {
  TForm1& form = Form();
  const QStringList files = Images({"sub/x.png", "sub/y.png"});
  // The answers are used in turn: the first dialog is cancelled with an empty list, and the second
  // returns the two files.
  FOpenFilesAnswers = {{}, files};
  form.ImportClick();  // cancelled
  EXPECT_TRUE(form.Project().FrontImages.isEmpty());
  EXPECT_FALSE(form.Project().IsDirty);
  // A cancelled import writes no settings and leaves the project clean.
  EXPECT_FALSE(QFileInfo::exists(SettingsFileName()));

  form.ImportClick();
  ASSERT_EQ(FFileDialogs.size(), 2u);
  const TFileDialogCall& call = FFileDialogs[1];
  EXPECT_EQ(call.Title, "Importer des images de cartes");
  // The filter pairs a description with its patterns, separated by "|", and ends with an all-files
  // entry.
  EXPECT_EQ(
      call.Filter,
      "Images (*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff)|*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff|Tous "
      "les "
      "fichiers|*.*");
  EXPECT_TRUE(call.Multiple);
  // No import folder has been remembered yet, so the first dialog opens without one.
  EXPECT_TRUE(call.InitialDir.isEmpty());
  EXPECT_EQ(form.Project().FrontImages, files);
  EXPECT_EQ(Captions(form), (QStringList{"1. x.png", "2. y.png"}));
  EXPECT_EQ(Part<QLabel>(form, "CardCount")->text(), "2 cartes importées");
  EXPECT_TRUE(FBoxes.empty());
  // The folder of the first imported file is stored with a trailing slash.
  EXPECT_EQ(SettingsOnDisk().LastImportDir, PathOf("sub") + "/");

  FOpenFilesAnswers = {{PathOf("sub/x.png")}};
  // x.png is already in the deck, so this import asks the duplicate question, answered Yes. Either
  // way, the dialog opened first in the remembered folder.
  FAnswers = {TMsgButton::Yes};
  form.ImportClick();
  EXPECT_EQ(LastFileDialog(FFileDialogs)->InitialDir, PathOf("sub") + "/");
}

TEST_F(CardListTest, ImportUnderAFilterKeepsTheFilter) {
  TForm1& form = Form();
  const QStringList files = Images({"red.png", "blue.jpg", "green.png"});
  FormWithDeck({files[0]});
  Part<QLineEdit>(form, "Rechercher par nom de fichier")->setText("png");
  FOpenFilesAnswers = {{files[1], files[2]}};
  form.ImportClick();
  // blue.jpg is imported but hidden. green.png shows with its deck number 3, so the filter still
  // applies after the import.
  EXPECT_EQ(Captions(form), (QStringList{"1. red.png", "3. green.png"}));
}

TEST_F(CardListTest, DroppedFilesKeepOnlyImages) {
  const QStringList files = Images({"a.PNG", "b.tiff"});
  WriteBytes(PathOf("notes.txt"), "notes");
  // Both drop targets, the window and the list's viewport, are tried on a fresh form.
  for (const bool onList : {false, true}) {
    RecreateForm();
    TForm1& form = ShownForm();
    QWidget* target = onList ? ListOf(form)->viewport() : static_cast<QWidget*>(&form);
    // A drop holding no image changes nothing: no card, no dirty flag, no settings file.
    DropFilesOn(target, {PathOf("notes.txt")});
    EXPECT_TRUE(form.Project().FrontImages.isEmpty());
    EXPECT_FALSE(form.Project().IsDirty);
    EXPECT_FALSE(QFileInfo::exists(SettingsFileName())) << "a drop of no image touches no settings";

    // Only the PNG is kept from the mixed drop. Its folder becomes the remembered import folder.
    DropFilesOn(target, {PathOf("notes.txt"), files[0]});
    EXPECT_EQ(form.Project().FrontImages, QStringList{files[0]}) << "on the list: " << onList;
    EXPECT_EQ(Captions(form), QStringList{"1. a.PNG"});
    EXPECT_TRUE(form.Project().IsDirty);
    EXPECT_EQ(SettingsOnDisk().LastImportDir, QFileInfo(files[0]).path() + "/");
    // The settings file is removed so the next pass's absence check starts again from nothing.
    QFile::remove(SettingsFileName());
  }
}

TEST_F(CardListTest, DroppedDuplicatesAreAskedAbout) {
  const QStringList files = Images({"a.png", "b.png", "c.png"});
  for (const TMsgButton answer : {TMsgButton::No, TMsgButton::Yes}) {
    RecreateForm();
    FBoxes.clear();
    TForm1& form = ShownForm();
    FormWithDeck({files[0], files[1]});
    FAnswers = {answer};
    // c.png is new while b.png and a.png are already in the deck. One question names two images,
    // with wording that differs from the import question. Yes appends all three in dropped order;
    // No keeps only c.png.
    DropFilesOn(&form, {files[2], files[1], files[0]});
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Caption, "Images déjà présentes");
    EXPECT_EQ(
        FBoxes[0].Text,
        "2 image(s) glissée(s) sont déjà dans la liste.\r\n\r\nVoulez-vous les "
        "importer quand même (elles apparaîtront en double) ?");
    EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Question);
    EXPECT_EQ(FBoxes[0].Buttons, (QList<TMsgButton>{TMsgButton::Yes, TMsgButton::No}));
    const QStringList expected = answer == TMsgButton::Yes
                                     ? QStringList{"a.png", "b.png", "c.png", "b.png", "a.png"}
                                     : QStringList{"a.png", "b.png", "c.png"};
    EXPECT_EQ(FileNames(form.Project().FrontImages), expected);
    EXPECT_EQ(CardsShown(form), expected.size());
  }
}

TEST_F(CardListTest, RemoveUnderAFilterRemovesExactlyTheSelectedCards) {
  TForm1& form = Form();
  const QStringList files = Images({"a.png", "b.jpg", "c.png", "d.jpg", "e.png"});
  FormWithDeck(files);
  // "png" leaves a, c and e visible as rows 0 to 2, so selecting rows 0 and 2 means a and e.
  Part<QLineEdit>(form, "Rechercher par nom de fichier")->setText("png");
  Select(form, {0, 2});  // a.png and e.png
  EXPECT_EQ(form.GetSelectedFrontPaths(), (QStringList{files[0], files[4]}));
  form.RemoveClick();
  EXPECT_EQ(form.Project().FrontImages, (QStringList{files[1], files[2], files[3]}));
  // Only c.png still matches, and it keeps its new deck number 2 under the filter.
  EXPECT_EQ(Captions(form), QStringList{"2. c.png"});
  EXPECT_EQ(Part<QLabel>(form, "CardCount")->text(), "1 carte sur 3");
  EXPECT_TRUE(form.Project().IsDirty);
}

TEST_F(CardListTest, CropBoxGoesWithTheLastCardOfItsImage) {
  TForm1& form = Form();
  const QStringList files = Images({"a.png", "b.png"});
  const QString a = files[0];
  // a.png appears twice, with a crop box and a custom back attached to its path.
  FormWithDeck({a, files[1], a});
  form.EditProject([&](TDeckProject& p) {
    p.CropBoxesFront.SetBox(a, MakeCropBox(0.1, 0.2, 0.8, 0.9));
    p.BackImagesPerCard.SetValue(a, files[1]);
  });

  // Paths appear twice: selection export lists a path once per selected card.
  Select(form, {0, 2});
  EXPECT_EQ(form.GetSelectedFrontPaths(), (QStringList{a, a}));

  // Removing one of the two a.png cards leaves the crop box, since another card still uses that
  // image.
  Select(form, {2});
  form.RemoveClick();
  EXPECT_EQ(form.Project().FrontImages, (QStringList{a, files[1]}));
  EXPECT_TRUE(form.Project().CropBoxesFront.Has(a));

  Select(form, {0});
  // Removing the last a.png card drops its crop box, while its custom back entry is left in place.
  form.RemoveClick();
  EXPECT_EQ(form.Project().FrontImages, QStringList{files[1]});
  EXPECT_FALSE(form.Project().CropBoxesFront.Has(a));
  EXPECT_TRUE(form.Project().BackImagesPerCard.Has(a)) << "the custom back entry stays";
}

TEST_F(CardListTest, DeleteKeyRemovesCardsOnlyFromTheList) {
  TForm1& form = ShownForm();
  const QStringList files = Images({"a.png", "b.png", "c.png"});
  FormWithDeck(files);
  Select(form, {1});

  Part<QLineEdit>(form, "Rechercher par nom de fichier")->setFocus();
  Part<QLineEdit>(form, "Rechercher par nom de fichier")->setText("png");
  // With the cursor at the start, Delete erases the text's first letter, "p". The key acts on the
  // field, not on the deck.
  Part<QLineEdit>(form, "Rechercher par nom de fichier")->setCursorPosition(0);
  QTest::keyClick(Part<QLineEdit>(form, "Rechercher par nom de fichier"), Qt::Key_Delete);
  EXPECT_EQ(Part<QLineEdit>(form, "Rechercher par nom de fichier")->text(), "ng");
  EXPECT_EQ(form.Project().FrontImages, files);

  Part<QLineEdit>(form, "Rechercher par nom de fichier")->clear();
  ListOf(form)->setFocus();
  ListOf(form)->setCurrentRow(1);
  ASSERT_EQ(QApplication::focusWidget(), ListOf(form));
  // Focus is now on the list, so Delete removes the current card b.png, and the remaining captions
  // are renumbered.
  QTest::keyClick(ListOf(form), Qt::Key_Delete);
  EXPECT_EQ(form.Project().FrontImages, (QStringList{files[0], files[2]}));
  EXPECT_EQ(Captions(form), (QStringList{"1. a.png", "2. c.png"}));
}

TEST_F(CardListTest, DuplicateInsertsTheCopyAfterTheCurrentCard) {
  TForm1& form = ShownForm();
  const QStringList files = Images({"a.png", "b.png", "c.png"});
  const struct {
    int current;
    QStringList deck;
  } cases[] = {
      {2, {files[0], files[1], files[2], files[2]}},  // the last card: appended
      {0, {files[0], files[0], files[1], files[2]}},
  };
  for (const auto& c : cases) {
    FormWithDeck(files);
    ListOf(form)->setFocus();
    ListOf(form)->setCurrentRow(c.current);
    QTest::keyClick(ListOf(form), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(form.Project().FrontImages, c.deck);
    // The copy joins its card's row, which counts two and stays current and selected.
    EXPECT_EQ(ListOf(form)->count(), 3);
    EXPECT_EQ(ListOf(form)->CopiesAt(c.current), 2);
    EXPECT_EQ(ListOf(form)->currentRow(), c.current);
    // SelectedCards gives card indices, so the row's two cards are the current card and its copy.
    EXPECT_EQ(ListOf(form)->SelectedCards(), (QList<int>{c.current, c.current + 1}));
  }
  // With no current row, a duplicate does nothing. The deck keeps the four cards of the last case.
  // Showing the deck as opened first means the dirty check reflects only this click.
  ListOf(form)->setCurrentRow(-1);
  ShowAsOpened(form, [](TDeckProject&) {});
  form.DuplicateClick();
  EXPECT_EQ(form.Project().FrontImages.size(), 4) << "nothing is current";
  EXPECT_FALSE(form.Project().IsDirty);
}

TEST_F(CardListTest, MoveUpAndDownSwapNeighboursWithinLimits) {
  const QStringList names = {"a.png", "b.png", "c.png"};
  const struct {
    bool up;
    int current;
    const char* filter;
    QStringList deck;
    int currentAfter;
  } cases[] = {
      {false, 0, "", {"b.png", "a.png", "c.png"}, 1},
      {true, 2, "", {"a.png", "c.png", "b.png"}, 1},
      {true, 0, "", {"a.png", "b.png", "c.png"}, 0},      // first card cannot go up
      {false, 2, "", {"a.png", "b.png", "c.png"}, 2},     // last card cannot go down
      {false, 0, "png", {"a.png", "b.png", "c.png"}, 0},  // refused under a filter
      {true, 1, " ", {"b.png", "a.png", "c.png"}, 0},     // spaces are no filter
  };
  const QStringList files = Images(names);
  for (const auto& c : cases) {
    RecreateForm();
    TForm1& form = Form();
    FormWithDeck(files);
    Part<QLineEdit>(form, "Rechercher par nom de fichier")->setText(c.filter);
    ListOf(form)->setCurrentRow(c.current);
    ShowAsOpened(form, [](TDeckProject&) {});
    c.up ? form.MoveUpClick() : form.MoveDownClick();
    EXPECT_EQ(FileNames(form.Project().FrontImages), c.deck)
        << (c.up ? "up " : "down ") << c.current;
    // The project is dirty only when the order actually changed.
    EXPECT_EQ(form.Project().IsDirty, c.deck != names);
    EXPECT_EQ(ListOf(form)->currentRow(), c.currentAfter);
    // Only the two items changed, but each shows its new card's number, name and picture.
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(ListOf(form)->Caption(row), QString("%1. %2").arg(row + 1).arg(c.deck[row]));
      // The thumbnail centre must match the colour of the file now at that row, so both the
      // caption and the picture moved.
      EXPECT_EQ(ThumbnailOf(form, row).pixel(32, 32), QImage(PathOf(c.deck[row])).pixel(0, 0));
    }
  }
}

TEST_F(CardListTest, DraggedCardMovesToTheDropPlace) {
  const QStringList files = Images({"a.png", "b.png", "c.png", "d.png"});
  enum TWhere { Onto, GapBefore, Below };
  const struct {
    int from;
    TWhere where;
    int row;  // the item dropped onto, or whose gap before it takes the drop
    const char* filter;
    QStringList deck;
  } cases[] = {
      {0, Below, 0, "", {"b.png", "c.png", "d.png", "a.png"}},
      {3, Onto, 0, "", {"d.png", "a.png", "b.png", "c.png"}},
      {1, Onto, 1, "", {"a.png", "b.png", "c.png", "d.png"}},
      // In the gap between two cards: between them, whichever way it moves.
      {0, GapBefore, 2, "", {"b.png", "a.png", "c.png", "d.png"}},
      {3, GapBefore, 1, "", {"a.png", "d.png", "b.png", "c.png"}},
      {1, GapBefore, 2, "", {"a.png", "b.png", "c.png", "d.png"}},
      {0, Below, 0, "png", {"a.png", "b.png", "c.png", "d.png"}},
  };
  for (const auto& c : cases) {
    RecreateForm();
    TForm1& form = ShownForm();
    FormWithDeck(files);
    Part<QLineEdit>(form, "Rechercher par nom de fichier")->setText(c.filter);
    ListOf(form)->setCurrentRow(c.from);
    TCardListView* list = ListOf(form);
    // Below the last card, where the list may have to scroll to.
    QPoint at = list->ItemRect(list->count() - 1).bottomRight() + QPoint(-3, 10);
    if (c.where == Onto) at = list->ItemRect(c.row).center();
    if (c.where == GapBefore) {
      // Midway between the two items, which may sit side by side or one above the other.
      const QRect prev = list->ItemRect(c.row - 1);
      const QRect next = list->ItemRect(c.row);
      at = prev.top() == next.top() ? QPoint((prev.right() + next.left()) / 2, next.center().y())
                                    : QPoint(next.center().x(), (prev.bottom() + next.top()) / 2);
    }
    // Only Onto points may land on an item. Gaps and the space below must not, or the case would
    // test the wrong place.
    ASSERT_EQ(c.where != Onto, list->RowAt(at) < 0) << c.from << " to " << c.row;
    list->OnCardDropped(at);  // as the list reports its own card dropped there
    EXPECT_EQ(FileNames(form.Project().FrontImages), c.deck) << c.from << " to " << c.row;
    // When a move happened with no filter, the current row is the moved card's new position.
    if (QString(c.filter).isEmpty() && FileNames(files) != c.deck) {
      EXPECT_EQ(FileNames(form.Project().FrontImages)[ListOf(form)->currentRow()],
                FileNames(files)[c.from]);
    }
  }
  // A drag from elsewhere never reorders.
  TForm1& form = Form();
  ListOf(form)->setCurrentRow(0);
  {
    // The mime data is declared before the event so it outlives it. It carries only text, not a
    // card from the list, and is sent straight to the viewport.
    QMimeData foreign;
    foreign.setText(QStringLiteral("a.png"));
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ListOf(form)->viewport(), &drop);
  }
  // The last case left the "png" filter and the starting order, so the deck must still equal the
  // files.
  EXPECT_EQ(form.Project().FrontImages, files);
}

// The mark shown while a card is dragged: a bar in the gap, or the outline of the card it
// would replace. (Painted during a real drag, driven under Xvfb.)
TEST_F(CardListTest, DropPlaceIsMarkedWhileDragging) {
  TForm1& form = ShownForm();
  FormWithDeck(Images({"a.png", "b.png", "c.png"}));
  TCardListView* list = ListOf(form);
  const QRect first = list->ItemRect(0), second = list->ItemRect(1);
  // The gap point lies midway between the first two items, whether they sit side by side or
  // stacked.
  const QPoint gap = first.top() == second.top()
                         ? QPoint((first.right() + second.left()) / 2, second.center().y())
                         : QPoint(second.center().x(), (first.bottom() + second.top()) / 2);
  const TCardListView::TDropPlace place = list->DropPlaceAt(gap);
  EXPECT_EQ(place.Row, 1);
  EXPECT_FALSE(place.OnItem);
  // A gap gives row 1 with no item hit. Its bar must stay clear of both neighbouring items.
  const QRect bar = list->DropIndicatorRect(place);
  EXPECT_FALSE(bar.intersects(first));
  EXPECT_FALSE(bar.intersects(second));

  // Onto a card: its outline.
  const TCardListView::TDropPlace onto = list->DropPlaceAt(second.center());
  EXPECT_TRUE(onto.OnItem);
  // Over a card's centre the place is on that item, and the mark is exactly the item's rectangle.
  EXPECT_EQ(list->DropIndicatorRect(onto), second);
}

// A deck lists every card at once, with nothing in front of the list: each row shows a
// placeholder until its thumbnail, made off this thread, arrives. A search filters the
// rows as the keys are typed, without a window and without losing a key.
TEST_F(CardListTest, EveryCardIsListedAtOnceAndThumbnailsFollow) {
  QStringList files;
  for (int i = 0; i < 40; ++i) files << Image(QString("c%1.png").arg(i), Qt::red, 30, 40);
  TForm1& form = Form();
  bool sawWindow = false;
  // With a zero interval, the timer checks for any visible child dialog on each pass of the event
  // loop, while the deck loads and while keys are typed.
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (auto* dialog : form.findChildren<QDialog*>()) sawWindow |= dialog->isVisible();
  });
  watcher.start();
  FormWithDeck(files);
  ASSERT_EQ(ListOf(form)->count(), 40);
  EXPECT_EQ(ListOf(form)->Caption(39), "40. c39.png");

  const QModelIndex row = ListOf(form)->model()->index(30, 0);
  // Row 30's pair image is read straight from the model before it is made: a light grey 132 by 64
  // placeholder. The thumbnail helper then yields the finished red face.
  const QImage placeholder = row.data(TCardListModel::PairImageRole).value<QImage>();
  EXPECT_EQ(placeholder.pixel(32, 32), qRgb(238, 238, 238)) << "not made yet: a placeholder";
  EXPECT_EQ(placeholder.size(), QSize(132, 64));
  EXPECT_EQ(ThumbnailOf(form, 30).pixel(32, 32), qRgb(255, 0, 0));

  Part<QLineEdit>(form, "Rechercher par nom de fichier")->setFocus();
  // "C3" matches c3 and c30 to c39 without regard to case, giving 11 rows. The field must hold
  // both typed letters.
  QTest::keyClicks(Part<QLineEdit>(form, "Rechercher par nom de fichier"), "C3");
  watcher.stop();
  EXPECT_EQ(Part<QLineEdit>(form, "Rechercher par nom de fichier")->text(), "C3");
  EXPECT_EQ(Captions(form), (QStringList{"4. c3.png", "31. c30.png", "32. c31.png", "33. c32.png",
                                         "34. c33.png", "35. c34.png", "36. c35.png",
                                         "37. c36.png", "38. c37.png", "39. c38.png",
                                         "40. c39.png"}));
  // The second visible row is c30, the 31st card, at zero-based index 30.
  EXPECT_EQ(ListOf(form)->CardAt(1), 30);
  EXPECT_FALSE(sawWindow) << "nothing stands in front of the list";
}

// The kept squares stay within their budget whatever the deck, the latest asked kept.
TEST_F(CardListTest, ThumbnailsKeepWithinTheirBudget) {
  // A 64 by 64 square at four bytes a pixel is 16384 bytes. The budget of three squares is 49152
  // bytes.
  const qint64 square = 64 * 64 * 4;
  TCardThumbnails thumbnails(3 * square);
  QStringList files;
  for (int i = 0; i < 10; ++i) {
    files << Image(QString("t%1.png").arg(i), QColor::fromHsv(i * 30, 200, 200), 30, 40);
    // Each first request returns no value because the square is made off this thread. Waiting
    // until idle lets it be stored before the next request.
    EXPECT_FALSE(thumbnails.ListSquareSoon(files.last()).has_value()) << "made off this thread";
    thumbnails.WaitUntilIdle();
  }
  EXPECT_LE(thumbnails.KeptBytes(), 3 * square);
  EXPECT_TRUE(thumbnails.Knows(files.last(), TCardThumbnails::LIST_SIZE));
  // After ten squares under a three-square budget, the latest is kept and the first has been
  // dropped.
  EXPECT_FALSE(thumbnails.Knows(files.first(), TCardThumbnails::LIST_SIZE));
  const std::optional<QImage> last = thumbnails.ListSquareSoon(files.last());
  ASSERT_TRUE(last.has_value());
  // The file's pixel is compared with its alpha byte forced to opaque.
  EXPECT_EQ(last->pixel(32, 32), QImage(files.last()).pixel(0, 0) | 0xff000000u);
  // No file: nothing to wait for.
  const std::optional<QImage> none = thumbnails.ListSquareSoon(PathOf("absent.png"));
  // A file that does not exist gives a value at once: a null image rather than a pending request.
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->isNull());
}

TEST_F(CardListTest, ScreenshotOfTwentyCards) {
  TForm1& form = ShownForm();
  QStringList files;
  for (int i = 0; i < 20; ++i)
    files << Image(
        QStringLiteral("carte_%1_décor_forêt.png").arg(i + 1, 2, 10, QChar('0')),
        QColor::fromHsv(i * 18, 160, 230), i % 3 == 0 ? 84 : 60, i % 3 == 0 ? 60 : 84);
  // The fourth card is replaced by a path with no file, so the shot includes a missing-face badge.
  files[3] = PathOf("absent.png");
  form.EditProject([&](TDeckProject& p) {
    p.BackImagePath = Image("back.png", QColor(40, 40, 90));
    p.CropBoxesFront.SetBox(files[0], MakeCropBox(0.1, 0.1, 0.9, 0.9));
    p.BackImagesPerCard.SetValue(files[1], files[2]);
  });
  FormWithDeck(files);
  ListOf(form)->setCurrentRow(1);
  ShowThumbnails(form);
  SaveScreenshot(form, "cardlist_twenty_cards");
  EXPECT_EQ(Part<QLabel>(form, "CardCount")->text(), "20 cartes importées");
  // Every caption fits its grid cell: nothing is elided.
  const QFontMetrics metrics(ListOf(form)->font());
  for (int row = 0; row < ListOf(form)->count(); ++row) {
    const QRect cell = ListOf(form)->ItemRect(row);
    // The caption is wrapped to the cell's width. With the 64-pixel pair image above it, it must
    // fit within the cell's height.
    const QRect text =
        metrics.boundingRect(QRect(0, 0, cell.width(), 1000), Qt::TextWordWrap | Qt::AlignHCenter,
                             ListOf(form)->Caption(row));
    EXPECT_LE(text.height() + 64, cell.height()) << ListOf(form)->Caption(row).toStdString();
  }
}
