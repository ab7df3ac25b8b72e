/*
 * Drives the real main window in tests. FormTest builds a TForm1 on first use and gives it a
 * TDialogs in which every callback records its call and returns the next queued answer. A test
 * therefore queues answers, acts, and then inspects the records. TearDown destroys the window
 * before the base tear-down, then fails the test if any message-box answer was left unused. The
 * free functions find parts by name or kind and feed input to them, either through QTest or
 * through QWindowSystemInterface so that Qt routes it as it would real windowing-system input.
 */
#include "formfixture.h"

#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>
#include <QDir>
#include <QMimeData>
#include <QTest>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QUrl>
#include <QWindow>

#include "cardlistview.h"
#include "qtfrench.h"
#include "testapp.h"
#include "safeapplication.h"
#include "unitimagecache.h"

// The run's application, as the program makes it: no window of the tests asks the internet.
const auto* const gApp = AddTestApp<TSafeApplication>([](TSafeApplication& app) {
  InstallQtFrenchTranslations(app);
  // This is set once for the whole run, in the application's setup hook, before any test builds a
  // TForm1.
  TForm1::UpdateCheckUrl = QUrl();
});

void FormTest::SetUp() {
  ImageFolderTest::SetUp();
  // Tests of one run share a HOME: each starts without settings or recovery files.
  QDir(ConfigFolder()).removeRecursively();
}

void FormTest::TearDown() {
  // The window goes first, so anything it asks while closing still takes its scripted answer
  // before the count of leftovers below.
  FForm.reset();
  ImageFolderTest::TearDown();
  // Only the message-box queue is counted here. Leftover file, folder, colour, number or
  // print-shop answers are not reported.
  EXPECT_TRUE(FAnswers.empty()) << FAnswers.size() << " scripted answers were not used";
}

TForm1& FormTest::Form() {
  // Creation waits until the first call, so a test can write settings files before the window
  // reads them.
  if (!FForm) RecreateForm();
  return *FForm;
}

void FormTest::RecreateForm() {
  // The old window is destroyed before the new one is built, so two windows never exist at the
  // same time.
  FForm.reset();
  // The dialog hook captures this fixture, so each window, including one rebuilt by RecreateForm,
  // answers from the same queues and writes to the same records.
  FForm = std::make_unique<TForm1>([this](TDialogs& dialogs) { ScriptDialogs(dialogs); });
}

namespace {
// The next scripted answer; with none left the test fails and `none` is answered.
template <typename T>
T NextAnswer(std::deque<T>& answers, const std::string& what, T none = T()) {
  // Example: a message box offering {Yes, No} with no answer queued fails the test and answers
  // Yes. The box callback passes its first button as `none`.
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected " << what;
    return none;
  }
  // Answers are consumed front first, so they must be queued in the order the dialogs will appear.
  T answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}
}  // namespace

void FormTest::ScriptDialogs(TDialogs& dialogs) {
  // The call is recorded before the answer is taken, so FBoxes lists the box even when its missing
  // answer fails the test.
  dialogs.MessageBox = [this](const TMessageBoxCall& call) {
    FBoxes.push_back(call);
    return NextAnswer(FAnswers,
                      "box: " + call.Caption.toStdString() + " / " + call.Text.toStdString(),
                      call.Buttons.value(0, TMsgButton::Ok));
  };
  dialogs.OpenFiles = [this](const TFileDialogCall& call) {
    FFileDialogs.push_back(call);
    return NextAnswer(FOpenFilesAnswers, "file dialog: " + call.Title.toStdString());
  };
  dialogs.SaveFile = [this](const TFileDialogCall& call) {
    FFileDialogs.push_back(call);
    return NextAnswer(FSaveFileAnswers, "save dialog: " + call.Title.toStdString());
  };
  dialogs.SelectFolder = [this](const QString& title, const QString& initialDir) {
    // A folder dialog is stored in the same record type as file dialogs, with the second field
    // left empty.
    FFolderDialogs.push_back({title, QString(), initialDir});
    return NextAnswer(FFolderAnswers, "folder dialog: " + title.toStdString());
  };
  // Opening an address has no answer queue. It is only recorded, and it never fails the test.
  dialogs.OpenUrl = [this](const QUrl& url) { FOpenedUrls.push_back(url); };
  // The colour the dialog would open on is ignored; only the queued answer matters.
  dialogs.PickColor = [this](QColor) {
    return NextAnswer(FColourAnswers, std::string("colour dialog"));
  };
  dialogs.AskPrintShop = [this](const TPrintShopOptions& initial, bool withOrder) {
    FPrintShopDialogs.emplace_back(initial, withOrder);
    return NextAnswer(FPrintShopAnswers, std::string("print-shop dialog"));
  };
  dialogs.AskCardColors = [this](const TColorAdjust& initial, bool own, int cards) {
    FCardColorDialogs.push_back({initial, own, cards});
    return NextAnswer(FCardColorAnswers, std::string("card colour dialog"));
  };
  dialogs.AskInteger = [this](const QString& title, const QString& label, int initial, int lo,
                              int hi) {
    FIntegerDialogs.push_back({title, label, initial, lo, hi});
    return NextAnswer(FIntegerAnswers, "number dialog: " + title.toStdString());
  };
}

// Only the face list is replaced. The rest of the window's current project is kept, and it is
// shown through ShowProject as a freshly opened project.
TForm1& FormTest::FormWithDeck(const QStringList& faces) {
  TForm1& form = Form();
  TDeckProject project = form.Project();
  project.FrontImages = faces;
  form.ShowProject(project);
  return form;
}

void FormTest::ShowAsOpened(TForm1& form, const std::function<void(TDeckProject&)>& change) {
  TDeckProject project = form.Project();
  change(project);
  form.ShowProject(project);
}

void FormTest::ProcessEvents() {
  // Runs pending events for at most 50 ms. Events queued during that time may still be waiting
  // afterwards.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void TypeInto(QAbstractSpinBox* box, const QString& text) {
  box->setFocus();
  // Selecting everything first means the typed text replaces the whole value instead of being
  // inserted into it; Return then commits it.
  box->selectAll();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
}

void WheelOver(QWidget* target, bool up) {
  QWindow* window = target->window()->windowHandle();
  // The centre of the target is converted into its top-level window's coordinates, which is the
  // form the windowing-system interface expects.
  const QPointF at = target->mapTo(target->window(), target->rect().center());
  // An angle delta of 120 is one standard wheel notch; its sign gives the direction.
  QWindowSystemInterface::handleWheelEvent(window, at, window->mapToGlobal(at), QPoint(),
                                           QPoint(0, up ? 120 : -120));
  // Flushing delivers the queued wheel event before this returns, so the test can check its effect
  // on the next line.
  QWindowSystemInterface::flushWindowSystemEvents();
}

void ExpectInsideAndApart(const QWidget* window, std::initializer_list<const QWidget*> parts) {
  std::vector<QRect> placed;
  for (const QWidget* part : parts) {
    // Each part's rectangle is expressed in window coordinates, so parts from different layouts
    // can be compared with each other.
    const QRect r(part->mapTo(window, QPoint(0, 0)), part->size());
    EXPECT_TRUE(window->rect().contains(r))
        << part->metaObject()->className() << " " << part->objectName().toStdString()
        << " reaches outside its window";
    // Each part is compared only with the parts before it, so n parts give n(n-1)/2 overlap
    // checks. Rectangles that share only an edge do not count as overlapping.
    for (const QRect& other : placed)
      EXPECT_FALSE(r.intersects(other)) << part->metaObject()->className() << " overlaps";
    placed.push_back(r);
  }
}

QWidget* FindPartNamed(QWidget& window, const QString& name,
                       const std::function<bool(QWidget*)>& ofKind) {
  const auto named = [&](QWidget* w) {
    if (!ofKind(w)) return false;
    if (w->accessibleName() == name || w->objectName() == name) return true;
    const auto* button = qobject_cast<QAbstractButton*>(w);
    // A caption counts only for buttons with no accessible name, and its mnemonic '&' is dropped:
    // "&Ouvrir" matches "Ouvrir".
    return button && w->accessibleName().isEmpty() && button->text().remove('&') == name;
  };
  // The central widget's children are searched first, so a match there wins over a same-named part
  // elsewhere, such as in a menu or a dock.
  auto* main = qobject_cast<QMainWindow*>(&window);
  if (main && main->centralWidget())
    for (QWidget* w : main->centralWidget()->findChildren<QWidget*>())
      if (named(w)) return w;
  for (QWidget* w : window.findChildren<QWidget*>())
    if (named(w)) return w;
  ADD_FAILURE() << "no part named \"" << name.toStdString() << "\"";
  return nullptr;
}

TCardListView* ListOf(TForm1& form) {
  return OnlyPart<TCardListView>(form);
}

QAction* Command(QWidget& window, const QString& caption) {
  for (QAction* a : window.findChildren<QAction*>())
    if (QString(a->text()).remove('&') == caption) return a;
  ADD_FAILURE() << "no command \"" << caption.toStdString() << "\"";
  return nullptr;
}

QMenu* MenuOf(QWidget& window, const QString& title) {
  for (QMenu* m : window.findChildren<QMenu*>())
    if (QString(m->title()).remove('&') == title) return m;
  ADD_FAILURE() << "no menu \"" << title.toStdString() << "\"";
  return nullptr;
}

QImage ThumbnailOf(TForm1& form, int row) {
  TCardListView* list = ListOf(form);
  // The model index is taken before the thumbnail is requested; the data is read from it only
  // after the background work finishes.
  const QModelIndex index = list->model()->index(row, 0);
  // As painting the row does: its squares are asked for and made off this thread.
  list->Cards()->EnsurePair(list->CardAt(row));
  // Blocks until the thumbnail workers are idle, so the data read next holds the finished image
  // and not a placeholder.
  list->Cards()->Thumbnails().WaitUntilIdle();
  // Converting to RGB32 gives every result one pixel format, so pixel() comparisons do not depend
  // on how the thumbnail was stored.
  return index.data(TCardListModel::PairImageRole).value<QImage>().convertToFormat(
      QImage::Format_RGB32);
}

void PressKey(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  if (!form.isVisible()) form.show();
  // The window must be active for its menu shortcuts to receive the key, as they do on the
  // desktop.
  QApplication::setActiveWindow(&form);
  QTest::keyClick(&form, key, modifiers);
}

void ShowThumbnails(TForm1& form) {
  // The first pass lets the list paint and request its thumbnails. The second lets it repaint with
  // the finished images.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ListOf(form)->Cards()->Thumbnails().WaitUntilIdle();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void SaveScreenshot(QWidget& widget, const QString& name) {
  const QString folder = QStringLiteral(QUILLORY_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  widget.grab().save(folder + "/" + name + ".png");
}

void DropFilesOn(QWidget* target, const QStringList& files) {
  QWindow* window = target->window()->windowHandle();
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& f : files) urls << QUrl::fromLocalFile(f);
  mime.setUrls(urls);
  // The paths are also offered as newline-separated text, alongside the URL list.
  mime.setText(files.join('\n'));
  const QPoint at = target->mapTo(target->window(), target->rect().center());
  // The drag is delivered and then dropped at the same point with the same copy action. No
  // drag-leave is sent in between.
  QWindowSystemInterface::handleDrag(window, &mime, at, Qt::CopyAction, Qt::LeftButton,
                                     Qt::NoModifier);
  QWindowSystemInterface::handleDrop(window, &mime, at, Qt::CopyAction, Qt::LeftButton,
                                     Qt::NoModifier);
}
