// Quillory: the program entry. One main window, then the event loop until it closes.

#include "appinfo.h"
#include "qtfrench.h"
#include "safeapplication.h"
#include "unit1.h"

int main(int argc, char** argv) {
  TSafeApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(APP_TITLE));
  InstallQtFrenchTranslations(app);
#ifdef QUILLORY_AUTOSAVE_INTERVAL_MS
  TForm1::AutosaveIntervalMs = QUILLORY_AUTOSAVE_INTERVAL_MS;  // test builds only
#endif
  Form1 = new TForm1;
  Form1->setAttribute(Qt::WA_DeleteOnClose);
  Form1->show();
  return app.exec();
}
