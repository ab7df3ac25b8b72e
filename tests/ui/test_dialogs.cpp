// The dialog object's real Qt dialogs, as a user meets them: the file dialogs list
// what their filters promise, and Qt's own texts are French.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "dialogs.h"
#include <QDialog>
#include "formfixture.h"
#include "modalscript.h"

namespace {

// The names the dialog's file list shows once its folder is read.
QStringList ListedNames(QFileDialog* dialog) {
  // Looks for the file dialog's list by its object name, so this only works with Qt's own widget
  // dialog. It returns an empty list while the view or its model is missing, which callers read as
  // "not ready yet". It walks the rows under the view's root index, takes column 0, and sorts the
  // result so the comparison does not depend on the model's order.
  auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
  if (!view || !view->model()) return {};
  QStringList names;
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < view->model()->rowCount(root); ++row)
    names << view->model()->index(row, 0, root).data().toString();
  names.sort();
  return names;
}

// Gathers the visible buttons' and labels' texts, with the '&' shortcut markers removed, so a text
// such as "&Annuler" compares as the plain word. Hidden widgets are left out.
QStringList Texts(QWidget* dialog) {
  QStringList texts;
  for (auto* b : dialog->findChildren<QAbstractButton*>())
    if (b->isVisible()) texts << b->text().remove('&');
  for (auto* l : dialog->findChildren<QLabel*>())
    if (l->isVisible()) texts << l->text().remove('&');
  return texts;
}

// Fills a temporary folder with five images whose extensions vary in letter case and spelling,
// plus four other files, including an upper-case "DECK.JSON" and a "README" with no extension. The
// filters must keep or drop each of them.
class StandardDialogs : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_TRUE(FFolder.isValid());
    for (const char* name : {"A.PNG", "b.JPG", "c.bmp", "d.tif", "e.jpeg"})
      WriteSolidImage(FFolder.filePath(name), Qt::red, 8, 8);
    for (const char* name : {"notes.txt", "DECK.JSON", "other.json", "README"}) {
      QFile f(FFolder.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("{}");
    }
  }
  // FFolder and FOwner are declared before FReal, so both are built before it. Members are
  // destroyed in reverse order, so the dialog object goes before its owner widget.
  QTemporaryDir FFolder;
  QWidget FOwner;
  TDialogs FReal{&FOwner};  // Qt's own dialogs, not a script
};

}  // namespace

// The third expectation shows that a "description|patterns" entry comes out as its description
// alone.
TEST(QtFileFilter, PatternsAreSeparatedBySpacesAndAllFilesMeansEveryFile) {
  EXPECT_EQ(QtFileFilter(IMAGE_FILE_FILTER),
            "Images (*.png *.jpg *.jpeg *.bmp *.tif *.tiff);;Tous les fichiers (*)");
  EXPECT_EQ(QtFileFilter(PROJECT_FILE_FILTER), "Projet JSON (*.json)");
  EXPECT_EQ(QtFileFilter("Document PDF (*.pdf)|*.pdf"), "Document PDF (*.pdf)");
}

TEST_F(StandardDialogs, OpenDialogsListWhatTheirFilterPromisesInAnyLetterCase) {
  struct Case {
    const char* name;
    QString filter;
    QStringList listed;
  } cases[] = {
      {"images", IMAGE_FILE_FILTER, {"A.PNG", "b.JPG", "c.bmp", "d.tif", "e.jpeg"}},
      {"projects", PROJECT_FILE_FILTER, {"DECK.JSON", "other.json"}},
  };
  for (const Case& c : cases) {
    QStringList listed, french;
    // The script does nothing until it sees the file dialog with at least the expected number of
    // names listed. Only then does it record the names and texts and reject the dialog, which lets
    // OpenFiles return and the loop move on to the next case.
    TModalScript script([&](QWidget* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      if (!files) return false;
      listed = ListedNames(files);
      if (listed.size() < c.listed.size()) return false;  // the folder is still being read
      french = Texts(files);
      files->reject();
      return true;
    });
    FReal.OpenFiles({"Choisir", c.filter, FFolder.path(), {}, true});
    EXPECT_EQ(listed, c.listed) << c.name;
    // The translation is checked both ways: the French "Annuler" is there and the English "Cancel"
    // is not.
    EXPECT_TRUE(french.contains("Annuler")) << c.name << ": " << french.join(" | ").toStdString();
    EXPECT_FALSE(french.contains("Cancel")) << c.name;
  }
}

TEST_F(StandardDialogs, SeveralImagesChosenByNameComeBackAsPaths) {
  TModalScript script([&](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    // Waits until all five images are listed before typing in the name field.
    if (!files || ListedNames(files).size() < 5) return false;
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Several quoted names in the name field is how QFileDialog takes more than one file at a
    // time.
    name->setText(R"("A.PNG" "b.JPG" "d.tif")");
    static_cast<QDialog*>(files)->accept();  // as the dialog's own button does
    return true;
  });
  const QStringList chosen =
      FReal.OpenFiles({"Importer", IMAGE_FILE_FILTER, FFolder.path(), {}, true});
  // The paths come back in the order the names were typed, each joined to the dialog's folder.
  EXPECT_EQ(chosen, QStringList({FFolder.filePath("A.PNG"), FFolder.filePath("b.JPG"),
                                 FFolder.filePath("d.tif")}));
}

// The first script saves over "other.json", which already exists. The second one records the text
// of any message box, so an overwrite confirmation would make `questions` non-empty.
TEST_F(StandardDialogs, SavingOverAnExistingFileDoesNotAsk) {
  QStringList questions;
  TModalScript save([&](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (!files) return false;
    files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("other.json");
    static_cast<QDialog*>(files)->accept();  // as the dialog's own button does
    return true;
  });
  // Both scripts are alive at once. Each one returns false for dialogs of the other kind.
  TModalScript overwriteQuestion([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (!box) return false;
    questions << box->text();
    box->reject();
    return true;
  });
  const QString chosen =
      FReal.SaveFile({"Enregistrer le projet", PROJECT_FILE_FILTER, FFolder.path(), "json"});
  EXPECT_EQ(chosen, FFolder.filePath("other.json"));
  EXPECT_TRUE(questions.isEmpty()) << questions.join(" / ").toStdString();
}

// The box is asked for all four buttons, and the script clicks "No". The texts are sorted because
// the order of the buttons depends on the platform's layout.
TEST_F(StandardDialogs, MessageBoxButtonsAndTheColourDialogAreFrench) {
  QStringList buttons;
  TModalScript answer([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (!box) return false;
    for (QAbstractButton* b : box->buttons()) buttons << b->text().remove('&');
    box->button(QMessageBox::No)->click();
    return true;
  });
  const TMsgButton chosen =
      FReal.Show("Question", "Continuer ?", TMsgIcon::Question,
                 {TMsgButton::Yes, TMsgButton::No, TMsgButton::Ok, TMsgButton::Cancel});
  EXPECT_EQ(chosen, TMsgButton::No);
  buttons.sort();
  EXPECT_EQ(buttons, QStringList({"Annuler", "Non", "OK", "Oui"}));

  QString caption;
  QStringList colourTexts;
  TModalScript colour([&](QWidget* dialog) {
    auto* picker = qobject_cast<QColorDialog*>(dialog);
    if (!picker) return false;
    caption = picker->windowTitle();
    colourTexts = Texts(picker);
    picker->reject();
    return true;
  });
  // Rejecting the colour dialog makes PickColor return an empty optional. The caption must be set
  // and must not be Qt's English default.
  EXPECT_FALSE(FReal.PickColor(Qt::red).has_value());
  EXPECT_FALSE(caption.isEmpty());
  EXPECT_NE(caption, "Select Color");
  EXPECT_TRUE(colourTexts.contains("Annuler")) << colourTexts.join(" | ").toStdString();
}
