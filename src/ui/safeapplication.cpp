#include "safeapplication.h"

#include "quilloryerror.h"
#include "unit1.h"

TSafeApplication::TSafeApplication(int& argc, char** argv) : QApplication(argc, argv) {
  ReportError = [](const QString& message) {
    if (Form1)
      Form1->Dialogs().Show(QStringLiteral("Erreur"), message, TMsgIcon::Error, {TMsgButton::Ok});
  };
}

bool TSafeApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const QString message = CurrentErrorMessage();
    try {
      if (ReportError) ReportError(message);
    } catch (...) {
      // Nothing more can be said when even the message box fails; the program goes on.
    }
    return false;
  }
}
