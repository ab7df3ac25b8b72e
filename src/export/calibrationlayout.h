// Where the calibration sheet's pieces go, in millimetres from the front's top-left corner
// (y down): the places the drawing and the texts share, and the texts' lines, kept clear
// of the crosshairs, the rulers and what the other side prints behind them.
#pragma once

#include <QString>
#include <vector>

// The crosshairs: 15 mm in from each corner, and one at the centre.
inline constexpr double CORNER_INSET_MM = 15;
inline constexpr double CROSS_ARM_MM = 6;

// The offset rulers' base lines, this far in from the top and left edges: the front's
// marks and labels lie outside them, the back's verniers inside, up to TICK_ZERO_MM deep.
inline constexpr double RULER_BASE_MM = 18;
inline constexpr int RULER_SPAN_MM = 20;
inline constexpr double TICK_MM = 2, TICK_FIVE_MM = 3.5, TICK_ZERO_MM = 5;
inline constexpr double RULER_LABEL_PT = 6, AXIS_LABEL_PT = 8;
// The second X ruler, for the back's rotation: its base line this far above the bottom
// edge, its marks and labels above it and the back's vernier below, clear of the back's
// note nearer the edge.
inline constexpr double BOTTOM_RULER_BASE_MM = 22;

// How far apart the top and the bottom X rulers are on a page, as the sheet prints it.
inline double VernierDistanceMM(double pageH) {
  return pageH - RULER_BASE_MM - BOTTOM_RULER_BASE_MM;
}

// The scale rulers: one this far above the bottom edge (above the bottom X ruler's labels)
// with its marks hanging below it and its length under its middle, one this far in from the right edge with its marks on its
// left and its length under its lower end.
inline constexpr double SCALE_RULER_BOTTOM_MM = 41;
inline constexpr double SCALE_RULER_RIGHT_MM = 20;
inline constexpr double SCALE_LABEL_PT = 8;

// The scale rulers' lengths on a page: 150 mm across and 200 mm down, shorter on small
// papers (whole centimetres, clear of the corner crosshairs, labels included).
double ScaleRulerX(double pageW);
double ScaleRulerY(double pageH);

// Width of a line of text in the sheet's font, in millimetres.
double TextWidthMM(const QString& text, double sizePt);

// One line of text: its baseline starts at (X, Y).
struct TSheetLine {
  double X = 0, Y = 0;
  double SizePt = 0;
  QString Text;
};

struct TCalibrationTexts {
  // On the front: the title with the paper and flip, then the instructions.
  std::vector<TSheetLine> Heading;
  std::vector<TSheetLine> Instructions;
  // On the back, in its own coordinates (as read on the back): the instructions that go on
  // overleaf on small papers, and a note centred on each line's X.
  std::vector<TSheetLine> BackInstructions;
  std::vector<TSheetLine> BackNote;
};

// The small drawing of the turn a sheet fed back by hand takes (manual duplex): in the
// top-left corner, right of the crosshair and above the title, in this box.
inline constexpr double TURN_FIGURE_LEFT_MM = CORNER_INSET_MM + CROSS_ARM_MM + 3;
inline constexpr double TURN_FIGURE_TOP_MM = 6;
inline constexpr double TURN_FIGURE_W_MM = 11, TURN_FIGURE_H_MM = 14;

// The texts of the sheet for a paper and flip. The back turns over a left/right edge when
// `mirrorLeftToRight`, otherwise over a top/bottom one. `manual`: the sheet is printed a
// page at a time and fed back by hand. On small papers the text gets
// smaller and uses the room closer to the rulers, and on the smallest the instructions go
// on overleaf; raises QuilloryError when even that does not fit.
TCalibrationTexts CalibrationTexts(double pageW, double pageH, bool flipShortEdge,
                                   bool mirrorLeftToRight, bool manual = false);
