// Quillory: the program entry. One main window, then the event loop until it closes.

#include <QFileInfo>
#include <QIcon>

#include "appinfo.h"
#include "qtfrench.h"
#include "safeapplication.h"
#include "systemmemory.h"
#include "unit1.h"

int main(int argc, char** argv) {
  KeepFreedImageMemoryForReuse();
  TSafeApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(APP_TITLE));
  // Desktops match the window to its menu entry and icon by this id.
  QGuiApplication::setDesktopFileName(QStringLiteral(QUILLORY_APP_ID));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/" QUILLORY_APP_ID ".svg")));
  InstallQtFrenchTranslations(app);
#ifdef QUILLORY_AUTOSAVE_INTERVAL_MS
  TForm1::AutosaveIntervalMs = QUILLORY_AUTOSAVE_INTERVAL_MS;  // test builds only
#endif
  Form1 = new TForm1;
  Form1->setAttribute(Qt::WA_DeleteOnClose);
  Form1->show();
  // "quillory DECK.json", as the desktop starts it for a file: once any recovery
  // question is answered, the files named are taken as if dropped on the window.
  QStringList given;
  for (const QString& arg : QCoreApplication::arguments().mid(1))
    given << QFileInfo(arg).absoluteFilePath();
  if (!given.isEmpty()) Form1->FormDropFiles(given);
  return app.exec();
}
