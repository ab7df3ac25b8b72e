// Runs the real quillory-cli and collects what it says; makes the pictures and decks it
// works on, and checks its refusals.
#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

#include "DeckDataModel.h"
#include "testimages.h"

struct CliRun {
  int exitCode;  // -1 when it crashed or did not finish
  QString out;
  QString err;
};

// `inChild` runs in the child just before the program starts (to set a limit). A run
// still going after `waitMs` is killed.
inline CliRun RunCli(const QStringList& args, const std::function<void()>& inChild = {},
                     int waitMs = 120000) {
  QProcess p;
  if (inChild) p.setChildProcessModifier(inChild);
  p.start(QStringLiteral(QUILLORY_CLI), args);
  if (!p.waitForFinished(waitMs)) {
    p.kill();
    p.waitForFinished();
    return {-1, {}, {}};
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// While it lives, the runs started speak to a French user: decimal commas.
struct FrenchCliLocale {
  const QByteArray before = qgetenv("LC_ALL");
  FrenchCliLocale() { qputenv("LC_ALL", "fr_FR.UTF-8"); }
  ~FrenchCliLocale() { before.isEmpty() ? qunsetenv("LC_ALL") : qputenv("LC_ALL", before); }
};

// The command was refused: it ended with `exitCode` and said why in one line of
// standard error, "quillory-cli: " and the reason. `message` must open that line when
// it starts with "quillory-cli: " itself, and may stand anywhere in it otherwise.
inline testing::AssertionResult RefusedWithOneLine(const CliRun& run, const QString& message,
                                                   int exitCode = 1) {
  const QString prefix = QStringLiteral("quillory-cli: ");
  const bool said =
      message.startsWith(prefix) ? run.err.startsWith(message) : run.err.contains(message);
  if (run.exitCode == exitCode && run.err.startsWith(prefix) && run.err.count('\n') == 1 &&
      run.err.endsWith('\n') && said)
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "exit code " << run.exitCode << " (" << exitCode << " expected), standard error \""
         << run.err.toStdString() << "\" instead of one line with \"" << message.toStdString()
         << '"';
}

// A w x h picture of one colour in the current folder; returns its absolute path.
inline QString Image(const QString& name, int w, int h) {
  return QDir::current().absoluteFilePath(
      WriteSolidImage(name, Qt::darkCyan, w, h, QImage::Format_RGB32));
}

// A deck of `faces`, changed by `setUp`, saved in the current folder; returns its
// absolute path.
inline QString Deck(const QString& name, const QStringList& faces,
                    const std::function<void(TDeckProject&)>& setUp = {}) {
  TDeckProject p;
  p.FrontImages = faces;
  if (setUp) setUp(p);
  p.SaveToFile(name);
  return QDir::current().absoluteFilePath(name);
}
