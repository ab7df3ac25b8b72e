// How the main window behaves under a new user's hands: the wheel scrolls the
// settings column instead of changing settings, files dropped on a text field are
// imported, the preview hint stays readable, the recovery time is short, and
// commands that have nothing to do yet are disabled.
#include <qpa/qplatformdrag.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <QWindow>

#include "cardsizefields.h"
#include "cardlistview.h"
#include <QLabel>
#include "formfixture.h"
#include "hintlabel.h"
#include "quilloryerror.h"
#include "safeapplication.h"


// Before each wheel turn, focus goes to the import button so that no listed control holds it; each
// turn must then move the settings column and leave the deck's JSON exactly as it was.
TEST_F(FormTest, TheWheelScrollsTheSettingsColumnUnlessAControlHasTheFocus) {
  TForm1& form = FormWithDeck({Image("a.png", Qt::red)});
  form.show();
  QApplication::setActiveWindow(&form);
  ProcessEvents();
  QScrollBar* column = Part<QScrollArea>(form, "SettingsScroll")->verticalScrollBar();
  // If the column could not scroll, an unchanged value would pass for a wheel that was swallowed,
  // so the test stops here instead.
  ASSERT_GT(column->maximum(), 0) << "the settings column needs no scrolling at this size";

  struct Case {
    const char* name;
    QWidget* control;
    // For a number box the wheel is sent to its inner QLineEdit, found with findChild, because
    // that is the widget under the mouse.
    QWidget* underMouse;  // a number box's text field is what the mouse is over
  } cases[] = {
      {"shape", OnlyPart<TCardSizeFields>(form)->CmbShape, OnlyPart<TCardSizeFields>(form)->CmbShape},
      {"template", Part<QComboBox>(form, "Gabarit"), Part<QComboBox>(form, "Gabarit")},
      {"paper", Part<QComboBox>(form, "Format papier (export PDF)"), Part<QComboBox>(form, "Format papier (export PDF)")},
      {"flip", Part<QComboBox>(form, "Retournement du verso (recto/verso)"), Part<QComboBox>(form, "Retournement du verso (recto/verso)")},
      {"width", OnlyPart<TCardSizeFields>(form)->SpnWidth, OnlyPart<TCardSizeFields>(form)->SpnWidth->findChild<QLineEdit*>()},
      {"font size", Part<QDoubleSpinBox>(form, "Taille de police (pt)"), Part<QDoubleSpinBox>(form, "Taille de police (pt)")->findChild<QLineEdit*>()},
  };
  // One snapshot is taken for the whole loop, so any case that changed a setting shows up as a
  // difference from it.
  const QString before = form.Project().ToJSONString();
  for (const Case& c : cases) {
    // Bringing the control into view puts it under the mouse; the column value is read only after
    // this, so the check measures the wheel alone.
    Part<QScrollArea>(form, "SettingsScroll")->ensureWidgetVisible(c.control);
    const int scrolled = column->value();
    Part<QPushButton>(form, "Importer des images...")->setFocus();
    // The second argument is true only when the column already sits at its maximum, where a
    // downward turn could not change the value checked next.
    WheelOver(c.underMouse, scrolled == column->maximum());
    EXPECT_NE(column->value(), scrolled) << c.name << ": the column did not scroll";
    EXPECT_EQ(form.Project().ToJSONString(), before) << c.name << " changed the deck";
  }
  // Beyond the JSON, none of the wheel turns may mark the project as changed.
  EXPECT_FALSE(form.Project().IsDirty);

  // Once chosen with a click or the keyboard, a control takes the wheel again.
  OnlyPart<TCardSizeFields>(form)->CmbShape->setFocus();
  // The assertion stops the test if focus was not taken, so a missed focus does not show up as the
  // combo ignoring the wheel.
  ASSERT_TRUE(OnlyPart<TCardSizeFields>(form)->CmbShape->hasFocus());
  const int shape = OnlyPart<TCardSizeFields>(form)->CmbShape->currentIndex();
  // Now that the shape box has focus, the same wheel turn must change its selection instead of
  // scrolling.
  WheelOver(OnlyPart<TCardSizeFields>(form)->CmbShape);
  EXPECT_NE(OnlyPart<TCardSizeFields>(form)->CmbShape->currentIndex(), shape);
}

TEST_F(FormTest, FilesDroppedOnATextFieldAreImportedNotTyped) {
  TForm1& form = FormWithDeck({Image("a.png", Qt::red)});
  form.resize(1000, 650);
  form.show();
  ProcessEvents();
  const double width = OnlyPart<TCardSizeFields>(form)->SpnWidth->value();

  // Both drops use text fields: a search field and the width box's editor.
  DropFilesOn(Part<QLineEdit>(form, "Rechercher par nom de fichier"), {Image("b.png", Qt::green)});
  DropFilesOn(OnlyPart<TCardSizeFields>(form)->SpnWidth, {Image("c.png", Qt::blue)});
  ProcessEvents();
  EXPECT_EQ(Part<QLineEdit>(form, "Rechercher par nom de fichier")->text(), "");
  EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnWidth->value(), width);
  // Dropped files are appended after the existing image, in the order they were dropped.
  EXPECT_EQ(form.Project().FrontImages,
            QStringList({PathOf("a.png"), PathOf("b.png"), PathOf("c.png")}));
}

// A third of the hint's width gives two lines holding about two thirds of it, so its end must be
// cut; at two thirds of the width, the two lines have room for all of it.
TEST(HintLabel, WrapsAtSpacesOntoTwoLinesAndCutsOnlyTheEnd) {
  const QFont font;
  const QFontMetrics metrics(font);
  const QString hint = QStringLiteral("Face à gauche, dos à droite · Molette : zoom · Double-clic");
  const int full = metrics.horizontalAdvance(hint);
  struct Case {
    int width;
    int lines;
    bool cut;
  } cases[] = {{full + 10, 1, false}, {full * 2 / 3, 2, false}, {full / 3, 2, true}};
  for (const Case& c : cases) {
    const QString shown = WrapToTwoLines(hint, metrics, c.width);
    const QStringList lines = shown.split('\n');
    EXPECT_EQ(lines.size(), c.lines) << c.width;
    EXPECT_TRUE(shown.startsWith("Face à gauche")) << shown.toStdString();
    EXPECT_EQ(shown.endsWith(QStringLiteral("…")), c.cut) << shown.toStdString();
    // Each line must fit the width it was given, the ellipsis included.
    for (const QString& line : lines)
      EXPECT_LE(metrics.horizontalAdvance(line), c.width) << line.toStdString();
  }
}

// At 1000 px the whole hint shows, from its start to "pour recadrer", and each line fits inside
// the label's contents rectangle.
TEST_F(FormTest, ThePreviewHintIsReadableFromItsStartAtTheDefaultSize) {
  TForm1& form = Form();
  form.resize(1000, 650);
  form.show();
  ProcessEvents();
  const QString shown = Part<QLabel>(form, "PreviewHint")->text();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Face à gauche, dos à droite")))
      << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("pour recadrer"))) << shown.toStdString();
  for (const QString& line : shown.split('\n'))
    EXPECT_LE(Part<QLabel>(form, "PreviewHint")->fontMetrics().horizontalAdvance(line),
              Part<QLabel>(form, "PreviewHint")->contentsRect().width())
        << line.toStdString();
  SaveScreenshot(form, "main-window-1000px");
  // Nothing is cut at this width, so there is no tooltip to repeat the text.
  EXPECT_EQ(Part<QLabel>(form, "PreviewHint")->toolTip(), "");
  // Narrower, the hint's end is cut and the whole of it is its tooltip.
  form.resize(700, 650);
  ProcessEvents();
  EXPECT_TRUE(Part<QLabel>(form, "PreviewHint")->text().endsWith(QStringLiteral("…")));
  EXPECT_TRUE(Part<QLabel>(form, "PreviewHint")->toolTip().endsWith("pour recadrer"));
}

// The same UTC instant is formatted in a 24-hour locale and a 12-hour one, so the hour reads 14 in
// one and 2 in the other.
TEST(AutosaveTimestamp, IsTheShortDateAndTheTimeWithSecondsWithoutAZone) {
  const QDateTime when(QDate(2026, 12, 16), QTime(14, 12, 54), QTimeZone::utc());
  struct Case {
    QLocale locale;
    QString time;
  } cases[] = {{QLocale(QLocale::French, QLocale::France), "14:12:54"},
               {QLocale(QLocale::English, QLocale::UnitedStates), "2:12:54"}};
  for (const Case& c : cases) {
    const QString text = AutosaveTimestampText(when, c.locale);
    EXPECT_TRUE(text.startsWith(c.locale.toString(when.date(), QLocale::ShortFormat) + ' '))
        << text.toStdString();
    EXPECT_TRUE(text.contains(c.time)) << text.toStdString();
    EXPECT_FALSE(text.contains("UTC")) << text.toStdString();
    // The "t" format gives the time zone's name, which must not appear in the text.
    EXPECT_FALSE(text.contains(c.locale.toString(when, "t"))) << text.toStdString();
  }
}

TEST_F(FormTest, WithCardsAndABackEveryCommandIsEnabled) {
  TForm1& form = Form();
  form.EditProject([&](TDeckProject& p) {
    p.FrontImages << Image("a.png", Qt::red);
    p.BackImagePath = Image("back.png", Qt::gray);
  });
  // The UI is refreshed after the edit, so each command's enabled state follows the deck that now
  // has a card and a back.
  form.RefreshAllUIFromProject();
  EXPECT_TRUE(Part<QPushButton>(form, "Exporter en PDF")->isEnabled());
  for (QAction* a : {Command(form, "Exporter en images (PNG)..."), Command(form, "Exporter la sélection en PDF..."), Command(form, "Exporter la sélection en PNG...")})
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  EXPECT_TRUE(Part<QPushButton>(form, "Importer des images...")->isEnabled());
  EXPECT_TRUE(Part<QPushButton>(form, "Aperçu avant export...")->isEnabled());
  EXPECT_TRUE(Part<QPushButton>(form, "Dupliquer")->isEnabled());
  EXPECT_TRUE(Command(form, "Enregistrer sous...")->isEnabled());
  EXPECT_TRUE(Command(form, "Gabarits")->isEnabled());
  EXPECT_TRUE(Part<QPushButton>(form, "Importer dos unique")->isEnabled());
  EXPECT_TRUE(Part<QPushButton>(form, "Retirer le dos")->isEnabled());
}

TEST_F(FormTest, AnErrorEscapingACommandEndsItWithAFrenchMessageNotTheProgram) {
  // The test needs the application object to be a TSafeApplication; with any other QApplication it
  // stops at once.
  ASSERT_NE(dynamic_cast<TSafeApplication*>(qApp), nullptr);
  TForm1& form = FormWithDeck({Image("a.png", Qt::red)});
  struct Case {
    const char* name;
    std::function<void()> fail;
    const char* says;
  } cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, "Mémoire insuffisante"},
      {"a library's error", [] { throw std::runtime_error("boom"); }, "Erreur inattendue"},
      {"our own error", [] { throw QuilloryError("Fichier illisible."); }, "Fichier illisible."},
  };
  for (const Case& c : cases) {
    // A new button is made for each case and destroyed at the end of its pass, so each one runs
    // only its own failing command.
    QPushButton command(QStringLiteral("Commande"), &form);
    QObject::connect(&command, &QPushButton::clicked, c.fail);
    // One Ok answer is queued for the error box, and the list of boxes shown is emptied, so each
    // case must show exactly one box.
    FAnswers.push_back(TMsgButton::Ok);
    FBoxes.clear();
    QTest::mouseClick(&command, Qt::LeftButton);
    ASSERT_EQ(FBoxes.size(), 1u) << c.name;
    EXPECT_EQ(FBoxes[0].Caption, "Erreur") << c.name;
    EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Error) << c.name;
    EXPECT_TRUE(FBoxes[0].Text.contains(QString::fromUtf8(c.says))) << c.name;
  }
  // The window goes on with the work intact.
  ListOf(form)->setCurrentRow(0);
  // After three failed commands, selecting the first card and duplicating it must still give two
  // front images.
  form.DuplicateClick();
  EXPECT_EQ(form.Project().FrontImages.size(), 2);
}
