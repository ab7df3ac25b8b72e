/*
 * Polls every 20 ms for the active modal widget and hands it to the step until the step returns
 * true. Ticks that find no modal widget do nothing, even after the limit has passed. The clock
 * starts at construction, so the time before the dialog opens counts toward the limit. Destroying
 * the object deletes the timer, which ends the polling.
 */
#include "modalscript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

TModalScript::TModalScript(std::function<bool(QWidget*)> step, int limitMs) : FTimer(new QTimer) {
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  FTimer->setInterval(20);
  QObject::connect(FTimer, &QTimer::timeout, [this, step, clock, limitMs] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    if (clock->elapsed() > limitMs) {
      ADD_FAILURE() << "the dialog \"" << dialog->windowTitle().toStdString()
                    << "\" did not do what the test expected in time";
      if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
      else
        dialog->close();
      return;
    }
    if (step(dialog)) FTimer->stop();
  });
  FTimer->start();
}

TModalScript::~TModalScript() {
  delete FTimer;
}
