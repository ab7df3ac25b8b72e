// Project commands, undo and redo, the recovery copy and the reports after opening,
// driven through the real window with scripted dialogs.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QScrollBar>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

#include "cardsizefields.h"
#include "cardlistview.h"
#include "DeckDataModel_templates.h"
#include "formfixture.h"
#include "paintbox.h"
#include "inifile.h"
#include "testfiles.h"

namespace {
const QString UNSAVED = QStringLiteral("Modifications non enregistrées");

QStringList Captions(const std::vector<TMessageBoxCall>& boxes) {
  QStringList captions;
  for (const auto& b : boxes) captions << b.Caption;
  return captions;
}

QStringList RecentCaptions(TForm1& form) {
  QStringList captions;
  for (QAction* a : MenuOf(form, "Projets récents")->actions())
    captions << a->text() + (a->isEnabled() ? "" : " [off]");
  return captions;
}
}  // namespace

class ProjectTest : public FormTest {
 protected:
  // A saved deck file with `count` faces, written outside the window.
  QString SavedDeck(const QString& name, int count) {
    TDeckProject p;
    // Large enough for a sharp print, so opening it reports nothing.
    for (int i = 0; i < count; ++i)
      p.FrontImages << Image(QString("%1-%2.png").arg(name).arg(i), Qt::red, 400, 560);
    p.SaveToFile(PathOf(name));
    return PathOf(name);
  }
  void MakeDirtyDeck(int count = 2) {
    for (int i = 0; i < count; ++i)
      Form().EditProject([&](TDeckProject& p) { p.FrontImages << Image(QString("c%1.png").arg(i), Qt::blue, 400, 560); });
    Form().EditProject([&](TDeckProject& p) { p.IsDirty = true; });
  }
  void Open(const QString& file) {
    FOpenFilesAnswers.push_back({file});
    Form().OpenProjectClick();
  }

  struct TStep {
    const char* what;
    std::function<void()> act;
  };
  // Runs the steps in turn: each must change the project and add exactly one undo step.
  // Returns the project text from before each step.
  std::vector<QString> RunUndoableSteps(const std::vector<TStep>& steps) {
    std::vector<QString> before;
    for (const TStep& s : steps) {
      before.push_back(Form().Project().ToJSONString());
      s.act();
      EXPECT_NE(Form().Project().ToJSONString(), before.back()) << s.what;
      EXPECT_EQ(Form().UndoHistory().UndoCount(), int(before.size())) << s.what;
    }
    return before;
  }
  // Ctrl+Z once per step, newest first: each undo gives back the text from before it.
  // `after` checks what else each undo must have restored.
  void UndoStepsOneByOne(const std::vector<TStep>& steps, const std::vector<QString>& before,
                         const std::function<void(const TStep&)>& after = {}) {
    for (int i = int(before.size()) - 1; i >= 0; --i) {
      PressKey(Form(), Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(Form().Project().ToJSONString(), before[size_t(i)])
          << "undo of " << steps[size_t(i)].what;
      if (after) after(steps[size_t(i)]);
    }
  }
};

TEST_F(ProjectTest, SavingOrDiscardingAnEmptyProjectAsksNothing) {
  TForm1& form = Form();
  form.show();
  PressKey(form, Qt::Key_S, Qt::ControlModifier);
  form.EditProject([&](TDeckProject& p) { p.CardWidth = 70; });  // a change, but no content
  form.NewProjectClick();
  EXPECT_TRUE(FBoxes.empty());
  EXPECT_TRUE(FFileDialogs.empty());
  EXPECT_EQ(form.Project().CardWidth, 63.5);
}

TEST_F(ProjectTest, TheUnsavedChangesQuestion) {
  MakeDirtyDeck();
  const TDeckProject before = Form().Project();

  // Yes, then the save dialog is cancelled: nothing happens.
  FAnswers = {TMsgButton::Yes};
  FSaveFileAnswers = {""};
  Form().NewProjectClick();
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, UNSAVED);
  EXPECT_EQ(FBoxes[0].Text, "Voulez-vous sauvegarder le projet actuel avant de continuer ?");
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Question);
  EXPECT_EQ(FBoxes[0].Buttons,
            (QList<TMsgButton>{TMsgButton::Yes, TMsgButton::No, TMsgButton::Cancel}));
  EXPECT_EQ(FFileDialogs.back().Title, "Enregistrer le projet");
  EXPECT_TRUE(Form().Project() == before);

  // Cancel keeps everything too.
  FAnswers = {TMsgButton::Cancel};
  Form().NewProjectClick();
  EXPECT_TRUE(Form().Project() == before);

  // No replaces the project without saving.
  FAnswers = {TMsgButton::No};
  Form().NewProjectClick();
  EXPECT_TRUE(Form().Project() == TDeckProject());
  EXPECT_TRUE(QDir(PathOf("")).entryList({"*.json"}).isEmpty());
  EXPECT_EQ(Form().windowTitle(), "Quillory - Sans titre");
}

TEST_F(ProjectTest, SaveWritesABackupAndMovesTheRecentList) {
  const QString deck = SavedDeck("deck.json", 2);
  Open(deck);
  const QByteArray original = ReadBytes(deck);
  EXPECT_EQ(Form().windowTitle(), "Quillory - deck.json");
  EXPECT_EQ(Form().Settings().LastProjectDir, QFileInfo(deck).absolutePath() + "/");

  Form().EditProject([&](TDeckProject& p) {
    p.FrontImages.removeLast();
    p.IsDirty = true;
  });
  WriteBytes(AutosaveFilePath(), "{}");
  FAnswers = {TMsgButton::Ok};
  PressKey(Form(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(Captions(FBoxes), QStringList{"Projet sauvegardé"});
  EXPECT_EQ(FBoxes[0].Text, "Projet sauvegardé avec succès.");
  EXPECT_EQ(FFileDialogs.size(), 1u);  // only the open dialog: no save dialog
  EXPECT_EQ(ReadBytes(deck + ".bak"), original);
  EXPECT_FALSE(QFile::exists(AutosaveFilePath()));
  EXPECT_EQ(Form().windowTitle(), "Quillory - deck.json");

  // Save as always asks, even with a file, and leaves the old file alone.
  const QByteArray saved = ReadBytes(deck);
  FSaveFileAnswers = {PathOf("copy.json")};
  FAnswers = {TMsgButton::Ok};
  Form().SaveProjectAsClick();
  EXPECT_EQ(FFileDialogs.back().Title, "Enregistrer le projet sous...");
  EXPECT_EQ(Form().Project().ProjectPath, PathOf("copy.json"));
  EXPECT_EQ(Form().windowTitle(), "Quillory - copy.json");
  EXPECT_EQ(ReadBytes(deck), saved);
  EXPECT_EQ(Form().Settings().RecentProjects, (QStringList{PathOf("copy.json"), deck}));
  EXPECT_EQ(RecentCaptions(Form()), (QStringList{"copy.json", "deck.json"}));

  TAppSettings stored;
  stored.Load();
  EXPECT_EQ(stored.RecentProjects, Form().Settings().RecentProjects);
}

TEST_F(ProjectTest, OpeningReportsNewerFormatsAndBadFiles) {
  WriteBytes(PathOf("newer.json"), R"({"format_version": 2, "front_images": []})");
  FAnswers = {TMsgButton::Ok};
  Open(PathOf("newer.json"));
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Projet plus récent");
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Warning);
  EXPECT_EQ(FBoxes[0].Text,
            "Ce projet a été créé par une version plus récente de "
            "l'application\r\n"
            "(format 2, cette version ne connaît que le format 1).\r\n\r\n"
            "Certains réglages pourraient ne pas être pris en charge ou être "
            "ignorés. "
            "Pensez à mettre à jour l'application si besoin.");

  const QString deck = SavedDeck("deck.json", 1);
  Open(deck);
  const TDeckProject shown = Form().Project();
  const QStringList recent = Form().Settings().RecentProjects;
  WriteBytes(PathOf("array.json"), "[]");
  FAnswers = {TMsgButton::Ok};
  Open(PathOf("array.json"));
  EXPECT_EQ(FBoxes.back().Caption, "Erreur");
  EXPECT_EQ(FBoxes.back().Text, "Erreur lors du chargement du projet : Contenu de projet invalide");
  EXPECT_EQ(FBoxes.back().Icon, TMsgIcon::Error);
  EXPECT_TRUE(Form().Project() == shown);
  EXPECT_EQ(Form().Settings().RecentProjects, recent);
  EXPECT_EQ(Form().windowTitle(), "Quillory - deck.json");
}

TEST_F(ProjectTest, RecentProjects) {
  EXPECT_EQ(RecentCaptions(Form()), QStringList{"(aucun) [off]"});

  const QString deck = SavedDeck("deck.json", 1);
  Open(deck);
  ASSERT_EQ(RecentCaptions(Form()), QStringList{"deck.json"});
  EXPECT_EQ(MenuOf(Form(), "Projets récents")->actions()[0]->toolTip(), deck);

  // A deleted file is told about before any question, and stays in the list.
  MakeDirtyDeck();
  QFile::remove(deck);
  FAnswers = {TMsgButton::Ok};
  MenuOf(Form(), "Projets récents")->actions()[0]->trigger();
  ASSERT_EQ(Captions(FBoxes), QStringList{"Fichier introuvable"});
  EXPECT_EQ(FBoxes[0].Text, "Ce projet n'existe plus à cet emplacement.");
  EXPECT_EQ(RecentCaptions(Form()), QStringList{"deck.json"});

  // An existing one opens after the question.
  SavedDeck("deck.json", 3);
  FAnswers = {TMsgButton::No};
  MenuOf(Form(), "Projets récents")->actions()[0]->trigger();
  EXPECT_EQ(Form().Project().FrontImages.size(), 3);
  EXPECT_FALSE(Form().Project().IsDirty);
}

TEST_F(ProjectTest, ADroppedProjectFileOpensAfterTheUnsavedChangesQuestion) {
  const QString deck = SavedDeck("deck.JSON", 3);
  const QString stray = Image("stray.png", Qt::green, 400, 560);
  for (const bool onList : {false, true}) {
    RecreateForm();
    FBoxes.clear();
    TForm1& form = Form();
    form.show();
    QWidget* target = onList ? ListOf(form)->viewport() : static_cast<QWidget*>(&form);
    MakeDirtyDeck();
    const TDeckProject unsaved = form.Project();

    // Cancel keeps the unsaved deck, and the image dropped with the project joins nothing.
    FAnswers = {TMsgButton::Cancel};
    DropFilesOn(target, {stray, deck});
    ASSERT_EQ(Captions(FBoxes), QStringList{UNSAVED}) << "on the list: " << onList;
    EXPECT_TRUE(form.Project() == unsaved);

    // No opens the project in place of the deck, as "Ouvrir" would.
    FAnswers = {TMsgButton::No};
    DropFilesOn(target, {stray, deck});
    EXPECT_EQ(Captions(FBoxes), (QStringList{UNSAVED, UNSAVED}));
    EXPECT_EQ(form.Project().ProjectPath, deck);
    EXPECT_EQ(form.Project().FrontImages.size(), 3);
    EXPECT_FALSE(form.Project().FrontImages.contains(stray));
    EXPECT_FALSE(form.Project().IsDirty);
    EXPECT_EQ(form.windowTitle(), "Quillory - deck.JSON");
    EXPECT_EQ(form.Settings().RecentProjects, QStringList{deck});
    EXPECT_EQ(ListOf(form)->count(), 3);
  }

  // With nothing unsaved it opens at once; a file that is no project says so and changes nothing.
  ShowAsOpened(Form(), [&](TDeckProject& p) { p.FrontImages.removeLast(); });
  const size_t shown = FBoxes.size();
  Form().FormDropFiles({deck});
  EXPECT_EQ(FBoxes.size(), shown);
  EXPECT_EQ(Form().Project().FrontImages.size(), 3);
  WriteBytes(PathOf("notes.json"), "[]");
  FAnswers = {TMsgButton::Ok};
  Form().FormDropFiles({PathOf("notes.json")});
  EXPECT_EQ(FBoxes.back().Caption, "Erreur");
  EXPECT_EQ(FBoxes.back().Text, "Erreur lors du chargement du projet : Contenu de projet invalide");
  EXPECT_EQ(Form().Project().ProjectPath, deck);
  EXPECT_EQ(Form().Project().FrontImages.size(), 3);
}

TEST_F(ProjectTest, ThirtyUndosOfThirtyOneChanges) {
  TForm1& form = Form();
  for (int i = 1; i <= 31; ++i) {
    form.EditProject([&](TDeckProject& p) { p.FrontImages << QString("/cards/%1.png").arg(i); });
  }
  EXPECT_EQ(form.UndoHistory().UndoCount(), 30);
  for (int i = 0; i < 30; ++i) PressKey(form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form.Project().FrontImages, QStringList{"/cards/1.png"});  // after the first change
  EXPECT_FALSE(Command(form, "Annuler")->isEnabled());
  EXPECT_TRUE(Command(form, "Rétablir")->isEnabled());

  PressKey(form, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(form.Project().FrontImages.size(), 2);
  // A new recorded change empties the redo history.
  form.EditProject([&](TDeckProject& p) { p.FrontImages << QString("/cards/new.png"); });
  EXPECT_FALSE(form.UndoHistory().CanRedo());
  EXPECT_FALSE(Command(form, "Rétablir")->isEnabled());
}

TEST_F(ProjectTest, UndoRestoresCardsCropBoxesAndCustomBacks) {
  TForm1& form = Form();
  const QString a = Image("a.png", Qt::red), back = Image("back.png", Qt::blue);
  form.EditProject([&](TDeckProject& p) {
    p.FrontImages = {a, a};
    p.CropBoxesFront.SetBox(a, MakeCropBox(0.1, 0.1, 0.9, 0.9));
    p.BackImagesPerCard.SetValue(a, back);
  });
  const TDeckProject withCards = form.Project();
  form.EditProject([&](TDeckProject& p) {
    p.FrontImages.clear();
    p.CropBoxesFront.Clear();
    p.BackImagesPerCard.Clear();
  });

  form.MnuUndoClick();
  EXPECT_EQ(form.Project().FrontImages, withCards.FrontImages);
  EXPECT_EQ(form.Project().CropBoxesFront, withCards.CropBoxesFront);
  EXPECT_EQ(form.Project().BackImagesPerCard, withCards.BackImagesPerCard);
  EXPECT_TRUE(form.Project().IsDirty);  // not the state the project started from
  EXPECT_TRUE(form.Project().ProjectPath.isEmpty());
}

// The history belongs to the project it was recorded on: after new, open or a recent
// project, Ctrl+Z cannot load the earlier deck into the one now open, whose next save
// would then write the earlier deck over its file.
TEST_F(ProjectTest, EveryProjectStartsAnEmptyHistory) {
  TForm1& form = Form();
  const QString deckB = SavedDeck("b.json", 2);
  const QByteArray fileB = ReadBytes(deckB);
  for (const char* how : {"open", "recent", "new"}) {
    SCOPED_TRACE(how);
    form.EditProject([&](TDeckProject& p) {
      p.FrontImages << Image("a1.png", Qt::red, 400, 560);
      p.FrontImages << Image("a2.png", Qt::red, 400, 560);
    });
    ASSERT_TRUE(Command(form, "Annuler")->isEnabled());
    FAnswers = {TMsgButton::No};  // the earlier project's changes are not kept
    if (QString(how) == "open") {
      Open(deckB);
    } else if (QString(how) == "recent") {
      form.RecentProjectClick(deckB);
    } else {
      form.NewProjectClick();
    }
    EXPECT_FALSE(Command(form, "Annuler")->isEnabled());
    EXPECT_FALSE(Command(form, "Rétablir")->isEnabled());
    const QStringList cards = form.Project().FrontImages;
    PressKey(form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.Project().FrontImages, cards);
    EXPECT_FALSE(form.Project().IsDirty);
    if (QString(how) != "new") {
      FAnswers = {TMsgButton::Ok};
      PressKey(form, Qt::Key_S, Qt::ControlModifier);
      EXPECT_EQ(ReadBytes(deckB), fileB);
    }
  }
}

// Undo and redo mark the project changed exactly when the state they reach is not the
// one last saved or loaded, so closing after an undo past a save asks.
TEST_F(ProjectTest, UndoPastTheSaveMarksTheProjectChanged) {
  TForm1& form = Form();
  Open(SavedDeck("deck.json", 1));
  form.EditProject([&](TDeckProject& p) { p.FrontImages << Image("more.png", Qt::red, 400, 560); });
  FAnswers = {TMsgButton::Ok};
  form.SaveProjectClick();
  ASSERT_FALSE(form.windowTitle().endsWith(" *"));

  form.MnuUndoClick();  // back before the save
  EXPECT_TRUE(form.Project().IsDirty);
  EXPECT_TRUE(form.windowTitle().endsWith(" *"));
  form.MnuRedoClick();  // exactly the saved state again
  EXPECT_FALSE(form.Project().IsDirty);
  EXPECT_FALSE(form.windowTitle().endsWith(" *"));

  form.MnuUndoClick();
  FBoxes.clear();
  FAnswers = {TMsgButton::Cancel};
  EXPECT_FALSE(form.close());
  EXPECT_EQ(Captions(FBoxes), QStringList{UNSAVED});
}

TEST_F(ProjectTest, AutosaveOnlyForADirtyProjectWithContent) {
  TForm1& form = Form();
  form.AutosaveTick();
  form.EditProject([&](TDeckProject& p) {
    p.CardWidth = 80;
    p.IsDirty = true;
  });
  form.AutosaveTick();  // dirty but empty
  EXPECT_FALSE(QFile::exists(AutosaveFilePath()));

  MakeDirtyDeck();
  form.EditProject([&](TDeckProject& p) { p.ProjectPath = PathOf("deck.json"); });
  const QString title = form.windowTitle();
  form.AutosaveTick();
  TDeckProject copy;
  copy.LoadFromFile(AutosaveFilePath());
  EXPECT_EQ(copy.FrontImages, form.Project().FrontImages);
  TIniFile meta;
  meta.Load(AutosaveMetaPath());
  EXPECT_EQ(meta.Value("Autosave", "OriginalPath"), PathOf("deck.json"));
  EXPECT_FALSE(meta.Value("Autosave", "Timestamp").isEmpty());
  EXPECT_TRUE(form.Project().IsDirty);
  EXPECT_EQ(form.windowTitle(), title);  // the autosave leaves the title alone
}

TEST_F(ProjectTest, RecoveryAtStartUp) {
  TDeckProject lost;
  lost.FrontImages = {Image("x.png", Qt::red, 400, 560)};
  const QByteArray lostText = lost.ToJSONString().toUtf8();
  auto writeRecovery = [&](bool withMeta) {
    QDir().mkpath(ConfigFolder());
    WriteBytes(AutosaveFilePath(), lostText);
    QFile::remove(AutosaveMetaPath());
    if (withMeta)
      WriteBytes(AutosaveMetaPath(),
                 "[Autosave]\nOriginalPath=/decks/mine.json\nTimestamp=16/12/2026 08:15:02\n");
  };

  writeRecovery(true);
  FAnswers = {TMsgButton::Yes};
  RecreateForm();
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Sauvegarde automatique trouvée");
  EXPECT_EQ(
      FBoxes[0].Text,
      "Une sauvegarde automatique a été trouvée (16/12/2026 08:15:02).\r\n"
      "Projet d'origine : /decks/mine.json\r\n\r\n"
      "Cela arrive généralement après un plantage ou une fermeture inattendue.\r\n"
      "Voulez-vous la restaurer ?");
  EXPECT_EQ(Form().Project().FrontImages, lost.FrontImages);
  EXPECT_TRUE(Form().Project().IsDirty);
  EXPECT_EQ(Form().Project().ProjectPath, "/decks/mine.json");
  EXPECT_EQ(Form().windowTitle(), "Quillory - mine.json *");
  EXPECT_FALSE(QFile::exists(AutosaveFilePath()));
  EXPECT_FALSE(QFile::exists(AutosaveMetaPath()));

  // Without the companion file: no timestamp, never-saved wording, untitled result.
  writeRecovery(false);
  FBoxes.clear();
  FAnswers = {TMsgButton::Yes};
  RecreateForm();
  EXPECT_TRUE(FBoxes[0].Text.startsWith(
      "Une sauvegarde automatique a été trouvée.\r\n"
      "(Ce projet n'avait pas encore été enregistré.)\r\n\r\n"));
  EXPECT_TRUE(Form().Project().ProjectPath.isEmpty());
  EXPECT_EQ(Form().windowTitle(), "Quillory - Sans titre *");

  // No: the files go and the window starts empty.
  writeRecovery(true);
  FAnswers = {TMsgButton::No};
  RecreateForm();
  EXPECT_TRUE(Form().Project() == TDeckProject());
  EXPECT_FALSE(QFile::exists(AutosaveFilePath()));

  // A corrupted copy is reported, and removed anyway.
  writeRecovery(true);
  WriteBytes(AutosaveFilePath(), "[1, 2]");
  FBoxes.clear();
  FAnswers = {TMsgButton::Yes, TMsgButton::Ok};
  RecreateForm();
  ASSERT_EQ(FBoxes.size(), 2u);
  EXPECT_EQ(FBoxes[1].Caption, "Erreur");
  EXPECT_EQ(FBoxes[1].Text,
            "Impossible de restaurer la sauvegarde automatique : Contenu de projet invalide");
  EXPECT_TRUE(Form().Project() == TDeckProject());
  EXPECT_FALSE(QFile::exists(AutosaveMetaPath()));
}

TEST_F(ProjectTest, RefusingToCloseKeepsEverything) {
  MakeDirtyDeck();
  Form().show();
  Form().AutosaveTick();
  FAnswers = {TMsgButton::Cancel};
  EXPECT_FALSE(Form().close());
  EXPECT_TRUE(Form().isVisible());
  EXPECT_FALSE(QFile::exists(SettingsFileName()));
  EXPECT_TRUE(QFile::exists(AutosaveFilePath()));

  FAnswers = {TMsgButton::No};
  EXPECT_TRUE(Form().close());
  EXPECT_TRUE(QFile::exists(SettingsFileName()));
  EXPECT_FALSE(QFile::exists(AutosaveFilePath()));
}

TEST_F(ProjectTest, ReportsAfterOpeningListMissingAndCoarseImages) {
  TDeckProject p;
  for (int i = 1; i <= 10; ++i) p.FrontImages << PathOf(QString("gone%1.png").arg(i));
  for (int i = 1; i <= 12; ++i)
    p.FrontImages << Image(QString("small%1.png").arg(i), Qt::green, 100, 140);
  p.SaveToFile(PathOf("deck.json"));
  FAnswers = {TMsgButton::Ok, TMsgButton::Ok};
  Open(PathOf("deck.json"));
  ASSERT_EQ(Captions(FBoxes), (QStringList{"Fichiers manquants", "Résolution insuffisante"}));
  EXPECT_TRUE(FBoxes[0].Text.startsWith("10 fichier(s) image du projet sont introuvables"));
  EXPECT_FALSE(FBoxes[0].Text.contains("de plus"));
  EXPECT_TRUE(FBoxes[1].Text.startsWith("12 image(s) auraient une résolution insuffisante"));
  EXPECT_TRUE(FBoxes[1].Text.contains("• small10.png (~40 ppp)\r\n... et 2 de plus.\r\n"));
  EXPECT_EQ(FBoxes[1].Icon, TMsgIcon::Warning);
}

// A close from the window system while the files are read (a posted event, as the window
// system's is) waits for the reading; the window then closes, without the reports.
TEST_F(ProjectTest, AskingToCloseWhileTheFilesAreReadClosesAfterwards) {
  TDeckProject p;
  p.FrontImages << PathOf("gone.png");
  p.SaveToFile(PathOf("deck.json"));
  Form().show();
  ProcessEvents();
  QCoreApplication::postEvent(&Form(), new QCloseEvent);
  Open(PathOf("deck.json"));
  EXPECT_TRUE(Form().isVisible());
  EXPECT_EQ(Form().Project().FrontImages, QStringList{PathOf("gone.png")});
  ProcessEvents();
  EXPECT_FALSE(Form().isVisible());
  EXPECT_TRUE(FBoxes.empty()) << Captions(FBoxes).join(", ").toStdString();
}

// What the program corrected when it read the file is named once the project is open.
TEST_F(ProjectTest, TheBoxAfterOpeningNamesWhatWasCorrected) {
  const QString face = Image("face.png", Qt::red, 400, 560);
  WriteBytes(PathOf("odd.json"),
             QStringLiteral("{\"front_images\": [\"face.png\"], \"flip_short_edge\": 1, "
                            "\"crop_boxes_front\": {\"face.png\": [0.9, 0, 0.1, 1]}}")
                 .toUtf8());
  FAnswers = {TMsgButton::Ok, TMsgButton::Ok};
  Open(PathOf("odd.json"));
  // The clamped crop keeps one column of pixels: far too coarse, and said so too.
  ASSERT_EQ(Captions(FBoxes), (QStringList{"Valeurs corrigées", "Résolution insuffisante"}));
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Warning);
  EXPECT_TRUE(FBoxes[0].Text.contains(
      "• Valeur ignorée pour « flip_short_edge » : 1 (attendu : true ou false) ; valeur par "
      "défaut utilisée.\r\n• Zone de recadrage corrigée : " + face + " (bords inversés)\r\n"))
      << FBoxes[0].Text.toStdString();
  // The relative face was read against the project's folder.
  EXPECT_EQ(Form().Project().FrontImages, QStringList{face});
}

TEST_F(ProjectTest, EveryCardListCommandCanBeUndone) {
  TForm1& form = Form();
  form.show();
  const QString a = Image("a.png", Qt::red, 400, 560), b = Image("b.png", Qt::green, 400, 560);
  const QString back = Image("back.png", Qt::blue, 400, 560);
  form.EditProject([&](TDeckProject& p) {
    p.CropBoxesFront.SetBox(b, MakeCropBox(0.1, 0.1, 0.9, 0.9));
    p.BackImagesPerCard.SetValue(b, back);
  });
  ShowAsOpened(form, [](TDeckProject&) {});  // as if the project had been opened so
  auto current = [&](int row) { ListOf(form)->setCurrentRow(row); };
  const std::vector<TStep> steps = {
      {"import",
       [&] {
         FOpenFilesAnswers = {{a, b}};
         form.ImportClick();
       }},
      {"drop",
       [&] {
         FAnswers = {TMsgButton::Yes};
         form.FormDropFiles({a});
       }},
      {"duplicate",
       [&] {
         current(0);
         form.DuplicateClick();
       }},
      {"move down",
       [&] {
         current(1);
         form.MoveDownClick();
       }},
      {"move up",
       [&] {
         current(1);  // b, after the three a.png became one row
         form.MoveUpClick();
       }},
      {"drag onto empty space",
       [&] {
         current(0);
         ListOf(form)->OnCardDropped(QPoint(5000, 5000));
       }},
      {"remove all",
       [&] {
         for (int row = 0; row < ListOf(form)->count(); ++row)
           ListOf(form)->SetRowSelected(row, true);
         form.RemoveClick();
       }},
  };
  const std::vector<QString> before = RunUndoableSteps(steps);
  EXPECT_TRUE(form.Project().FrontImages.isEmpty());
  EXPECT_FALSE(form.Project().CropBoxesFront.Has(b));

  UndoStepsOneByOne(steps, before, [&](const TStep& s) {
    qsizetype shown = 0;
    for (int row = 0; row < ListOf(form)->count(); ++row) shown += ListOf(form)->CopiesAt(row);
    EXPECT_EQ(shown, form.Project().FrontImages.size()) << s.what;
  });
  // Undoing the removal brought back the crop box and the custom back with the cards.
  EXPECT_EQ(form.Project().CropBoxesFront.GetBox(b), MakeCropBox(0.1, 0.1, 0.9, 0.9));
  EXPECT_EQ(form.Project().BackImagesPerCard.GetValue(b), back);
}

// Ten mixed actions, each one undo step: every undo gives back exactly the project
// text from before its action, and redo walks forward again to the end.
TEST_F(ProjectTest, TenMixedActionsAreUndoneOneByOne) {
  // A template of the user's, saved before the window starts.
  SaveTemplateToFolder("Tarot", TCardShape::csRectangle, 70, 120, 4, TemplatesFolder());
  TForm1& form = Form();
  form.show();
  const QString a = Image("a.png", Qt::red, 400, 560), b = Image("b.png", Qt::green, 400, 560);
  const QString back = Image("back.png", Qt::blue, 400, 560);
  const QString custom = Image("custom.png", Qt::yellow, 400, 560);
  form.SetCropEditor([&](TDeckProject& edited, const QString&, bool, const QStringList&) {
    edited.CropBoxBack = MakeCropBox(0.2, 0.2, 0.8, 0.8);
    return true;
  });
  // Typed into the box and confirmed with Enter, as a person does.
  const std::vector<TStep> steps = {
      {"import",
       [&] {
         FOpenFilesAnswers = {{a, b}};
         form.ImportClick();
       }},
      {"width typed", [&] { TypeInto(OnlyPart<TCardSizeFields>(form)->SpnWidth, "65"); }},
      {"numbering ticked", [&] { Part<QCheckBox>(form, "Numéroter les cartes")->click(); }},
      {"three arrow steps on the height",
       [&] {
         OnlyPart<TCardSizeFields>(form)->SpnHeight->setFocus();
         for (int i = 0; i < 3; ++i) QTest::keyClick(OnlyPart<TCardSizeFields>(form)->SpnHeight, Qt::Key_Up);
       }},
      {"shared back",
       [&] {
         FOpenFilesAnswers = {{back}};
         Part<QPushButton>(form, "Importer dos unique")->click();
       }},
      {"custom back",
       [&] {
         ListOf(form)->setCurrentRow(0);
         FOpenFilesAnswers = {{custom}};
         form.MnuAssignCustomBackClick();
       }},
      {"paper",
       [&] {
         Part<QComboBox>(form, "Format papier (export PDF)")->setCurrentIndex(2);
         emit Part<QComboBox>(form, "Format papier (export PDF)")->activated(2);
       }},
      {"template", [&] { Part<QComboBox>(form, "Gabarit")->setCurrentIndex(Part<QComboBox>(form, "Gabarit")->findText("Tarot")); }},
      {"shared back cropped",
       [&] { QTest::mouseDClick(Part<TPaintBox>(form, "Dos commun"), Qt::LeftButton); }},
      {"card removed",
       [&] {
         ListOf(form)->setCurrentRow(1);
         form.RemoveClick();
       }},
  };
  const std::vector<QString> before = RunUndoableSteps(steps);
  ASSERT_FALSE(HasFailure()) << "a step changed nothing or was not one undo step";
  const QString end = form.Project().ToJSONString();

  UndoStepsOneByOne(steps, before);
  EXPECT_FALSE(Command(form, "Annuler")->isEnabled());
  // The controls show the state restored.
  EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnWidth->value(), TDeckProject().CardWidth);
  EXPECT_FALSE(Part<QCheckBox>(form, "Numéroter les cartes")->isChecked());

  for (size_t i = 0; i < before.size(); ++i)
    PressKey(form, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(form.Project().ToJSONString(), end);
}

TEST_F(ProjectTest, UndoKeepsTheSelectionAndTheListScrolled) {
  TForm1& form = Form();
  form.resize(1000, 650);
  form.show();
  QStringList faces;
  for (int i = 0; i < 30; ++i) faces << Image(QString("c%1.png").arg(i), Qt::red, 40, 56);
  FOpenFilesAnswers = {faces};
  form.ImportClick();
  ListOf(form)->setCurrentRow(20);
  ListOf(form)->scrollTo(ListOf(form)->model()->index(20, 0));
  const int scroll = ListOf(form)->verticalScrollBar()->value();
  ASSERT_GT(scroll, 0);
  Part<QCheckBox>(form, "Numéroter les cartes")->click();
  form.MnuUndoClick();
  EXPECT_EQ(ListOf(form)->currentRow(), 20);
  EXPECT_TRUE(ListOf(form)->IsRowSelected(20));
  EXPECT_EQ(ListOf(form)->verticalScrollBar()->value(), scroll);
}
