// The duplex alignment test sheet: a front with crosshairs, millimetre rulers and
// instructions, and a back whose crosshairs fall behind the front's and whose verniers
// read the printer's shift to a tenth of a millimetre, held against the light.
#pragma once

#include <QPointF>
#include <QString>
#include <vector>

#include "paperformats.h"

// The smallest paper the sheet fits on, in millimetres, whichever way round (with both X
// rulers and the rotation paragraph, 120 mm square no longer holds the instructions).
inline constexpr double CALIBRATION_MIN_SIDE_MM = 125;

// Centres of the crosshairs as seen on the front, in millimetres from its top-left
// corner: 15 mm in from each corner (top left, top right, bottom left, bottom right),
// then the centre. The back's crosshairs lie behind these.
std::vector<QPointF> CalibrationCrosshairs(double paperWidthMM, double paperHeightMM);

// How the sheet's two pages are printed: on both sides in one pass (a duplex printer), or
// page 1, then the sheet fed back by hand, then page 2.
enum class TCalibrationMode { Duplex, Manual };

// Writes the two-page sheet (front, then back) for the paper and the duplex flip mode,
// atomically: on failure no new file exists and an older one is untouched. In manual mode
// its text says how to feed the sheet back, with a drawing of the turn.
void WriteCalibrationSheet(const QString& fileName, double paperWidthMM, double paperHeightMM,
                           bool flipShortEdge, TCalibrationMode mode = TCalibrationMode::Duplex);

// What the box after saving the sheet tells the user to do with it: print it on both sides,
// or page 1, the sheet fed back for the flip's edge, page 2; then follow the front.
QString CalibrationPrintAdvice(bool flipShortEdge, TCalibrationMode mode);
