/*
 * Keeps a paper list's items, captions and "Paysage" box in step with a project's paper, and turns
 * the item chosen into the project's paper size. The items run in a fixed order: the known formats
 * in PAPER_FORMATS order, then the custom item, then the fitted item. CUSTOM_INDEX and FIT_INDEX
 * count on FillPaperList having added them in that order. ShowPaperInList only displays, with
 * signals blocked, while ApplyPaperListChoice and TurnPaper change the project and return whether
 * they did.
 */
#include "paperlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>

#include "dialogs.h"
#include "localdecimals.h"
#include "paperformats.h"

namespace {
// The two extra items follow the known formats, so these indexes hold only for a list filled by
// FillPaperList.
const int CUSTOM_INDEX = int(PAPER_FORMATS.size());
const int FIT_INDEX = CUSTOM_INDEX + 1;
const QString FIT_CAPTION = QStringLiteral("Ajusté aux cartes...");

QString Millimetres(double mm) {
  // One decimal, with a trailing ".0" dropped: 210.0 gives "210" and 297.5 gives "297,5". The
  // point becomes a comma before WithLocaleDecimals receives the text.
  QString s = QString::number(mm, 'f', 1);
  if (s.endsWith(QLatin1String(".0"))) s.chop(2);
  return WithLocaleDecimals(s.replace(QLatin1Char('.'), QLatin1Char(',')));
}
}  // namespace

void FillPaperList(QComboBox* list) {
  for (const TPaperFormat& paper : PAPER_FORMATS)
    list->addItem(WithLocaleDecimals(QString::fromUtf8(paper.Caption)));
  list->addItem(QStringLiteral("Personnalisé..."));
  list->addItem(FIT_CAPTION);
}

void ShowPaperInList(QComboBox* list, QCheckBox* landscape, const TDeckProject& p) {
  // Both blockers keep the change handlers from reading this display as a choice made by the user.
  const QSignalBlocker quietList(list);
  const QSignalBlocker quietBox(landscape);
  const bool fitted = p.HasPaperFit();
  const int known = fitted ? -1 : PaperFormatIndexFromProject(p);
  // The custom caption carries a size only when custom is the item shown; a known format or a fit
  // leaves the plain caption.
  list->setItemText(CUSTOM_INDEX, known >= 0 || fitted
                                      ? QStringLiteral("Personnalisé...")
                                      : QStringLiteral("Personnalisé (%1 x %2 mm)")
                                            .arg(Millimetres(p.PaperWidthMM),
                                                 Millimetres(p.PaperHeightMM)));
  list->setItemText(FIT_INDEX, fitted ? QStringLiteral("Ajusté aux cartes (%1 x %2)")
                                            .arg(p.PaperFitCols)
                                            .arg(p.PaperFitRows)
                                      : FIT_CAPTION);
  // A fit comes first, then a known format, and any other size shows as custom.
  list->setCurrentIndex(fitted ? FIT_INDEX : known >= 0 ? known : CUSTOM_INDEX);
  // Ticked only when the paper is wider than tall, so a square paper reads as upright.
  landscape->setChecked(p.PaperWidthMM > p.PaperHeightMM);
  landscape->setEnabled(!fitted);
}

bool ApplyPaperListChoice(int index, bool landscape, TDeckProject& p, const TDialogs* dialogs) {
  if (index == FIT_INDEX) {
    if (!dialogs || !dialogs->AskCardGrid) return false;
    // The grid window starts from the current fit, or from 3 x 3 when there is none.
    const std::optional<QSize> grid = dialogs->AskCardGrid(
        p.HasPaperFit() ? QSize(p.PaperFitCols, p.PaperFitRows) : QSize(3, 3));
    if (!grid) return false;
    // Whatever the window returns, each count ends up between 1 and PAPER_FIT_MAX.
    p.PaperFitCols = std::clamp(grid->width(), 1, PAPER_FIT_MAX);
    p.PaperFitRows = std::clamp(grid->height(), 1, PAPER_FIT_MAX);
    p.FitPaperToCards();
    return true;
  }
  QSizeF paper;
  if (index == CUSTOM_INDEX) {
    if (!dialogs || !dialogs->AskPaperSize) return false;
    const std::optional<QSizeF> asked = dialogs->AskPaperSize(QSizeF(p.PaperWidthMM, p.PaperHeightMM));
    if (!asked) return false;
    paper = *asked;
  } else {
    // No selection, or anything unknown, is A4.
    const TPaperFormat& format = PaperFormatAt(index);
    paper = landscape ? QSizeF(format.HeightMM, format.WidthMM)
                      : QSizeF(format.WidthMM, format.HeightMM);
  }
  // Setting both counts to 0 ends any fit before the new size is written.
  p.PaperFitCols = p.PaperFitRows = 0;
  p.PaperWidthMM = paper.width();
  p.PaperHeightMM = paper.height();
  return true;
}

bool TurnPaper(TDeckProject& p, bool landscape) {
  // Nothing turns for a fitted paper, for a paper already the way asked, or for a square one,
  // where a swap would change nothing.
  if (p.HasPaperFit() || (p.PaperWidthMM > p.PaperHeightMM) == landscape ||
      p.PaperWidthMM == p.PaperHeightMM)
    return false;
  std::swap(p.PaperWidthMM, p.PaperHeightMM);
  return true;
}
