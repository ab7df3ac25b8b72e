// Runs the real quillory-cli and collects what it says.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

struct CliRun {
  int exitCode;  // -1 when it crashed or did not finish
  QString out;
  QString err;
};

inline CliRun RunCli(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(QUILLORY_CLI), args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}
