// Colour in the main window: the settings column's "Couleurs" section (the deck's four
// values, their reset and a .cube table), the card menu's "Couleurs de la carte...", and
// the colour test sheet saved as a PDF.
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include "coloradjustfields.h"
#include "colorlut.h"
#include "colortestsheet.h"
#include "outputpaths.h"
#include "quilloryerror.h"
#include "unit1.h"

// Builds the "Couleurs" section as a detached widget for the caller to place, then wires its
// controls to the project. The controls stay empty until ShowColorSettings fills them from
// FProject.
QWidget* TForm1::BuildColorSection() {
  auto* section = new QWidget;
  section->setAccessibleName(QStringLiteral("Couleurs"));
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* title = new QLabel(QStringLiteral("Couleurs"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  column->addWidget(title);
  ColorFields = new TColorAdjustFields;
  column->addWidget(ColorFields);
  BtnColorReset = new QPushButton(QStringLiteral("Réinitialiser"));
  BtnColorReset->setToolTip(QStringLiteral("Remet les quatre réglages à leurs valeurs neutres"));
  column->addWidget(BtnColorReset);
  auto* lutRow = new QHBoxLayout;
  lutRow->setSpacing(2);
  BtnColorLut = new QPushButton(QStringLiteral("Table de couleurs (.cube)..."));
  BtnColorLutRemove = new QPushButton(QStringLiteral("↺"));
  BtnColorLutRemove->setToolTip(QStringLiteral("Retirer la table de couleurs"));
  BtnColorLutRemove->setAccessibleName(BtnColorLutRemove->toolTip());
  // The remove button's width follows the font: its height plus 8 pixels, never under 26. A
  // 14-pixel font gives max(26, 22) = 26; a 24-pixel one gives 32.
  BtnColorLutRemove->setFixedWidth(std::max(26, BtnColorLutRemove->fontMetrics().height() + 8));
  lutRow->addWidget(BtnColorLut, 1);
  lutRow->addWidget(BtnColorLutRemove);
  column->addLayout(lutRow);
  LblColorLut = new QLabel;
  LblColorLut->setWordWrap(true);
  // Read by its text ("Table « x.cube »"); found by tests under this name.
  LblColorLut->setObjectName(QStringLiteral("ColorLutName"));
  column->addWidget(LblColorLut);

  // Each change in the fields goes into the project at once. The box that changed is passed on as
  // the run, and EndUndoRun(box) closes that run when its editing is finished.
  ColorFields->OnChanged = [this](const QObject* box) {
    // While FUpdatingUI is set, a change in the fields is not taken as the user's: it neither
    // touches the project nor counts as a change.
    if (FUpdatingUI) return;
    FProject.ColorAdjust = ColorFields->Value();
    ColorChanged(box);
  };
  ColorFields->OnEditingFinished = [this](const QObject* box) { EndUndoRun(box); };
  // Reset and LUT removal both stop early when there is nothing to change, so a click records no
  // change then. Both pass nullptr as the run rather than a box.
  connect(BtnColorReset, &QPushButton::clicked, this, [this] {
    if (FProject.ColorAdjust.IsNeutral()) return;
    FProject.ColorAdjust = {};
    ColorChanged(nullptr);
  });
  connect(BtnColorLut, &QPushButton::clicked, this, [this] { BtnColorLutClick(); });
  connect(BtnColorLutRemove, &QPushButton::clicked, this, [this] {
    if (FProject.ColorLutPath.isEmpty()) return;
    FProject.ColorLutPath.clear();
    ColorChanged(nullptr);
  });
  return section;
}

// Fills the section from the project. The label has three cases: no table; a table that
// ColorLutProblem objects to, named as missing or unreadable; or the table's file name. The
// tooltip keeps the full path.
void TForm1::ShowColorSettings() {
  ColorFields->SetValue(FProject.ColorAdjust);
  const QString& lut = FProject.ColorLutPath;
  if (lut.isEmpty())
    LblColorLut->setText(QStringLiteral("Aucune table"));
  else if (const QString problem = ColorLutProblem(lut); !problem.isEmpty())
    LblColorLut->setText(QStringLiteral("« %1 » introuvable ou illisible : impression sans table")
                             .arg(QFileInfo(lut).fileName()));
  else
    LblColorLut->setText(QStringLiteral("Table « %1 »").arg(QFileInfo(lut).fileName()));
  LblColorLut->setToolTip(lut);
  BtnColorLutRemove->setEnabled(!lut.isEmpty());
}

// Every colour change takes this path. The change is recorded, the section is shown again, and
// then the list's pictures, the back thumbnail and the preview are redrawn, since all of them
// depend on the colour values.
void TForm1::ColorChanged(const QObject* run) {
  ProjectChanged(run);
  ShowColorSettings();
  FCardModel->PicturesChanged();
  RefreshBackThumb();
  UpdatePreview();
}

void TForm1::BtnColorLutClick() {
  HideHoverZoom();
  TFileDialogCall call;
  call.Title = QStringLiteral("Choisir une table de couleurs");
  call.Filter = QStringLiteral("Table de couleurs (*.cube)|*.cube|Tous les fichiers|*.*");
  // The dialog opens in the current table's folder, or in the project's folder when the deck has
  // no table.
  call.InitialDir = FProject.ColorLutPath.isEmpty() ? QFileInfo(FProject.ProjectPath).absolutePath()
                                                    : QFileInfo(FProject.ColorLutPath).absolutePath();
  const QString file = FDialogs.OpenFiles(call).value(0);
  if (file.isEmpty()) return;
  // A file that is not a table is refused with its wrong line; the deck keeps its table.
  try {
    LoadColorLut(file);
  } catch (...) {
    FDialogs.Show(QStringLiteral("Table de couleurs"), CurrentErrorMessage(), TMsgIcon::Error,
                  {TMsgButton::Ok});
    return;
  }
  // Only the path is stored, and only after LoadColorLut returned without throwing.
  FProject.ColorLutPath = file;
  ColorChanged(nullptr);
}

void TForm1::MnuCardColorsClick() {
  // The cards are the selected faces, else the current card alone. Duplicates are removed so each
  // path is set once, whatever number of copies of a face the deck holds.
  QStringList cards = GetSelectedFrontPaths();
  const int current = CurrentFrontIndex();
  if (cards.isEmpty() && current >= 0 && current < FProject.FrontImages.size())
    cards << FProject.FrontImages[current];
  cards.removeDuplicates();
  if (cards.isEmpty()) return;
  HideHoverZoom();
  // The dialog starts from the first card's own values when it has some, else from the deck's. It
  // is told whether those values are the card's own and how many cards the answer covers.
  const TColorAdjust* own = FProject.ColorAdjustPerCard.Find(cards.first());
  const std::optional<TCardColorAnswer> answer =
      FDialogs.AskCardColors(own ? *own : FProject.ColorAdjust, own != nullptr, int(cards.size()));
  if (!answer) return;
  // One answer for all cards: UseDeck drops each card's own values; otherwise every card gets the
  // same values.
  for (const QString& card : cards)
    if (answer->UseDeck)
      FProject.ColorAdjustPerCard.Remove(card);
    else
      FProject.ColorAdjustPerCard.Set(card, answer->Adjust);
  ColorChanged(nullptr);
}

void TForm1::MnuColorTestClick() {
  HideHoverZoom();
  TFileDialogCall call;
  call.Title = QStringLiteral("Enregistrer une page de test des couleurs");
  call.Filter = QStringLiteral("Document PDF (*.pdf)|*.pdf");
  call.DefaultExt = QStringLiteral("pdf");
  // The suggested name adds a fixed suffix to the project's base name, so a base "Dragons" gives
  // "Dragons - test des couleurs.pdf".
  call.FileName = SuggestedFileBaseName() + QStringLiteral(" - test des couleurs.pdf");
  call.InitialDir = ExportStartDir(TRememberedFolders::Pdf);
  const QString target = FDialogs.SaveFile(call);
  if (target.isEmpty()) return;
  try {
    // A problem reported for the target path is thrown, so it reaches the same error box as a
    // failure while writing the sheet.
    if (const QString problem =
            OutputFileProblem(target, DeckInputFiles(FProject, FProject.ProjectPath), true);
        !problem.isEmpty())
      throw QuilloryError(problem);
    WriteColorTestSheet(target, FProject);
  } catch (...) {
    FDialogs.Show(QStringLiteral("Erreur"),
                  QStringLiteral("Impossible de créer la page de test des couleurs :\r\n") +
                      CurrentErrorMessage(),
                  TMsgIcon::Error, {TMsgButton::Ok});
    return;
  }
  QString text = QStringLiteral("La page de test des couleurs a été enregistrée en PDF :\r\n") +
                 target +
                 QStringLiteral("\r\n\r\nImprimez-la à 100 %, choisissez la carte la plus "
                                "fidèle et reportez ses réglages dans la section "
                                "« Couleurs ».");
  // Once the sheet is written, a table problem is added to the message as its own paragraph; it
  // does not stop the save.
  if (const QString lut = ColorLutProblem(FProject.ColorLutPath); !lut.isEmpty())
    text += QStringLiteral("\r\n\r\n") + lut;
  text += QStringLiteral("\r\n\r\nVoulez-vous l'ouvrir maintenant ?");
  if (FDialogs.Show(QStringLiteral("Page de test des couleurs"), text, TMsgIcon::Information,
                    {TMsgButton::Yes, TMsgButton::No}) == TMsgButton::Yes)
    FDialogs.OpenUrl(QUrl::fromLocalFile(target));
}
