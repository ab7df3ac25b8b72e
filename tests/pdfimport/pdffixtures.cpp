/*
 * Builds PDF inputs for the import tests. CardJpeg makes a plain card picture, and GridRects lays
 * out card rectangles in millimetres. WriteImageSheetPdf places JPEGs through TPdfWriter, turning
 * those top-down rectangles into points measured from the page bottom. WriteVectorSheetPdf draws a
 * Letter sheet of eight bled cards with crop marks using Qt's PDF writer. WriteScannedSheetPdf
 * paints a noisy 200 DPI page and hands it to WriteImageSheetPdf as one full-page JPEG. Both sheet
 * writers return the trim rectangles they drew.
 */
#include "pdffixtures.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "jpegturbo.h"
#include "pdfexport_writer.h"
#include "testfiles.h"

QByteArray CardJpeg(QColor colour, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  QPainter p(&image);
  // The pen width scales with the image at w/60, but is at least 1, so a 600-pixel card gets
  // 10-pixel stripes. The six lines sit at one to six eighths of the height.
  p.setPen(QPen(colour.darker(160), std::max(1, w / 60)));
  for (int i = 0; i < 6; ++i) p.drawLine(w / 8, h * (i + 1) / 8, w * 7 / 8, h * (i + 1) / 8);
  p.end();
  return EncodeJpeg(image, 90);
}

QList<QRectF> GridRects(int columns, int rows, QSizeF card, QPointF origin, QPointF gap) {
  QList<QRectF> rects;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      rects << QRectF(origin.x() + c * (card.width() + gap.x()),
                      origin.y() + r * (card.height() + gap.y()), card.width(), card.height());
  return rects;
}

void WriteImageSheetPdf(const QString& path, const QList<TSheetPage>& pages, double widthMM,
                        double heightMM) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  TPdfWriter pdf(file);
  pdf.PageWidthPt = widthMM * MM_TO_PT;
  pdf.PageHeightPt = heightMM * MM_TO_PT;
  for (const TSheetPage& page : pages) {
    pdf.NewPage();
    for (int i = 0; i < page.CardsMM.size(); ++i) {
      const QSize px = JpegStoredSize(page.Jpegs[i]);
      const int id = pdf.AddJpegImage(page.Jpegs[i], px.width(), px.height());
      const QRectF r = page.CardsMM[i];
      // PDF y grows upward, so the card's bottom edge becomes its distance from the page foot. A
      // card ending 101.6 mm down a 297 mm page starts 195.4 mm up.
      pdf.DrawImage(id, r.left() * MM_TO_PT, (heightMM - r.bottom()) * MM_TO_PT,
                    r.width() * MM_TO_PT, r.height() * MM_TO_PT);
    }
  }
  pdf.Finish();
}

QList<QRectF> WriteVectorSheetPdf(const QString& path) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::Letter));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setResolution(254);  // ten dots a millimetre
  const QSizeF card(88.9, 63.5);
  const double gap = 4, bleed = 1.5;
  // Centres the 2 by 4 block: (215.9 - 177.8 - 4)/2 = 17.05 mm across and (279.4 - 254 - 12)/2 =
  // 6.7 mm down.
  const QPointF origin((215.9 - 2 * card.width() - gap) / 2, (279.4 - 4 * card.height() - 3 * gap) / 2);
  const QList<QRectF> trims = GridRects(2, 4, card, origin, QPointF(gap, gap));
  QPainter p(&writer);
  // 254 DPI is ten device dots per millimetre, so after this scale the painter works in
  // millimetres.
  p.scale(10, 10);
  for (int i = 0; i < trims.size(); ++i) {
    const QRectF art = trims[i].adjusted(-bleed, -bleed, bleed, bleed);
    p.fillRect(art, QColor::fromHsv(i * 40, 160, 220));
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(QColor::fromHsv(i * 40, 60, 250));
    p.drawRoundedRect(trims[i].adjusted(5, 5, -5, -30), 3, 3);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 4));
    p.drawText(trims[i].adjusted(8, 40, -8, -4), QStringLiteral("Carte %1 : piochez deux cartes").arg(i + 1));
  }
  // Crop marks on the cut lines, in the margins only.
  p.setPen(QPen(Qt::black, 0.2));
  const double left = origin.x() - bleed, right = origin.x() + 2 * card.width() + gap + bleed;
  const double top = origin.y() - bleed, bottom = origin.y() + 4 * card.height() + 3 * gap + bleed;
  for (const QRectF& t : trims) {
    for (double x : {t.left(), t.right()}) {
      p.drawLine(QPointF(x, top - 6), QPointF(x, top - 1));
      p.drawLine(QPointF(x, bottom + 1), QPointF(x, bottom + 6));
    }
    for (double y : {t.top(), t.bottom()}) {
      p.drawLine(QPointF(left - 8, y), QPointF(left - 1, y));
      p.drawLine(QPointF(right + 1, y), QPointF(right + 8, y));
    }
  }
  p.end();
  return trims;
}

QList<QRectF> WriteScannedSheetPdf(const QString& path) {
  constexpr double DPI = 200;
  const double pxPerMM = DPI / 25.4;
  // 210 by 297 mm at about 7.874 px/mm gives a 1653 by 2338 pixel page, since the int casts
  // truncate.
  QImage scan(int(210 * pxPerMM), int(297 * pxPerMM), QImage::Format_RGB32);
  scan.fill(QColor(250, 250, 247));
  // Cards of 500 x 700 pixels: 63,5 x 88,9 mm at 200 DPI.
  const QList<QRectF> cards = GridRects(3, 3, QSizeF(63.5, 88.9), QPointF(5.08, 12.7), QPointF(5.08, 5.08));
  QPainter p(&scan);
  for (int i = 0; i < cards.size(); ++i) {
    const QRectF& c = cards[i];
    const QRect px(int(std::lround(c.left() * pxPerMM)), int(std::lround(c.top() * pxPerMM)),
                   int(std::lround(c.width() * pxPerMM)), int(std::lround(c.height() * pxPerMM)));
    p.fillRect(px, QColor::fromHsv(i * 35, 150, 200));
    p.setPen(QPen(Qt::black, 3));
    p.drawEllipse(px.adjusted(60, 100, -60, -300));
  }
  p.end();
  // Scanner noise over everything.
  QRandomGenerator random(7);
  // The fixed seed gives the same noise on every run. Each channel moves by -6 to +6 and is then
  // clamped to 0..255.
  for (int y = 0; y < scan.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(scan.scanLine(y));
    for (int x = 0; x < scan.width(); ++x) {
      const int n = int(random.bounded(13)) - 6;
      line[x] = qRgb(std::clamp(qRed(line[x]) + n, 0, 255), std::clamp(qGreen(line[x]) + n, 0, 255),
                     std::clamp(qBlue(line[x]) + n, 0, 255));
    }
  }
  WriteImageSheetPdf(path, {{{QRectF(0, 0, 210, 297)}, {EncodeJpeg(scan, 85)}}});
  return cards;
}
