#include "paperlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include "dialogs.h"
#include "localdecimals.h"
#include "paperformats.h"

namespace {
const int CUSTOM_INDEX = int(PAPER_FORMATS.size());

QString Millimetres(double mm) {
  QString s = QString::number(mm, 'f', 1);
  if (s.endsWith(QLatin1String(".0"))) s.chop(2);
  return WithLocaleDecimals(s.replace(QLatin1Char('.'), QLatin1Char(',')));
}
}  // namespace

void FillPaperList(QComboBox* list) {
  for (const TPaperFormat& paper : PAPER_FORMATS)
    list->addItem(WithLocaleDecimals(QString::fromUtf8(paper.Caption)));
  list->addItem(QStringLiteral("Personnalisé..."));
}

void ShowPaperInList(QComboBox* list, QCheckBox* landscape, const TDeckProject& p) {
  const QSignalBlocker quietList(list);
  const QSignalBlocker quietBox(landscape);
  const int known = PaperFormatIndexFromProject(p);
  list->setItemText(CUSTOM_INDEX, known >= 0 ? QStringLiteral("Personnalisé...")
                                             : QStringLiteral("Personnalisé (%1 x %2 mm)")
                                                   .arg(Millimetres(p.PaperWidthMM),
                                                        Millimetres(p.PaperHeightMM)));
  list->setCurrentIndex(known >= 0 ? known : CUSTOM_INDEX);
  landscape->setChecked(p.PaperWidthMM > p.PaperHeightMM);
}

std::optional<QSizeF> PaperForListChoice(int index, bool landscape, const TDeckProject& p,
                                         const TDialogs* dialogs) {
  if (index == CUSTOM_INDEX) {
    if (!dialogs || !dialogs->AskPaperSize) return std::nullopt;
    return dialogs->AskPaperSize(QSizeF(p.PaperWidthMM, p.PaperHeightMM));
  }
  // No selection, or anything unknown, is A4.
  const TPaperFormat& paper = PaperFormatAt(index);
  return landscape ? QSizeF(paper.HeightMM, paper.WidthMM) : QSizeF(paper.WidthMM, paper.HeightMM);
}

bool TurnPaper(TDeckProject& p, bool landscape) {
  if ((p.PaperWidthMM > p.PaperHeightMM) == landscape || p.PaperWidthMM == p.PaperHeightMM)
    return false;
  std::swap(p.PaperWidthMM, p.PaperHeightMM);
  return true;
}
