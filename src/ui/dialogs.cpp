/*
 * Fills each TDialogs member with a lambda that opens the matching standard Qt dialog or one of
 * the program's own dialogs, parented to the owner window, and turns the answer into the member's
 * result: empty or nothing when cancelled. The program's button and icon enums and its
 * "Description|patterns" filters are converted to Qt's forms on the way in. Folder selection uses
 * a Qt folder dialog that, on accept, runs EnsureFolderExists through the object's own MessageBox
 * member.
 */
#include "dialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

#include "papersizedialog.h"
#include "printshopdialog.h"
#include "profilemanagerdialog.h"

namespace {
// Ok and any value not listed fall to the default branch and map to QMessageBox::Ok.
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

// The program's Error icon is Qt's Critical; Information and anything unlisted take the default.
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
// Qt's folder dialog, except that a path typed for a folder that does not exist yet is
// created (after asking) instead of being refused.
class TFolderDialog : public QFileDialog {
 public:
  // `ensure` is asked only about a typed path that is not an existing folder; its false answer
  // keeps the dialog open.
  TFolderDialog(QWidget* owner, const QString& title, const QString& dir,
                std::function<bool(const QString&)> ensure)
      : QFileDialog(owner, title, dir), FEnsure(std::move(ensure)) {
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
    // Qt's own dialog: the typed path reaches accept() below.
    setOption(QFileDialog::DontUseNativeDialog);
  }
  void accept() override {
    const QString typed = selectedFiles().value(0);
    // An empty selection or an existing folder closes the dialog at once; a refused path returns
    // without accepting, so the user can pick again.
    if (!typed.isEmpty() && !QFileInfo(typed).isDir() && !FEnsure(typed)) return;
    QFileDialog::accept();
  }

 private:
  std::function<bool(const QString&)> FEnsure;
};
}  // namespace

bool EnsureFolderExists(const QString& path,
                        const std::function<TMsgButton(const TMessageBoxCall&)>& ask) {
  if (QFileInfo(path).isDir()) return true;
  if (QFileInfo::exists(path)) return false;  // a file of that name
  const TMsgButton answer =
      ask({QStringLiteral("Nouveau dossier"),
           QStringLiteral("Le dossier « %1 » n'existe pas.\r\n\r\nLe créer ?")
               .arg(QDir::toNativeSeparators(path)),
           TMsgIcon::Question,
           {TMsgButton::Yes, TMsgButton::No}});
  // mkpath also creates missing parent folders; a failed creation returns false, just as a No
  // answer does.
  return answer == TMsgButton::Yes && QDir().mkpath(path);
}

QString QtFileFilter(const QString& filter) {
  // Qt reads the patterns of an entry from the parentheses of its description and
  // splits them on spaces: "Images (*.png;*.jpg)" would be one pattern matching
  // nothing. Each entry is rebuilt as its description followed by its patterns.
  const QStringList parts = filter.split('|');
  QStringList entries;
  // Parts are read in pairs, description then patterns; an odd last part has no patterns and is
  // dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts))
      patterns << (p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed());
    QString description = parts[i];
    // The description's own parenthesised list is cut and rebuilt from the patterns: "Images
    // (*.png;*.jpg)" with "*.png;*.jpg" gives "Images (*.png *.jpg)", and "Tous les fichiers" with
    // "*.*" gives "Tous les fichiers (*)".
    const int paren = description.indexOf('(');
    if (paren >= 0) description.truncate(paren);
    entries << description.trimmed() + " (" + patterns.join(' ') + ")";
  }
  return entries.join(";;");
}

TDialogs::TDialogs(QWidget* owner) : FOwner(owner) {
  MessageBox = [this](const TMessageBoxCall& call) {
    // The program's CR LF line ends become LF before display.
    QMessageBox box(ToQt(call.Icon), call.Caption, QString(call.Text).replace("\r\n", "\n"),
                    QMessageBox::NoButton, FOwner);
    for (TMsgButton b : call.Buttons) box.addButton(ToQt(b));
    const int answer = box.exec();
    // exec returns the clicked standard button, which is mapped back to the first matching program
    // button.
    for (TMsgButton b : call.Buttons)
      if (answer == ToQt(b)) return b;
    // No match (the box closed without a listed button) gives the last button, or Ok when the call
    // listed none.
    return call.Buttons.isEmpty() ? TMsgButton::Ok : call.Buttons.last();
  };
  OpenFiles = [this](const TFileDialogCall& call) {
    if (call.Multiple)
      return QFileDialog::getOpenFileNames(FOwner, call.Title, call.InitialDir,
                                           QtFileFilter(call.Filter));
    const QString file = QFileDialog::getOpenFileName(FOwner, call.Title, call.InitialDir,
                                                      QtFileFilter(call.Filter));
    // A cancelled single pick returns an empty list, never a list holding an empty name.
    return file.isEmpty() ? QStringList() : QStringList{file};
  };
  SaveFile = [this](const TFileDialogCall& call) {
    QFileDialog dialog(FOwner, call.Title, call.InitialDir, QtFileFilter(call.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(call.DefaultExt);
    if (!call.FileName.isEmpty()) dialog.selectFile(call.FileName);
    // Saving over a file never asks: a project keeps its previous content as .bak,
    // and the other files are written whole before they replace the old one.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  SelectFolder = [this](const QString& title, const QString& initialDir) {
    // The lambda reads MessageBox at call time, so a replaced MessageBox also answers the "create
    // folder" question.
    TFolderDialog dialog(FOwner, title, initialDir, [this](const QString& path) {
      return EnsureFolderExists(path, MessageBox);
    });
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  PickColor = [this](QColor initial) -> std::optional<QColor> {
    // An invalid colour is how QColorDialog reports a cancel.
    const QColor chosen = QColorDialog::getColor(initial, FOwner);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  AskPaperSize = [this](QSizeF initial) { return AskCustomPaperSize(FOwner, initial); };
  AskCardGrid = [this](QSize initial) { return AskPaperCardGrid(FOwner, initial); };
  AskPrintShop = [this](const TPrintShopOptions& initial, bool withOrder) {
    return AskPrintShopOptions(FOwner, initial, withOrder);
  };
  AskCardColors = [this](const TColorAdjust& initial, bool own, int cards) {
    return AskCardColorValues(FOwner, initial, own, cards);
  };
  AskText = [this](const QString& title, const QString& label) -> std::optional<QString> {
    bool ok = false;
    // Only `ok` tells a cancel apart: accepted empty text is returned as an empty string.
    const QString text = QInputDialog::getText(FOwner, title, label, QLineEdit::Normal, {}, &ok);
    if (!ok) return std::nullopt;
    return text;
  };
  AskInteger = [this](const QString& title, const QString& label, int initial, int lo,
                      int hi) -> std::optional<int> {
    bool ok = false;
    // Steps of 1; the dialog keeps the value within lo and hi.
    const int value = QInputDialog::getInt(FOwner, title, label, initial, lo, hi, 1, &ok);
    if (!ok) return std::nullopt;
    return value;
  };
  ManagePrinterProfiles = [this](const QStringList& names) {
    return ManagePrinterProfileNames(FOwner, names);
  };
  OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}
