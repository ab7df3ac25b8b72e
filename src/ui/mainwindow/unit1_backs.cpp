// Backs and per-card actions: the shared back block, the card list's context menu
// (face half and back half of a pair thumbnail), the custom backs, and the
// double-clicks that open the crop editor.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QUrl>

#include "cardlist.h"
#include "cardlistview.h"
#include "fileio.h"
#include "paintbox.h"
#include "unit1.h"

namespace {
constexpr int BACK_THUMB_SIZE = 80;
const QColor NO_BACK_TEXT_GREY(128, 128, 128);

}  // namespace

// One existing image chosen in the program's image dialog; empty when cancelled.
QString TForm1::ChooseImage(const QString& title) {
  TFileDialogCall call;
  call.Title = title;
  call.Filter = IMAGE_FILE_FILTER;
  call.InitialDir = FSettings.LastImportDir;
  return FDialogs.OpenFiles(call).value(0);
}

void TForm1::RememberImportDir(const QString& chosenFile) {
  FSettings.LastImportDir = FolderOfFile(chosenFile);
  FSettings.TrySave();  // the change is made; a failure only loses the folder
}

// The current card's face path, or empty when no card is current.
QString TForm1::CurrentFace() const {
  const int idx = CurrentFrontIndex();
  return idx >= 0 && idx < FProject.FrontImages.size() ? FProject.FrontImages[idx]
                                                            : QString();
}

// --- Shared back -------------------------------------------------------------

void TForm1::ImportBackClick() {
  const QString file = ChooseImage(QStringLiteral("Sélectionner l'image du dos unique"));
  if (file.isEmpty()) return;
  FProject.BackImagePath = file;
  // A new back, even the same file again, starts uncropped.
  FProject.CropBoxBack = DefaultCropBox();
  ProjectChanged();
  RefreshBackThumb();
  RefreshImageList();
  RememberImportDir(file);
}

void TForm1::RemoveBackClick() {
  if (FProject.BackImagePath.isEmpty()) return;
  FProject.BackImagePath.clear();
  FProject.CropBoxBack = DefaultCropBox();
  ProjectChanged();
  RefreshBackThumb();
  RefreshImageList();
}

void TForm1::RefreshBackThumb() {
  FBackThumbBitmap = FProject.BackImagePath.isEmpty()
                         ? QImage()
                         : MakeThumbBitmap(FProject.BackImagePath, BACK_THUMB_SIZE,
                                           FProject.CropBoxBack.Defined, false);
  PbBackThumb->update();
  UpdateWindowTitle();
}

void TForm1::PbBackThumbPaint(QPainter& canvas) {
  canvas.fillRect(PbBackThumb->rect(), Qt::white);
  if (!FBackThumbBitmap.isNull()) {
    canvas.drawImage(0, 0, FBackThumbBitmap);
    return;
  }
  canvas.setPen(NO_BACK_TEXT_GREY);
  canvas.drawText(QPoint(4, 30 + canvas.fontMetrics().ascent()), QStringLiteral("Aucun dos"));
}

void TForm1::PbBackThumbDblClick() {
  if (FProject.BackImagePath.isEmpty() || !RunCropEditor) return;
  HideHoverZoom();
  if (RunCropEditor(FProject, FProject.BackImagePath, true, {})) {
    ProjectChanged();
    RefreshBackThumb();
    // The preview shows the shared back of most cards: it follows at once.
    UpdatePreview();
  }
}

// --- Card list: context menu ---------------------------------------------------

bool TForm1::IsBackHalfClickedAt(int row, QPoint clickPos) const {
  if (row < 0) return false;
  const QRect icon = LstImages->IconRect(row);
  // Exclusive right edge, as the list reports rectangles: the middle column is the face's.
  const int left = icon.left(), right = icon.left() + icon.width();
  return clickPos.x() > left + (right - left) / 2;
}

void TForm1::LstImagesContextPopup(QPoint mousePos) {
  const int row = LstImages->RowAt(mousePos);
  // Beside the cards: the menu opens for the current card and the half clicked last.
  if (row < 0) return;
  LstImages->clearSelection();
  LstImages->setCurrentRow(row);
  FContextIsBackClick = IsBackHalfClickedAt(row, mousePos);
}

void TForm1::PopupListPopup() {
  const int idx = CurrentFrontIndex();
  const bool hasCard = idx >= 0 && idx < FProject.FrontImages.size();
  const bool back = FContextIsBackClick;
  const QString face = hasCard ? FProject.FrontImages[idx] : QString();
  const bool hasOverride = hasCard && FProject.BackImagesPerCard.Has(face);

  MnuModifyFace->setVisible(hasCard && !back);
  MnuModifyFace->setEnabled(true);
  MnuDuplicateCard->setVisible(hasCard && !back);
  MnuDuplicateCard->setEnabled(true);
  MnuCopies->setVisible(hasCard && !back);
  MnuCopies->setEnabled(true);
  // Backs take the deck's colour: only a face has colour of its own.
  MnuCardColors->setVisible(hasCard && !back);

  MnuAssignCustomBack->setVisible(back);
  MnuAssignCustomBack->setEnabled(hasCard);
  MnuAssignCustomBack->setText(hasOverride ? QStringLiteral("Changer le dos personnalisé...")
                                           : QStringLiteral("Assigner un dos personnalisé..."));
  MnuClearCustomBack->setVisible(back);
  MnuClearCustomBack->setEnabled(hasOverride);

  MnuShowInFolder->setVisible(true);
  if (!hasCard) {
    MnuShowInFolder->setEnabled(false);  // the caption stays as it was
  } else if (back) {
    const QString backPath = FProject.EffectiveBackPathForCard(face);
    MnuShowInFolder->setText(QStringLiteral("Afficher le dos dans le dossier"));
    MnuShowInFolder->setEnabled(!backPath.isEmpty() && FileExists(backPath));
  } else {
    MnuShowInFolder->setText(QStringLiteral("Afficher la face dans le dossier"));
    MnuShowInFolder->setEnabled(FileExists(face));
  }
}

// --- Card list: face commands ------------------------------------------------------

void TForm1::MnuModifyFaceClick() {
  const int idx = CurrentFrontIndex();
  const int copies = LstImages->CopiesAt(LstImages->currentRow());
  if (idx < 0 || idx + copies > FProject.FrontImages.size()) return;
  const QString file = ChooseImage(QStringLiteral("Remplacer l'image de cette carte"));
  if (file.isEmpty()) return;
  const QString oldPath = FProject.FrontImages[idx];
  // Every copy of the row shows the new image.
  for (int card = idx; card < idx + copies; ++card) FProject.FrontImages[card] = file;
  // The crop box and the custom back belong to the image: while another card still
  // shows the old image they stay with it; otherwise the box goes (it was made for
  // other pixels) and the custom back moves to the new image.
  if (!FProject.FrontImages.contains(oldPath)) {
    FProject.CropBoxesFront.Remove(oldPath);
    if (FProject.BackImagesPerCard.Has(oldPath)) {
      FProject.BackImagesPerCard.SetValue(file, FProject.BackImagesPerCard.GetValue(oldPath));
      FProject.BackImagesPerCard.Remove(oldPath);
    }
  }
  ProjectChanged();
  RememberImportDir(file);
  RefreshImageList();
}

void TForm1::MnuDuplicateCardClick() {
  DuplicateClick();
}

void TForm1::MnuCopiesClick() {
  const int row = LstImages->currentRow();
  const int copies = LstImages->CopiesAt(row);
  if (copies < 1) return;
  HideHoverZoom();
  const QString name = QFileInfo(CurrentFace()).fileName();
  // A deck read from a file may hold a longer run than a list or the box allows.
  const std::optional<int> chosen = FDialogs.AskInteger(
      QStringLiteral("Nombre d'exemplaires"),
      QStringLiteral("Exemplaires de « %1 » (1 à %2) :").arg(name).arg(CARD_LIST_MAX_COUNT),
      copies, 1, std::max(copies, CARD_LIST_MAX_COUNT));
  if (chosen) SetCardCopies(row, *chosen);
}

// --- Card list: back commands ------------------------------------------------------

void TForm1::MnuAssignCustomBackClick() {
  const QString face = CurrentFace();
  if (face.isEmpty()) return;
  const QString file =
      ChooseImage(QStringLiteral("Choisir le dos personnalisé de cette carte"));
  if (file.isEmpty()) return;
  // Keyed by the face image: every card showing it gets this back.
  FProject.BackImagesPerCard.SetValue(face, file);
  ProjectChanged();
  RememberImportDir(file);
  RefreshImageList();
}

void TForm1::MnuClearCustomBackClick() {
  const QString face = CurrentFace();
  if (face.isEmpty() || !FProject.BackImagesPerCard.Has(face)) return;
  // The back image's crop box stays: the image may come back, or serve another card.
  FProject.BackImagesPerCard.Remove(face);
  ProjectChanged();
  RefreshImageList();
}

void TForm1::MnuShowInFolderClick() {
  const QString face = CurrentFace();
  if (face.isEmpty()) return;
  const QString target = FContextIsBackClick ? FProject.EffectiveBackPathForCard(face) : face;
  if (target.isEmpty() || !FileExists(target)) {
    FDialogs.Show(QStringLiteral("Fichier introuvable"),
                  QStringLiteral("Ce fichier n'existe pas (ou plus) à cet emplacement."),
                  TMsgIcon::Warning, {TMsgButton::Ok});
    return;
  }
  FDialogs.OpenUrl(QUrl::fromLocalFile(FolderOfFile(target)));
}

// --- Card list: crop editor ----------------------------------------------------------

void TForm1::ImagesDblClick(QPoint clickPos) {
  const int idx = CurrentFrontIndex();
  if (idx < 0 || idx >= FProject.FrontImages.size()) return;
  // A double-click beside the thumbnails edits nothing.
  if (LstImages->RowAt(clickPos) < 0) return;
  const QString face = FProject.FrontImages[idx];
  const bool clickedBack = IsBackHalfClickedAt(LstImages->currentRow(), clickPos);
  HideHoverZoom();

  QString imagePath = face;
  QStringList selected;
  if (clickedBack) {
    imagePath = FProject.EffectiveBackPathForCard(face);
    if (imagePath.isEmpty() || !FileExists(imagePath)) {
      FDialogs.Show(QStringLiteral("Aucun dos"),
                    QStringLiteral("Cette carte n'a pas de dos (ni personnalisé, ni partagé pour "
                                   "le moment).\r\nClic droit sur sa vignette pour lui en "
                                   "assigner un."),
                    TMsgIcon::Information, {TMsgButton::Ok});
      return;
    }
  } else {
    // The images: copies of a card are one image to crop.
    selected = GetSelectedFrontPaths();
    selected.removeDuplicates();
  }
  if (!RunCropEditor) return;

  if (RunCropEditor(FProject, imagePath, clickedBack, selected)) {
    ProjectChanged();
    RefreshImageList();
    // The back of this card may be the shared one, whose thumbnail shows the crop badge.
    RefreshBackThumb();
  }
}
