// Every message box and file, folder or colour dialog of a window goes through one
// TDialogs object. By default it shows Qt's standard dialogs; tests replace its
// members with a script and read back what each box said.
#pragma once

#include <QColor>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "cardcolordialog.h"
#include "printshop.h"

class QUrl;
class QWidget;

enum class TMsgIcon { Information, Question, Warning, Error };
enum class TMsgButton { Ok, Yes, No, Cancel };

struct TMessageBoxCall {
  QString Caption;
  QString Text;  // lines end in CR LF, as the program writes them
  TMsgIcon Icon;
  QList<TMsgButton> Buttons;
};

struct TFileDialogCall {
  // Brace-initialised with only the first members a call needs; the rest keep these.
  QString Title{};
  QString Filter{};      // "Description|*.a;*.b|Other|*.*", as the program describes it
  QString InitialDir{};  // empty: the platform's choice
  QString DefaultExt{};  // save dialogs: added when the name has no extension
  bool Multiple = false;
  QString FileName{};    // save dialogs: the name suggested, in InitialDir
};

// A printer profile kept by "Gérer les profils...", under its old name and the one it
// takes (the same when not renamed).
struct TProfileRename {
  QString From;
  QString To;
  bool operator==(const TProfileRename&) const = default;
};

class TDialogs {
 public:
  explicit TDialogs(QWidget* owner);

  // The button chosen; closing the box counts as its last button.
  std::function<TMsgButton(const TMessageBoxCall&)> MessageBox;
  // The chosen files; empty when cancelled. Only existing files can be chosen.
  std::function<QStringList(const TFileDialogCall&)> OpenFiles;
  // The chosen file name; empty when cancelled.
  std::function<QString(const TFileDialogCall&)> SaveFile;
  // The chosen folder, which exists; empty when cancelled. It opens in `initialDir`
  // (empty: the platform's choice); a folder typed that does not exist yet is created
  // once the user agrees.
  std::function<QString(const QString& title, const QString& initialDir)> SelectFolder;
  // The chosen colour; nothing when cancelled.
  std::function<std::optional<QColor>(QColor initial)> PickColor;
  // "Format personnalisé": a paper's width and height in millimetres (50 to 1500, one
  // decimal), starting from `initial`; nothing when cancelled.
  std::function<std::optional<QSizeF>(QSizeF initial)> AskPaperSize;
  // "Ajusté aux cartes": the columns and rows of cards a page holds (1 to PAPER_FIT_MAX
  // each), starting from `initial`; nothing when cancelled.
  std::function<std::optional<QSize>(QSize initial)> AskCardGrid;
  // "Exporter pour imprimeur": the bleed, page order and backs, starting from `initial`;
  // the order is asked only `withOrder` (one PDF, not files). Nothing when cancelled.
  std::function<std::optional<TPrintShopOptions>(const TPrintShopOptions& initial,
                                                 bool withOrder)>
      AskPrintShop;
  // "Couleurs de la carte...": the selected cards' own colour values (starting from
  // `initial`; `own`: the first card has values of its own), or the deck's again.
  // Nothing when cancelled.
  std::function<std::optional<TCardColorAnswer>(const TColorAdjust& initial, bool own,
                                                int cards)>
      AskCardColors;
  // One line of text typed by the user (a profile's name); nothing when cancelled.
  std::function<std::optional<QString>(const QString& title, const QString& label)> AskText;
  // A whole number from `lo` to `hi` typed by the user (a card's copies), starting from
  // `initial`; nothing when cancelled.
  std::function<std::optional<int>(const QString& title, const QString& label, int initial,
                                   int lo, int hi)>
      AskInteger;
  // "Gérer les profils...": the saved printer profiles' names, renamed or deleted by the
  // user; what is kept, in order, with its new name. Nothing when cancelled.
  std::function<std::optional<QList<TProfileRename>>(const QStringList& names)>
      ManagePrinterProfiles;
  // Hands a folder or web address to the desktop (the file manager, the browser).
  // A failure is not reported.
  std::function<void(const QUrl&)> OpenUrl;

  TMsgButton Show(const QString& caption, const QString& text, TMsgIcon icon,
                  const QList<TMsgButton>& buttons) {
    return MessageBox({caption, text, icon, buttons});
  }

 private:
  QWidget* FOwner;
};

// True when the folder exists, or did not and was created after `ask` said yes to
// "Créer le dossier ?". Nothing is created on any other answer.
bool EnsureFolderExists(const QString& path,
                        const std::function<TMsgButton(const TMessageBoxCall&)>& ask);

// The filters of the program's file dialogs, as "Description|patterns|…".
inline const QString IMAGE_FILE_FILTER = QStringLiteral(
    "Images (*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff)|*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff|"
    "Tous les fichiers|*.*");
inline const QString PROJECT_FILE_FILTER = QStringLiteral("Projet JSON (*.json)|*.json");
inline const QString CARD_LIST_FILE_FILTER = QStringLiteral(
    "Listes de cartes (*.txt;*.csv)|*.txt;*.csv|Tous les fichiers|*.*");

// "Images (*.png;*.jpg)|*.png;*.jpg|Tous les fichiers|*.*" in the form Qt's file
// dialogs take: "Images (*.png *.jpg);;Tous les fichiers (*)".
QString QtFileFilter(const QString& filter);
