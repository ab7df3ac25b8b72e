// From what the user reads on the calibration sheet to the corrections a project takes:
// the X shift read at the top and at the bottom of the sheet give the back's rotation,
// and with the Y shift, its offset.
#pragma once

#include <QString>

// The three readings, each the value the sheet's ruler shows (the offset that would undo
// the shift there), in millimetres.
struct TCalibrationReadings {
  double TopXMM = 0;     // "Décalage X en haut"
  double BottomXMM = 0;  // "Décalage X en bas"
  double YMM = 0;        // "Décalage Y"
};

struct TBackCorrection {
  double OffsetXMM = 0;  // a tenth of a millimetre, within the offset's range
  double OffsetYMM = 0;
  double RotationDeg = 0;  // a hundredth of a degree, within the rotation's range
  // The rotation the readings imply, before it is held within the range.
  double MeasuredRotationDeg = 0;
};

// What to tell the user when the readings imply a rotation beyond the range the project
// takes ("La rotation mesurée (−2,23°) dépasse ±2° : vérifiez les lectures."); empty
// when it is within.
QString RotationBeyondRangeMessage(const TBackCorrection& correction);

// The offset and rotation that put the back where the readings say, for the sheet printed
// on this paper and turned over this way (the rulers' places and the distance between the
// X rulers are the sheet's). The angle is atan((bottom - top) / distance) when the sheet
// turns over a left/right edge; over a top/bottom edge the front's top is behind the
// back's bottom and the angle changes sign. Equal X readings give no rotation and that
// offset.
TBackCorrection BackCorrectionFromReadings(const TCalibrationReadings& readings,
                                           double paperWidthMM, double paperHeightMM,
                                           bool flipShortEdge);

// The readings that give this correction: what the sheet's rulers read for a printer the
// correction puts right, so that a project's offset and rotation can be shown as readings.
TCalibrationReadings ReadingsForCorrection(const TBackCorrection& correction,
                                           double paperWidthMM, double paperHeightMM,
                                           bool flipShortEdge);
