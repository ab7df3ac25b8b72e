// A minimal PDF 1.4 writer: fixed-size pages holding JPEG images, thin grey lines,
// stroked polylines and lines of text in Helvetica. The file is streamed to a device as it is
// built, so memory does not grow with the document; only the open page's content is held.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QPointF>
#include <QVector>
#include <vector>

// Points per millimetre.
inline constexpr double MM_TO_PT = 72.0 / 25.4;

// A number as the PDF holds it: at most three decimals, no trailing zeros, a full stop
// whatever the locale (595.2755905511812 -> "595.276", 612 -> "612").
QByteArray FmtF(double value);

// Width of a text in Helvetica at `sizePt`, for placing it: the standard font's metrics,
// with accented letters as wide as their base letter.
double HelveticaTextWidth(const QString& text, double sizePt);

struct TPointF {
  float x;
  float y;
};

class TPdfWriter {
 public:
  // Writes the header at once. Write failures raise QuilloryError.
  explicit TPdfWriter(QIODevice& out);

  // Page size in points, taken by each page when it is finalized. A4 portrait at first.
  double PageWidthPt = 595.2755905511812;
  double PageHeightPt = 841.8897637795277;
  // Everything on a page scaled about the page's centre, by these factors across and
  // down, when the page is finalized (1: the content as drawn).
  double PageScaleX = 1;
  double PageScaleY = 1;
  // At 0 or more, each page also says where it is cut, for print shops: /TrimBox inset
  // by this much on every side, /BleedBox the whole page.
  double TrimInsetPt = -1;

  // Writes a complete baseline three-component JPEG as an image object; returns its number.
  int AddJpegImage(const QByteArray& jpegBytes, int pxWidth, int pxHeight);
  // `turnDeg`: everything on the page turned about its centre, counter-clockwise as the page
  // is seen, when it is finalized.
  void NewPage(double turnDeg = 0);
  void DrawImage(int imageId, double x, double y, double w, double h);
  // The same rectangle, with the image turned by 180 degrees inside it.
  void DrawImageTurned(int imageId, double x, double y, double w, double h);
  // The image turned a quarter, clockwise on the page or not, to fill the rectangle
  // (which is then as wide as the image is tall).
  void DrawImageQuarterTurned(int imageId, double x, double y, double w, double h,
                              bool clockwise);
  void DrawLine(double x1, double y1, double x2, double y2, double lineWidthPt, double grayLevel);
  // The same line in a colour (each component 0 ... 1).
  void DrawColorLine(double x1, double y1, double x2, double y2, double lineWidthPt, double r,
                     double g, double b);
  // The same line in dashes and gaps of `dashPt`.
  void DrawDashedLine(double x1, double y1, double x2, double y2, double lineWidthPt,
                      double grayLevel, double dashPt);
  void StrokePolygon(const std::vector<TPointF>& pts, double lineWidthPt, double r, double g,
                     double b, bool closed);
  // The closed polygon filled in a grey level (0: black), for registration marks.
  void FillPolygon(const QVector<QPointF>& pts, double grayLevel);
  // One line of text in the base font Helvetica (WinAnsi: French accents; characters it
  // lacks become "?"), filled in a grey level, its baseline starting at (x, y).
  // scaleX or scaleY at -1 mirror it, for text meant to be read through the sheet.
  void DrawText(double x, double y, double sizePt, const QString& text, double grayLevel,
                double scaleX = 1, double scaleY = 1);
  // Finalizes the open page and writes the page tree, catalog, cross-reference table and
  // trailer. The device then holds the whole file.
  void Finish();

 private:
  void WBytes(const QByteArray& bytes);
  int AllocObjNum() { return FNextObjNum++; }
  void RecordOffset(int objNum);
  void FinalizeCurrentPage();

  QIODevice& FOut;
  qint64 FWritten = 0;
  std::vector<qint64> FOffsets;  // by object number; -1 where none
  int FNextObjNum = 3;           // 1 is the catalog, 2 the page tree
  std::vector<int> FPageObjNums;
  int FCurPageObjNum = 0;
  QByteArray FCurContent;
  double FCurTurnDeg = 0;
  std::vector<int> FCurUsedImages;
  int FFontObjNum = 0;  // written at the first text; 0 until then
  bool FCurUsesFont = false;
};
