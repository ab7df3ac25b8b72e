#include "calibrationsheet.h"

#include <QStringList>
#include <cmath>

#include "exportlimits.h"
#include "fileio.h"
#include "localdecimals.h"
#include "pdfexport_writer.h"
#include "quilloryerror.h"

namespace {
constexpr double CORNER_INSET_MM = 15;
constexpr double CROSS_ARM_MM = 6;
constexpr double CROSS_RING_MM = 3;
constexpr double CROSS_LINE_PT = 0.7;

// The rulers: their base line this far in from the top and left edges, graduated from
// -RULER_SPAN_MM to +RULER_SPAN_MM around the middle of the edge.
constexpr double RULER_BASE_MM = 18;
constexpr int RULER_SPAN_MM = 20;
constexpr double TICK_PT = 0.25;
constexpr double TICK_MM = 2, TICK_FIVE_MM = 3.5, TICK_ZERO_MM = 5;
constexpr double LABEL_PT = 6;
// Ten vernier divisions span nine millimetres: the n-th division meets a millimetre mark
// when the back has moved by n tenths.
constexpr double VERNIER_STEP_MM = 0.9;
constexpr int VERNIER_DIVISIONS = 10;

constexpr double TEXT_LEFT_MM = 30;
constexpr double TITLE_PT = 14, SUBTITLE_PT = 9, BODY_PT = 8.5;
constexpr double BODY_LEADING_MM = 3.9, PARAGRAPH_GAP_MM = 1.6;

// One side of the sheet, drawn in millimetres as seen on the front (x to the right,
// y down from the top-left corner). The back mirrors them the way the sheet turns over,
// so whatever is drawn at a point lands behind that point of the front.
class TSide {
 public:
  TSide(TPdfWriter& w, double pageW, double pageH, bool mirrorX, bool mirrorY)
      : W(w), PageW(pageW), PageH(pageH), MirrorX(mirrorX), MirrorY(mirrorY) {}

  double X(double x) const { return (MirrorX ? PageW - x : x) * MM_TO_PT; }
  double Y(double y) const { return (PageH - (MirrorY ? PageH - y : y)) * MM_TO_PT; }

  void Line(double x1, double y1, double x2, double y2, double widthPt) const {
    W.DrawLine(X(x1), Y(y1), X(x2), Y(y2), widthPt, 0);
  }
  void Crosshair(QPointF c) const {
    Line(c.x() - CROSS_ARM_MM, c.y(), c.x() + CROSS_ARM_MM, c.y(), CROSS_LINE_PT);
    Line(c.x(), c.y() - CROSS_ARM_MM, c.x(), c.y() + CROSS_ARM_MM, CROSS_LINE_PT);
    std::vector<TPointF> ring;
    for (int i = 0; i < 72; ++i) {
      const double a = i * 2 * M_PI / 72;
      ring.push_back({float(X(c.x() + CROSS_RING_MM * std::cos(a))),
                      float(Y(c.y() + CROSS_RING_MM * std::sin(a)))});
    }
    W.StrokePolygon(ring, CROSS_LINE_PT, 0, 0, 0, true);
  }
  // Text whose baseline starts at (x, y), to be read on the front; on the back it is
  // mirrored, so that it reads the right way through the sheet.
  void Text(double x, double y, double sizePt, const QString& text) const {
    W.DrawText(X(x), Y(y), sizePt, text, 0, MirrorX ? -1 : 1, MirrorY ? -1 : 1);
  }

 private:
  TPdfWriter& W;
  double PageW, PageH;
  bool MirrorX, MirrorY;
};

double TextWidthMM(const QString& text, double sizePt) {
  return HelveticaTextWidth(text, sizePt) / MM_TO_PT;
}

QString Signed(int v) {
  return v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v);
}

double TickLength(int k) {
  return k == 0 ? TICK_ZERO_MM : (k % 5 == 0 ? TICK_FIVE_MM : TICK_MM);
}

// The front's rulers. A mark's label is the value to type in for a back that shows
// its zero there: `signX` and `signY` turn what is seen from the front into the offset
// that moves the backs back into place for this flip mode.
void DrawRulers(const TSide& front, double pageW, double pageH, int signX, int signY) {
  const double midX = pageW / 2, midY = pageH / 2;
  for (int k = -RULER_SPAN_MM; k <= RULER_SPAN_MM; ++k) {
    const double len = TickLength(k);
    front.Line(midX + k, RULER_BASE_MM, midX + k, RULER_BASE_MM - len, TICK_PT);
    front.Line(RULER_BASE_MM, midY + k, RULER_BASE_MM - len, midY + k, TICK_PT);
    if (k % 5 != 0) continue;
    const QString lx = Signed(signX * k), ly = Signed(signY * k);
    front.Text(midX + k - TextWidthMM(lx, LABEL_PT) / 2, RULER_BASE_MM - TICK_ZERO_MM - 0.8,
               LABEL_PT, lx);
    front.Text(RULER_BASE_MM - TICK_ZERO_MM - 0.8 - TextWidthMM(ly, LABEL_PT), midY + k + 0.75,
               LABEL_PT, ly);
  }
  front.Line(midX - RULER_SPAN_MM, RULER_BASE_MM, midX + RULER_SPAN_MM, RULER_BASE_MM, TICK_PT);
  front.Line(RULER_BASE_MM, midY - RULER_SPAN_MM, RULER_BASE_MM, midY + RULER_SPAN_MM, TICK_PT);
  front.Text(midX + RULER_SPAN_MM + 2, RULER_BASE_MM - 1, 8, QStringLiteral("X (mm)"));
  front.Text(RULER_BASE_MM - 6, midY - RULER_SPAN_MM - 3, 8, QStringLiteral("Y (mm)"));
}

// The lengths of the scale rulers on a page: 150 mm across and 200 mm down, shorter on
// small papers (whole centimetres, clear of the corner crosshairs).
double ScaleRulerX(double pageW) {
  return std::min(150.0, std::floor((pageW - 50) / 10) * 10);
}
double ScaleRulerY(double pageH) {
  return std::min(200.0, std::floor((pageH - 50) / 10) * 10);
}

// Two plain rulers to measure the print scale with an ordinary ruler: one along the
// bottom of the front, one down its right side, their length printed beside them.
void DrawScaleRulers(const TSide& front, double pageW, double pageH) {
  const double lx = ScaleRulerX(pageW), ly = ScaleRulerY(pageH);
  const double x0 = (pageW - lx) / 2, y = pageH - 24;
  const double y0 = (pageH - ly) / 2, x = pageW - 20;
  front.Line(x0, y, x0 + lx, y, TICK_PT);
  for (int k = 0; k <= int(lx); k += 10)
    front.Line(x0 + k, y, x0 + k, y + (k % 50 == 0 ? TICK_ZERO_MM : TICK_FIVE_MM), TICK_PT);
  // Below the ruler's middle, clear of the corner crosshairs.
  const QString across = QStringLiteral("%1 mm").arg(lx);
  front.Text(pageW / 2 - TextWidthMM(across, 8) / 2, y + TICK_ZERO_MM + 3.5, 8, across);
  front.Line(x, y0, x, y0 + ly, TICK_PT);
  for (int k = 0; k <= int(ly); k += 10)
    front.Line(x, y0 + k, x - (k % 50 == 0 ? TICK_ZERO_MM : TICK_FIVE_MM), y0 + k, TICK_PT);
  const QString label = QStringLiteral("%1 mm").arg(ly);
  front.Text(x - TextWidthMM(label, 8) / 2, y0 + ly + 4, 8, label);
}

// The back's verniers, against the front's rulers: divisions both ways from a long zero
// mark, so a shift either way is read on the side it went to.
void DrawVerniers(const TSide& back, double pageW, double pageH) {
  const double midX = pageW / 2, midY = pageH / 2;
  for (int j = -VERNIER_DIVISIONS; j <= VERNIER_DIVISIONS; ++j) {
    const double len = TickLength(j), at = j * VERNIER_STEP_MM;
    back.Line(midX + at, RULER_BASE_MM, midX + at, RULER_BASE_MM + len, TICK_PT);
    back.Line(RULER_BASE_MM, midY + at, RULER_BASE_MM + len, midY + at, TICK_PT);
  }
  const double end = VERNIER_DIVISIONS * VERNIER_STEP_MM;
  back.Line(midX - end, RULER_BASE_MM, midX + end, RULER_BASE_MM, TICK_PT);
  back.Line(RULER_BASE_MM, midY - end, RULER_BASE_MM, midY + end, TICK_PT);
}

QString PaperLabel(double w, double h) {
  const auto mm = [](double v) {
    QString s = QString::number(v, 'f', 1);
    if (s.endsWith(QLatin1String(".0"))) s.chop(2);
    return WithLocaleDecimals(s.replace('.', ','));
  };
  const QString size = QStringLiteral("%1 × %2 mm").arg(mm(w), mm(h));
  for (const TPaperFormat& f : PAPER_FORMATS)
    if ((f.WidthMM == w && f.HeightMM == h) || (f.WidthMM == h && f.HeightMM == w))
      return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(f.Name), size);
  return size;
}

// French spacing: a quotation mark or a colon never starts or ends a line on its own.
QString KeepTogether(QString text) {
  const QChar nbsp(0xA0);
  return text.replace(QStringLiteral("« "), QStringLiteral("«") + nbsp)
      .replace(QStringLiteral(" »"), nbsp + QStringLiteral("»"))
      .replace(QStringLiteral(" :"), nbsp + QStringLiteral(":"))
      .replace(QStringLiteral(" ;"), nbsp + QStringLiteral(";"));
}

QStringList Instructions(bool flipShortEdge, double rulerX, double rulerY) {
  const QString edge = flipShortEdge ? QStringLiteral("bord court") : QStringLiteral("bord long");
  QStringList paragraphs = {
      QStringLiteral("1. Imprimez cette page en recto verso, retournement par le %1, sur le "
                     "papier de vos cartes et à taille réelle (100 %, sans « ajuster à la page »).")
          .arg(edge),
      QStringLiteral("2. Regardez la feuille par transparence, ce côté-ci vers vous, devant une "
                     "fenêtre ou une lampe. Si les croix imprimées au verso tombent exactement "
                     "sur celles de ce côté, il n'y a rien à corriger."),
      QStringLiteral("3. Sinon, lisez le décalage X sur la règle du haut et le décalage Y sur la "
                     "règle de gauche. Contre chaque règle, le verso porte un vernier : une "
                     "graduation plus serrée dont le trait zéro est le plus long."),
      QStringLiteral("4. Les millimètres : le zéro du vernier tombe entre deux traits de la "
                     "règle ; celui des deux qui est le plus près du 0 de la règle donne les "
                     "millimètres entiers, et le côté de la règle donne le signe."),
      QStringLiteral("5. Les dixièmes : partez du zéro du vernier et suivez ses traits en vous "
                     "éloignant du 0 de la règle (les 5e et 10e traits sont plus longs). Le "
                     "numéro du trait qui prolonge exactement un trait de la règle donne les "
                     "dixièmes de millimètre."),
      // Written as the offset boxes show numbers, so that what is read is what is typed.
      WithLocaleDecimals(QStringLiteral(
          "Exemples : zéro du vernier entre +2 et +3, 4e trait aligné : 2,4. Zéro "
          "entre -1 et -2, 7e trait aligné : -1,7. Zéro entre 0 et -1, 3e trait "
          "aligné : -0,3.")),
      QStringLiteral("6. Dans Quillory, ouvrez « Aperçu avant export... » et saisissez les deux "
                     "valeurs lues, signe compris, dans « Décalage du verso X (mm) » et "
                     "« Décalage du verso Y (mm) ». Les signes des règles tiennent déjà compte "
                     "du retournement par le %1 : la valeur lue est celle à saisir, même si "
                     "une règle semble graduée à l'envers.")
          .arg(edge),
      QStringLiteral("Un décalage X positif déplace tous les versos vers la droite, un décalage "
                     "Y positif vers le bas, vus côté verso. La correction ne vaut que pour "
                     "cette imprimante, ce papier et ce mode de retournement."),
      QStringLiteral("7. Échelle : mesurez avec une règle la ligne graduée du bas (%1 mm) et "
                     "celle de droite (%2 mm). Dans l'aperçu, saisissez dans « Échelle X (%) » "
                     "la longueur mesurée en bas ÷ %1 × 100, et dans « Échelle Y (%) » la "
                     "longueur mesurée à droite ÷ %2 × 100 : une ligne de %1 mm imprimée à "
                     "%3 mm donne %4.")
          .arg(rulerX)
          .arg(rulerY)
          .arg(QString::number(rulerX * 0.996, 'f', 1).replace('.', ','))
          .arg(QStringLiteral("99,60")),
  };
  for (QString& p : paragraphs) p = KeepTogether(p);
  return paragraphs;
}

// Paragraphs flowing through the free bands of the front: above the centre crosshair,
// then below it. Raises an error if they do not fit.
void DrawParagraphs(const TSide& front, double pageW, double pageH, double top,
                    const QStringList& paragraphs) {
  const double width = pageW - 2 * TEXT_LEFT_MM;
  const double bands[2][2] = {{top, pageH / 2 - 14}, {pageH / 2 + 14, pageH - 30}};
  int band = 0;
  double y = top;
  const auto place = [&](const QString& line) {
    if (y > bands[band][1]) {
      if (++band == 2)
        throw QuilloryError(
            QStringLiteral("Le format de papier est trop petit pour la page de calibrage."));
      y = bands[band][0];
    }
    front.Text(TEXT_LEFT_MM, y, BODY_PT, line);
    y += BODY_LEADING_MM;
  };
  for (const QString& paragraph : paragraphs) {
    QString line;
    for (const QString& word : paragraph.split(' ')) {
      const QString longer = line.isEmpty() ? word : line + ' ' + word;
      if (!line.isEmpty() && TextWidthMM(longer, BODY_PT) > width) {
        place(line);
        line = word;
      } else {
        line = longer;
      }
    }
    place(line);
    y += PARAGRAPH_GAP_MM;
  }
}
}  // namespace

std::vector<QPointF> CalibrationCrosshairs(double w, double h) {
  const double i = CORNER_INSET_MM;
  return {{i, i}, {w - i, i}, {i, h - i}, {w - i, h - i}, {w / 2, h / 2}};
}

void WriteCalibrationSheet(const QString& fileName, double paperWidthMM, double paperHeightMM,
                           bool flipShortEdge) {
  if (!(std::min(paperWidthMM, paperHeightMM) >= CALIBRATION_MIN_SIDE_MM &&
        std::max(paperWidthMM, paperHeightMM) <= MAX_PAPER_SIDE_MM))
    throw QuilloryError(QStringLiteral("Le format de papier ne convient pas à la page de "
                                       "calibrage : chaque côté doit mesurer de %1 à %2 mm.")
                            .arg(CALIBRATION_MIN_SIDE_MM)
                            .arg(MAX_PAPER_SIDE_MM));
  const double w = paperWidthMM, h = paperHeightMM;

  TAtomicFile file(fileName);
  TPdfWriter writer(file.Device());
  writer.PageWidthPt = w * MM_TO_PT;
  writer.PageHeightPt = h * MM_TO_PT;

  // The long edge of a sheet wider than tall is its top/bottom edge. Seen from the front
  // through the sheet, a back that moved right (as seen on the back) has moved left over
  // a left/right edge and right over a top/bottom one; one that moved down has moved
  // down over a left/right edge and up over a top/bottom one. The offset to enter undoes
  // the move, hence the signs of the rulers.
  const bool mirrorLeftToRight = w > h ? flipShortEdge : !flipShortEdge;
  const int signX = mirrorLeftToRight ? 1 : -1;
  const int signY = mirrorLeftToRight ? -1 : 1;

  writer.NewPage();
  const TSide front(writer, w, h, false, false);
  for (const QPointF& c : CalibrationCrosshairs(w, h)) front.Crosshair(c);
  DrawRulers(front, w, h, signX, signY);
  const double titleY = RULER_BASE_MM + 12;
  front.Text(TEXT_LEFT_MM, titleY, TITLE_PT, QStringLiteral("Page de calibrage recto verso"));
  front.Text(TEXT_LEFT_MM, titleY + 5.5, SUBTITLE_PT,
             QStringLiteral("Papier %1, retournement par le %2")
                 .arg(PaperLabel(w, h), flipShortEdge ? QStringLiteral("bord court")
                                                      : QStringLiteral("bord long")));
  DrawScaleRulers(front, w, h);
  DrawParagraphs(front, w, h, titleY + 12, Instructions(flipShortEdge, ScaleRulerX(w), ScaleRulerY(h)));

  // The back turns over the chosen edge: a left/right edge mirrors across, a top/bottom
  // edge up and down.
  writer.NewPage();
  const TSide back(writer, w, h, mirrorLeftToRight, !mirrorLeftToRight);
  for (const QPointF& c : CalibrationCrosshairs(w, h)) back.Crosshair(c);
  DrawVerniers(back, w, h);
  // A note for whoever looks at the back itself, readable on that side, near the
  // bottom edge of the front where nothing else is printed.
  const QString note = QStringLiteral("Verso de la page de calibrage : regardez la feuille par "
                                      "transparence, côté recto.");
  writer.DrawText(back.X(w / 2) - HelveticaTextWidth(note, SUBTITLE_PT) / 2, back.Y(h - 12),
                  SUBTITLE_PT, note, 0.35);
  writer.Finish();
  file.Commit();
}
