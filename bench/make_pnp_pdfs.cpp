// The print-and-play PDFs the PDF import is measured on: 40 A4 pages of nine embedded
// JPEG cards each (360 distinct photo-like poker cards at 300 DPI), and 40 A4 pages of
// nine vector cards (shapes and text) with crop marks.
//
// Usage: make_pnp_pdfs FOLDER [PAGES]   writes FOLDER/jpeg_cards.pdf and FOLDER/vector_cards.pdf
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

#include "benchfixtures.h"
#include "jpegturbo.h"
#include "pdfexport_writer.h"

namespace {
// Card size and gap in millimetres: 63.5 x 88.9 mm poker cards with 3 mm between them.
constexpr double CARD_W = 63.5, CARD_H = 88.9, GAP = 3;
// These centre the 3 x 3 grid on A4 (210 x 297 mm): LEFT = (210 - 190.5 - 6) / 2 = 6.75 and TOP =
// (297 - 266.7 - 6) / 2 = 12.15.
constexpr double LEFT = (210 - 3 * CARD_W - 2 * GAP) / 2, TOP = (297 - 3 * CARD_H - 2 * GAP) / 2;

void WriteJpegSheets(const QString& path, int pages) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the PDF");
  TPdfWriter pdf(file);
  for (int page = 0; page < pages; ++page) {
    pdf.NewPage();
    for (int i = 0; i < 9; ++i) {
      // The seed page * 9 + i + 1 gives every card in the file its own image, and 750 x 1050
      // pixels on 63.5 x 88.9 mm is 300 DPI.
      const QByteArray jpeg = EncodeJpeg(PhotoLike(750, 1050, unsigned(page * 9 + i + 1)), 90);
      const int id = pdf.AddJpegImage(jpeg, 750, 1050);
      const double x = LEFT + (i % 3) * (CARD_W + GAP), y = TOP + (i / 3) * (CARD_H + GAP);
      // PDF y runs up from the page's bottom, so the top-down y is flipped to the card's bottom
      // edge, 297 - y - CARD_H, before millimetres become points.
      pdf.DrawImage(id, x * MM_TO_PT, (297 - y - CARD_H) * MM_TO_PT, CARD_W * MM_TO_PT,
                    CARD_H * MM_TO_PT);
    }
  }
  pdf.Finish();
}

void WriteVectorSheets(const QString& path, int pages) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  // 254 dots per inch is 10 per millimetre, so after the scale by 10 every coordinate below is in
  // millimetres.
  writer.setResolution(254);
  QPainter p(&writer);
  p.scale(10, 10);
  for (int page = 0; page < pages; ++page) {
    // The writer already holds a first page, so a new one is asked for only from the second page
    // on.
    if (page) writer.newPage();
    for (int i = 0; i < 9; ++i) {
      const QRectF card(LEFT + (i % 3) * (CARD_W + GAP), TOP + (i / 3) * (CARD_H + GAP), CARD_W,
                        CARD_H);
      p.setPen(Qt::NoPen);
      // The hue steps 13 degrees per card and wraps at 360: card index 27 (page 3, first card)
      // gets 351.
      p.fillRect(card, QColor::fromHsv((page * 9 + i) * 13 % 360, 150, 225));
      p.setBrush(QColor(255, 255, 255, 200));
      p.setPen(QPen(Qt::black, 0.4));
      // The translucent box spans the card's top with a 4 mm inset and stops 50 mm above its
      // bottom; the text below sits 2 mm further inside it.
      p.drawRoundedRect(card.adjusted(4, 4, -4, -50), 2, 2);
      p.drawEllipse(card.adjusted(15, 45, -15, -20));
      p.setFont(QFont(QStringLiteral("Liberation Sans"), 3));
      p.drawText(card.adjusted(6, 6, -6, -52), Qt::TextWordWrap,
                 QStringLiteral("Carte %1 — piochez deux cartes, puis défaussez-en une. "
                                "Chaque joueur gagne un point de victoire.")
                     .arg(page * 9 + i + 1));
    }
    // Crop marks on the cut lines, in the margins.
    p.setPen(QPen(Qt::black, 0.2));
    // Each column's left and right cut lines get a short mark from 7 to 2 mm outside the grid,
    // above and below, so no mark touches a card.
    for (int c = 0; c < 3; ++c)
      for (double x : {LEFT + c * (CARD_W + GAP), LEFT + c * (CARD_W + GAP) + CARD_W}) {
        p.drawLine(QPointF(x, TOP - 7), QPointF(x, TOP - 2));
        p.drawLine(QPointF(x, 297 - TOP + 2), QPointF(x, 297 - TOP + 7));
      }
    for (int r = 0; r < 3; ++r)
      for (double y : {TOP + r * (CARD_H + GAP), TOP + r * (CARD_H + GAP) + CARD_H}) {
        p.drawLine(QPointF(LEFT - 7, y), QPointF(LEFT - 2, y));
        p.drawLine(QPointF(210 - LEFT + 2, y), QPointF(210 - LEFT + 7, y));
      }
  }
}
}  // namespace

int main(int argc, char** argv) {
  // Only the offscreen platform is needed: text is drawn into PDFs, never on a screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_pnp_pdfs FOLDER [PAGES]\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(folder.path());
  // Without a second argument 40 pages are written.
  const int pages = argc > 2 ? std::atoi(argv[2]) : 40;
  WriteJpegSheets(folder.filePath(QStringLiteral("jpeg_cards.pdf")), pages);
  WriteVectorSheets(folder.filePath(QStringLiteral("vector_cards.pdf")), pages);
  return 0;
}
