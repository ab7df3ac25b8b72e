#include "calibrationlayout.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "calibrationreadings.h"
#include "localdecimals.h"
#include "paperformats.h"
#include "pdfexport_writer.h"
#include "quilloryerror.h"

namespace {
// How far Helvetica's glyphs reach above and below the baseline, accents and descenders
// included, as a share of the size.
constexpr double ASCENT = 0.931, DESCENT = 0.225;
// The least room between a text and anything else printed on either side.
constexpr double CLEAR_MM = 2;
// Below this size the instructions go on overleaf rather than get smaller still, down to
// the smallest that is still read without strain.
constexpr double SMALLEST_FRONT_PT = 6, SMALLEST_BODY_PT = 4.5;

// The sheet as it has always been laid out on papers with room to spare.
constexpr double TEXT_LEFT_MM = 30;
constexpr double TITLE_PT = 14, SUBTITLE_PT = 9, BODY_PT = 8.5;
constexpr double TITLE_BELOW_RULER_MM = 12;  // the title's baseline below the top ruler's
constexpr double TITLE_TO_SUBTITLE_MM = 5.5, SUBTITLE_TO_BODY_MM = 6.5;
constexpr double BODY_LEADING_MM = 3.9, PARAGRAPH_GAP_MM = 1.6;
constexpr double CENTRE_BAND_MM = 14;  // no text this close above or below the centre
constexpr double TEXT_BOTTOM_MM = SCALE_RULER_BOTTOM_MM + 6;  // nor this close to the bottom edge

// The note on the back: one line at NOTE_PT, its baseline NOTE_BASE_MM from the edge
// behind the front's bottom edge; smaller and wrapped when it does not fit between the
// bottom crosshairs, within the band behind the front's, between its bottom scale ruler's
// label and its edge (NOTE_BAND_TOP_MM to NOTE_BAND_BOTTOM_MM from that edge).
constexpr double NOTE_PT = 9, NOTE_BASE_MM = 12;
constexpr double NOTE_BAND_TOP_MM = 14.5, NOTE_BAND_BOTTOM_MM = 7;

double Mm(double pt) {
  return pt / MM_TO_PT;
}
double Ascent(double sizePt) {
  return Mm(ASCENT * sizePt);
}
double Descent(double sizePt) {
  return Mm(DESCENT * sizePt);
}

QString PaperLabel(double w, double h) {
  const auto mm = [](double v) { return FrenchDecimal(v, 1); };
  const QString size = QStringLiteral("%1 × %2 mm").arg(mm(w), mm(h));
  if (const TPaperFormat* f = PaperFormatOfSize(w, h))
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(f->Name), size);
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

QStringList Instructions(bool flipShortEdge, bool manual, double w, double h, double rulerX,
                         double rulerY) {
  const QString edge = flipShortEdge ? QStringLiteral("bord court") : QStringLiteral("bord long");
  // The worked example of the rotation, as the program works it out for this sheet.
  const double distance = VernierDistanceMM(h);
  const TBackCorrection example = BackCorrectionFromReadings({0.4, 1.2, 0}, w, h, flipShortEdge);
  QStringList paragraphs = {
      manual ? QStringLiteral("1. Imprimez la page 1 seule, sur le papier de vos cartes et à "
                              "taille réelle (100 %, sans « ajuster à la page »). Remettez la "
                              "feuille dans le bac comme votre imprimante le demande pour la "
                              "retourner par le %1 (schéma en haut à gauche), puis imprimez la "
                              "page 2 sur son autre face.")
                   .arg(edge)
             : QStringLiteral("1. Imprimez cette page en recto verso, retournement par le %1, "
                              "sur le papier de vos cartes et à taille réelle (100 %, sans "
                              "« ajuster à la page »).")
                   .arg(edge),
      QStringLiteral("2. Regardez la feuille par transparence, ce côté-ci vers vous, devant une "
                     "fenêtre ou une lampe. Si les croix imprimées au verso tombent exactement "
                     "sur celles de ce côté, il n'y a rien à corriger."),
      QStringLiteral("3. Sinon, lisez le décalage X sur la règle du haut puis sur celle du bas, et "
                     "le décalage Y sur la règle de gauche. Contre chaque règle, le verso porte "
                     "un vernier : une graduation plus serrée dont le trait zéro est le plus "
                     "long."),
      QStringLiteral("4. Les millimètres : le zéro du vernier tombe entre deux traits de la "
                     "règle ; celui des deux qui est le plus près du 0 de la règle donne les "
                     "millimètres entiers, et le côté de la règle donne le signe."),
      QStringLiteral("5. Les dixièmes : partez du zéro du vernier et suivez ses traits en vous "
                     "éloignant du 0 de la règle (les 5e et 10e traits sont plus longs). Le "
                     "numéro du trait qui prolonge exactement un trait de la règle donne les "
                     "dixièmes de millimètre."),
      QStringLiteral("Exemples : zéro du vernier entre +2 et +3, 4e trait aligné : 2,4. Zéro "
                     "entre -1 et -2, 7e trait aligné : -1,7. Zéro entre 0 et -1, 3e trait "
                     "aligné : -0,3."),
      QStringLiteral("6. Dans Quillory, ouvrez « Aperçu avant export... » et saisissez les trois "
                     "valeurs lues, signe compris, dans « Décalage X en haut », « Décalage X en "
                     "bas » et « Décalage Y » (un seul X lu : saisissez-le dans les deux). Les "
                     "signes des règles tiennent déjà compte du retournement par le %1 : la "
                     "valeur lue est celle à saisir, même si une règle semble graduée à "
                     "l'envers.")
          .arg(edge),
      QStringLiteral("Un décalage X positif déplace tous les versos vers la droite, un décalage "
                     "Y positif vers le bas, vus côté verso. La correction ne vaut que pour "
                     "cette imprimante, ce papier et ce mode de retournement."),
      QStringLiteral("7. Échelle : mesurez avec une règle la ligne graduée du bas (%1 mm) et "
                     "celle de droite (%2 mm). Dans l'aperçu, saisissez dans « Échelle X (%) » "
                     "la longueur mesurée en bas ÷ %1 × 100, et dans « Échelle Y (%) » la "
                     "longueur mesurée à droite ÷ %2 × 100 : une ligne de %1 mm imprimée à "
                     "%3 mm donne %4.")
          .arg(FrenchDecimal(rulerX, 1), FrenchDecimal(rulerY, 1),
               FrenchNumbers().toString(rulerX * 0.996, 'f', 1), QStringLiteral("99,60")),
      QStringLiteral("8. Rotation : les règles X du haut et du bas sont à %1 mm l'une de "
                     "l'autre. Exemple : 0,4 en haut et 1,2 en bas donnent une rotation du "
                     "verso de %2°, que Quillory calcule et corrige avec le décalage.")
          .arg(FrenchNumbers().toString(distance, 'f', 0),
               FrenchNumbers().toString(example.RotationDeg, 'f', 2)),
  };
  for (QString& p : paragraphs) p = KeepTogether(p);
  return paragraphs;
}

// The lines of a text no wider than `width`, broken between words (a word longer than
// the width keeps a line of its own).
QStringList Wrapped(const QString& text, double sizePt, double width) {
  QStringList lines;
  QString line;
  for (const QString& word : text.split(' ')) {
    const QString longer = line.isEmpty() ? word : line + ' ' + word;
    if (!line.isEmpty() && TextWidthMM(longer, sizePt) > width) {
      lines << line;
      line = word;
    } else {
      line = longer;
    }
  }
  lines << line;
  return lines;
}

// The same number of lines as Wrapped gives, as even in length as they go.
QStringList Balanced(const QString& text, double sizePt, double width) {
  const qsizetype count = Wrapped(text, sizePt, width).size();
  double narrow = 0, wide = width;
  for (int i = 0; i < 20; ++i) {
    const double mid = (narrow + wide) / 2;
    (Wrapped(text, sizePt, mid).size() > count ? narrow : wide) = mid;
  }
  return Wrapped(text, sizePt, wide);
}

bool AllFit(const QStringList& lines, double sizePt, double width) {
  return std::all_of(lines.begin(), lines.end(),
                     [&](const QString& l) { return TextWidthMM(l, sizePt) <= width; });
}

// Where a side leaves room for text, as the boxes of its lines may use it: a column,
// between a top and a bottom limit, less the band of the centre crosshair.
struct TRoom {
  double Left = 0, Right = 0;
  double Top = 0, CentreTop = 0, CentreBottom = 0, Bottom = 0;
};

// The front's room as close to what the sheet prints as the clearance allows: right of
// the corner crosshairs, the left ruler's "Y (mm)" and the back's vernier, left of the
// right scale ruler; below the back's top vernier and above the bottom scale ruler.
TRoom FrontRoom(double w, double h) {
  const double leftRulerLabel =
      RULER_BASE_MM - 6 + TextWidthMM(QStringLiteral("Y (mm)"), AXIS_LABEL_PT);
  TRoom r;
  r.Left =
      std::max({CORNER_INSET_MM + CROSS_ARM_MM, leftRulerLabel, RULER_BASE_MM + TICK_ZERO_MM}) +
      CLEAR_MM;
  r.Right = w - SCALE_RULER_RIGHT_MM - TICK_ZERO_MM - CLEAR_MM;
  r.Top = RULER_BASE_MM + TICK_ZERO_MM + CLEAR_MM;
  r.CentreTop = h / 2 - CROSS_ARM_MM - CLEAR_MM;
  r.CentreBottom = h / 2 + CROSS_ARM_MM + CLEAR_MM;
  r.Bottom = h - SCALE_RULER_BOTTOM_MM - CLEAR_MM;
  return r;
}

// The back's room, in its own coordinates: the front's seen through the sheet, since the
// back prints its crosshairs and verniers behind the front's, and its note within the
// front's bottom band.
TRoom BackRoom(const TRoom& f, double w, double h, bool mirrorLeftToRight) {
  if (mirrorLeftToRight)
    return {w - f.Right, w - f.Left, f.Top, f.CentreTop, f.CentreBottom, f.Bottom};
  return {f.Left, f.Right, h - f.Bottom, h - f.CentreBottom, h - f.CentreTop, h - f.Top};
}

// A stretch of one side where a line's baseline may lie.
struct TBand {
  double Start = 0, End = 0;
  double Left = 0;  // where its lines start
  bool Back = false;
};

// A room's bands for lines of `sizePt`: above the centre crosshair, then below it.
std::vector<TBand> Bands(const TRoom& r, double sizePt, bool back) {
  return {{r.Top + Ascent(sizePt), r.CentreTop - Descent(sizePt), r.Left, back},
          {r.CentreBottom + Ascent(sizePt), r.Bottom - Descent(sizePt), r.Left, back}};
}

// How the texts are set: sizes, spacing, the column's width and the bands the lines flow
// through, the title's baseline starting the first.
struct TTextStyle {
  double Width = 0;
  double TitlePt = 0, SubtitlePt = 0, BodyPt = 0;
  double TitleToSubtitle = 0, SubtitleLeading = 0, SubtitleToBody = 0;
  double Leading = 0, ParagraphGap = 0;
  std::vector<TBand> Front;
  // Where the instructions go on once the front is full; none: they must fit on the front.
  std::vector<TBand> Back;
};

// The sheet as it has always been: used whenever everything fits that way.
TTextStyle RoomyStyle(double w, double h) {
  TTextStyle s;
  s.Width = w - 2 * TEXT_LEFT_MM;
  s.TitlePt = TITLE_PT, s.SubtitlePt = SUBTITLE_PT, s.BodyPt = BODY_PT;
  s.TitleToSubtitle = TITLE_TO_SUBTITLE_MM;
  s.SubtitleLeading = 0;  // the subtitle must hold on one line
  s.SubtitleToBody = SUBTITLE_TO_BODY_MM;
  s.Leading = BODY_LEADING_MM, s.ParagraphGap = PARAGRAPH_GAP_MM;
  s.Front = {{RULER_BASE_MM + TITLE_BELOW_RULER_MM, h / 2 - CENTRE_BAND_MM, TEXT_LEFT_MM},
             {h / 2 + CENTRE_BAND_MM, h - TEXT_BOTTOM_MM, TEXT_LEFT_MM}};
  return s;
}

// Everything scaled to a body of `bodyPt` and set in the front's room, then, `overleaf`,
// in the back's.
TTextStyle TightStyle(double w, double h, double bodyPt, const QString& title,
                      bool mirrorLeftToRight, bool overleaf) {
  const double f = bodyPt / BODY_PT;
  const TRoom room = FrontRoom(w, h);
  TTextStyle s;
  s.Width = room.Right - room.Left;
  s.BodyPt = bodyPt;
  s.SubtitlePt = SUBTITLE_PT * f;
  // A title wider than the column is made smaller still, to a tenth of a point below.
  const double fitting = TITLE_PT * s.Width / TextWidthMM(title, TITLE_PT);
  s.TitlePt = std::min(TITLE_PT * f, std::floor(fitting * 10) / 10);
  s.TitleToSubtitle = TITLE_TO_SUBTITLE_MM * f;
  s.SubtitleLeading = BODY_LEADING_MM * f * SUBTITLE_PT / BODY_PT;
  s.SubtitleToBody = SUBTITLE_TO_BODY_MM * f;
  s.Leading = BODY_LEADING_MM * f, s.ParagraphGap = PARAGRAPH_GAP_MM * f;
  s.Front = Bands(room, bodyPt, false);
  s.Front[0].Start = room.Top + Ascent(s.TitlePt);
  if (overleaf) s.Back = Bands(BackRoom(room, w, h, mirrorLeftToRight), bodyPt, true);
  return s;
}

// The texts set in a style: the title, the subtitle, then the paragraphs flowing through
// the bands; a line past its band's end goes to the next band. Instructions that go on
// overleaf say so at the end of the front and at the start of the back. False when the
// texts do not fit.
bool SetTexts(TCalibrationTexts& texts, const TTextStyle& s, const QString& title,
              const QString& subtitle, const QStringList& paragraphs) {
  if (TextWidthMM(title, s.TitlePt) > s.Width) return false;
  // The paper on one line, the flip on the next, when the two do not go on one.
  QStringList subtitleLines = {subtitle};
  if (TextWidthMM(subtitle, s.SubtitlePt) > s.Width) {
    if (s.SubtitleLeading <= 0) return false;
    const qsizetype comma = subtitle.lastIndexOf(QStringLiteral(", "));
    subtitleLines = {subtitle.left(comma + 1), subtitle.mid(comma + 2)};
    if (!AllFit(subtitleLines, s.SubtitlePt, s.Width)) return false;
  }

  std::vector<TBand> bands = s.Front;
  if (!s.Back.empty()) {
    // A line is kept free at the end of the front, to say that the instructions go on.
    for (TBand& b : bands) b.End -= s.Leading;
    bands.insert(bands.end(), s.Back.begin(), s.Back.end());
  }
  texts.Heading.clear();
  texts.Instructions.clear();
  texts.BackInstructions.clear();
  size_t band = 0;
  double y = bands[0].Start;
  const auto place = [&](std::vector<TSheetLine>& lines, const QString& text, double sizePt) {
    while (y > bands[band].End) {
      if (++band == bands.size()) return false;
      y = bands[band].Start;
      if (bands[band].Back && texts.BackInstructions.empty()) {
        if (&lines == &texts.Heading) return false;
        const TSheetLine& last =
            texts.Instructions.empty() ? texts.Heading.back() : texts.Instructions.back();
        texts.Instructions.push_back(
            {last.X, last.Y + s.Leading, s.BodyPt, QStringLiteral("(suite au verso)")});
        texts.BackInstructions.push_back(
            {bands[band].Left, y, s.BodyPt, QStringLiteral("(suite du recto)")});
        y += s.Leading;
      }
    }
    (bands[band].Back ? texts.BackInstructions : lines)
        .push_back({bands[band].Left, y, sizePt, text});
    return true;
  };
  if (!place(texts.Heading, title, s.TitlePt)) return false;
  y += s.TitleToSubtitle;
  for (int i = 0; i < subtitleLines.size(); ++i) {
    if (i > 0) y += s.SubtitleLeading;
    if (!place(texts.Heading, subtitleLines[i], s.SubtitlePt)) return false;
  }
  y += s.SubtitleToBody;
  for (const QString& paragraph : paragraphs) {
    const QStringList wrapped = Wrapped(paragraph, s.BodyPt, s.Width);
    if (!AllFit(wrapped, s.BodyPt, s.Width)) return false;
    for (const QString& line : wrapped) {
      if (!place(texts.Instructions, line, s.BodyPt)) return false;
      y += s.Leading;
    }
    y += s.ParagraphGap;
  }
  return true;
}

// The back's note, centred between the bottom crosshairs, behind the band of the front
// between its bottom scale ruler's label and its bottom edge: at the back's bottom when
// the sheet turns over a left/right edge, at its top over a top/bottom one.
std::vector<TSheetLine> SetBackNote(double w, double h, bool mirrorLeftToRight) {
  const QString note = QStringLiteral(
      "Verso de la page de calibrage : regardez la feuille par "
      "transparence, côté recto.");
  const double width = w - 2 * (CORNER_INSET_MM + CROSS_ARM_MM + CLEAR_MM);
  if (TextWidthMM(note, NOTE_PT) <= width)
    return {{w / 2, mirrorLeftToRight ? h - NOTE_BASE_MM : NOTE_BASE_MM, NOTE_PT, note}};
  const double room = NOTE_BAND_TOP_MM - NOTE_BAND_BOTTOM_MM;
  const double bandTop = mirrorLeftToRight ? h - NOTE_BAND_TOP_MM : NOTE_BAND_BOTTOM_MM;
  for (double size = NOTE_PT; size >= SMALLEST_BODY_PT; size -= 0.5) {
    const QStringList lines = Balanced(KeepTogether(note), size, width);
    const double leading = BODY_LEADING_MM * size / BODY_PT;
    const double height = Ascent(size) + (lines.size() - 1) * leading + Descent(size);
    if (!AllFit(lines, size, width) || height > room) continue;
    const double top = bandTop + (room - height) / 2;
    std::vector<TSheetLine> placed;
    for (int i = 0; i < lines.size(); ++i)
      placed.push_back({w / 2, top + Ascent(size) + i * leading, size, lines[i]});
    return placed;
  }
  return {};
}

QuilloryError TooSmall() {
  return QuilloryError(
      QStringLiteral("Le format de papier est trop petit pour la page de calibrage."));
}
}  // namespace

double ScaleRulerX(double pageW) {
  // Centred, and clear of the right ruler's label at its right end.
  const double labelHalf = TextWidthMM(QStringLiteral("200 mm"), SCALE_LABEL_PT) / 2;
  const double room = pageW - 2 * (SCALE_RULER_RIGHT_MM + labelHalf + CLEAR_MM);
  return std::min(150.0, std::floor(room / 10) * 10);
}

double ScaleRulerY(double pageH) {
  // Its label hangs 4 mm below its lower end, which must stay clear of the bottom-right
  // crosshair: the ruler is centred, so the room is taken at both ends.
  const double labelBelow = 4 + Descent(SCALE_LABEL_PT) + CLEAR_MM;
  const double room = pageH - 2 * (CORNER_INSET_MM + CROSS_ARM_MM + labelBelow);
  return std::min(200.0, std::floor(room / 10) * 10);
}

double TextWidthMM(const QString& text, double sizePt) {
  return Mm(HelveticaTextWidth(text, sizePt));
}

TCalibrationTexts CalibrationTexts(double w, double h, bool flipShortEdge, bool mirrorLeftToRight,
                                   bool manual) {
  const QString title = manual ? QStringLiteral("Page de calibrage recto verso manuel")
                               : QStringLiteral("Page de calibrage recto verso");
  const QString subtitle = QStringLiteral("Papier %1, retournement par le %2")
                               .arg(PaperLabel(w, h), flipShortEdge ? QStringLiteral("bord court")
                                                                    : QStringLiteral("bord long"));
  const QStringList paragraphs =
      Instructions(flipShortEdge, manual, w, h, ScaleRulerX(w), ScaleRulerY(h));

  TCalibrationTexts texts;
  texts.BackNote = SetBackNote(w, h, mirrorLeftToRight);
  if (texts.BackNote.empty()) throw TooSmall();
  if (SetTexts(texts, RoomyStyle(w, h), title, subtitle, paragraphs)) return texts;
  // Smaller text first; only below a comfortable size do the instructions go on overleaf.
  for (const bool overleaf : {false, true})
    for (double body = BODY_PT; body >= (overleaf ? SMALLEST_BODY_PT : SMALLEST_FRONT_PT);
         body -= 0.5)
      if (SetTexts(texts, TightStyle(w, h, body, title, mirrorLeftToRight, overleaf), title,
                   subtitle, paragraphs))
        return texts;
  throw TooSmall();
}
