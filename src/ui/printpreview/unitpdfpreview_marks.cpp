// The print preview's registration marks: the row's fields that apply to the chosen set,
// the marks drawn on the sheet, the line telling what to type into the cutter's software,
// and the cut test sheet.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <iterator>
#include <vector>

#include "cuttestsheet.h"
#include "dialogs.h"
#include "outputpaths.h"
#include "paintbox.h"
#include "quilloryerror.h"
#include "registrationmarks.h"
#include "unitpdfpreview.h"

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

namespace {
// A field and its caption shown or hidden together; their room stays, so nothing moves.
void ShowField(QWidget* field, bool shown) {
  std::vector<QWidget*> parts{field};
  for (QLabel* label : field->parentWidget()->findChildren<QLabel*>())
    if (label->buddy() == field) parts.push_back(label);
  for (QWidget* part : parts) {
    QSizePolicy policy = part->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    part->setSizePolicy(policy);
    part->setVisible(shown);
  }
}
}  // namespace

void TFormPdfPreview::ShowMarksInRow() {
  const TMarkSetInfo* set = MarkSetInfo(FProject.RegistrationMarks);
  // The sizes a set fixes are the machine's, not the user's: not shown at all.
  for (QDoubleSpinBox* size : {SpnMarkInset, SpnMarkArm, SpnMarkLine}) {
    ShowField(size, !(set && set->Fixed));
    size->setEnabled(set != nullptr);
  }
  SpnMarkSquare->setEnabled(set && set->SquareTopLeft);
  // A sheet printed on one page (single-sided, folded) carries the marks whatever the side.
  const bool twoPages =
      FProject.PrintMode == TPrintMode::Duplex || FProject.PrintMode == TPrintMode::Manual;
  CmbMarkSide->setEnabled(set && twoPages);
  BtnCutTest->setEnabled(set != nullptr);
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
