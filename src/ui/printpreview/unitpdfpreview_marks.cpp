// The print preview's registration marks: the row's fields that apply to the chosen set,
// the marks drawn on the sheet, the line telling what to type into the cutter's software,
// and the cut test sheet.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <tuple>
#include <iterator>
#include <vector>

#include "cuttestsheet.h"
#include "dialogs.h"
#include "outputpaths.h"
#include "paintbox.h"
#include "quilloryerror.h"
#include "registrationmarks.h"
#include "unitpdfpreview.h"
#include "unitpdfpreview_panel.h"

QList<TMarkSet> MarkSetsInList() {
  QList<TMarkSet> sets{TMarkSet::None};
  for (const TMarkSetInfo& info : MARK_SETS) sets << info.Set;
  return sets;
}

QList<TMarkSide> MarkSidesInList() {
  // The labels are indexed by the side's ordinal.
  QList<TMarkSide> sides;
  for (int i = 0; i < int(std::size(MarkSideLabels)); ++i) sides << TMarkSide(i);
  return sides;
}

void TFormPdfPreview::ShowMarksInRow() {
  const TMarkSetInfo* set = MarkSetInfo(FProject.RegistrationMarks);
  const QString noMarks = QStringLiteral("Sans effet : aucun repère pour machine de découpe choisi.");
  // The sizes a set fixes are the machine's, not the user's: shown, not editable, and
  // the project's own values are kept for the sets that leave them free.
  const bool fixed = set && set->Fixed;
  const QString fixedBy =
      set ? QStringLiteral("Fixé par « %1 ».").arg(QString::fromUtf8(set->Label)) : QString();
  for (const auto& [box, own, machine] :
       {std::tuple{SpnMarkInset, FProject.RegistrationInsetMM, set ? set->FixedInsetMM : 0},
        std::tuple{SpnMarkArm, FProject.RegistrationArmMM, set ? set->FixedArmMM : 0},
        std::tuple{SpnMarkLine, FProject.RegistrationLineMM, set ? set->FixedLineMM : 0}}) {
    {
      const QSignalBlocker quiet(box);
      box->setValue(fixed ? machine : own);
    }
    PreviewApplies(box, set && !fixed, set ? fixedBy : noMarks);
  }
  PreviewApplies(SpnMarkSquare, set && set->SquareTopLeft,
          set ? QStringLiteral("Sans effet : ce jeu de repères n'a pas de carré.") : noMarks);
  // A sheet printed on one page (single-sided, folded) carries the marks whatever the side.
  const bool twoPages =
      FProject.PrintMode == TPrintMode::Duplex || FProject.PrintMode == TPrintMode::Manual;
  PreviewApplies(CmbMarkSide, set && twoPages,
          set ? QStringLiteral("Sans effet : la feuille n'a qu'une page, qui porte les repères.")
              : noMarks);
  PreviewApplies(BtnCutTest, set != nullptr, noMarks);
  const QString line = CutterSettingsLine(FProject);
  LblCutterSettings->setText(line);
  LblCutterSettings->setVisible(!line.isEmpty());
}

void TFormPdfPreview::PlacesMayHaveChanged() {
  // The rendered cards stay good as long as each sheet holds the same cards.
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(FProject, cols, rows, perPage);
  if (perPage != FPerSheet)
    SheetLayoutChanged();
  else
    RebuildPageCards();
}

void TFormPdfPreview::PaintRegistrationMarks(QPainter& canvas, const TPreviewSheet& sheet) const {
  // A fold or single sheet is one page, the fronts page; otherwise the side shown.
  const std::vector<QPolygonF>& marks =
      ShowsFronts() ? sheet.Geometry.FrontMarks : sheet.Geometry.BackMarks;
  if (marks.empty()) return;
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing);
  canvas.setPen(Qt::NoPen);
  canvas.setBrush(Qt::black);
  canvas.translate(sheet.Paper.topLeft());
  for (const QPolygonF& mark : marks) canvas.drawPolygon(mark);
  canvas.restore();
}

void TFormPdfPreview::CutTestClick() {
  if (!Dialogs || !Dialogs->SaveFile) return;
  const QString pdf = Dialogs->SaveFile({QStringLiteral("Page de test de découpe"),
                                         QStringLiteral("Document PDF (*.pdf)|*.pdf"), QString(),
                                         QStringLiteral("pdf"), false,
                                         QStringLiteral("test_decoupe.pdf")});
  if (pdf.isEmpty()) return;
  const QString svg = CutTestSvgPath(pdf);
  try {
    // Never over the project or one of its pictures, nor over a folder.
    const QStringList inputs = DeckInputFiles(FProject, FProject.ProjectPath);
    for (const QString& problem :
         {OutputFileProblem(pdf, inputs, true), OutputFileProblem(svg, inputs, false)})
      if (!problem.isEmpty()) throw QuilloryError(problem);
    WriteCutTestSheet(pdf, FProject);
  } catch (...) {
    Dialogs->Show(QStringLiteral("Erreur"),
                  QStringLiteral("Impossible de créer la page de test de découpe :\r\n") +
                      CurrentErrorMessage(),
                  TMsgIcon::Error, {TMsgButton::Ok});
    return;
  }
  Dialogs->Show(QStringLiteral("Page de test de découpe"),
                QStringLiteral("La page de test de découpe a été enregistrée sous :\r\n") + pdf +
                    QStringLiteral("\r\n\r\nSon fichier de découpe est à côté :\r\n") + svg +
                    QStringLiteral("\r\n\r\nImprimez-la à taille réelle sur du papier ordinaire, "
                                   "puis ouvrez le fichier de découpe dans le logiciel de la "
                                   "machine.\r\n\r\n") +
                    CutterSettingsLine(FProject),
                TMsgIcon::Information, {TMsgButton::Ok});
}
