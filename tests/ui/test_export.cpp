// The export commands of the main window: the summary and warnings, the destination
// dialogs, real exports into temporary folders, their success, error and cancel boxes,
// and the progress window that keeps the main window out of reach meanwhile.
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QWindow>

#include "cardlistview.h"
#include "exportprogress.h"
#include <QDialog>
#include "formfixture.h"
#include "pdfexport_exports.h"
#include "testfiles.h"
#include "unitimagecache.h"

namespace {
// Every box text here uses "\r\n" between lines. The tests split on it, and one test checks that
// no bare "\n" is left.
const QString CRLF = QStringLiteral("\r\n");

// Calls `onStep` on the window's thread each time the progress bar of an export's
// progress window moves, while the export waits for it.
const QString CHECKS_CAPTION = QStringLiteral("Vérification des images...");

// Every progress window shown; `onStep` sees the steps of the exports' own windows (not
// the checks' before the summary) and `onCheckStep` those of the checks.
class TProgressWatch : public QObject {
 public:
  using TStep = std::function<void(TExportProgressForm& form, int done)>;
  // The filter is installed on the whole application, so it sees the Show event of any progress
  // window the command under test creates. The destructor removes it, so a watch that leaves scope
  // stops recording.
  explicit TProgressWatch(TStep onStep = {}, TStep onCheckStep = {})
      : FOnStep(std::move(onStep)), FOnCheckStep(std::move(onCheckStep)) {
    qApp->installEventFilter(this);
  }
  ~TProgressWatch() override { qApp->removeEventFilter(this); }

  QStringList Captions;  // of each progress window shown
  QStringList Labels;    // the label's text at each step

 protected:
  // The dynamic property "watched" marks a window on its first Show, so a window shown again is
  // not connected a second time, which would record each label twice. The window is the
  // connection's context object, so the connection ends when the window is destroyed. Returning
  // false lets every event go on as normal.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* form = dynamic_cast<TExportProgressForm*>(watched);
    if (form && event->type() == QEvent::Show && !form->property("watched").toBool()) {
      form->setProperty("watched", true);
      Captions << form->windowTitle();
      connect(form->Bar, &QProgressBar::valueChanged, form, [this, form](int done) {
        Labels << form->LblStatus->text();
        // The callback is chosen from the window's title at each step. A checks window uses
        // FOnCheckStep, and any other window uses FOnStep.
        const TStep& step = form->windowTitle() == CHECKS_CAPTION ? FOnCheckStep : FOnStep;
        if (step) step(*form, done);
      });
    }
    return false;
  }

 private:
  TStep FOnStep;
  TStep FOnCheckStep;
};


// Hidden files are listed too, so a hidden file an export leaves behind also shows up in the
// comparisons.
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
}  // namespace

class ExportTest : public FormTest {
 protected:
  // Faces sharp enough for the default card (400 x 560 pixels: 160 ppp), so that no
  // resolution warning joins the summary unless a test wants one.
  QStringList SharpFaces(int count, const QString& prefix = QStringLiteral("face")) {
    // The names are zero-padded to two digits, so with the default prefix face 1 is "face01.png".
    // Each face has its own hue, i * 37 mod 360: for example 0, 37 and 74, and for i = 10 it is
    // 370 mod 360 = 10.
    QStringList paths;
    for (int i = 0; i < count; ++i)
      paths << Image(QStringLiteral("%1%2.png").arg(prefix).arg(i, 2, 10, QChar('0')),
                     QColor::fromHsv(i * 37 % 360, 200, 220), 400, 560);
    return paths;
  }
  // The folder dialog's answers, taken in order ("" = cancelled); its titles.
  // The titles and start folders of the folder dialogs shown so far.
  QStringList FolderTitles() const {
    // Both helpers read FFolderDialogs, where the fixture records each folder dialog shown.
    QStringList titles;
    for (const TFileDialogCall& call : FFolderDialogs) titles << call.Title;
    return titles;
  }
  QStringList FolderDirs() const {
    QStringList dirs;
    for (const TFileDialogCall& call : FFolderDialogs) dirs << call.InitialDir;
    return dirs;
  }
  // Makes the folder under the test's temporary path and returns that path.
  QString Folder(const QString& name) {
    QDir().mkpath(PathOf(name));
    return PathOf(name);
  }
};

// Seven cards at 2 x 3 = 6 per sheet need 2 sheets, so recto plus verso makes 4 pages. The paper
// size is written with the current locale's number format, so the expected line is built with
// QLocale as well.
TEST_F(ExportTest, PdfSummaryDescribesTheDeckLineByLine) {
  TForm1& form = FormWithDeck(SharpFaces(7));
  ShowAsOpened(form, [&](TDeckProject& p) { p.BackImagePath = Image("back.png", Qt::darkBlue, 400, 560); });
  // Answering "No" to the summary ends the command there.
  FAnswers = {TMsgButton::No};
  Part<QPushButton>(form, "Exporter en PDF")->click();

  ASSERT_EQ(FBoxes.size(), 1u);
  const TMessageBoxCall& box = FBoxes[0];
  EXPECT_EQ(box.Caption, "Résumé avant export");
  EXPECT_EQ(box.Icon, TMsgIcon::Question);
  EXPECT_EQ(box.Buttons, (QList<TMsgButton>{TMsgButton::Yes, TMsgButton::No}));
  const QLocale locale;
  const QStringList expected = {"7 carte(s) au total",
                                "Mise en page : 2 colonne(s) x 3 rangée(s) (6 carte(s)/feuille)",
                                "2 feuille(s) papier, soit 4 page(s) (recto + verso)",
                                "Avec des marges de 5 mm : 9 cartes par feuille au lieu de 6 "
                                "(1 feuille au lieu de 2).",
                                "Format papier : " + locale.toString(210.0, 'f', 1) + " x " +
                                    locale.toString(297.0, 'f', 1) + " mm",
                                "Retournement du verso : par le bord LONG (standard)",
                                "Dos : image définie",
                                "Numérotation : désactivée",
                                "Repères de coupe : activés",
                                "",
                                "Continuer l'export ?"};
  EXPECT_EQ(box.Text.split(CRLF), expected);
  // The pattern matches any newline that has no "\r" before it.
  EXPECT_FALSE(box.Text.contains(QRegularExpression("[^\r]\n")));
  // "No" goes no further: no save dialog, nothing changed.
  EXPECT_TRUE(FFileDialogs.empty());
  EXPECT_FALSE(form.Project().IsDirty);
}

// The cases share one form and run in order. The first two see an empty deck. The third sets the
// single face, and the fourth keeps that face while it changes the sizes and marks. The PNG
// refusal is shorter than the PDF one.
TEST_F(ExportTest, ADeckThatCannotBeExportedIsRefusedBeforeAnyQuestion) {
  TForm1& form = Form();
  struct Case {
    const char* name;
    std::function<void()> command;
    QString caption, text;
    TMsgIcon icon;
  } cases[] = {
      {"pdf, no face", [&] { form.ExportPdfClick(); }, "Export impossible",
       "Aucune carte (recto) n'a été importée.\r\nVeuillez ajouter au moins une image de carte "
       "avant d'exporter.",
       TMsgIcon::Warning},
      {"png, no face", [&] { form.ExportPngClick(); }, "Export impossible",
       "Aucune carte (recto) n'a été importée.", TMsgIcon::Warning},
      {"pdf, a card larger than the paper",
       [&] {
         form.EditProject([&](TDeckProject& p) {
           p.FrontImages = SharpFaces(1);
           p.CardWidth = 300;
         });
         form.ExportPdfClick();
       },
       "Mise en page impossible",
       "Les dimensions de carte ou les marges sont trop grandes pour tenir sur le format papier "
       "choisi.",
       TMsgIcon::Error},
      // One place on the paper, which the cutter's marks take.
      {"pdf, marks that take every place",
       [&] {
         // A 63.5 mm card on 100 x 130 mm paper with 5 mm margins.
         form.EditProject([&](TDeckProject& p) {
           p.CardWidth = 63.5;
           p.PaperWidthMM = 100, p.PaperHeightMM = 130;
           p.MarginX = p.MarginY = 5;
           p.RegistrationMarks = TMarkSet::FourCorner;
         });
         form.ExportPdfClick();
       },
       "Mise en page impossible",
       "Les repères de découpe ne laissent de place pour aucune carte sur le format papier "
       "choisi.",
       TMsgIcon::Error},
  };
  for (const Case& c : cases) {
    FBoxes.clear();
    // A single "Ok" answers the single box that each case shows.
    FAnswers = {TMsgButton::Ok};
    c.command();
    ASSERT_EQ(FBoxes.size(), 1u) << c.name;
    EXPECT_EQ(FBoxes[0].Caption, c.caption) << c.name;
    EXPECT_EQ(FBoxes[0].Text, c.text) << c.name;
    EXPECT_EQ(FBoxes[0].Icon, c.icon) << c.name;
    EXPECT_EQ(FBoxes[0].Buttons, QList<TMsgButton>{TMsgButton::Ok}) << c.name;
  }
  // None of the cases got as far as a save dialog.
  EXPECT_TRUE(FFileDialogs.empty());
}

// Eleven faces, all of them too small. Each list shows the first eight in deck order, then "... et
// 3 de plus." for the remaining 11 - 8 = 3.
TEST_F(ExportTest, LowResolutionListsShowEightImagesAndCountTheRest) {
  QStringList faces;
  for (int i = 0; i < 11; ++i) faces << Image(QStringLiteral("low%1.png").arg(i), Qt::red);
  TForm1& form = FormWithDeck(faces);
  struct Case {
    const char* name;
    std::function<void()> command;
    QString caption, head, tail;
  } cases[] = {
      {"pdf", [&] { form.ExportPdfClick(); }, "Résumé avant export",
       CRLF + CRLF +
           "⚠ 11 image(s) en résolution insuffisante (risque de flou à l'impression) :" + CRLF,
       "... et 3 de plus." + CRLF + CRLF + "Continuer l'export ?"},
      {"png", [&] { form.ExportPngClick(); }, "Résolution insuffisante",
       "11 image(s) auraient une résolution insuffisante (risque de flou à l'impression) :" + CRLF +
           CRLF,
       "... et 3 de plus." + CRLF + CRLF + "Continuer l'export quand même ?"},
  };
  for (const Case& c : cases) {
    FBoxes.clear();
    FAnswers = {TMsgButton::No};
    c.command();
    ASSERT_EQ(FBoxes.size(), 1u) << c.name;
    const QString& text = FBoxes[0].Text;
    EXPECT_EQ(FBoxes[0].Caption, c.caption) << c.name;
    EXPECT_EQ(FBoxes[0].Buttons, (QList<TMsgButton>{TMsgButton::Yes, TMsgButton::No}));
    // The PDF list comes after the summary's own lines, while the PNG question starts with its
    // heading.
    const int listAt = text.indexOf(c.head);
    ASSERT_GE(listAt, 0) << c.name << ": " << text.toStdString();
    if (QString(c.name) == "png") {
      EXPECT_EQ(listAt, 0) << "the PNG question starts with the list's heading";
    }
    const QString list = text.mid(listAt + c.head.size());
    EXPECT_TRUE(list.endsWith(c.tail)) << c.name << ": " << list.toStdString();
    // Each of the eight bullets ends in CRLF before the tail starts, so splitting gives nine
    // pieces, and the last one is empty.
    const QStringList lines = list.left(list.size() - c.tail.size()).split(CRLF);
    ASSERT_EQ(lines.size(), 9) << c.name << ": eight images, then the count of the rest";
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(lines[i], QStringLiteral("• low%1.png (~24 ppp)").arg(i)) << c.name;
    EXPECT_EQ(lines[8], "") << c.name;
  }
  // "No" asks nothing more.
  EXPECT_TRUE(FFileDialogs.empty());
  EXPECT_TRUE(FolderTitles().isEmpty());
}

// Two sharp faces and no back. PDF: the summary gets "Yes", then the save dialog is cancelled with
// "". PNG: no box comes first, and the folder dialog is cancelled. The project has no file, so the
// save dialog starts with no folder.
TEST_F(ExportTest, CancellingTheDestinationWritesNothingAndSaysNothingMore) {
  TForm1& form = FormWithDeck(SharpFaces(2));
  const QStringList filesBefore = FilesIn(PathOf(""));
  FFolderAnswers = {""};
  FAnswers = {TMsgButton::Yes};
  FSaveFileAnswers = {""};
  form.ExportPdfClick();
  ASSERT_EQ(FFileDialogs.size(), 1u);
  EXPECT_EQ(FFileDialogs[0].Title, "Exporter le deck en PDF");
  EXPECT_EQ(FFileDialogs[0].Filter, "Document PDF (*.pdf)|*.pdf");
  EXPECT_EQ(FFileDialogs[0].DefaultExt, "pdf");
  EXPECT_EQ(FFileDialogs[0].InitialDir, "");
  EXPECT_EQ(FFileDialogs[0].FileName, "Sans titre.pdf");  // the project has no name yet

  form.ExportPngClick();  // no shared back: straight to the folder
  EXPECT_EQ(FolderTitles(), QStringList{"Choisir le dossier de destination"});
  EXPECT_EQ(FBoxes.size(), 1u) << "only the summary was shown";
  EXPECT_EQ(FilesIn(PathOf("")), filesBefore);
  EXPECT_FALSE(form.Project().IsDirty);
}

// Each export's dialog suggests the project's name and opens where that export last
// went; a project that has a file starts in its folder.
TEST_F(ExportTest, DialogsSuggestTheProjectsNameAndTheLastFolderOfEachExport) {
  // In round 0 both dialogs start in the project's folder, given with a trailing slash. In round 1
  // each one starts where its own export last went: the PDF folder with a slash, the PNG folder
  // without one. The answers are, in order: "Yes" to the summary, "No" to opening the PDF, "No" to
  // opening the PNG folder.
  TForm1& form = FormWithDeck(SharpFaces(1));
  form.EditProject([&](TDeckProject& p) { p.ProjectPath = Folder("projects") + "/Mon jeu.json"; });
  const QString pdfDir = Folder("pdfs"), pngDir = Folder("pngs");
  for (int round = 0; round < 2; ++round) {
    FFileDialogs.clear();
    FFolderDialogs.clear();
    FAnswers = {TMsgButton::Yes, TMsgButton::No, TMsgButton::No};
    FSaveFileAnswers = {pdfDir + "/deck.pdf"};
    form.ExportPdfClick();
    FFolderAnswers = {pngDir};
    form.ExportPngClick();
    ASSERT_EQ(FFileDialogs.size(), 1u);
    EXPECT_EQ(FFileDialogs[0].FileName, "Mon jeu.pdf");
    EXPECT_EQ(FFileDialogs[0].InitialDir.toStdString(), (round == 0 ? PathOf("projects/") : pdfDir + "/").toStdString()) << round;
    EXPECT_EQ(FolderDirs().join("|").toStdString(),
              (round == 0 ? PathOf("projects/") : pngDir).toStdString())
        << round;
  }
}

// An existing folder is accepted without asking. A missing one, even nested two levels deep, is
// asked about once, and it exists afterwards only if the answer was "Yes".
TEST(FolderDialog, ATypedNewFolderIsCreatedOnlyOnceTheUserAgrees) {
  QTemporaryDir dir;
  const struct {
    const char* what;
    QString path;
    std::optional<TMsgButton> answer;  // none: not asked
    bool ok;
  } cases[] = {
      {"existing", dir.path(), std::nullopt, true},
      {"new, declined", dir.filePath("non/plus"), TMsgButton::No, false},
      {"new, accepted", dir.filePath("nouveau/dossier"), TMsgButton::Yes, true},
  };
  for (const auto& c : cases) {
    std::vector<TMessageBoxCall> asked;
    const bool ok = EnsureFolderExists(c.path, [&](const TMessageBoxCall& call) {
      asked.push_back(call);
      // value_or answers "No" if a case that expects no question is asked anyway.
      return c.answer.value_or(TMsgButton::No);
    });
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_EQ(QFileInfo(c.path).isDir(), c.ok) << c.what;
    ASSERT_EQ(asked.size(), c.answer ? 1u : 0u) << c.what;
    if (c.answer) {
      EXPECT_EQ(asked[0].Caption, "Nouveau dossier");
      EXPECT_EQ(asked[0].Text, "Le dossier « " + c.path + " » n'existe pas.\r\n\r\nLe créer ?");
    }
  }
}

// "Yes" to the summary, then "Yes" to opening the file, which records the file's URL. The checks
// window comes before the export window.
TEST_F(ExportTest, PdfExportWritesTheDeckAndOffersToOpenIt) {
  TForm1& form = FormWithDeck(SharpFaces(3));
  form.EditProject([&](TDeckProject& p) { p.ShowCardNumbers = true; });
  const QString out = PathOf("out/deck.pdf");
  QDir().mkpath(PathOf("out"));
  TProgressWatch watch;
  FAnswers = {TMsgButton::Yes, TMsgButton::Yes};
  FSaveFileAnswers = {out};
  Part<QPushButton>(form, "Exporter en PDF")->click();

  ASSERT_EQ(FBoxes.size(), 2u);
  EXPECT_EQ(FBoxes[1].Caption, "Export réussi");
  EXPECT_EQ(FBoxes[1].Icon, TMsgIcon::Information);
  EXPECT_EQ(FBoxes[1].Text,
            "L'exportation du PDF est terminée avec succès !\r\n\r\n"
            "Fichier enregistré sous :\r\n" +
                out +
                "\r\n\r\nImprimez à 100 % (taille réelle), sans « Ajuster à la page »."
                "\r\n\r\nVoulez-vous l'ouvrir maintenant ?");
  EXPECT_EQ(FOpenedUrls, std::vector<QUrl>{QUrl::fromLocalFile(out)});
  EXPECT_EQ(watch.Captions, (QStringList{CHECKS_CAPTION, "Export en cours..."}));
  EXPECT_EQ(watch.Labels.last(), "Génération du PDF : carte 3 / 3...");

  // The same bytes as the engine writes for the project, and nothing else left behind.
  const QString reference = PathOf("reference.pdf");
  // The output must be byte-for-byte equal to what the engine writes for the same project. No
  // other file may be left in "out", no dialog may remain, and the busy cursor must be gone.
  ExportProjectToPdf(form.Project(), reference);
  EXPECT_EQ(ReadBytes(out), ReadBytes(reference));
  EXPECT_EQ(FilesIn(PathOf("out")), QStringList{"deck.pdf"});
  EXPECT_TRUE(form.findChildren<QDialog*>().isEmpty()) << "the progress window is gone";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The box after the export tells how to print what is not a plain duplex job: the stack
// turned by hand, or the sheets folded, then cut.
TEST_F(ExportTest, PdfSuccessBoxSaysHowToPrintManualAndFoldSheets) {
  // One form for all cases, with only the print mode changing. The three cards fit on one sheet
  // (six per sheet, as in the summary test), so the fronts are page 1 and the backs page 2.
  TForm1& form = FormWithDeck(SharpFaces(3));
  struct Case {
    TPrintMode mode;
    QString steps;
  } cases[] = {
      {TPrintMode::Duplex, ""},
      {TPrintMode::Manual,
       "Impression recto verso manuelle :\r\n"
       "1. Imprimez d'abord les pages 1 à 1 (les rectos).\r\n"
       "2. Retournez la pile imprimée par le bord long, sans changer l'ordre des feuilles, et "
       "remettez-la dans le bac.\r\n"
       "3. Imprimez ensuite les pages 2 à 2 (les versos).\r\n\r\n"},
      {TPrintMode::Fold,
       "Impression pliée :\r\n"
       "1. Pliez chaque feuille le long du trait pointillé, côté imprimé à l'extérieur : les dos "
       "se retrouvent derrière leurs rectos.\r\n"
       "2. Découpez ensuite les cartes à travers les deux épaisseurs.\r\n\r\n"},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    form.EditProject([&](TDeckProject& p) { p.PrintMode = c.mode; });
    // Each case writes its own file: deck0.pdf, deck1.pdf, deck2.pdf.
    const QString out = PathOf(QStringLiteral("deck%1.pdf").arg(run++));
    FBoxes.clear();
    FAnswers = {TMsgButton::Yes, TMsgButton::No};
    FSaveFileAnswers = {out};
    form.ExportPdfClick();
    ASSERT_EQ(FBoxes.size(), 2u);
    EXPECT_EQ(FBoxes[1].Text, "L'exportation du PDF est terminée avec succès !\r\n\r\n"
                              "Fichier enregistré sous :\r\n" +
                                  out + "\r\n\r\n" + c.steps +
                                  "Imprimez à 100 % (taille réelle), sans « Ajuster à la page "
                                  "».\r\n\r\nVoulez-vous l'ouvrir maintenant ?");
  }
}

// Each case builds a new form, and faces[1] gets a custom back. With no shared back the back
// question is not asked, even though a custom back is set. When it is accepted, "custom.png" gives
// "dos_custom.png" next to "dos.png".
TEST_F(ExportTest, PngExportWritesTheBackOnlyWhenTheSharedBackIsAskedFor) {
  const QStringList faces = SharpFaces(3);
  const QString shared = Image("shared.png", Qt::darkBlue, 400, 560);
  const QString custom = Image("custom.png", Qt::darkGreen, 400, 560);
  const QStringList cardFiles = {"carte_1.png", "carte_2.png", "carte_3.png"};
  struct Case {
    const char* name;
    bool sharedBack;
    std::deque<TMsgButton> answers;  // the back question if any, then the success box
    QStringList files;
  } cases[] = {
      {"custom backs, no shared back: not asked", false, {TMsgButton::No}, cardFiles},
      {"shared back, declined", true, {TMsgButton::No, TMsgButton::No}, cardFiles},
      {"shared back, accepted",
       true,
       {TMsgButton::Yes, TMsgButton::Yes},
       cardFiles + QStringList{"dos.png", "dos_custom.png"}},
  };
  int run = 0;
  for (const Case& c : cases) {
    TForm1& form = FormWithDeck(faces);
    form.EditProject([&](TDeckProject& p) {
      p.BackImagesPerCard.SetValue(faces[1], custom);
      p.BackImagePath = c.sharedBack ? shared : QString();
    });
    const QString folder = Folder(QStringLiteral("png%1").arg(run++));
    FFolderAnswers = {folder};
    FBoxes.clear();
    FOpenedUrls.clear();
    FAnswers = c.answers;
    TProgressWatch watch;
    Command(form, "Exporter en images (PNG)...")->trigger();

    EXPECT_EQ(FilesIn(folder), c.files) << c.name;
    ASSERT_FALSE(FBoxes.empty());
    EXPECT_EQ(FBoxes.front().Caption, c.sharedBack ? "Inclure le dos" : "Export réussi");
    // The question says what will be written: a custom back adds its own file.
    if (c.sharedBack) {
      EXPECT_EQ(FBoxes.front().Text,
                "Voulez-vous aussi exporter les dos en PNG (\"dos.png\" pour le dos commun, et "
                "un fichier \"dos_<nom>.png\" par dos personnalisé) ?");
    }
    EXPECT_EQ(FBoxes.back().Text, "Les images PNG ont été enregistrées avec succès dans :\r\n" +
                                      folder + "\r\n\r\nVoulez-vous ouvrir le dossier maintenant ?")
        << c.name;
    // Yes to the success box opens the folder.
    const bool opened = c.answers.back() == TMsgButton::Yes;
    EXPECT_EQ(FOpenedUrls.size(), opened ? 1u : 0u) << c.name;
    if (opened) {
      EXPECT_EQ(FOpenedUrls[0], QUrl::fromLocalFile(folder));
    }
    // The PNG export says it makes images, not a PDF.
    EXPECT_EQ(watch.Captions, QStringList{"Export PNG en cours..."}) << c.name;
    EXPECT_EQ(watch.Labels, (QStringList{"Génération des images : carte 1 / 3...",
                                         "Génération des images : carte 2 / 3...",
                                         "Génération des images : carte 3 / 3..."}))
        << c.name;
  }
}

// Rows 5, 17 and 30 count from zero, so their cards are numbers 6, 18 and 31 of 40. The crop box
// on faces[17] and the back on faces[30] must carry over into the exported selection.
TEST_F(ExportTest, SelectionExportKeepsTheDeckNumbersOfItsCards) {
  QStringList faces;
  for (int i = 0; i < 40; ++i)
    faces << Image(QStringLiteral("c%1.png").arg(i), QColor::fromHsv(i * 9, 200, 220));
  TForm1& form = FormWithDeck(faces);
  ShowAsOpened(form, [&](TDeckProject& p) {
    p.ShowCardNumbers = true;
    p.CropBoxesFront.SetBox(faces[17], MakeCropBox(0.1, 0.2, 0.8, 0.9));
    p.BackImagesPerCard.SetValue(faces[30], Image("b30.png", Qt::black));
  });

  // Nothing selected: said so, nothing exported.
  ListOf(form)->clearSelection();
  FAnswers = {TMsgButton::Ok};
  Command(form, "Exporter la sélection en PDF...")->trigger();
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Aucune sélection");
  EXPECT_EQ(FBoxes[0].Text,
            "Sélectionnez au moins une carte dans la liste avant d'exporter la sélection.");
  EXPECT_TRUE(FFileDialogs.empty());

  for (int row : {5, 17, 30}) ListOf(form)->SetRowSelected(row, true);
  const QString out = PathOf("selection.pdf");
  FBoxes.clear();
  FAnswers = {TMsgButton::Yes, TMsgButton::No};
  FSaveFileAnswers = {out};
  Command(form, "Exporter la sélection en PDF...")->trigger();
  ASSERT_EQ(FBoxes.size(), 2u);
  EXPECT_TRUE(FBoxes[0].Text.startsWith("3 carte(s) au total\r\n"));
  EXPECT_EQ(FBoxes[1].Caption, "Export réussi");

  // The deck of the three cards alone, with their crop box and custom back, numbered as
  // in the whole deck: 6/40, 18/40 and 31/40.
  TDeckProject three = form.Project();
  // The reference copies the open project, keeps only the three faces, and sets the deck numbers
  // and total. The selection export must match it byte for byte.
  three.FrontImages = {faces[5], faces[17], faces[30]};
  three.DeckNumbers = {6, 18, 31};
  three.DeckTotal = 40;
  const QString reference = PathOf("three.pdf");
  ExportProjectToPdf(three, reference);
  EXPECT_EQ(ReadBytes(out), ReadBytes(reference));
  EXPECT_EQ(form.Project().FrontImages.size(), 40) << "the open project is not touched";
  EXPECT_FALSE(form.Project().IsDirty);
}

// The second face is deleted after it was imported, so both exports fail on it. The single folder
// answer serves the PNG case, and the single save answer serves the PDF case. After the failure,
// neither destination folder holds any file.
TEST_F(ExportTest, AnExportErrorIsShownWithTheEnginesMessage) {
  const QStringList faces = SharpFaces(2);
  TForm1& form = FormWithDeck(faces);
  QFile::remove(faces[1]);  // gone after it was imported
  const QString pdf = PathOf("pdf/deck.pdf");
  const QString pngFolder = Folder("png");
  QDir().mkpath(PathOf("pdf"));
  FFolderAnswers = {pngFolder};
  struct Case {
    const char* name;
    std::function<void()> command;
    QString prefix;
    QString folder;
    QStringList remaining;  // what the failed export leaves
  } cases[] = {
      {"pdf",
       [&] { form.ExportPdfClick(); },
       "Une erreur s'est produite lors de la création du PDF :\r\n",
       PathOf("pdf"),
       {}},
      {"png",
       [&] { form.ExportPngClick(); },
       "Une erreur s'est produite lors de la création des images :\r\n",
       pngFolder,
       {}},
  };
  FSaveFileAnswers = {pdf};
  for (const Case& c : cases) {
    FBoxes.clear();
    // The summary (PDF) or a question (PNG) names the missing face before any dialog.
    FAnswers = {TMsgButton::Yes, TMsgButton::Ok};
    c.command();
    ASSERT_FALSE(FBoxes.empty()) << c.name;
    EXPECT_TRUE(FBoxes.front().Text.contains(
        "⚠ 1 image(s) introuvable(s) : l'export échouera tant qu'elles ne sont pas retrouvées :"
        "\r\n• face01.png\r\n"))
        << c.name << ": " << FBoxes.front().Text.toStdString();
    EXPECT_EQ(FBoxes.back().Caption, "Erreur lors de l'exportation") << c.name;
    EXPECT_EQ(FBoxes.back().Icon, TMsgIcon::Error);
    EXPECT_EQ(FBoxes.back().Buttons, QList<TMsgButton>{TMsgButton::Ok});
    EXPECT_EQ(FBoxes.back().Text, c.prefix + "Image introuvable ou illisible : " + faces[1])
        << c.name;
    EXPECT_EQ(FilesIn(c.folder), c.remaining) << c.name;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
  }
}

// An older deck.pdf is already in place and must still hold its old bytes after the cancel. The
// watch clicks "Annuler" when an export window reaches step 2. The checks' steps are not watched.
// The PNG export asks nothing first, so its only answer is the "Ok" to the cancel box.
TEST_F(ExportTest, CancelStopsTheExportAtTheCardShown) {
  TForm1& form = FormWithDeck(SharpFaces(6));
  const QString pdfFolder = Folder("pdf");
  const QString pdf = pdfFolder + "/deck.pdf";
  WriteBytes(pdf, "an older export");
  const QString pngFolder = Folder("png");
  FFolderAnswers = {pngFolder};
  // "Annuler" pressed, through the button, while the window shows card 2 of 6.
  TProgressWatch watch([](TExportProgressForm& progress, int done) {
    if (done == 2) progress.BtnCancel->click();
  });
  struct Case {
    const char* name;
    std::function<void()> command;
    std::deque<TMsgButton> answers;
    QString text;
    QString folder;
    QStringList files;
  } cases[] = {
      {"pdf",
       [&] { form.ExportPdfClick(); },
       {TMsgButton::Yes, TMsgButton::Ok},
       "L'export du PDF a été annulé : aucun fichier n'a été créé ni remplacé.",
       pdfFolder,
       {"deck.pdf"}},
      {"png",
       [&] { form.ExportPngClick(); },
       {TMsgButton::Ok},
       "L'export des images a été annulé : aucune image n'a été créée ni remplacée dans :\r\n" +
           pngFolder,
       pngFolder,
       {}},
  };
  FSaveFileAnswers = {pdf};
  for (const Case& c : cases) {
    FBoxes.clear();
    FAnswers = c.answers;
    c.command();
    ASSERT_FALSE(FBoxes.empty()) << c.name;
    EXPECT_EQ(FBoxes.back().Caption, "Export annulé") << c.name;
    EXPECT_EQ(FBoxes.back().Icon, TMsgIcon::Information);
    EXPECT_EQ(FBoxes.back().Text, c.text) << c.name;
    EXPECT_EQ(FilesIn(c.folder), c.files) << c.name;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
  }
  EXPECT_EQ(ReadBytes(pdf), "an older export");
}

// The summary's checks read every file: they run behind a progress window whose
// "Annuler" drops the export before anything is asked or written.
TEST_F(ExportTest, TheChecksBeforeTheSummaryShowProgressAndCancel) {
  // Only the checks window is watched. At each step it records whether that window is the active
  // modal widget, and at step 1 it presses "Annuler".
  TForm1& form = FormWithDeck(SharpFaces(3));
  form.show();
  bool modal = false;
  TProgressWatch watch({}, [&](TExportProgressForm& progress, int done) {
    modal = QApplication::activeModalWidget() == &progress;
    if (done == 1) progress.BtnCancel->click();
  });
  form.ExportPdfClick();
  EXPECT_EQ(watch.Captions, QStringList{CHECKS_CAPTION});
  EXPECT_TRUE(watch.Labels.contains("Vérification des images : étape 2 / 3..."))
      << watch.Labels.join(", ").toStdString();
  EXPECT_TRUE(modal) << "the window takes no command while the files are read";
  EXPECT_TRUE(FBoxes.empty()) << "no summary after a cancel";
  EXPECT_TRUE(FFileDialogs.empty());
}

// The form is shown and made active so that the key events go to it.
TEST_F(ExportTest, WhileExportingTheMainWindowTakesNoCommand) {
  const QStringList faces = SharpFaces(4);
  TForm1& form = FormWithDeck(faces);
  form.show();
  QApplication::setActiveWindow(&form);
  ProcessEvents();
  const TDeckProject before = form.Project();
  const QString extra = Image("extra.png", Qt::yellow, 400, 560);
  bool checked = false;
  TProgressWatch watch([&](TExportProgressForm& progress, int done) {
    // Everything here runs once, at the first export step, while the export waits.
    if (done != 1) return;
    checked = true;
    EXPECT_EQ(QApplication::activeModalWidget(), &progress);
    EXPECT_EQ(progress.windowModality(), Qt::WindowModal);
    EXPECT_EQ(progress.parentWidget(), &form);
    ExpectInsideAndApart(&progress, {progress.LblStatus, progress.Bar});
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // Keys and drops as the platform delivers them: the main window is out of reach.
    QWindow* window = form.windowHandle();
    for (int key : {Qt::Key_N, Qt::Key_D, Qt::Key_O}) {
      QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, key, Qt::ControlModifier);
      QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, key, Qt::ControlModifier);
    }
    // Flushing delivers the queued platform events now, so any effect they have shows before the
    // project is compared.
    QWindowSystemInterface::flushWindowSystemEvents();
    DropFilesOn(ListOf(form), {extra});
    QWindowSystemInterface::flushWindowSystemEvents();
    EXPECT_TRUE(form.Project() == before) << "a shortcut or a drop reached the main window";
    // The export works on its own copy: the open project changing under it (an undo
    // arriving, say) does not reach the file.
    form.EditProject([&](TDeckProject& p) {
      // Editing the open project in the middle of the run must not change the file. It is still
      // compared with `before`.
      p.FrontImages.removeLast();
      p.CardWidth = 40;
    });
  });
  const QString out = PathOf("deck.pdf");
  FAnswers = {TMsgButton::Yes, TMsgButton::No};
  FSaveFileAnswers = {out};
  form.ExportPdfClick();
  EXPECT_TRUE(checked);
  ASSERT_EQ(FBoxes.size(), 2u) << "nothing but the summary and the success box";
  EXPECT_EQ(FBoxes[1].Caption, "Export réussi");
  const QString reference = PathOf("reference.pdf");
  ExportProjectToPdf(before, reference);
  EXPECT_EQ(ReadBytes(out), ReadBytes(reference));
}

// An export from the window has the engine's image cache while it runs (the window keeps
// a small one for itself) and the window's again once it has ended; its progress window
// is gone before the box that says how it ended, whether written, cancelled or failed.
TEST_F(ExportTest, TheProgressWindowGoesBeforeTheLastBoxAndTheRunHasTheEnginesCache) {
  // The window's own cache budget is at most 256 << 20 = 268,435,456 bytes. While an export
  // renders, the budget must equal the engine's default. Afterwards it must be back to the
  // window's value.
  TForm1& form = FormWithDeck(SharpFaces(3));
  form.show();
  const std::int64_t windowBudget = ImageCacheBudget();
  EXPECT_LE(windowBudget, std::int64_t(256) << 20) << "a desktop program's share";

  int cancelAt = -1;
  std::vector<std::int64_t> budgetsWhileRunning;
  TProgressWatch watch([&](TExportProgressForm& progress, int done) {
    budgetsWhileRunning.push_back(ImageCacheBudget());
    if (done == cancelAt) progress.BtnCancel->click();
  });
  // Whether an export's progress window was on screen as each box opened.
  std::vector<bool> progressShown;
  const auto scripted = form.Dialogs().MessageBox;
  // Wraps the scripted message box so that each box records whether any export progress window was
  // visible when it opened.
  form.Dialogs().MessageBox = [&](const TMessageBoxCall& call) {
    bool shown = false;
    for (const auto* progress : form.findChildren<TExportProgressForm*>())
      shown |= progress->isVisible();
    progressShown.push_back(shown);
    return scripted(call);
  };

  // A file where the folder should be makes the PNG export fail before any card is rendered, so no
  // step is recorded.
  const QString notAFolder = PathOf("file");
  WriteBytes(notAFolder, "a file where the folder should be");
  const struct {
    const char* name;
    QString folder;
    int cancelAt;
    TMsgButton answer;
    const char* caption;
    bool rendered;  // cards were rendered: the run reported steps
  } cases[] = {
      {"written", Folder("png"), -1, TMsgButton::No, "Export réussi", true},
      {"cancelled", Folder("png2"), 2, TMsgButton::Ok, "Export annulé", true},
      {"failed", notAFolder, -1, TMsgButton::Ok, "Erreur lors de l'exportation", false},
  };
  // Sharp faces and no back mean the PNG command asks nothing first. The one box in each case is
  // the final one, and it must open after the progress window is hidden.
  for (const auto& c : cases) {
    FBoxes.clear();
    progressShown.clear();
    budgetsWhileRunning.clear();
    cancelAt = c.cancelAt;
    FFolderAnswers = {c.folder};
    FAnswers = {c.answer};
    form.ExportPngClick();
    ASSERT_EQ(FBoxes.size(), 1u) << c.name;
    EXPECT_EQ(FBoxes[0].Caption, QString::fromUtf8(c.caption)) << c.name;
    EXPECT_EQ(progressShown, std::vector<bool>{false}) << c.name;
    EXPECT_EQ(budgetsWhileRunning.empty(), !c.rendered) << c.name;
    for (const std::int64_t budget : budgetsWhileRunning)
      EXPECT_EQ(budget, DefaultImageCacheBudget()) << c.name;
    EXPECT_EQ(ImageCacheBudget(), windowBudget) << c.name;
  }
}
