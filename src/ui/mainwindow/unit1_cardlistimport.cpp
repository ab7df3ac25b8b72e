// "Fichier > Importer une liste de cartes...": a text list ("4 gobelin", "12 or") read
// and matched to the images of its folder by the engine, told to the user with what
// was not found, and added to the deck in one step once the user agrees: copies as
// repeated faces, backs named after their faces behind them.
#include <QApplication>
#include <QFileInfo>

#include "cardlist.h"
#include "fileio.h"
#include "quilloryerror.h"
#include "unit1.h"

namespace {
// The busy cursor while a list and its folder are read.
struct TBusyCursor {
  TBusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The question before the import: what was found and what was not, the backs paired,
// then whether to add the cards.
QString ImportQuestion(const TCardListImport& list, const QString& listName) {
  const TBackPairing& pairing = list.Pairing;
  QString text = listName + QStringLiteral(" : ") + CardListMatchSummary(list.Match, list.Folder) +
                 QStringLiteral("\r\n") + BackPairingSummary(pairing);
  if (!pairing.UnpairedBacks.isEmpty()) text += QStringLiteral("\r\n") + UnpairedBacksText(pairing);
  text += QStringLiteral("\r\n\r\n");
  if (!list.Match.Complete())
    text += QStringLiteral("Les lignes sans image ne seront pas importées.\r\n");
  const qsizetype cards = pairing.Faces.size();
  text += cards == 1 ? QStringLiteral("Ajouter cette carte au paquet ?")
                     : QStringLiteral("Ajouter ces %1 cartes au paquet ?").arg(cards);
  return text;
}
}  // namespace

void TForm1::ImportCardListClick() {
  TFileDialogCall call;
  call.Title = QStringLiteral("Importer une liste de cartes");
  call.Filter = CARD_LIST_FILE_FILTER;
  call.InitialDir = FSettings.LastImportDir;
  const QString listPath = FDialogs.OpenFiles(call).value(0);
  if (listPath.isEmpty()) return;

  // The whole list is read and matched before anything changes: a bad line, a file that
  // is no text or too big leaves the deck as it was.
  TCardListImport list;
  try {
    const TBusyCursor busy;
    list = ReadCardListImport(listPath);
  } catch (...) {
    FDialogs.Show(QStringLiteral("Liste de cartes illisible"), CurrentErrorMessage(),
                  TMsgIcon::Warning, {TMsgButton::Ok});
    return;
  }
  const QString listName = QuotedPath(QFileInfo(listPath).fileName());
  if (list.Pairing.Faces.isEmpty()) {
    const QString text =
        list.Entries.isEmpty()
            ? listName + QStringLiteral(" ne nomme aucune carte.")
            : listName + QStringLiteral(" : ") + CardListMatchSummary(list.Match, list.Folder);
    FDialogs.Show(QStringLiteral("Aucune carte à importer"), text, TMsgIcon::Warning,
                  {TMsgButton::Ok});
    return;
  }
  const TMsgIcon icon = list.Match.Complete() ? TMsgIcon::Question : TMsgIcon::Warning;
  if (FDialogs.Show(QStringLiteral("Importer une liste de cartes"), ImportQuestion(list, listName),
                    icon, {TMsgButton::Yes, TMsgButton::No}) != TMsgButton::Yes)
    return;
  // A list says how many copies it wants: they all come, whatever the deck holds already.
  AddImportedFaces(list.Pairing, true);
  RememberImportDir(listPath);
}
