// The application object of the window program. An error that escapes a command (not
// enough memory, an unexpected failure) ends that command with a French message box,
// never the program and the user's unsaved work.
#pragma once

#include <QApplication>
#include <functional>

class TSafeApplication : public QApplication {
 public:
  TSafeApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Shows the message of an error caught while handling an event; by default through
  // the main window's dialog object.
  std::function<void(const QString& message)> ReportError;
};
