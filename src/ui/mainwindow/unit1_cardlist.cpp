// The card list of the main window: one pair thumbnail (face, then the back printed
// behind it) per card, the counter and the search filter, and the commands that import,
// remove, duplicate and reorder cards. The squares themselves come from cardthumbnails.
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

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

// The row showing a deck index, or -1 when the filter hides it.
int TForm1::RowOfCard(int card) const {
  const QModelIndex shown = FCardFilter->mapFromSource(FCardModel->index(card));
  return shown.isValid() ? shown.row() : -1;
}

// Only the cards from oldCount on get rows; the rest of the list stays.
void TForm1::AppendNewItems(int oldCount) {
  FCardModel->CardsAppended(oldCount);
  AfterImageListChanged();
}

namespace {
void SaveLastImportDir(TAppSettings& settings, const QString& firstFile) {
  settings.LastImportDir = FolderOfFile(firstFile);
  settings.TrySave();  // the cards are in; a failure only loses the folder
}
}  // namespace

void TForm1::WatchMissingFaces() {
  QStringList missing, folders;
  for (const QString& face : FProject.FrontImages)
    if (!face.isEmpty() && !FileExists(face) && !missing.contains(face)) {
      missing << face;
      const QString folder = QFileInfo(face).absolutePath();
      if (!folders.contains(folder) && QFileInfo(folder).isDir()) folders << folder;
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
  const int shown = FCardFilter->rowCount();
  // Under a search that hides cards, the count says so: the list is not the deck.
  if (shown < n)
    LblCardCount->setText((shown > 1 ? QStringLiteral("%1 cartes sur %2")
                                     : QStringLiteral("%1 carte sur %2"))
                              .arg(shown)
                              .arg(n));
  else
    LblCardCount->setText(n > 1 ? QStringLiteral("%1 cartes importées").arg(n)
                                : QStringLiteral("%1 carte importée").arg(n));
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

  const int duplicates = CountAlreadyInDeck(FProject.FrontImages, files);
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

  const int oldCount = int(FProject.FrontImages.size());
  AppendPaths(FProject.FrontImages, files, importDuplicates);
  ProjectChanged();
  AppendNewItems(oldCount);
  SaveLastImportDir(FSettings, files.first());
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

  bool importDuplicates = true;
  if (const int duplicates = CountAlreadyInDeck(FProject.FrontImages, images); duplicates > 0) {
    const QString text =
        QStringLiteral("%1 image(s) glissée(s) sont déjà dans la liste.").arg(duplicates) +
        QStringLiteral(
            "\r\n\r\nVoulez-vous les importer quand même (elles apparaîtront en "
            "double) ?");
    importDuplicates =
        FDialogs.Show(QStringLiteral("Images déjà présentes"), text, TMsgIcon::Question,
                      {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes;
  }

  const int oldCount = int(FProject.FrontImages.size());
  AppendPaths(FProject.FrontImages, images, importDuplicates);
  ProjectChanged();
  AppendNewItems(oldCount);
  SaveLastImportDir(FSettings, images.first());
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
  const int idx = CurrentFrontIndex();
  if (idx < 0 || idx >= FProject.FrontImages.size()) return;
  // Crop box and custom back are keyed by path, so the copy shares them.
  FProject.FrontImages.insert(idx + 1, FProject.FrontImages[idx]);
  ProjectChanged();
  RefreshImageList();
  LstImages->clearSelection();
  LstImages->setCurrentRow(RowOfCard(idx + 1));
}

// Exchanges the current card with its neighbour `step` places away (-1 up, +1 down);
// refused under a filter, where item positions are not project positions.
void TForm1::MoveCurrentCard(int step) {
  if (FilterActive()) return;
  const int idx = LstImages->currentRow();
  const int other = idx + step;
  const int count = int(FProject.FrontImages.size());
  if (idx < 0 || idx >= count || other < 0 || other >= count) return;
  FProject.FrontImages.swapItemsAt(idx, other);
  ProjectChanged();
  FCardModel->CardsChanged({idx, other});
  AfterImageListChanged();
  LstImages->setCurrentRow(other);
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
  const int fromIdx = LstImages->currentRow();
  const int count = int(FProject.FrontImages.size());
  if (fromIdx < 0 || fromIdx >= count) return;
  // Onto a card: it takes that card's place; into a gap: it goes there; below the cards:
  // to the end.
  const TCardListView::TDropPlace place = LstImages->DropPlaceAt(pos);
  const int toIdx = place.OnItem ? place.Row : place.Row > fromIdx ? place.Row - 1 : place.Row;
  if (toIdx == fromIdx || toIdx < 0 || toIdx >= count) return;
  FProject.FrontImages.move(fromIdx, toIdx);
  ProjectChanged();
  RefreshImageList();
  LstImages->setCurrentRow(toIdx);
}
