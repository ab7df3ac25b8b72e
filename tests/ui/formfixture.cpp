#include "formfixture.h"

#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>
#include <QDir>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include "qtfrench.h"
#include "safeapplication.h"
#include "unitimagecache.h"

namespace {
// One QApplication for the whole test run, on the offscreen platform.
class WidgetAppEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quillory-ui-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
      new TSafeApplication(argc, argv);    // as the program does
      InstallQtFrenchTranslations(*qApp);  // as the program does
    }
    TForm1::UpdateCheckUrl = QUrl();  // no window of the tests asks the internet
  }
};
const auto* const gEnvironment = testing::AddGlobalTestEnvironment(new WidgetAppEnvironment);
}  // namespace

void FormTest::SetUp() {
  ASSERT_TRUE(FDir.isValid());
  ClearImageCache();
  // Tests of one run share a HOME: each starts without settings or recovery files.
  QDir(ConfigFolder()).removeRecursively();
}

void FormTest::TearDown() {
  FForm.reset();
  ClearImageCache();
  EXPECT_TRUE(FAnswers.empty()) << FAnswers.size() << " scripted answers were not used";
}

TForm1& FormTest::Form() {
  if (!FForm) RecreateForm();
  return *FForm;
}

void FormTest::RecreateForm() {
  FForm.reset();
  FForm = std::make_unique<TForm1>([this](TDialogs& dialogs) { ScriptDialogs(dialogs); });
}

void FormTest::ScriptDialogs(TDialogs& dialogs) {
  dialogs.MessageBox = [this](const TMessageBoxCall& call) {
    FBoxes.push_back(call);
    if (FAnswers.empty()) {
      ADD_FAILURE() << "unexpected box: " << call.Caption.toStdString() << " / "
                    << call.Text.toStdString();
      return call.Buttons.value(0, TMsgButton::Ok);
    }
    const TMsgButton answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
  };
  dialogs.OpenFiles = [this](const TFileDialogCall& call) {
    FFileDialogs.push_back(call);
    if (FOpenFilesAnswers.empty()) {
      ADD_FAILURE() << "unexpected file dialog: " << call.Title.toStdString();
      return QStringList();
    }
    QStringList answer = FOpenFilesAnswers.front();
    FOpenFilesAnswers.pop_front();
    return answer;
  };
  dialogs.SaveFile = [this](const TFileDialogCall& call) {
    FFileDialogs.push_back(call);
    if (FSaveFileAnswers.empty()) {
      ADD_FAILURE() << "unexpected save dialog: " << call.Title.toStdString();
      return QString();
    }
    QString answer = FSaveFileAnswers.front();
    FSaveFileAnswers.pop_front();
    return answer;
  };
  dialogs.SelectFolder = [this](const QString& title, const QString& initialDir) {
    FFolderDialogs.push_back({title, QString(), initialDir});
    if (FFolderAnswers.empty()) {
      ADD_FAILURE() << "unexpected folder dialog: " << title.toStdString();
      return QString();
    }
    const QString folder = FFolderAnswers.front();
    FFolderAnswers.pop_front();
    return folder;
  };
  dialogs.OpenUrl = [this](const QUrl& url) { FOpenedUrls.push_back(url); };
  dialogs.PickColor = [this](QColor) -> std::optional<QColor> {
    if (FColourAnswers.empty()) {
      ADD_FAILURE() << "unexpected colour dialog";
      return std::nullopt;
    }
    auto answer = FColourAnswers.front();
    FColourAnswers.pop_front();
    return answer;
  };
}

QString FormTest::Image(const QString& name, QColor colour, int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(colour);
  const QString path = FDir.filePath(name);
  QDir().mkpath(QFileInfo(path).path());
  EXPECT_TRUE(img.save(path));
  return path;
}

void FormTest::ProcessEvents() {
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
  mime.setText(files.join('\n'));
  const QPoint at = target->mapTo(target->window(), target->rect().center());
  QWindowSystemInterface::handleDrag(window, &mime, at, Qt::CopyAction, Qt::LeftButton,
                                     Qt::NoModifier);
  QWindowSystemInterface::handleDrop(window, &mime, at, Qt::CopyAction, Qt::LeftButton,
                                     Qt::NoModifier);
}
