#include "dialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

#include "papersizedialog.h"

namespace {
QMessageBox::StandardButton ToQt(TMsgButton b) {
  switch (b) {
    case TMsgButton::Yes:
      return QMessageBox::Yes;
    case TMsgButton::No:
      return QMessageBox::No;
    case TMsgButton::Cancel:
      return QMessageBox::Cancel;
    default:
      return QMessageBox::Ok;
  }
}

QMessageBox::Icon ToQt(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::Question:
      return QMessageBox::Question;
    case TMsgIcon::Warning:
      return QMessageBox::Warning;
    case TMsgIcon::Error:
      return QMessageBox::Critical;
    default:
      return QMessageBox::Information;
  }
}
}  // namespace

QString QtFileFilter(const QString& filter) {
  // Qt reads the patterns of an entry from the parentheses of its description and
  // splits them on spaces: "Images (*.png;*.jpg)" would be one pattern matching
  // nothing. Each entry is rebuilt as its description followed by its patterns.
  const QStringList parts = filter.split('|');
  QStringList entries;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts))
      patterns << (p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed());
    QString description = parts[i];
    const int paren = description.indexOf('(');
    if (paren >= 0) description.truncate(paren);
    entries << description.trimmed() + " (" + patterns.join(' ') + ")";
  }
  return entries.join(";;");
}

TDialogs::TDialogs(QWidget* owner) : FOwner(owner) {
  MessageBox = [this](const TMessageBoxCall& call) {
    QMessageBox box(ToQt(call.Icon), call.Caption, QString(call.Text).replace("\r\n", "\n"),
                    QMessageBox::NoButton, FOwner);
    for (TMsgButton b : call.Buttons) box.addButton(ToQt(b));
    const int answer = box.exec();
    for (TMsgButton b : call.Buttons)
      if (answer == ToQt(b)) return b;
    return call.Buttons.isEmpty() ? TMsgButton::Ok : call.Buttons.last();
  };
  OpenFiles = [this](const TFileDialogCall& call) {
    if (call.Multiple)
      return QFileDialog::getOpenFileNames(FOwner, call.Title, call.InitialDir,
                                           QtFileFilter(call.Filter));
    const QString file = QFileDialog::getOpenFileName(FOwner, call.Title, call.InitialDir,
                                                      QtFileFilter(call.Filter));
    return file.isEmpty() ? QStringList() : QStringList{file};
  };
  SaveFile = [this](const TFileDialogCall& call) {
    QFileDialog dialog(FOwner, call.Title, call.InitialDir, QtFileFilter(call.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(call.DefaultExt);
    // Saving over a file never asks: a project keeps its previous content as .bak,
    // and the other files are written whole before they replace the old one.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  SelectFolder = [this](const QString& title) {
    return QFileDialog::getExistingDirectory(FOwner, title);
  };
  PickColor = [this](QColor initial) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(initial, FOwner);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  AskPaperSize = [this](QSizeF initial) { return AskCustomPaperSize(FOwner, initial); };
  AskText = [this](const QString& title, const QString& label) -> std::optional<QString> {
    bool ok = false;
    const QString text = QInputDialog::getText(FOwner, title, label, QLineEdit::Normal, {}, &ok);
    if (!ok) return std::nullopt;
    return text;
  };
  OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}
