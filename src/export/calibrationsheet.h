// The duplex alignment test sheet: a front with crosshairs, millimetre rulers and
// instructions, and a back whose crosshairs fall behind the front's and whose verniers
// read the printer's shift to a tenth of a millimetre, held against the light.
#pragma once

#include <QPointF>
#include <QString>
#include <vector>

#include "paperformats.h"

// The smallest paper the sheet fits on, in millimetres, whichever way round.
inline constexpr double CALIBRATION_MIN_SIDE_MM = 120;

// Centres of the crosshairs as seen on the front, in millimetres from its top-left
// corner: 15 mm in from each corner (top left, top right, bottom left, bottom right),
// then the centre. The back's crosshairs lie behind these.
std::vector<QPointF> CalibrationCrosshairs(double paperWidthMM, double paperHeightMM);

// Writes the two-page sheet (front, then back) for the paper and the duplex flip mode,
// atomically: on failure no new file exists and an older one is untouched.
void WriteCalibrationSheet(const QString& fileName, double paperWidthMM, double paperHeightMM,
                           bool flipShortEdge);
