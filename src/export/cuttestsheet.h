// The cut test sheet: one page with a deck's registration marks and nine small squares
// outlined thinly, and its cut file beside it, so that a user tries the cutter's
// registration without spending ink or card stock.
#pragma once

#include <QRectF>
#include <QString>
#include <vector>

#include "DeckDataModel.h"

// The side of each test square, in millimetres.
inline constexpr double CUT_TEST_SQUARE_MM = 10;

// The nine squares, in millimetres from the page's top-left corner (y downward): three
// rows of three, the outer ones as near the marks as their clear paper allows, so that
// a misreading shows most. Empty when the page is too small to hold them apart.
std::vector<QRectF> CutTestSquares(const TDeckProject& Project);

// The cut file written beside the sheet: its name with ".svg" for ".pdf".
QString CutTestSvgPath(const QString& pdfFileName);

// Writes the one-page PDF (the project's paper and marks, as on a fronts page) and its
// SVG cut file. Neither replaces an older file until both are ready. Raises QuilloryError
// without marks or when the page is too small.
void WriteCutTestSheet(const QString& pdfFileName, const TDeckProject& Project);
