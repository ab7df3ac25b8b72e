// Shared by the window tests: a real TForm1 whose dialogs answer from a script, a record
// of every message box it showed, and the input helpers the window tests use.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QUrl>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "imagefoldertest.h"
#include "unit1.h"

class QAbstractSpinBox;
class QAction;
class QMenu;
class TCardListView;

// The default locale for the lifetime of the object (numbers in texts and boxes follow it).
struct TLocaleScope {
  explicit TLocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
  ~TLocaleScope() { QLocale::setDefault(FBefore); }
  QLocale FBefore;
};

class FormTest : public ImageFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Scripted answers, taken in order; a box or dialog with no answer left fails the test.
  std::deque<TMsgButton> FAnswers;
  std::deque<QStringList> FOpenFilesAnswers;
  std::deque<QString> FSaveFileAnswers;  // "" = cancelled
  std::deque<std::optional<QColor>> FColourAnswers;
  std::deque<QString> FFolderAnswers;  // "" = cancelled
  std::deque<std::optional<TPrintShopOptions>> FPrintShopAnswers;  // nothing = cancelled
  // Every print-shop dialog: the choices it opened on, and whether it asked the order.
  std::vector<std::pair<TPrintShopOptions, bool>> FPrintShopDialogs;
  std::deque<std::optional<TCardColorAnswer>> FCardColorAnswers;  // nothing = cancelled
  // Every card colour dialog: the values it opened on, whether they were the card's own,
  // and how many cards it was for.
  struct TCardColorDialog {
    TColorAdjust Initial;
    bool Own;
    int Cards;
  };
  std::vector<TCardColorDialog> FCardColorDialogs;
  std::deque<std::optional<int>> FIntegerAnswers;  // nothing = cancelled
  // Every number dialog: its title, its label, the value it opened on and its limits.
  struct TIntegerDialog {
    QString Title, Label;
    int Initial, Lo, Hi;
  };
  std::vector<TIntegerDialog> FIntegerDialogs;
  // Every message box shown, in order.
  std::vector<TMessageBoxCall> FBoxes;
  std::vector<TFileDialogCall> FFileDialogs;
  // Every folder dialog: its title and the folder it opened in (InitialDir).
  std::vector<TFileDialogCall> FFolderDialogs;
  // Every address handed to the desktop, which the tests never launch.
  std::vector<QUrl> FOpenedUrls;

  // The window, created on first use so a test can prepare settings files first.
  TForm1& Form();
  // The window holding these faces, shown as after opening a project that holds them.
  TForm1& FormWithDeck(const QStringList& faces);
  // The window's project with `change` made, shown as after opening a project that
  // holds it: unchanged, nothing to undo.
  static void ShowAsOpened(TForm1& form, const std::function<void(TDeckProject&)>& change);
  void RecreateForm();
  // A w x h PNG of one colour in the test's folder; returns its path.
  QString Image(const QString& name, QColor colour, int w = 60, int h = 84) {
    return Solid(name, colour, w, h);
  }
  // Lets queued events (repaints, timers due now) run.
  static void ProcessEvents();

 private:
  void ScriptDialogs(TDialogs& dialogs);
  std::unique_ptr<TForm1> FForm;
};

// A file manager's drag of `files` (local URLs, and their paths as text, as file
// managers offer them) dropped over the middle of `target`, handed to Qt as the windowing
// system hands it, so that Qt's own routing and window modality apply.
void DropFilesOn(QWidget* target, const QStringList& files);

// Types `text` over the whole value of a number box and presses Enter, as a user does.
void TypeInto(QAbstractSpinBox* box, const QString& text);

// One wheel notch over the middle of `target`, down unless `up`, handed to Qt as the
// windowing system hands it, so it reaches the widget under the mouse as real input does.
void WheelOver(QWidget* target, bool up = false);

// Every part lies whole inside `window`, and no two parts overlap: nothing is cut off
// or hidden under another control, whatever sizes the layout picked.
void ExpectInsideAndApart(const QWidget* window, std::initializer_list<const QWidget*> parts);

// The window's part called `name`, as the real-window scripts find it: its accessible
// name (a control's caption, a button's hint), else its object name, else a button's
// caption. Parts of the main window's columns come before the rest. Fails the test
// when there is none of that kind.
QWidget* FindPartNamed(QWidget& window, const QString& name,
                       const std::function<bool(QWidget*)>& ofKind);
template <typename T = QWidget>
T* Part(QWidget& window, const QString& name) {
  return dynamic_cast<T*>(
      FindPartNamed(window, name, [](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; }));
}
// The window's one part of that kind (the card list, the card size fields).
template <typename T>
T* OnlyPart(QWidget& window) {
  for (QWidget* w : window.findChildren<QWidget*>())
    if (auto* part = dynamic_cast<T*>(w)) return part;
  ADD_FAILURE() << "no part of the kind asked for";
  return nullptr;
}
// The card list of the main window.
TCardListView* ListOf(TForm1& form);
// A command of the window's menus (or its card menu), by its caption.
QAction* Command(QWidget& window, const QString& caption);
// A menu of the window's menu bar (or a submenu), by its title.
QMenu* MenuOf(QWidget& window, const QString& title);

// The card list's thumbnail of a row, the face and the back beside it, once made.
QImage ThumbnailOf(TForm1& form, int row);
// A key pressed in the window, shown and active as the one the user types in: its
// menu commands' keys reach it as they do on the desktop.
void PressKey(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Lets the list paint, waits for the thumbnails it asked for, and lets it paint them.
void ShowThumbnails(TForm1& form);

// Saves a picture of the widget under the build folder's screenshots/ for a person to look at.
void SaveScreenshot(QWidget& widget, const QString& name);
