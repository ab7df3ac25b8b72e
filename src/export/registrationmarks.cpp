#include "registrationmarks.h"

#include "printmodes.h"

#include <algorithm>

#include "localdecimals.h"
#include "pdfexport_layout.h"

TMarkSizes EffectiveMarkSizes(const TDeckProject& p) {
  // Within their ranges whoever set them: a file's values are clamped on read already.
  TMarkSizes s{std::clamp(p.RegistrationInsetMM, MARK_INSET_MIN_MM, MARK_INSET_MAX_MM),
               std::clamp(p.RegistrationArmMM, MARK_ARM_MIN_MM, MARK_ARM_MAX_MM),
               std::clamp(p.RegistrationLineMM, MARK_LINE_MIN_MM, MARK_LINE_MAX_MM),
               std::clamp(p.RegistrationSquareMM, MARK_SQUARE_MIN_MM, MARK_SQUARE_MAX_MM)};
  if (const TMarkSetInfo* info = MarkSetInfo(p.RegistrationMarks); info && info->Fixed) {
    s.InsetMM = info->FixedInsetMM;
    s.ArmMM = info->FixedArmMM;
    s.LineMM = info->FixedLineMM;
  }
  return s;
}

namespace {
bool OnePagePerSheet(const TDeckProject& p) {
  return !PrintModeInfo(p.PrintMode).BacksOnOwnPages;
}

// An L whose outer corner is `corner`, its arms running along +x or -x (dx) and +y or
// -y (dy), y downward.
QPolygonF Corner(QPointF corner, double dx, double dy, double arm, double line) {
  QPolygonF l;
  l << corner << corner + QPointF(dx * arm, 0) << corner + QPointF(dx * arm, dy * line)
    << corner + QPointF(dx * line, dy * line) << corner + QPointF(dx * line, dy * arm)
    << corner + QPointF(0, dy * arm);
  return l;
}
}  // namespace

bool FrontsCarryMarks(const TDeckProject& p) {
  if (p.RegistrationMarks == TMarkSet::None) return false;
  return OnePagePerSheet(p) || p.RegistrationSide != TMarkSide::Backs;
}

bool BacksCarryMarks(const TDeckProject& p) {
  if (p.RegistrationMarks == TMarkSet::None || OnePagePerSheet(p)) return false;
  return p.RegistrationSide != TMarkSide::Fronts;
}

std::vector<QPolygonF> FrontPageMarkShapes(const TDeckProject& p) {
  const TMarkSetInfo* info = MarkSetInfo(p.RegistrationMarks);
  if (!info) return {};
  const TMarkSizes s = EffectiveMarkSizes(p);
  const double w = p.PaperWidthMM, h = p.PaperHeightMM, i = s.InsetMM;
  std::vector<QPolygonF> marks;
  if (info->SquareTopLeft)
    marks.push_back(QPolygonF(QRectF(i, i, s.SquareMM, s.SquareMM)).mid(0, 4));
  else
    marks.push_back(Corner({i, i}, 1, 1, s.ArmMM, s.LineMM));
  marks.push_back(Corner({w - i, i}, -1, 1, s.ArmMM, s.LineMM));
  marks.push_back(Corner({i, h - i}, 1, -1, s.ArmMM, s.LineMM));
  if (!info->SquareTopLeft) marks.push_back(Corner({w - i, h - i}, -1, -1, s.ArmMM, s.LineMM));
  return marks;
}

std::vector<QPolygonF> BackPageMarkShapes(const TDeckProject& p) {
  // A cutter reads the side it is shown as it sees it: the 3-point set's square must be at
  // that page's top-left corner, not at the mirror image of the fronts' one. The
  // symmetric sets mark the same corners of the paper on both sides either way.
  std::vector<QPolygonF> marks = FrontPageMarkShapes(p);
  for (QPolygonF& mark : marks) mark.translate(p.BackOffsetXMM, p.BackOffsetYMM);
  return marks;
}

std::vector<QRectF> MarkClearZones(const std::vector<QPolygonF>& marks) {
  std::vector<QRectF> zones;
  const double c = MARK_CLEARANCE_MM;
  for (const QPolygonF& mark : marks) zones.push_back(mark.boundingRect().adjusted(-c, -c, c, c));
  return zones;
}

int SlotsFreedForMarks(const TDeckProject& p) {
  if (p.RegistrationMarks == TMarkSet::None) return 0;
  return SheetGeometry(p, 1).FreedSlots;
}

QString CardsPerSheetLine(const TDeckProject& p) {
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(p, cols, rows, perPage);
  const int turned = TurnedCardsPerSheet(p), freed = SlotsFreedForMarks(p);
  if (turned == 0 && freed == 0) return {};
  QStringList notes;
  if (turned > 0) notes << QStringLiteral("dont %1 tournées").arg(turned);
  if (freed == 1)
    notes << QStringLiteral("1 place laissée libre pour les repères");
  else if (freed > 1)
    notes << QStringLiteral("%1 places laissées libres pour les repères").arg(freed);
  return QStringLiteral("Cartes par feuille : %1 (%2)")
      .arg(perPage)
      .arg(notes.join(QStringLiteral(" ; ")));
}

QString MarksLeaveNoPlaceMessage(const TDeckProject& p) {
  if (p.RegistrationMarks == TMarkSet::None) return {};
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(p, cols, rows, perPage);
  if (perPage > 0) return {};
  TDeckProject unmarked = p;
  unmarked.RegistrationMarks = TMarkSet::None;
  CalcLayout(unmarked, cols, rows, perPage);
  if (perPage == 0) return {};
  return QStringLiteral(
      "Les repères de découpe ne laissent de place pour aucune carte sur le "
      "format papier choisi.");
}

QString CutterSettingsLine(const TDeckProject& p) {
  const TMarkSetInfo* info = MarkSetInfo(p.RegistrationMarks);
  if (!info) return {};
  const QString head = QStringLiteral("À régler dans le logiciel de découpe : repères de type ") +
                       QString::fromUtf8(info->CutterType);
  // The machine's own marks: only their type is chosen.
  if (info->Fixed) return head + QStringLiteral(", rien d'autre à régler");
  // French numbers in every locale: the cut test sheet prints this line.
  const auto mm = [](double v) { return FrenchDecimal(v, 2) + QStringLiteral(" mm"); };
  const TMarkSizes s = EffectiveMarkSizes(p);
  return head + QStringLiteral(", décalage ") + mm(s.InsetMM) + QStringLiteral(", longueur ") +
         mm(s.ArmMM) + QStringLiteral(", épaisseur ") + mm(s.LineMM);
}
