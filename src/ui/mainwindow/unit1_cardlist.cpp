// The card list of the main window: one pair thumbnail (face, then the back printed
// behind it) per run of copies of a card, the counter and the search filter, and the
// commands that import, remove, duplicate, count and reorder cards. A row stands for
// every copy of its run. The squares themselves come from cardthumbnails.
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <algorithm>

#include "cardlistmodel.h"
#include "cardlistview.h"
#include "cardthumbnails.h"
#include "fileio.h"
#include "quilloryerror.h"
#include "pdfexport.h"
#include "unit1.h"
#include "unitimagecache.h"

namespace {
const QStringList ACCEPTED_EXTENSIONS = {"png", "jpg", "jpeg", "bmp", "tif", "tiff"};

bool HasAcceptedExtension(const QString& path) {
  return ACCEPTED_EXTENSIONS.contains(QFileInfo(path).suffix().toLower());
}

}  // namespace

// Moving cards works on row positions, which only match the project without a filter.
bool TForm1::FilterActive() const {
  return FCardFilter->Active();
}

namespace {
// How many of the paths the deck already holds (whole paths, compared exactly).
int CountAlreadyInDeck(const QStringList& deck, const QStringList& paths) {
  const QSet<QString> inDeck(deck.begin(), deck.end());
  return int(std::count_if(paths.begin(), paths.end(),
                           [&](const QString& p) { return inDeck.contains(p); }));
}

void AppendPaths(QStringList& deck, const QStringList& paths, bool importDuplicates) {
  QSet<QString> inDeck(deck.begin(), deck.end());
  for (const QString& p : paths)
    if (importDuplicates || !inDeck.contains(p)) {
      deck << p;
      inDeck.insert(p);
    }
}

}  // namespace

// The row showing a deck index (its run's row), or -1 when the filter hides it.
int TForm1::RowOfCard(int card) const {
  const QModelIndex shown =
      FCardFilter->mapFromSource(FCardModel->index(FCardModel->RowOfCard(card)));
  return shown.isValid() ? shown.row() : -1;
}

// Only the rows that differ are made again: the rest of the list stays as it is.
void TForm1::AppendNewItems() {
  FCardModel->Regroup();
  AfterImageListChanged();
}

namespace {
void SaveLastImportDir(TAppSettings& settings, const QString& firstFile) {
  settings.LastImportDir = FolderOfFile(firstFile);
  settings.TrySave();  // the cards are in; a failure only loses the folder
}

// What an import made of backs named after their faces, once it is done; nothing when
// no image was named as a back.
void TellPairing(TDialogs& dialogs, const TBackPairing& pairing) {
  if (pairing.Backs.isEmpty() && pairing.UnpairedBacks.isEmpty()) return;
  QString text = BackPairingSummary(pairing);
  if (!pairing.UnpairedBacks.isEmpty()) text += QStringLiteral("\r\n") + UnpairedBacksText(pairing);
  dialogs.Show(QStringLiteral("Dos associés"), text, TMsgIcon::Information, {TMsgButton::Ok});
}
}  // namespace

void TForm1::WatchMissingFaces() {
  QStringList missing, folders;
  // Each image once, however many copies of it the deck holds.
  QSet<QString> checked;
  for (const QString& face : FProject.FrontImages) {
    if (face.isEmpty() || checked.contains(face)) continue;
    checked.insert(face);
    if (!FileExists(face)) {
      missing << face;
      const QString folder = QFileInfo(face).absolutePath();
      if (!folders.contains(folder) && QFileInfo(folder).isDir()) folders << folder;
    }
  }
  FMissingFaces = missing;
  if (!FMissingWatch) {
    if (missing.isEmpty()) return;
    FMissingWatch = new QFileSystemWatcher(this);
    connect(FMissingWatch, &QFileSystemWatcher::directoryChanged, this,
            [this] { MissingFolderChanged(); });
  }
  if (!FMissingWatch->directories().isEmpty())
    FMissingWatch->removePaths(FMissingWatch->directories());
  if (!folders.isEmpty()) FMissingWatch->addPaths(folders);
}

void TForm1::MissingFolderChanged() {
  // A face that is back gets its thumbnail and its preview at once.
  for (const QString& face : std::as_const(FMissingFaces))
    if (FileExists(face)) {
      RefreshImageList();
      return;
    }
}

void TForm1::AfterImageListChanged() {
  WatchMissingFaces();
  RefreshCardCount();
  RefreshControlsEnabled();
  UpdatePreview();
}

void TForm1::RefreshCardCount() {
  const int n = int(FProject.FrontImages.size());
  const int shownRows = FCardFilter->rowCount();
  const int distinct = FCardModel->DistinctFaces();
  // Under a search that hides cards, the count says so: the list is not the deck.
  if (shownRows < FCardModel->rowCount()) {
    int shown = 0;
    for (int row = 0; row < shownRows; ++row) shown += LstImages->CopiesAt(row);
    LblCardCount->setText((shown > 1 ? QStringLiteral("%1 cartes sur %2")
                                     : QStringLiteral("%1 carte sur %2"))
                              .arg(shown)
                              .arg(n));
  } else if (distinct < n) {
    // Copies: every card is counted, and how many different ones they are.
    LblCardCount->setText(QStringLiteral("%1 cartes (%2)")
                              .arg(n)
                              .arg(distinct > 1 ? QStringLiteral("%1 différentes").arg(distinct)
                                                : QStringLiteral("%1 différente").arg(distinct)));
  } else {
    LblCardCount->setText(n > 1 ? QStringLiteral("%1 cartes importées").arg(n)
                                : QStringLiteral("%1 carte importée").arg(n));
  }
}

void TForm1::RefreshImageList() {
  const int current = LstImages->currentRow();
  FCardModel->Reset();
  if (current >= 0 && current < LstImages->count()) LstImages->setCurrentRow(current);
  AfterImageListChanged();
}

QImage TForm1::MakeThumbBitmap(const QString& imgPath, int size, bool showCropBadge,
                               bool showBackBadge) {
  if (size < 1) return {};
  // Only the shared back is shown this way: it takes the deck's colour.
  QImage square = FThumbnails.Square(imgPath, size);
  if (const auto color = CardColorTransform(FProject, imgPath, true); color && !square.isNull())
    color->ApplyTo(square, PictureRectInSquare(GetWorkingSize(imgPath), size));
  return BadgedSquare(square, size, showCropBadge, showBackBadge);
}

QStringList TForm1::GetSelectedFrontPaths() const {
  QStringList paths;
  for (const int idx : LstImages->SelectedCards())
    if (idx >= 0 && idx < FProject.FrontImages.size()) paths << FProject.FrontImages[idx];
  return paths;
}

void TForm1::ImportClick() {
  TFileDialogCall call;
  call.Title = QStringLiteral("Importer des images de cartes");
  call.Filter = IMAGE_FILE_FILTER;
  call.InitialDir = FSettings.LastImportDir;
  call.Multiple = true;
  const QStringList files = FDialogs.OpenFiles(call);
  if (files.isEmpty()) return;
  // Backs named after their faces go behind them, not into the deck.
  const TBackPairing pairing = PairBacksByName(files);

  const int duplicates = CountAlreadyInDeck(FProject.FrontImages, pairing.Faces);
  bool importDuplicates = true;
  if (duplicates == 1) {
    importDuplicates =
        FDialogs.Show(QStringLiteral("Image déjà présente"),
                      QStringLiteral("Une des images sélectionnées est déjà dans la "
                                     "liste.\r\n\r\nVoulez-vous l'importer quand même (elle "
                                     "apparaîtra une deuxième fois) ?"),
                      TMsgIcon::Question, {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes;
  } else if (duplicates > 1) {
    const QString text =
        QStringLiteral("%1 des images sélectionnées sont déjà dans la liste.").arg(duplicates) +
        QStringLiteral(
            "\r\n\r\nVoulez-vous les importer quand même (elles apparaîtront en "
            "double) ?\r\nVous pouvez répéter l'import autant de fois que "
            "nécessaire pour avoir plusieurs exemplaires.");
    importDuplicates =
        FDialogs.Show(QStringLiteral("Images déjà présentes"), text, TMsgIcon::Question,
                      {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes;
  }

  AddImportedFaces(pairing, importDuplicates);
  SaveLastImportDir(FSettings, files.first());
  TellPairing(FDialogs, pairing);
}

void TForm1::AddImportedFaces(const TBackPairing& pairing, bool importDuplicates) {
  AppendPaths(FProject.FrontImages, pairing.Faces, importDuplicates);
  for (const auto& [face, back] : pairing.Backs) FProject.BackImagesPerCard.SetValue(face, back);
  ProjectChanged();
  // A face the deck had already shows its new back: its rows are made again.
  if (pairing.Backs.isEmpty())
    AppendNewItems();
  else
    RefreshImageList();
}

void TForm1::FormDropFiles(const QStringList& fileNames) {
  // A project replaces the deck rather than joining it: the first one given opens, and
  // images given with it are left out.
  for (const QString& name : fileNames) {
    if (QFileInfo(name).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0) {
      OpenGivenProjectFile(name);
      return;
    }
  }
  QStringList images;
  for (const QString& name : fileNames)
    if (HasAcceptedExtension(name)) images << name;
  if (images.isEmpty()) return;
  const TBackPairing pairing = PairBacksByName(images);

  bool importDuplicates = true;
  if (const int duplicates = CountAlreadyInDeck(FProject.FrontImages, pairing.Faces);
      duplicates > 0) {
    const QString text =
        QStringLiteral("%1 image(s) glissée(s) sont déjà dans la liste.").arg(duplicates) +
        QStringLiteral(
            "\r\n\r\nVoulez-vous les importer quand même (elles apparaîtront en "
            "double) ?");
    importDuplicates =
        FDialogs.Show(QStringLiteral("Images déjà présentes"), text, TMsgIcon::Question,
                      {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes;
  }

  AddImportedFaces(pairing, importDuplicates);
  SaveLastImportDir(FSettings, images.first());
  TellPairing(FDialogs, pairing);
}

void TForm1::RemoveClick() {
  const QList<int> selected = LstImages->SelectedCards();
  if (selected.isEmpty()) return;

  // The cards are found through their deck indexes, so this works under a filter too.
  QSet<int> doomed;
  for (const int idx : selected)
    if (idx >= 0 && idx < FProject.FrontImages.size()) doomed.insert(idx);
  QStringList kept, removed;
  for (int idx = 0; idx < FProject.FrontImages.size(); ++idx)
    (doomed.contains(idx) ? removed : kept) << FProject.FrontImages[idx];
  FProject.FrontImages = kept;
  // The crop box belongs to the image: it goes with the last card showing it.
  const QSet<QString> left(kept.begin(), kept.end());
  for (const QString& path : std::as_const(removed))
    if (!left.contains(path)) FProject.CropBoxesFront.Remove(path);
  ProjectChanged();
  RefreshImageList();
}

void TForm1::DuplicateClick() {
  // The copy joins its card's run, whose row counts one more. Crop box and custom back
  // are keyed by path, so the copy shares them.
  const int row = LstImages->currentRow();
  if (row >= 0) SetCardCopies(row, LstImages->CopiesAt(row) + 1);
}

void TForm1::SetCardCopies(int row, int copies, const QObject* run) {
  const int first = LstImages->CardAt(row), now = LstImages->CopiesAt(row);
  QStringList& deck = FProject.FrontImages;
  copies = std::max(copies, 1);
  if (first < 0 || first + now > deck.size() || copies == now) return;
  // Copies come and go at the run's end; the next run shows another face, so the row
  // stays one row and no other row changes but for its number.
  if (copies < now) {
    deck.remove(first + copies, now - copies);
  } else {
    const QString face = deck[first];
    deck.insert(first + now, copies - now, face);
  }
  ProjectChanged(run);
  AppendNewItems();
}

// Exchanges the current row with its neighbour `step` rows away (-1 up, +1 down), each
// with all its copies; refused under a filter, where rows shown are not all the deck.
void TForm1::MoveCurrentCard(int step) {
  if (FilterActive()) return;
  const int row = LstImages->currentRow();
  const int other = row + step;
  if (row < 0 || other < 0 || other >= LstImages->count()) return;
  const int upper = std::min(row, other), lower = std::max(row, other);
  const int start = LstImages->CardAt(upper);
  const int upperCopies = LstImages->CopiesAt(upper), lowerCopies = LstImages->CopiesAt(lower);
  QStringList& deck = FProject.FrontImages;
  if (start < 0 || start + upperCopies + lowerCopies > deck.size()) return;
  std::rotate(deck.begin() + start, deck.begin() + start + upperCopies,
              deck.begin() + start + upperCopies + lowerCopies);
  const int movedStart = step > 0 ? start + lowerCopies : start;
  ProjectChanged();
  AppendNewItems();
  // The moved row alone is selected, wherever the runs around it merged.
  LstImages->clearSelection();
  LstImages->setCurrentRow(RowOfCard(movedStart));
}

void TForm1::MoveUpClick() {
  MoveCurrentCard(-1);
}

void TForm1::MoveDownClick() {
  MoveCurrentCard(+1);
}

void TForm1::ImagesSelectionChange() {
  UpdatePreview();
}

void TForm1::LstImagesKeyUp(int key) {
  if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
    UpdatePreview();
}

void TForm1::EdtSearchChange() {
  // Filtering is the filter model's: no row is made again, no thumbnail waited for.
  FCardFilter->SetSearchText(EdtSearch->text());
  RefreshCardCount();
  RefreshControlsEnabled();
  UpdatePreview();
}

void TForm1::CardDropped(QPoint pos) {
  if (FilterActive()) return;
  const int from = LstImages->currentRow();
  const int rows = LstImages->count();
  if (from < 0 || from >= rows) return;
  // Onto a card: it takes that card's place; into a gap: it goes there; below the cards:
  // to the end. The row moves whole, every copy of its run with it.
  const TCardListView::TDropPlace place = LstImages->DropPlaceAt(pos);
  const int to = place.OnItem ? place.Row : place.Row > from ? place.Row - 1 : place.Row;
  if (to == from || to < 0 || to >= rows) return;
  const int first = LstImages->CardAt(from), copies = LstImages->CopiesAt(from);
  QStringList& deck = FProject.FrontImages;
  if (first < 0 || first + copies > deck.size()) return;
  // Down: after the run now at `to`; up: before it.
  const int target = to < from ? LstImages->CardAt(to)
                               : LstImages->CardAt(to) + LstImages->CopiesAt(to) - copies;
  if (to < from)
    std::rotate(deck.begin() + target, deck.begin() + first, deck.begin() + first + copies);
  else
    std::rotate(deck.begin() + first, deck.begin() + first + copies,
                deck.begin() + target + copies);
  ProjectChanged();
  AppendNewItems();
  LstImages->clearSelection();
  LstImages->setCurrentRow(RowOfCard(target));
}
