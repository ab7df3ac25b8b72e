// The main window's life: start-up in order, the title, the keyboard shortcuts that
// the window handles before any control, closing, and the About box.
#include "unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "appinfo.h"
#include "cardlistview.h"
#include "quilloryerror.h"
#include "screenfit.h"
#include "unitimagecache.h"
#include "unitcropeditor.h"
#include "updatecheck.h"

std::atomic_bool GAppAlive{true};
TForm1* Form1 = nullptr;
QUrl TForm1::UpdateCheckUrl = DefaultUpdateUrl();

TForm1::TForm1(const std::function<void(TDialogs&)>& prepareDialogs) : FDialogs(this) {
  if (!Form1) Form1 = this;  // the one main window, until it is destroyed
  GAppAlive = true;  // a process that builds a new main window (tests do) has one alive again
  if (prepareDialogs) prepareDialogs(FDialogs);
  SetImageCacheBudget(std::min(DefaultImageCacheBudget(), IMAGE_CACHE_BUDGET));
  FProject.Reset();
  FTemplatesFolder = TemplatesFolder();
  FTemplates.LoadFromFolder(FTemplatesFolder);
  FSettings.Load();
  setWindowTitle(QString::fromLatin1(APP_TITLE));
  BuildUI();
  RunCropEditor = [this](TDeckProject& project, const QString& path, bool isBack,
                         const QStringList& selected) {
    TFormCropEditor editor(this, project, path, isBack, selected);
    editor.exec();
    return editor.Applied();
  };
  setAcceptDrops(true);
  PlaceWindowFromSettings();
  // The window sees every key before the focused control does.
  qApp->installEventFilter(this);

  CreateHoverZoom();

  PopulateTemplateComboQuietly();

  SyncSettingsUI();
  UpdateWindowTitle();
  RefreshRecentMenu();
  StartUndoHistory();

  if (CheckForAutosaveRecovery()) {
    StartUndoHistory(false);
    RefreshAllUIFromProject();
    CheckTheFiles();
  }

  FAutosaveTimer = new QTimer(this);
  FAutosaveTimer->setInterval(AutosaveIntervalMs);
  connect(FAutosaveTimer, &QTimer::timeout, this, [this] { AutosaveTick(); });
  FAutosaveTimer->start();

  // Last: the answer, whenever it comes, only ever changes the status bar.
  if (!UpdateCheckUrl.isEmpty()) new TUpdateCheck(this, UpdateCheckUrl);
}

TForm1::~TForm1() {
  GAppAlive = false;
  qApp->removeEventFilter(this);
  if (Form1 == this) Form1 = nullptr;
  // The card models read the project and the thumbnails, which go before the children.
  FThumbnails.OnReady = nullptr;
  if (LstImages) LstImages->setModel(nullptr);
  delete FCardFilter;
  delete FCardModel;
}

void TForm1::PlaceWindowFromSettings() {
  if (FSettings.WinWidth < 400 || FSettings.WinHeight < 300) {
    resize(1000, 650);
    const QRect screen =
        (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
    move(screen.x() + (screen.width() - width()) / 2,
         screen.y() + (screen.height() - height()) / 2);
  } else {
    resize(FSettings.WinWidth, FSettings.WinHeight);
    move(std::max(FSettings.WinLeft, 0), std::max(FSettings.WinTop, 0));
  }
  // Within the screen it opens on, however large the scale, the fonts or the placement
  // saved on a larger screen: the preview pane and the settings column give way.
  KeepWindowOnScreen(*this, AvailableScreenArea(this));
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The card list column starts 260 wide, once the splitter knows its own width.
  if (!FSplitterPlaced) {
    FSplitterPlaced = true;
    Splitter1->setSizes({260, std::max(1, Splitter1->width() - 260 - Splitter1->handleWidth())});
  }
}

void TForm1::UpdateWindowTitle() {
  const QString base = FProject.ProjectPath.isEmpty() ? QStringLiteral("Sans titre")
                                                      : QFileInfo(FProject.ProjectPath).fileName();
  setWindowTitle(QStringLiteral("Quillory - ") + base +
                 (FProject.IsDirty ? QStringLiteral(" *") : QString()));
}

void TForm1::SetStatusText(const QString& text) {
  StatusText->setText(text);
}

void TForm1::QuitClick() {
  close();
}

void TForm1::FormCloseQuery(bool& canClose) {
  canClose = ConfirmDiscardChanges();
  if (!canClose) return;
  // Saved as it is restored: the frame's corner (what move() places) and the inner
  // size (what resize() sets), so the window does not creep by its title bar each run.
  FSettings.WinLeft = pos().x();
  FSettings.WinTop = pos().y();
  FSettings.WinWidth = width();
  FSettings.WinHeight = height();
  FSettings.TrySave();  // a settings file that cannot be written must not block closing
  DeleteAutosaveFiles();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (FCheckingFiles) {
    FCloseAskedWhileChecking = true;
    event->ignore();
    return;
  }
  bool canClose = true;
  FormCloseQuery(canClose);
  if (canClose) {
    HideHoverZoom();
    event->accept();
  } else {
    event->ignore();
  }
}

QAction* TForm1::WindowKeyAction(const QKeyEvent* key) const {
  const QKeySequence pressed(key->keyCombination());
  for (QAction* action : FWindowKeys)
    if (action->shortcuts().contains(pressed)) return action;
  return nullptr;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // The window's keys belong to the project, not to the text box that has the focus
  // (Ctrl+Z undoes the last change to the deck, not the last letters typed), and not
  // while a dialog is open. Their actions take them.
  const QEvent::Type type = event->type();
  // The window sees every event: the list column's resizing too.
  if (type == QEvent::Resize && watched == PnlListCol) PlaceBackBlock();
  if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
    QWidget* target = qobject_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    QAction* action = target && target->window() == this && !QApplication::activeModalWidget()
                          ? WindowKeyAction(key)
                          : nullptr;
    if (action) {
      if (type == QEvent::ShortcutOverride) {
        event->ignore();  // not the text box's: the shortcut goes to the window's action
        return true;
      }
      // A key press left over: the action is disabled (the key does nothing), or the
      // window was not the active one, as without a window manager; it runs once here.
      if (action->isEnabled()) action->trigger();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (FExportRuns.Running()) return;  // an export is running: nothing is imported meanwhile
  if (!DroppedLocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  if (FExportRuns.Running()) return;
  const QStringList files = DroppedLocalFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  FormDropFiles(files);
}

void TForm1::AboutClick() {
  HideHoverZoom();
  QDialog about(this);
  about.setWindowTitle(QStringLiteral("À propos"));
  auto* layout = new QVBoxLayout(&about);
  layout->setContentsMargins(16, 20, 16, 12);
  layout->setSpacing(12);
  layout->addWidget(
      new QLabel(QStringLiteral("Quillory — vos cartes, prêtes à imprimer."), &about));
  auto* link = new QLabel(&about);
  layout->addWidget(link);
  link->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff\">%1</a>")
                    .arg(QString::fromLatin1(MAKER_WEB_PAGE)));
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  link->setCursor(Qt::PointingHandCursor);
  connect(link, &QLabel::linkActivated, this, [this] { LinkLabelClick(); });
  auto* close = new QPushButton(QStringLiteral("Fermer"), &about);
  close->setMinimumWidth(90);
  layout->addWidget(close, 0, Qt::AlignHCenter);
  connect(close, &QPushButton::clicked, &about, &QDialog::accept);
  // Its usual size, larger when its texts need more.
  about.setFixedSize(about.sizeHint().expandedTo(QSize(320, 130)));
  about.exec();
}

void TForm1::LinkLabelClick() {
  FDialogs.OpenUrl(QUrl(QString::fromLatin1(MAKER_WEB_PAGE)));
}
