// Bleed: picture printed past each card's cut line, so that a cut a little off the line
// shows picture instead of a white sliver; and the bleed that images made for print
// shops already carry around the card.
#pragma once

#include <QImage>
#include <QMargins>
#include <QSizeF>

#include "DeckDataModel.h"
#include "unitimagecache.h"

// The bleed the PDF prints, in millimetres: the project's bleed within its range, but
// never more than half the spacing, so that no card's bleed covers its neighbour.
double EffectiveBleedMM(const TDeckProject& Project);
// True when the export prints bleed: the cards are then printed larger and are not
// clipped to their shape (the cut gives the shape).
inline bool HasBleed(const TDeckProject& Project) {
  return EffectiveBleedMM(Project) > 0;
}
// The bleed in pixels of a card rendered at DPI.
int BleedPixels(const TDeckProject& Project, int DPI);

// The crop that keeps the card out of an image that carries SourceBleedMM of bleed
// around it (as fractions of the image); the box is Defined.
TCropBox SourceBleedCropBox(const TDeckProject& Project);

// A card with its bleed: the card exactly as BuildHiResCardBitmap renders it, but not
// clipped to its shape, in the middle of a band BleedPixels wide on every side. The band
// shows the picture just outside the crop at the card's scale, and mirrored edge pixels
// where the image ends. Throws as BuildHiResCardBitmap does.
QImage BuildBleedCardBitmap(const TDeckProject& Project, const QString& ImgPath, bool IsBack,
                            int CardIndex, int TotalCards, int DPI, bool FlattenWhite,
                            TBitmapUse Use = TBitmapUse::Shared);

// The same card in the middle of a band of its own width on each side (a band of an odd
// number of pixels in all cannot be centred to the pixel).
QImage BuildCardWithBand(const TDeckProject& Project, const QString& ImgPath, bool IsBack,
                         int CardIndex, int TotalCards, int DPI, QMargins Band, bool FlattenWhite,
                         TBitmapUse Use = TBitmapUse::Shared);

// How far, in the unit of a card of size CardSize, a PDF card image reaches past its
// cell on each side: the bleed at 300 DPI, scaled as the card's pixels are.
QSizeF PdfBleedReach(const TDeckProject& Project, QSizeF CardSize);
