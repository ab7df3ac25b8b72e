/*
 * Builds a one-page PDF colour test on the project's paper. ColorTestSheetLayout turns the paper
 * size into millimetre rectangles, and WriteColorTestSheet fills them. It writes the header text,
 * then small images (a grey wedge and six ramps) built pixel by pixel and passed through the
 * deck's colour, then deck cards rendered once per variant, each JPEG-encoded into the writer. The
 * layout and the writer both call ColorTestCards and ColorTestVariants, so the rows and columns
 * the layout reserves match the pictures drawn into them.
 */
#include "colortestsheet.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "colorlut.h"
#include "exportchecks.h"
#include "fileio.h"
#include "jpegturbo.h"
#include "localdecimals.h"
#include "pdfexport.h"
#include "pdfexport_writer.h"
#include "quilloryerror.h"

namespace {
constexpr double MARGIN = 10;        // mm around the page's content
constexpr double HEADER = 22;        // the title and the lines under it
constexpr double WEDGE_H = 12;       // a wedge patch's height
// RAMP_LABEL is the room at the left of each ramp where its colour name is written.
constexpr double RAMP_H = 6, RAMP_GAP = 1.5, RAMP_LABEL = 16;
constexpr double LABEL_BELOW = 7;    // the numbers under the wedge, a card's two lines
constexpr double SECTION_GAP = 6;
constexpr int CARD_ROWS = 3;
constexpr double CARD_GAP = 3;
constexpr int JPEG_QUALITY = 95;     // flat patches must print the level they say

// Parallel to RAMP_ENDS by index; both hold six entries, matching the six ramps the layout and the
// writer loop over.
const char* const RAMP_NAMES[] = {"Rouge", "Vert", "Bleu", "Cyan", "Magenta", "Jaune"};
const QRgb RAMP_ENDS[] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),
                          qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(255, 255, 0)};

// What paper shows: the PDF's standard font has the hyphen, not the true minus.
QString OnPaper(QString text) {
  return text.replace(QChar(0x2212), QLatin1Char('-'));
}

QString SettingsText(const TDeckProject& p) {
  QStringList parts;
  if (const QString adjust = ColorAdjustText(p.ColorAdjust); !adjust.isEmpty()) parts << adjust;
  // A table is listed by file name whether or not ColorLutProblem finds fault with it; only the
  // wording differs.
  if (!p.ColorLutPath.isEmpty())
    parts << (ColorLutProblem(p.ColorLutPath).isEmpty()
                  ? QStringLiteral("table « %1 »").arg(QFileInfo(p.ColorLutPath).fileName())
                  : QStringLiteral("table « %1 » introuvable ou illisible, non appliquée")
                        .arg(QFileInfo(p.ColorLutPath).fileName()));
  // Only non-empty parts are joined, so with no adjustment text and no table path the fallback
  // phrase is printed.
  return parts.isEmpty() ? QStringLiteral("aucun (les images telles quelles)")
                         : parts.join(QStringLiteral(" ; "));
}

// The deck's colour (its own values, its table) on a picture of the sheet's own.
void ApplyDeckColor(const TDeckProject& p, QImage& image) {
  // Per-card values are cleared on a copy, so the test images get only the deck-level values and
  // table; when no transform is returned the image is left unchanged.
  TDeckProject deck = p;
  deck.ColorAdjustPerCard.Clear();
  if (const auto color = CardColorTransform(deck, QString(), true)) color->Apply(image);
}

void DrawImageIn(TPdfWriter& w, const QImage& image, const QRectF& mm, double pageH) {
  QString error;
  const QByteArray jpeg = EncodeJpeg(image, JPEG_QUALITY, &error);
  if (jpeg.isEmpty())
    throw QuilloryError(QStringLiteral("Impossible de compresser la page de test (%1)").arg(error));
  const int id = w.AddJpegImage(jpeg, image.width(), image.height());
  // The PDF's y axis runs up from the page's bottom, so the image's lower edge sits at pageH −
  // mm.bottom() millimetres, converted to points.
  w.DrawImage(id, mm.left() * MM_TO_PT, (pageH - mm.bottom()) * MM_TO_PT, mm.width() * MM_TO_PT,
              mm.height() * MM_TO_PT);
}

void Text(TPdfWriter& w, double xMM, double baselineMM, double size, const QString& text,
          double pageH, bool centred = false) {
  const QString shown = OnPaper(text);
  // The width is measured on the text after OnPaper, so the centred string is the one drawn.
  const double x = xMM * MM_TO_PT - (centred ? HelveticaTextWidth(shown, size) / 2 : 0);
  w.DrawText(x, (pageH - baselineMM) * MM_TO_PT, size, shown, 0);
}

// The two lines under a card: brightness, then gamma.
QStringList VariantLabel(const TColorAdjust& a) {
  // Negative values carry their own sign from arg, so only positives get "+": 10 gives "luminosité
  // +10", −10 gives "luminosité -10", 0 gives "luminosité 0".
  const QString sign = a.Brightness > 0 ? QStringLiteral("+") : QString();
  return {QStringLiteral("luminosité %1%2").arg(sign).arg(a.Brightness),
          QStringLiteral("gamma %1").arg(FrenchNumbers().toString(a.Gamma, 'f', 2))};
}
}  // namespace

std::vector<TColorAdjust> ColorTestVariants(const TColorAdjust& deck) {
  std::vector<TColorAdjust> variants;
  // Four brightness variants, then two gamma variants: six in all, and the one at index 1 (step 0)
  // is the deck's own, after clamping.
  for (const int step : {-10, 0, 10, 20}) {
    TColorAdjust a = deck;
    a.Brightness += step;
    variants.push_back(ClampedColorAdjust(a));
  }
  for (const double step : {-0.2, 0.2}) {
    TColorAdjust a = deck;
    a.Gamma += step;
    variants.push_back(ClampedColorAdjust(a));
  }
  return variants;
}

QStringList ColorTestCards(const TDeckProject& p) {
  QStringList cards;
  for (const QString& face : p.FrontImages) {
    // Duplicates and missing files are skipped, so later faces can fill the up to CARD_ROWS rows.
    if (cards.size() == CARD_ROWS) break;
    if (!cards.contains(face) && FileExists(face)) cards << face;
  }
  return cards;
}

TColorTestLayout ColorTestSheetLayout(const TDeckProject& p) {
  TColorTestLayout layout;
  const double w = p.PaperWidthMM, h = p.PaperHeightMM;
  const double left = MARGIN, width = w - 2 * MARGIN;
  double y = MARGIN + HEADER;
  // Six ramps, each RAMP_H plus RAMP_GAP: 6 × 7.5 = 45 mm.
  const double rampsH = 6 * (RAMP_H + RAMP_GAP);
  // The wedge and the ramps need their room; the cards take what is left.
  if (width < 60 || y + WEDGE_H + LABEL_BELOW + SECTION_GAP + rampsH > h - MARGIN) return layout;
  // On A4 (210 mm wide) width is 190 mm, so each of the 21 patches is about 9.05 mm.
  const double patch = width / COLOR_TEST_WEDGE_STEPS;
  for (int i = 0; i < COLOR_TEST_WEDGE_STEPS; ++i)
    layout.Wedge.emplace_back(left + i * patch, y, patch, WEDGE_H);
  y += WEDGE_H + LABEL_BELOW + SECTION_GAP;
  for (int i = 0; i < 6; ++i)
    layout.Ramps.emplace_back(left + RAMP_LABEL, y + i * (RAMP_H + RAMP_GAP), width - RAMP_LABEL,
                              RAMP_H);
  y += rampsH + SECTION_GAP;

  const int rows = int(ColorTestCards(p).size());
  if (rows == 0) return layout;
  // Only the count matters here; it is six for any input.
  const int columns = int(ColorTestVariants({}).size());
  const double aspect = std::max(1.0, p.CardHeight) / std::max(1.0, p.CardWidth);
  // As wide as the row allows, unless the rows would not fit in height.
  double cardW = (width - (columns - 1) * CARD_GAP) / columns;
  // On A4 (297 mm) y has reached 108 mm, so roomH = (297 − 10 − 108) / 3 − 7 − 3 ≈ 49.7 mm. cardW
  // = (190 − 15) / 6 ≈ 29.2 mm, so a 63 × 88 card stands about 40.7 mm high, and its width is
  // kept.
  const double roomH = (h - MARGIN - y) / rows - LABEL_BELOW - CARD_GAP;
  if (cardW * aspect > roomH) cardW = roomH / aspect;
  // The wedge and ramps stay filled; with Cards empty, the writer skips the card section.
  if (cardW < 5) return layout;  // no room for cards worth looking at
  for (int r = 0; r < rows; ++r) {
    std::vector<QRectF> row;
    for (int c = 0; c < columns; ++c)
      row.emplace_back(left + c * (cardW + CARD_GAP), y, cardW, cardW * aspect);
    layout.Cards.push_back(std::move(row));
    y += cardW * aspect + LABEL_BELOW + CARD_GAP;
  }
  return layout;
}

void WriteColorTestSheet(const QString& pdfFileName, const TDeckProject& Project) {
  const TColorTestLayout layout = ColorTestSheetLayout(Project);
  // The wedge is empty only when the early size check in the layout failed.
  if (layout.Wedge.empty())
    throw QuilloryError(
        QStringLiteral("Le format papier est trop petit pour la page de test des couleurs."));
  const double pageW = Project.PaperWidthMM, pageH = Project.PaperHeightMM;
  TAtomicFile pdf(pdfFileName);
  {
    // The writer lives in this block, so it is finished and gone before the file is committed.
    TPdfWriter writer(pdf.Device());
    writer.PageWidthPt = pageW * MM_TO_PT;
    writer.PageHeightPt = pageH * MM_TO_PT;
    writer.NewPage();
    Text(writer, MARGIN, MARGIN + 5, 12, QStringLiteral("Page de test des couleurs"), pageH);
    Text(writer, MARGIN, MARGIN + 11, 8,
         QStringLiteral("Réglages actuels : ") + SettingsText(Project), pageH);
    Text(writer, MARGIN, MARGIN + 16, 7,
         QStringLiteral("Imprimez à 100 %, sans gestion des couleurs de l'imprimante, puis "
                        "reportez les réglages de la carte la plus fidèle."),
         pageH);

    // The wedge: each patch a flat grey, the deck's colour applied.
    QImage wedge(COLOR_TEST_WEDGE_STEPS * 16, 16, QImage::Format_RGB32);
    for (int i = 0; i < COLOR_TEST_WEDGE_STEPS; ++i) {
      // i = 0 gives 255 (white, labelled 0), i = 1 gives lround(242.25) = 242, i = 20 gives 0; the
      // label under patch i is i × 5 per cent of ink.
      const int level = int(std::lround(255 * (1 - i / double(COLOR_TEST_WEDGE_STEPS - 1))));
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) wedge.setPixel(i * 16 + x, y, qRgb(level, level, level));
    }
    ApplyDeckColor(Project, wedge);
    // The whole strip is one image of 16-pixel blocks. Patches are of equal width, so each block
    // lands on its own patch.
    const QRectF wedgeRect = layout.Wedge.front().united(layout.Wedge.back());
    Text(writer, MARGIN, wedgeRect.top() - 1.5, 7, QStringLiteral("Gris (% d'encre)"), pageH);
    DrawImageIn(writer, wedge, wedgeRect, pageH);
    for (int i = 0; i < COLOR_TEST_WEDGE_STEPS; ++i)
      Text(writer, layout.Wedge[size_t(i)].center().x(), wedgeRect.bottom() + 4, 6,
           QString::number(i * 5), pageH, true);

    // The ramps, from white to the full colour.
    constexpr int RAMP_PX = 512;
    for (int r = 0; r < 6; ++r) {
      QImage ramp(RAMP_PX, 4, QImage::Format_RGB32);
      for (int x = 0; x < RAMP_PX; ++x) {
        const double t = x / double(RAMP_PX - 1);
        // mix runs each channel from 255 at t = 0 to the end value at t = 1; a channel whose end
        // is 255 stays at 255 along the ramp.
        const auto mix = [t](int end) { return int(std::lround(255 + (end - 255) * t)); };
        const QRgb end = RAMP_ENDS[r];
        for (int y = 0; y < 4; ++y)
          ramp.setPixel(x, y, qRgb(mix(qRed(end)), mix(qGreen(end)), mix(qBlue(end))));
      }
      ApplyDeckColor(Project, ramp);
      const QRectF& at = layout.Ramps[size_t(r)];
      Text(writer, MARGIN, at.bottom() - 1.5, 7, QString::fromUtf8(RAMP_NAMES[r]), pageH);
      DrawImageIn(writer, ramp, at, pageH);
    }

    // The cards at each setting: the deck's values and table, without numbers or the
    // cards' own values, so that what looks right is the printer's setting.
    const QStringList cards = ColorTestCards(Project);
    const std::vector<TColorAdjust> variants = ColorTestVariants(Project.ColorAdjust);
    // Guarded because front() on an empty vector is undefined.
    if (!layout.Cards.empty())
      Text(writer, MARGIN, layout.Cards.front().front().top() - 1.5, 7,
           QStringLiteral("Cartes du jeu, autour des réglages actuels (2e colonne) :"), pageH);
    // cards[int(r)] relies on the layout having one row per entry of ColorTestCards, computed from
    // the same project.
    for (size_t r = 0; r < layout.Cards.size(); ++r)
      for (size_t c = 0; c < variants.size(); ++c) {
        // A fresh copy for each picture, so one variant's values never carry over into the next.
        TDeckProject shown = Project;
        shown.ShowCardNumbers = false;
        shown.ColorAdjustPerCard.Clear();
        shown.ColorAdjust = variants[c];
        const QRectF& at = layout.Cards[r][c];
        // 200 pixels per inch: sharp enough to judge colour, light enough for one page.
        DrawImageIn(writer, BuildHiResCardBitmap(shown, cards[int(r)], false, -1, 0, 200, true),
                    at, pageH);
        const QStringList label = VariantLabel(variants[c]);
        // Both label baselines, 3 and 5.5 mm below the card, fall within the LABEL_BELOW room the
        // layout reserved.
        Text(writer, at.center().x(), at.bottom() + 3, 5.5, label[0], pageH, true);
        Text(writer, at.center().x(), at.bottom() + 5.5, 5.5, label[1], pageH, true);
      }
    writer.Finish();
  }
  // Reached only when every step above returned without throwing.
  pdf.Commit();
}
