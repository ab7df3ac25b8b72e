// Bringing an image's crop to the card's proportions: the centred cut of a deck set to
// fill its cards, and the images a stretched deck prints out of proportion.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "DeckDataModel.h"

// A crop is reported as distorted when its proportions differ from the card's by more
// than this fraction.
inline constexpr double DISTORTION_TOLERANCE = 0.02;

// The card's width over its height (the width counts at least 1 mm); 0 when the card has
// no height.
double CardAspect(const TDeckProject& Project);

// The part of `box` (the whole image when not Defined) that has the card's proportions,
// centred in it, for an image of `imageSize` pixels. The box itself when either size is
// unknown. Always Defined otherwise.
TCropBox FillCropBox(const TCropBox& box, QSize imageSize, double cardAspect);

// How much the crop of a card's image is stretched to fit the card: the larger of the two
// proportions' ratios, minus 1 (0: not distorted). 0 when the image cannot be read.
double CropDistortion(const TDeckProject& Project, const QString& ImgPath, bool IsBack);

// File names of the images printed out of proportion by more than DISTORTION_TOLERANCE:
// faces in deck order, the shared back, the custom backs, each image once. Empty when
// the deck fills its cards.
QStringList GetDistortedImages(const TDeckProject& Project);

// The lines that list them ("Images déformées (proportions différentes de la carte) :"
// then at most 8 names and "... et N de plus."), line breaks CR LF, none at the end;
// empty for an empty list.
QString DistortedImagesText(const QStringList& names);
