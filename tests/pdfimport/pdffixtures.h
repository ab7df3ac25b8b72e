// Print-and-play PDFs made for the tests: sheets of embedded JPEG cards, a vector sheet
// with crop marks, a scanned sheet, and files that cannot be read.
#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

// A card picture of one colour with a little texture, as JPEG bytes.
QByteArray CardJpeg(QColor colour, int w, int h);

// One page of the sheet of embedded images: the pictures' rectangles in mm from the page's
// top-left corner, each drawn with its JPEG; an empty list makes a blank page.
struct TSheetPage {
  QList<QRectF> CardsMM;
  QList<QByteArray> Jpegs;  // one per card
};
// Written with the program's own PDF writer, A4 unless told.
void WriteImageSheetPdf(const QString& path, const QList<TSheetPage>& pages,
                        double widthMM = 210, double heightMM = 297);
// A grid of rectangles in mm.
QList<QRectF> GridRects(int columns, int rows, QSizeF card, QPointF origin, QPointF gap);

// Letter, 2 x 4 poker cards turned (88,9 x 63,5), 4 mm apart, drawn as shapes and text with
// 1,5 mm of bleed and crop marks on the cut in the margins. Returns the trim rectangles.
QList<QRectF> WriteVectorSheetPdf(const QString& path);

// A4 holding one page-sized 200 DPI scan of 3 x 3 poker cards with white gutters. Returns
// the cards' rectangles.
QList<QRectF> WriteScannedSheetPdf(const QString& path);
