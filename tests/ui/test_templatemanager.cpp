// The template manager: field states and preview by shape, saving with its questions,
// deleting, applying to the main window's project, and which folder holds the templates.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <memory>

#include "cardsizefields.h"
#include "formfixture.h"
#include "modalscript.h"
#include "paintbox.h"
#include "testfiles.h"
#include "unittemplatemanager.h"

namespace {

class TemplateManagerTest : public FormTest {
 protected:
  // Open and Stored both use this path, so what the manager writes to disk is exactly what Stored
  // reads back.
  QString Folder() { return PathOf("gabarits"); }

  // Builds the manager on the main form's dialog service and this folder, then shows it and calls
  // ProcessEvents before returning, so clicks placed by item geometry and widget grabs work on a
  // shown window. The caller owns the window through the returned pointer.
  std::unique_ptr<TFormTemplateManager> Open() {
    auto manager = std::make_unique<TFormTemplateManager>(nullptr, Form().Dialogs(), Folder());
    manager->show();
    ProcessEvents();
    return manager;
  }

  // The shape index is cast straight from the enum, so CmbShape's items are expected in TCardShape
  // order. Values go in through setValue, so each spin box's own range still applies to what the
  // tests set.
  static void SetForm(TFormTemplateManager& m, const QString& name, TCardShape shape, double w,
                      double h, double r) {
    m.EdtName->setText(name);
    m.CardSize->CmbShape->setCurrentIndex(int(shape));
    m.CardSize->SpnWidth->setValue(w);
    m.CardSize->SpnHeight->setValue(h);
    m.CardSize->SpnRadius->setValue(r);
  }

  // Clicks the list item of that name as a person would.
  static void ClickItem(TFormTemplateManager& m, const QString& name) {
    // Exactly one item must match; with no match or a duplicate name the assertion fails and
    // returns from this helper before any click is made.
    const auto found = m.LstTemplates->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    // The click lands on the centre of the item's rectangle in the viewport, so selection goes
    // through the list's own mouse handling rather than through setCurrentItem.
    const QRect r = m.LstTemplates->visualItemRect(found.first());
    QTest::mouseClick(m.LstTemplates->viewport(), Qt::LeftButton, {}, r.center());
  }

  // Gives the entries in display order, which the tests compare against sorted lists such as
  // Bridge, poker, Poker Standard, where case is ignored.
  static QStringList Names(const TFormTemplateManager& m) {
    QStringList names;
    for (int i = 0; i < m.LstTemplates->count(); ++i) names << m.LstTemplates->item(i)->text();
    return names;
  }

  // Reads the folder with a fresh list instead of the manager's state, so it reflects what reached
  // disk. A missing name yields a default-constructed template, so the comparison fails instead of
  // dereferencing null.
  TCardTemplate Stored(const QString& name) {
    TCardTemplateList list;
    list.LoadFromFolder(Folder());
    const TCardTemplate* tpl = list.GetItem(name);
    return tpl ? *tpl : TCardTemplate{};
  }

  // Uses the current locale with one decimal, as the info label is expected to print sizes, e.g.
  // 88.9 or 50.0 with the locale's separator.
  static QString OneDecimal(double v) { return QLocale().toString(v, 'f', 1); }
};


TEST_F(TemplateManagerTest, OpensOnANewRectangleWithFieldsFollowingTheShape) {
  auto m = Open();
  EXPECT_EQ(m->windowTitle(), "Gestion des gabarits");
  ExpectInsideAndApart(m.get(), {m->LstTemplates, m->BtnApply, m->BtnSaveTpl, m->BtnDelete,
                                 m->EdtName, m->CardSize, m->BtnClearForm, m->PbPreview,
                                 m->LblPreviewInfo, m->BtnClose});
  // A fresh manager starts on the standard poker size, 63.5 x 88.9 mm with a 3.5 mm radius, and
  // with nothing selected, so Apply has no template to take yet.
  EXPECT_EQ(m->EdtName->text(), "Nouveau gabarit");
  EXPECT_EQ(m->CardSize->Shape(), TCardShape::csRectangle);
  EXPECT_EQ(m->CardSize->SpnWidth->value(), 63.5);
  EXPECT_EQ(m->CardSize->SpnHeight->value(), 88.9);
  EXPECT_EQ(m->CardSize->SpnRadius->value(), 3.5);
  EXPECT_TRUE(m->FSelectedName.isEmpty());
  EXPECT_TRUE(m->LstTemplates->selectedItems().isEmpty());
  EXPECT_EQ(Names(*m), QStringList{"Poker Standard"});  // an empty folder offers the built-in
  // Narrower than the main window allows (10 mm); no radius over 50 mm.
  for (const auto& [box, typed, kept] : {std::tuple{m->CardSize->SpnWidth, "5", 5.0},
                                         std::tuple{m->CardSize->SpnRadius, "80", 8.0}}) {
    // TypeInto goes through the keyboard, so the spin box's limits apply: "5" is kept as 5 even
    // though the main window's minimum is 10, and for "80" the second digit would exceed the
    // radius limit, so only 8 remains.
    TypeInto(box, typed);
    EXPECT_EQ(box->value(), kept) << typed;
  }
  // Resets the fields so the typed values do not carry into the shape loop.
  m->ClearFormClick();

  // Backwards, so every shape is a change from the one before.
  for (int i = CARD_SHAPE_COUNT - 1; i >= 0; --i) {
    const TCardShape shape = TCardShape(i);
    SCOPED_TRACE(CardShapeLabels[i]);
    m->CardSize->CmbShape->setCurrentIndex(i);
    // For each shape the width caption, whether height is editable, and whether a radius applies
    // are checked against ShapeWidthCaption, IsEquilateral and HasCornerRadius.
    EXPECT_EQ(m->CardSize->LblWidth->text(), ShapeWidthCaption(shape));
    EXPECT_EQ(m->CardSize->SpnHeight->isEnabled(), !IsEquilateral(shape));
    EXPECT_EQ(m->CardSize->SpnRadius->isEnabled(), HasCornerRadius(shape));
  }
}

// "Fermer" closes the window as its title bar's button does: nothing is applied, even
// with a template chosen in the list.
TEST_F(TemplateManagerTest, FermerClosesLikeTheWindowsOwnClose) {
  // Each way of closing gets a fresh manager with a template clicked first, so a close that
  // applied it would show up in Applied.
  for (const bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "Fermer" : "the window's close");
    auto m = Open();
    ClickItem(*m, "Poker Standard");
    ASSERT_EQ(m->FSelectedName, "Poker Standard");
    if (byButton) {
      EXPECT_EQ(m->BtnClose->text(), "Fermer");
      QTest::mouseClick(m->BtnClose, Qt::LeftButton);
    } else {
      m->close();
    }
    EXPECT_FALSE(m->isVisible());
    // Rejected with Applied false is what lets the caller tell a close from an apply.
    EXPECT_EQ(m->result(), QDialog::Rejected);
    EXPECT_FALSE(m->Applied);
  }
}

TEST_F(TemplateManagerTest, TheWheelChangesAFieldOnlyOnceItHasTheFocus) {
  auto m = Open();
  // The window must be active for setFocus to take effect; without this the hasFocus assertion
  // below would fail.
  QApplication::setActiveWindow(m.get());
  struct Case {
    const char* name;
    QWidget* control;
    QWidget* underMouse;  // a number box's text field is what the mouse is over
    // Reads the control as a double so the combo's index and the spin boxes' values compare alike.
    std::function<double()> value;
  } cases[] = {
      {"shape", m->CardSize->CmbShape, m->CardSize->CmbShape,
       [&] { return double(m->CardSize->CmbShape->currentIndex()); }},
      {"width", m->CardSize->SpnWidth, m->CardSize->SpnWidth->findChild<QLineEdit*>(),
       [&] { return m->CardSize->SpnWidth->value(); }},
      {"radius", m->CardSize->SpnRadius, m->CardSize->SpnRadius->findChild<QLineEdit*>(),
       [&] { return m->CardSize->SpnRadius->value(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Focus goes to the name field first, so a wheel over the still unfocused control must leave
    // its value as it was.
    m->EdtName->setFocus();
    const double before = c.value();
    WheelOver(c.underMouse);
    EXPECT_EQ(c.value(), before);
    // Once the control has focus, the same wheel over the same widget must change the value.
    c.control->setFocus();
    ASSERT_TRUE(c.control->hasFocus());
    WheelOver(c.underMouse);
    EXPECT_NE(c.value(), before);
  }
}

// One preview check: the form's input in millimetres, the expected preview size and corner radius
// in pixels, the size and shape label the info text should show, and an optional screenshot name,
// where null means none is saved.
struct PreviewCase {
  const char* what;
  TCardShape shape;
  double w, h, r;
  int prevW, prevH;
  float radPx;
  double infoW, infoH;
  const char* label;
  const char* screenshot;
};

TEST_F(TemplateManagerTest, PreviewSizeRadiusAndTextFollowTheFields) {
  // Worked numbers: 63.5 x 88.9 mm previews as 85 x 119 px, and the radius scales by the same
  // width factor, 85 x 3.5 / 63.5 ≈ 4.69 px. Circle and hexagon use the width for both sides, so
  // 50 becomes 67 x 67 with info 50 x 50. The tombstone keeps its height but gets no radius, 200 x
  // 300 mm stops at 200 x 310 px, and a 1 mm width is raised to 10 px.
  const PreviewCase cases[] = {
      {"poker", TCardShape::csRectangle, 63.5, 88.9, 3.5, 85, 119, 85 * (3.5f / 63.5f), 63.5, 88.9,
       "Rectangle", "templatemanager_rectangle"},
      {"circle ignores height and radius", TCardShape::csCircle, 50, 80, 3.5, 67, 67, 0, 50, 50,
       "Cercle", "templatemanager_circle"},
      {"hexagon", TCardShape::csHexagon, 70, 120, 2, 93, 93, 0, 70, 70, "Hexagone",
       "templatemanager_hexagon"},
      {"tombstone keeps its height, not its radius", TCardShape::csTombstone, 60, 100, 4, 80, 133,
       0, 60, 100, "Tombstone (Arche)", "templatemanager_tombstone"},
      {"square radius scales with the side", TCardShape::csSquare, 30, 80, 5, 40, 40,
       40 * (5.0f / 30.0f), 30, 30, "Carré", nullptr},
      {"both sides capped", TCardShape::csRectangle, 200, 300, 0, 200, 310, 0, 200, 300,
       "Rectangle", nullptr},
      {"tiny width raised to 10 pixels", TCardShape::csRectangle, 1, 88.9, 0, 10, 119, 0, 1, 88.9,
       "Rectangle", nullptr},
  };
  auto m = Open();
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetForm(*m, "x", c.shape, c.w, c.h, c.r);
    // These fields are what the preview is drawn from, so checking them pins the scaling even
    // where the pixel checks below are skipped.
    EXPECT_EQ(m->FPrevShape, c.shape);
    EXPECT_EQ(m->FPrevW, c.prevW);
    EXPECT_EQ(m->FPrevH, c.prevH);
    EXPECT_FLOAT_EQ(m->FPrevRadPx, c.radPx);
    // The label prints the effective size, so a circle entered as 50 x 80 reads 50.0 x 50.0 mm.
    EXPECT_EQ(m->LblPreviewInfo->text(),
              QString("%1 x %2 mm (%3)")
                  .arg(OneDecimal(c.infoW), OneDecimal(c.infoH), QString::fromUtf8(c.label)));

    // The shape in blue, centred on the slate background.
    const QImage shown = m->PbPreview->grab().toImage();
    const QPoint centre(shown.width() / 2, shown.height() / 2);
    EXPECT_EQ(shown.pixelColor(centre), QColor(59, 130, 246));
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(30, 41, 59));
    // The shape's left and right edges, half a side either way of the centre.
    const int left = (shown.width() - c.prevW) / 2;
    // With prevW 85, left is (image width − 85) / 2, so one pixel to its left must still be
    // background.
    EXPECT_EQ(shown.pixelColor(left - 1, centre.y()), QColor(30, 41, 59));
    if (c.shape != TCardShape::csHexagon && c.shape != TCardShape::csTriangle) {
      EXPECT_EQ(shown.pixelColor(left + 1, centre.y()), QColor(59, 130, 246));
    }
    // Only rows that name a screenshot save one.
    if (c.screenshot) SaveScreenshot(*m, c.screenshot);
  }
}

TEST_F(TemplateManagerTest, SavingACircleStoresItsWidthAsHeightAndNoRadiusThenItCanBeApplied) {
  auto m = Open();
  // The padded name is stored trimmed, and for the circle the height of 80 and the radius of 3.5
  // give way to 50 x 50 with radius 0.
  SetForm(*m, "  Rond 50  ", TCardShape::csCircle, 50, 80, 3.5);
  // FAnswers supplies the replies to the message boxes in order, and FBoxes records each box
  // shown; the success notice needs a single Ok.
  FAnswers = {TMsgButton::Ok};
  QTest::mouseClick(m->BtnSaveTpl, Qt::LeftButton);
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Gabarit enregistré");
  EXPECT_EQ(FBoxes[0].Text, "Le gabarit \"Rond 50\" a été enregistré avec succès.");
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Information);

  EXPECT_EQ(Stored("Rond 50"), (TCardTemplate{"Rond 50", TCardShape::csCircle, 50, 50, 0}));
  // The file name is the lowercased name with an underscore for the space: "Rond 50" gives
  // rond_50.json.
  EXPECT_TRUE(QFile::exists(Folder() + "/rond_50.json"));
  // The saved template is highlighted, and applying takes it at once.
  EXPECT_EQ(Names(*m), (QStringList{"Poker Standard", "Rond 50"}));
  ASSERT_NE(m->LstTemplates->currentItem(), nullptr);
  EXPECT_EQ(m->LstTemplates->currentItem()->text(), "Rond 50");
  EXPECT_EQ(m->FSelectedName, "Rond 50");
  // Apply works straight after saving because the save also set FSelectedName.
  QTest::mouseClick(m->BtnApply, Qt::LeftButton);
  EXPECT_TRUE(m->Applied);
  EXPECT_EQ(m->ResultName, "Rond 50");
  EXPECT_EQ(m->result(), QDialog::Accepted);
}

TEST_F(TemplateManagerTest, ABlankNameIsRefusedAndNothingIsWritten) {
  auto m = Open();
  SetForm(*m, "   ", TCardShape::csRectangle, 60, 90, 3);
  FAnswers = {TMsgButton::Ok};
  // The slot is called directly, and the refusal happens before any write, so the template folder
  // is not even created.
  m->SaveTplClick();
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Gabarit invalide");
  EXPECT_EQ(FBoxes[0].Text, "Veuillez saisir un nom pour le gabarit.");
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Warning);
  EXPECT_FALSE(QDir(Folder()).exists());
  // The name field keeps the blank text instead of being reset.
  EXPECT_EQ(m->EdtName->text(), "   ");
}

TEST_F(TemplateManagerTest, AFolderThatRefusesTheFileIsReportedAndNothingCountsAsSaved) {
  QDir().mkpath(Folder());
  // A file already exists, so the list has an entry from disk to show while the folder is
  // read-only.
  SaveTemplateToFolder("Mini", TCardShape::csRectangle, 44, 68, 2, Folder());
  if (!LockFolder(Folder())) GTEST_SKIP() << "this machine cannot make a folder read-only";
  // Write access is restored on every exit from the test, including a failed assertion, so later
  // cleanup of the folder can proceed.
  struct Unlock {
    QString folder;
    ~Unlock() { UnlockFolder(folder); }
  } unlock{Folder()};
  auto m = Open();
  SetForm(*m, "Jumbo", TCardShape::csRectangle, 80, 120, 2);
  FAnswers = {TMsgButton::Ok};
  QTest::mouseClick(m->BtnSaveTpl, Qt::LeftButton);  // the error escapes the click handler
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Erreur");
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Error);
  // A failed save leaves nothing selected, and the list shows only what is on disk, without Jumbo.
  EXPECT_TRUE(m->FSelectedName.isEmpty());
  EXPECT_EQ(Names(*m), (QStringList{"Mini", "Poker Standard"}));
  EXPECT_EQ(m->EdtName->text(), "Jumbo");
}

TEST_F(TemplateManagerTest, ReplacingAnotherTemplateAsksFirstButTheEditedOneIsReplacedSilently) {
  QDir().mkpath(Folder());
  // Both names differ only in case from entries that exist or are typed later, which exercises the
  // case-blind ordering and the same-name rule.
  SaveTemplateToFolder("poker", TCardShape::csRectangle, 63.5, 88.9, 3.5, Folder());
  SaveTemplateToFolder("Bridge", TCardShape::csRectangle, 56, 87, 3, Folder());
  auto m = Open();
  // Sorted without regard to case: Bridge, then poker, then Poker Standard.
  EXPECT_EQ(Names(*m), (QStringList{"Bridge", "poker", "Poker Standard"}));

  ClickItem(*m, "poker");
  EXPECT_EQ(m->FSelectedName, "poker");
  EXPECT_EQ(m->CardSize->SpnWidth->value(), 63.5);
  // Its own name, spelt differently: saved without a question.
  m->EdtName->setText("Poker");
  m->CardSize->SpnWidth->setValue(64);
  FAnswers = {TMsgButton::Ok};
  m->SaveTplClick();
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Gabarit enregistré");
  // The lookup by "poker" finds width 64, so the edited template's file was rewritten rather than
  // a second template being added.
  EXPECT_EQ(Stored("poker").WidthMM, 64);

  // Another template's name: the user is asked; No keeps Bridge as it was.
  FBoxes.clear();
  m->EdtName->setText("Bridge");
  m->CardSize->SpnWidth->setValue(70);
  // No leaves Bridge's file, the selection and the form as they were.
  FAnswers = {TMsgButton::No};
  m->SaveTplClick();
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Gabarit existant");
  EXPECT_EQ(FBoxes[0].Text,
            "Un gabarit nommé \"Bridge\" existe déjà.\r\n\r\nVoulez-vous le remplacer par ces "
            "nouvelles dimensions ?");
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Question);
  EXPECT_EQ(FBoxes[0].Buttons, (QList<TMsgButton>{TMsgButton::Yes, TMsgButton::No}));
  EXPECT_EQ(Stored("Bridge").WidthMM, 56);
  // The selection still names Poker, the last template saved.
  EXPECT_EQ(m->FSelectedName, "Poker");

  // Yes replaces Bridge and leaves Poker in place.
  FBoxes.clear();
  // Two replies are queued: Yes to the replace question, then Ok to the saved notice, which makes
  // two boxes.
  FAnswers = {TMsgButton::Yes, TMsgButton::Ok};
  m->SaveTplClick();
  EXPECT_EQ(FBoxes.size(), 2u);
  EXPECT_EQ(Stored("Bridge").WidthMM, 70);
  EXPECT_EQ(Stored("Poker").WidthMM, 64);
  // Poker now shows with its edited spelling, and the list still holds three entries.
  EXPECT_EQ(Names(*m), (QStringList{"Bridge", "Poker", "Poker Standard"}));
  EXPECT_EQ(m->FSelectedName, "Bridge");
  EXPECT_EQ(m->LstTemplates->currentItem()->text(), "Bridge");
}

TEST_F(TemplateManagerTest, DeletingAsksThenRemovesTheFileAndResetsTheForm) {
  QDir().mkpath(Folder());
  SaveTemplateToFolder("Tarot", TCardShape::csHexagon, 70, 120, 1, Folder());
  SaveTemplateToFolder("Mini", TCardShape::csRectangle, 44, 68, 2, Folder());
  auto m = Open();

  m->DeleteClick();  // nothing being edited: no question, nothing deleted
  EXPECT_TRUE(FBoxes.empty());

  // Clicking loads the template into the form, shape included.
  ClickItem(*m, "Tarot");
  EXPECT_EQ(m->CardSize->Shape(), TCardShape::csHexagon);
  FAnswers = {TMsgButton::No};
  QTest::mouseClick(m->BtnDelete, Qt::LeftButton);
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Supprimer le gabarit");
  EXPECT_EQ(FBoxes[0].Text, "Voulez-vous vraiment supprimer le gabarit \"Tarot\" ?");
  EXPECT_EQ(FBoxes[0].Buttons, (QList<TMsgButton>{TMsgButton::Yes, TMsgButton::No}));
  // No leaves both the list and the selection unchanged.
  EXPECT_EQ(Names(*m), (QStringList{"Mini", "Poker Standard", "Tarot"}));
  EXPECT_EQ(m->FSelectedName, "Tarot");

  FAnswers = {TMsgButton::Yes};
  QTest::mouseClick(m->BtnDelete, Qt::LeftButton);
  EXPECT_EQ(Names(*m), (QStringList{"Mini", "Poker Standard"}));
  EXPECT_FALSE(QFile::exists(Folder() + "/tarot.json"));
  // After a confirmed delete the form returns to the new-template values, the height field is
  // enabled again, and the preview is recomputed back to 85 px wide.
  EXPECT_TRUE(m->FSelectedName.isEmpty());
  EXPECT_EQ(m->EdtName->text(), "Nouveau gabarit");
  EXPECT_EQ(m->CardSize->Shape(), TCardShape::csRectangle);
  EXPECT_EQ(m->CardSize->SpnWidth->value(), 63.5);
  EXPECT_EQ(m->CardSize->SpnHeight->value(), 88.9);
  EXPECT_EQ(m->CardSize->SpnRadius->value(), 3.5);
  EXPECT_TRUE(m->CardSize->SpnHeight->isEnabled());
  EXPECT_EQ(m->FPrevW, 85);
}

TEST_F(TemplateManagerTest, ApplyingNeedsATemplateChosenInTheList) {
  QDir().mkpath(Folder());
  SaveTemplateToFolder("Mini", TCardShape::csRectangle, 44, 68, 2, Folder());
  auto m = Open();
  // Each refusal shows one box, leaves Applied false and keeps the window open.
  auto expectRefused = [&](const char* when) {
    SCOPED_TRACE(when);
    FBoxes.clear();
    FAnswers = {TMsgButton::Ok};
    QTest::mouseClick(m->BtnApply, Qt::LeftButton);
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Caption, "Aucun gabarit sélectionné");
    EXPECT_EQ(FBoxes[0].Text, "Sélectionnez un gabarit dans la liste avant d'appliquer.");
    EXPECT_FALSE(m->Applied);
    EXPECT_TRUE(m->isVisible());
  };
  expectRefused("nothing highlighted");
  ClickItem(*m, "Mini");
  // Clearing the form empties FSelectedName while the list keeps its highlight; the refusal that
  // follows shows Apply goes by FSelectedName and not by the list's current item.
  QTest::mouseClick(m->BtnClearForm, Qt::LeftButton);
  EXPECT_EQ(m->LstTemplates->currentItem()->text(), "Mini");  // still highlighted
  expectRefused("highlighted, but the form cleared");
}

// The whole path from the menu: a template made in the manager and applied at once
// is in the main window's list, selected there, and its values are the project's.
TEST_F(TemplateManagerTest, ATemplateCreatedAndAppliedReachesTheMainWindowAndItsProject) {
  TForm1& form = Form();
  // The project gets one front image, and after ShowAsOpened the Gabarits command is checked to be
  // enabled.
  form.EditProject([&](TDeckProject& p) { p.FrontImages << Image("a.png", Qt::red); });
  form.RefreshAllUIFromProject();
  ShowAsOpened(form, [](TDeckProject&) {});
  ASSERT_TRUE(Command(form, "Gabarits")->isEnabled());
  EXPECT_EQ(form.TemplatesFolderInUse(), ConfigFolder() + "/gabarits");
  // A first run outside the source folder, never installed: the shipped templates.
  const int shipped = Part<QComboBox>(form, "Gabarit")->count();
  // At least ten shipped templates are expected before the new one is added.
  EXPECT_GE(shipped, 10);

  FAnswers = {TMsgButton::Ok};
  // The callback is handed each dialog and answers false for anything that is not the manager. For
  // the manager it fills the form, saves (the notice takes the queued Ok) and applies.
  TModalScript script([&](QWidget* dialog) {
    auto* m = dynamic_cast<TFormTemplateManager*>(dialog);
    if (!m) return false;
    SetForm(*m, "Jumbo", TCardShape::csTombstone, 80, 120, 0);
    QTest::mouseClick(m->BtnSaveTpl, Qt::LeftButton);
    QTest::mouseClick(m->BtnApply, Qt::LeftButton);
    return true;
  });
  // Triggering the command opens the manager, which the script above then drives.
  Command(form, "Gabarits")->trigger();

  // Saved to the folder in use, not to the current directory.
  EXPECT_TRUE(QFile::exists(ConfigFolder() + "/gabarits/jumbo.json"));
  // A relative "gabarits" folder would end up in the current directory, so its absence shows the
  // configuration folder was used.
  EXPECT_FALSE(QDir("gabarits").exists());
  QStringList combo;
  for (int i = 0; i < Part<QComboBox>(form, "Gabarit")->count(); ++i) combo << Part<QComboBox>(form, "Gabarit")->itemText(i);
  // The new one joins the others; the default stays.
  EXPECT_EQ(combo.size(), shipped + 1);
  EXPECT_TRUE(combo.contains("Jumbo"));
  EXPECT_TRUE(combo.contains("Poker Standard"));
  EXPECT_EQ(Part<QComboBox>(form, "Gabarit")->currentText(), "Jumbo");
  EXPECT_EQ(form.Project().TemplateName, "Jumbo");
  EXPECT_EQ(form.Project().CardShape, TCardShape::csTombstone);
  EXPECT_EQ(form.Project().CardWidth, 80);
  EXPECT_EQ(form.Project().CardHeight, 120);
  EXPECT_EQ(form.Project().CornerRadius, 0);
  // Applying marks the project changed, and the main window's card-size fields show the template's
  // width and shape.
  EXPECT_TRUE(form.Project().IsDirty);
  EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->SpnWidth->value(), 80);
  EXPECT_EQ(OnlyPart<TCardSizeFields>(form)->CmbShape->currentIndex(), int(TCardShape::csTombstone));

  // Closed without applying: the window's list and project stay as they were, even
  // though a template was saved meanwhile.
  ShowAsOpened(form, [](TDeckProject&) {});
  // The project is reopened clean, so IsDirty below tells whether the close changed anything.
  FAnswers = {TMsgButton::Ok};
  TModalScript closeScript([&](QWidget* dialog) {
    auto* m = dynamic_cast<TFormTemplateManager*>(dialog);
    if (!m) return false;
    SetForm(*m, "Atlas", TCardShape::csRectangle, 50, 50, 1);
    m->SaveTplClick();
    // Rejecting after a save leaves the combo at shipped + 1 entries, so Atlas is not listed there
    // even though its file was written.
    m->reject();
    return true;
  });
  form.OpenTemplateManagerClick();
  EXPECT_EQ(Part<QComboBox>(form, "Gabarit")->count(), shipped + 1);
  EXPECT_EQ(form.Project().TemplateName, "Jumbo");
  EXPECT_FALSE(form.Project().IsDirty);
}

// Where templates live: "gabarits" in the current directory when there is one,
// otherwise the configuration folder's, filled from the installed (or built-in) copies
// only once.
TEST_F(TemplateManagerTest, TemplatesFolderIsTheCurrentDirectorysOrTheSeededConfigurationOne) {
  // An installed templates folder holding two files is built under the test path.
  const QString installed = PathOf("share/quillory/gabarits");
  QDir().mkpath(installed);
  SaveTemplateToFolder("Tarot", TCardShape::csRectangle, 70, 120, 3, installed);
  SaveTemplateToFolder("Mini", TCardShape::csRectangle, 44, 68, 2, installed);
  const QString config = ConfigFolder() + "/gabarits";

  // With no local folder, the configuration folder is chosen and the installed files are copied
  // into it byte for byte. The count of 3 is the two copies plus the built-in Poker Standard.
  EXPECT_EQ(TemplatesFolder(installed), config);
  TCardTemplateList list;
  list.LoadFromFolder(config);
  EXPECT_EQ(list.Count(), 3);  // and the built-in default
  EXPECT_EQ(ReadBytes(config + "/tarot.json"), ReadBytes(installed + "/tarot.json"));

  // Once filled, the user's deletions stick and the installed copies are not read again.
  ASSERT_TRUE(DeleteTemplateFile("Tarot", config));
  EXPECT_EQ(TemplatesFolder(installed), config);
  list.LoadFromFolder(config);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.NameAt(0), "Mini");

  // No installed copies (a build started outside the source folder): the templates
  // built into the program, as files the user may change.
  QDir(config).removeRecursively();
  EXPECT_EQ(TemplatesFolder(PathOf("nowhere")), config);
  const QStringList seeded = QDir(config).entryList({"*.json"}, QDir::Files);
  EXPECT_EQ(seeded, QDir(BUILT_IN_TEMPLATES_FOLDER).entryList({"*.json"}, QDir::Files));
  EXPECT_GE(seeded.size(), 10);
  for (const QString& file : seeded) EXPECT_TRUE(QFileInfo(config + "/" + file).isWritable());
  list.LoadFromFolder(config);
  EXPECT_NE(list.GetItem("Tarot"), nullptr);
  // The Poker Standard file among them reads back equal to BuiltInPokerTemplate.
  EXPECT_EQ(*list.GetItem("Poker Standard"), BuiltInPokerTemplate());

  // A "gabarits" folder in the current directory wins, also for the main window.
  struct RemoveLocal {
    ~RemoveLocal() { QDir("gabarits").removeRecursively(); }
  } removeLocal;
  ASSERT_TRUE(QDir().mkpath("gabarits"));
  // A local gabarits folder wins even when installed copies exist, and the main window loads from
  // it too, so Local is the first entry in its combo.
  EXPECT_EQ(TemplatesFolder(installed), "gabarits");
  SaveTemplateToFolder("Local", TCardShape::csSquare, 40, 40, 1, "gabarits");
  TForm1& form = Form();
  EXPECT_EQ(form.TemplatesFolderInUse(), "gabarits");
  EXPECT_EQ(Part<QComboBox>(form, "Gabarit")->itemText(0), "Local");
}

}  // namespace
