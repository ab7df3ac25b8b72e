// Whether an image file can be printed, told without decoding it at working size:
// sizes come from the headers, a JPEG is proved readable by its decoder's reading of its
// headers and whole by a walk of its markers to the end-of-image one, and other formats
// go through their decoder only when their structure cannot tell.
#pragma once

#include <QSize>
#include <QString>

#include "pngdata.h"

enum class TImageHealth { Readable, Missing, Unreadable, TooLarge, Damaged };

struct TImageCheck {
  TImageHealth Health = TImageHealth::Missing;
  QSize Size;  // upright, from the header; valid unless missing or unreadable
};

// `pngDepth`: how much of a PNG is read (see TPngDepth).
TImageCheck CheckImageFile(const QString& path, TPngDepth pngDepth = TPngDepth::WholeData);

// The one line naming an image that cannot be printed as it is: "Image introuvable ou
// illisible : …", "Image trop grande : … (W x H pixels)", "Image endommagée (tronquée) :
// …"; empty for a readable image.
QString ImageProblemMessage(const QString& path, const TImageCheck& check);

// The line for an image that failed to decode, with the reason the file gives.
QString UnreadableImageMessage(const QString& path);
