/*
 * Finds the first reason a project cannot be exported and returns it as a French message, or
 * returns an empty string. The checks run in a fixed order: card and margin geometry, then the
 * card's bitmap at 300 DPI, then, for PDF and cut exports only, the paper size, the cards per
 * sheet and the page count. ExportLimitProblem gives the message and CheckExportLimits throws it.
 * Every number is written with FrenchNumbers, so it has a decimal comma and no group separator.
 */
#include "exportlimits.h"

#include <QLocale>

#include "localdecimals.h"
#include "pdfexport.h"
#include "pdfexport_layout.h"
#include "quilloryerror.h"

namespace {
QString Count(std::int64_t n) {
  return FrenchNumbers().toString(qlonglong(n));
}
// The 'g' format with 12 significant digits prints the millimetres the file holds without padding
// them to a fixed number of decimals.
QString Millimetres(double mm) {
  return FrenchNumbers().toString(mm, 'g', 12);
}
}  // namespace

QString GeometryProblem(const TDeckProject& p) {
  // The negated test also refuses NaN, because every comparison with NaN is false.
  if (!(p.CardWidth > 0 && p.CardHeight > 0))
    return QStringLiteral("Dimensions de carte invalides : %1 × %2 mm (chaque côté doit être "
                          "supérieur à 0).")
        .arg(Millimetres(p.CardWidth), Millimetres(p.CardHeight));
  if (!(p.MarginX >= 0 && p.MarginY >= 0 && p.Spacing >= 0 && p.SpacingY() >= 0))
    return QStringLiteral("Marges ou écart invalides : marges %1 et %2 mm, écart %3 mm (aucun ne "
                          "peut être négatif).")
        .arg(Millimetres(p.MarginX), Millimetres(p.MarginY), Millimetres(p.Spacing));
  return {};
}

QString ExportLimitProblem(const TDeckProject& p, TExportKind kind) {
  if (QString geometry = GeometryProblem(p); !geometry.isEmpty()) return geometry;
  // Every card, face or back, is rendered at this size.
  const QSize px = CardPixelSize(p, 300);
  // The area is multiplied in 64 bits because 65500 × 65500, about 4.3 billion, would overflow an
  // int; that area is far above MAX_CARD_PIXELS (2^28).
  if (px.width() > MAX_CARD_SIDE_PX || px.height() > MAX_CARD_SIDE_PX ||
      std::int64_t(px.width()) * px.height() > MAX_CARD_PIXELS)
    return QStringLiteral(
               "La carte est trop grande pour être rendue : %1 × %2 mm (au plus %3 pixels de "
               "côté et %4 millions de pixels à 300 ppp).")
        .arg(Millimetres(p.CardWidth), Millimetres(p.CardHeight), Count(MAX_CARD_SIDE_PX),
             Count(MAX_CARD_PIXELS / 1000000));
  // A PNG export lays out no sheets, so the paper and layout limits do not apply to it.
  if (kind == TExportKind::Png) return {};

  // Written as a negation so that a NaN paper side is refused too.
  if (!(p.PaperWidthMM <= MAX_PAPER_SIDE_MM && p.PaperHeightMM <= MAX_PAPER_SIDE_MM))
    return QStringLiteral(
               "Le format papier est trop grand : %1 × %2 mm (au plus %3 mm de côté, la limite "
               "des lecteurs PDF).")
        .arg(Millimetres(p.PaperWidthMM), Millimetres(p.PaperHeightMM),
             Count(std::int64_t(MAX_PAPER_SIDE_MM)));
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(p, cols, rows, perPage);
  // The larger of the grid's cells and the layout's per-page count is taken, so the sheet is never
  // undercounted.
  const std::int64_t perSheet = std::max<std::int64_t>(std::int64_t(cols) * rows, perPage);
  if (perSheet > MAX_CARDS_PER_SHEET)
    return QStringLiteral("Trop de cartes par feuille : %1 (au plus %2).")
        .arg(Count(perSheet), Count(MAX_CARDS_PER_SHEET));
  if (perSheet > 0) {
    // Each sheet gives two pages, faces and backs. The sheet count is rounded up: for example, 100
    // faces at 9 per sheet give 12 sheets, so 24 pages.
    const std::int64_t pages = 2 * ((std::int64_t(p.FrontImages.size()) + perSheet - 1) / perSheet);
    // A cut export writes one file per sheet, so its message counts sheets: both numbers are
    // halved.
    if (pages > MAX_PDF_PAGES && kind == TExportKind::Cut)
      return QStringLiteral("Trop de feuilles à découper : %1 (au plus %2).")
          .arg(Count(pages / 2), Count(MAX_PDF_PAGES / 2));
    if (pages > MAX_PDF_PAGES)
      return QStringLiteral("Le PDF aurait trop de pages : %1 (au plus %2).")
          .arg(Count(pages), Count(MAX_PDF_PAGES));
  }
  return {};
}

void CheckExportLimits(const TDeckProject& Project, TExportKind Kind) {
  const QString problem = ExportLimitProblem(Project, Kind);
  if (!problem.isEmpty()) throw QuilloryError(problem);
}
