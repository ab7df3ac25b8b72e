// The card list of the main window: one pair thumbnail (face, then the back printed
// behind it) per card, the counter and the search filter, and the commands that import,
// remove, duplicate and reorder cards. The squares themselves come from cardthumbnails.
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <optional>
#include <set>

#include "cardlistwidget.h"
#include "cardthumbnails.h"
#include "fileio.h"
#include "quilloryerror.h"
#include "unit1.h"
#include "unitimagecache.h"

namespace {
constexpr int LIST_THUMB_SIZE = TCardThumbnails::LIST_SIZE;
constexpr int PAIR_WIDTH = 132;
constexpr int PAIR_BACK_LEFT = 68;  // face, then a 4-pixel white gap
constexpr int CAPTION_MAX_BYTES = 20;
// From this many cards a fill of the list shows its progress window.
constexpr int PROGRESS_MIN_CARDS = 16;
constexpr int PROGRESS_EVERY = 4;

const QColor NO_BACK_GREY(225, 225, 225);
const QColor CROP_BADGE_BLUE(37, 99, 235);
const QColor BACK_BADGE_ORANGE(234, 88, 12);
const QColor MISSING_BADGE_RED(220, 38, 38);

const QStringList ACCEPTED_EXTENSIONS = {"png", "jpg", "jpeg", "bmp", "tif", "tiff"};

// Letters A to Z only: accented capitals stay as they are, in the filter and in names.
QString AsciiLower(QString text) {
  for (QChar& c : text)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
  return text;
}

// Without leading and trailing spaces and control characters.
QString TrimControls(const QString& text) {
  qsizetype first = 0, last = text.size();
  while (first < last && text[first].unicode() <= ' ') ++first;
  while (last > first && text[last - 1].unicode() <= ' ') --last;
  return text.mid(first, last - first);
}

QString FileNameOf(const QString& path) {
  return QFileInfo(path).fileName();
}

QString CardCaption(int index, const QString& path) {
  return QStringLiteral("%1. %2").arg(QString::number(index + 1),
                                      ShortFileCaption(FileNameOf(path), CAPTION_MAX_BYTES));
}

bool HasAcceptedExtension(const QString& path) {
  return ACCEPTED_EXTENSIONS.contains(QFileInfo(path).suffix().toLower());
}

// The faces and backs the list must make for these cards, each once, in the order asked.
QStringList ThumbPathsFor(const TForm1& form, const QList<int>& cards) {
  QStringList paths;
  QSet<QString> seen;
  const auto add = [&](const QString& path) {
    if (!path.isEmpty() && !seen.contains(path) &&
        !form.FThumbnails.Knows(path, TCardThumbnails::LIST_SIZE)) {
      seen.insert(path);
      paths << path;
    }
  };
  for (const int i : cards) {
    add(form.FProject.FrontImages[i]);
    add(form.FProject.EffectiveBackPathForCard(form.FProject.FrontImages[i]));
  }
  return paths;
}

// A 14-pixel circle with a white outline, inside the box whose top-left corner is given.
void DrawBadge(QImage& image, QPoint topLeft, const QColor& fill) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(fill);
  // The outline is centred on the path: half a pixel in keeps it inside the box.
  painter.drawEllipse(QRectF(topLeft.x() + 0.5, topLeft.y() + 0.5, 13, 13));
}

// Shows the thumbnail progress while the list is filled, processing pending events so
// it paints. User input waits until the fill is over: no command can change the cards
// under it.
class TThumbProgress {
 public:
  TThumbProgress(QWidget* owner, int total) : FForm(new QDialog(owner)), FTotal(total) {
    FForm->setWindowTitle(QStringLiteral("Génération des miniatures..."));
    FForm->setFixedSize(360, 86);
    FLabel = new QLabel(QStringLiteral("Préparation..."), FForm.get());
    FLabel->setGeometry(16, 12, 328, 20);
    FBar = new QProgressBar(FForm.get());
    FBar->setGeometry(16, 38, 328, 24);
    FBar->setRange(0, total);
    FBar->setValue(0);
    if (const QScreen* screen =
            owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
      FForm->move(screen->geometry().center() - FForm->rect().center());
    FForm->show();
    Paint();
  }

  void Step(int done) {
    FBar->setValue(done);
    FLabel->setText(QStringLiteral("Image %1 / %2...").arg(done).arg(FTotal));
    Paint();
  }

 private:
  static void Paint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

  std::unique_ptr<QDialog> FForm;
  QLabel* FLabel = nullptr;
  QProgressBar* FBar = nullptr;
  int FTotal;
};

// While it lives the list is being filled with the given cards: its repainting is
// suspended, their thumbnails are made ahead, and a rebuild asked for meanwhile is only
// recorded.
class TListFill {
 public:
  TListFill(TForm1& form, const QList<int>& cards) : FForm(form) {
    FForm.FListBusy = true;
    FForm.LstImages->setUpdatesEnabled(false);
    FForm.FThumbnails.BeginBatch(ThumbPathsFor(form, cards));
  }
  ~TListFill() {
    FForm.FThumbnails.EndBatch();
    FForm.LstImages->setUpdatesEnabled(true);
    FForm.FListBusy = false;
  }
  TListFill(const TListFill&) = delete;
  TListFill& operator=(const TListFill&) = delete;

 private:
  TForm1& FForm;
};

QString FilterText(const TForm1& form) {
  return AsciiLower(TrimControls(form.EdtSearch->text()));
}

// Moving cards works on item positions, which only match the project without a filter.
bool FilterActive(const TForm1& form) {
  return !FilterText(form).isEmpty();
}

// How many of the paths the deck already holds (whole paths, compared exactly).
int CountAlreadyInDeck(const QStringList& deck, const QStringList& paths) {
  return int(std::count_if(paths.begin(), paths.end(),
                           [&](const QString& p) { return deck.contains(p); }));
}

void AppendPaths(QStringList& deck, const QStringList& paths, bool importDuplicates) {
  for (const QString& p : paths)
    if (importDuplicates || !deck.contains(p)) deck << p;
}

void RebuildImageListOnce(TForm1& form) {
  QListWidget* list = form.LstImages;
  const int selIdx = list->currentRow();
  const QString filter = FilterText(form);
  const int count = int(form.FProject.FrontImages.size());
  QList<int> shown;
  for (int i = 0; i < count; ++i)
    if (filter.isEmpty() || AsciiLower(FileNameOf(form.FProject.FrontImages[i])).contains(filter))
      shown << i;
  {
    // Busy before the progress window first processes events.
    TListFill fill(form, shown);
    std::optional<TThumbProgress> progress;
    if (count >= PROGRESS_MIN_CARDS) progress.emplace(&form, count);
    list->clear();
    auto next = shown.cbegin();
    for (int i = 0; i < count; ++i) {
      if (next != shown.cend() && *next == i) {
        form.AppendImageThumbnail(i);
        ++next;
      }
      if (progress && (i % PROGRESS_EVERY == 0 || i == count - 1)) progress->Step(i + 1);
    }
  }
  if (selIdx >= 0 && selIdx < list->count()) list->setCurrentRow(selIdx);
  form.AfterImageListChanged();
}

// Only the cards from oldCount on get items; the rest of the list stays.
void AppendNewItems(TForm1& form, int oldCount) {
  if (FilterActive(form) || form.FListBusy) {
    form.RefreshImageList();
    return;
  }
  const int count = int(form.FProject.FrontImages.size());
  QList<int> added;
  for (int i = oldCount; i < count; ++i) added << i;
  {
    TListFill fill(form, added);
    std::optional<TThumbProgress> progress;
    if (count - oldCount >= PROGRESS_MIN_CARDS) progress.emplace(&form, count);
    for (int i = oldCount; i < count; ++i) {
      form.AppendImageThumbnail(i);
      if (progress && ((i - oldCount) % PROGRESS_EVERY == 0 || i == count - 1))
        progress->Step(i + 1);
    }
  }
  form.AfterImageListChanged();
  if (form.FListRebuildPending) form.RefreshImageList();
}

void SaveLastImportDir(TAppSettings& settings, const QString& firstFile) {
  settings.LastImportDir = FolderOfFile(firstFile);
  settings.TrySave();  // the cards are in; a failure only loses the folder
}
}  // namespace

QString ShortFileCaption(const QString& fileName, int maxLen) {
  const QByteArray bytes = fileName.toUtf8();
  if (bytes.size() <= maxLen) return fileName;
  qsizetype cut = std::max(maxLen - 3, 0);
  // Back to the first byte of a character the cut would split.
  while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80) --cut;
  return QString::fromUtf8(bytes.left(cut)) + QStringLiteral("...");
}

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
  const auto n = FProject.FrontImages.size();
  LblCardCount->setText(n > 1 ? QStringLiteral("%1 cartes importées").arg(n)
                              : QStringLiteral("%1 carte importée").arg(n));
  RefreshControlsEnabled();
  UpdatePreview();
}

void TForm1::RefreshImageList() {
  // Events are processed while the progress window shows; a rebuild asked for then
  // runs once this one is over.
  if (FListBusy) {
    FListRebuildPending = true;
    return;
  }
  do {
    FListRebuildPending = false;
    RebuildImageListOnce(*this);
  } while (FListRebuildPending);
}

void TForm1::AppendImageThumbnail(int idx) {
  if (idx < 0 || idx >= FProject.FrontImages.size()) return;
  const QString& path = FProject.FrontImages[idx];
  const QImage pair = MakeCardPairThumbBitmap(path, FProject.CropBoxesFront.Has(path),
                                              FProject.EffectiveBackPathForCard(path),
                                              !FProject.CustomBackPathForCard(path).isEmpty());
  auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(pair)), CardCaption(idx, path));
  item->setData(Qt::UserRole, idx + 1);
  LstImages->addItem(item);
}

void TForm1::SwapImageThumbnails(int idxA, int idxB) {
  QListWidgetItem* a = LstImages->item(idxA);
  QListWidgetItem* b = LstImages->item(idxB);
  if (!a || !b) return;
  const QIcon iconA = a->icon();
  a->setIcon(b->icon());
  b->setIcon(iconA);
  for (QListWidgetItem* item : {a, b}) {
    const int card = item->data(Qt::UserRole).toInt() - 1;
    if (card >= 0 && card < FProject.FrontImages.size())
      item->setText(CardCaption(card, FProject.FrontImages[card]));
  }
}

QImage TForm1::MakeThumbBitmap(const QString& imgPath, int size, bool showCropBadge,
                               bool showBackBadge) {
  if (size < 1) return {};
  QImage thumb = FThumbnails.Square(imgPath, size);
  if (thumb.isNull()) {
    // No image, no badge.
    thumb = QImage(size, size, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    return thumb;
  }
  if (showCropBadge) DrawBadge(thumb, QPoint(size - 16, 2), CROP_BADGE_BLUE);
  if (showBackBadge) DrawBadge(thumb, QPoint(2, size - 16), BACK_BADGE_ORANGE);
  return thumb;
}

QImage TForm1::MakeCardPairThumbBitmap(const QString& frontPath, bool showCropBadge,
                                       const QString& backPath, bool showBackBadge) {
  QImage pair(PAIR_WIDTH, LIST_THUMB_SIZE, QImage::Format_RGB32);
  pair.fill(Qt::white);
  QPainter painter(&pair);
  painter.drawImage(0, 0, MakeThumbBitmap(frontPath, LIST_THUMB_SIZE, showCropBadge, false));
  if (!frontPath.isEmpty() && !FileExists(frontPath)) {
    // The face's file is gone: said on the card itself, not left as a blank square.
    const QRect badge(1, LIST_THUMB_SIZE / 2 - 8, LIST_THUMB_SIZE - 2, 16);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MISSING_BADGE_RED);
    painter.drawRoundedRect(badge, 4, 4);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, QStringLiteral("introuvable"));
  }
  const QRect backRect(PAIR_BACK_LEFT, 0, PAIR_WIDTH - PAIR_BACK_LEFT, LIST_THUMB_SIZE);
  if (!backPath.isEmpty() && FileExists(backPath))
    painter.drawImage(backRect.topLeft(),
                      MakeThumbBitmap(backPath, LIST_THUMB_SIZE, false, showBackBadge));
  else
    painter.fillRect(backRect, NO_BACK_GREY);
  return pair;
}

QStringList TForm1::GetSelectedFrontPaths() const {
  QStringList paths;
  for (int row = 0; row < LstImages->count(); ++row) {
    const QListWidgetItem* item = LstImages->item(row);
    const int idx = item->data(Qt::UserRole).toInt() - 1;
    if (item->isSelected() && idx >= 0 && idx < FProject.FrontImages.size())
      paths << FProject.FrontImages[idx];
  }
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
  FProject.IsDirty = true;
  RecordUndoStep();
  AppendNewItems(*this, oldCount);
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
  FProject.IsDirty = true;
  RecordUndoStep();
  AppendNewItems(*this, oldCount);
  SaveLastImportDir(FSettings, images.first());
}

void TForm1::RemoveClick() {
  const QList<QListWidgetItem*> selected = LstImages->selectedItems();
  if (selected.isEmpty()) return;

  // The cards are found through their item data, so this works under a filter too.
  std::set<int, std::greater<>> doomed;
  for (const QListWidgetItem* item : selected)
    if (const int data = item->data(Qt::UserRole).toInt(); data > 0) doomed.insert(data - 1);
  // From the highest index down, so the lower ones stay valid.
  for (const int idx : doomed) {
    if (idx >= FProject.FrontImages.size()) continue;
    const QString path = FProject.FrontImages.takeAt(idx);
    // The crop box belongs to the image: it goes with the last card showing it.
    if (!FProject.FrontImages.contains(path)) FProject.CropBoxesFront.Remove(path);
  }
  FProject.IsDirty = true;
  RecordUndoStep();
  RefreshImageList();
}

void TForm1::DuplicateClick() {
  const int idx = CurrentFrontIndex();
  if (idx < 0 || idx >= FProject.FrontImages.size()) return;
  // Crop box and custom back are keyed by path, so the copy shares them.
  FProject.FrontImages.insert(idx + 1, FProject.FrontImages[idx]);
  FProject.IsDirty = true;
  RecordUndoStep();
  RefreshImageList();
  for (int row = 0; row < LstImages->count(); ++row) {
    if (LstImages->item(row)->data(Qt::UserRole).toInt() == idx + 2) {
      LstImages->setCurrentRow(row);
      break;
    }
  }
}

namespace {
// Exchanges the current card with its neighbour `step` places away (-1 up, +1 down);
// refused under a filter, where item positions are not project positions.
void MoveCurrentCard(TForm1& form, int step) {
  if (FilterActive(form)) return;
  const int idx = form.LstImages->currentRow();
  const int other = idx + step;
  const int count = int(form.FProject.FrontImages.size());
  if (idx < 0 || idx >= count || other < 0 || other >= count) return;
  form.FProject.FrontImages.swapItemsAt(idx, other);
  form.FProject.IsDirty = true;
  form.RecordUndoStep();
  form.SwapImageThumbnails(idx, other);
  form.AfterImageListChanged();
  form.LstImages->setCurrentRow(other);
}
}  // namespace

void TForm1::MoveUpClick() {
  MoveCurrentCard(*this, -1);
}

void TForm1::MoveDownClick() {
  MoveCurrentCard(*this, +1);
}

void TForm1::ImagesSelectionChange() {
  UpdatePreview();
}

void TForm1::LstImagesKeyUp(int key) {
  if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
    UpdatePreview();
}

void TForm1::EdtSearchChange() {
  RefreshImageList();
}

bool TForm1::LstImagesDragOver(QObject* source) {
  return source == LstImages;
}

void TForm1::LstImagesDragDrop(QObject* source, QPoint pos) {
  if (source != LstImages || FilterActive(*this)) return;
  const int fromIdx = LstImages->currentRow();
  const int count = int(FProject.FrontImages.size());
  if (fromIdx < 0 || fromIdx >= count) return;
  // Onto a card: it takes that card's place; into a gap: it goes there; below the cards:
  // to the end.
  const TCardListWidget::TDropPlace place = LstImages->DropPlaceAt(pos);
  const int toIdx = place.OnItem ? place.Row : place.Row > fromIdx ? place.Row - 1 : place.Row;
  if (toIdx == fromIdx || toIdx < 0 || toIdx >= count) return;
  FProject.FrontImages.move(fromIdx, toIdx);
  FProject.IsDirty = true;
  RecordUndoStep();
  RefreshImageList();
  LstImages->setCurrentRow(toIdx);
}
