// pdfexport: rendering one card, face or back, at a given resolution; the PDF and PNG
// exports and the print preview draw every card through it. Callable from any thread
// once a QGuiApplication exists (card numbers need its fonts).
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include "DeckDataModel.h"
#include "colortransform.h"
#include "shapeoutline.h"
#include "unitimagecache.h"

// "#rrggbb" (the hash is optional) as an opaque colour. Fewer than six characters give
// black; a pair that is not hexadecimal gives 0 for its channel; extra characters are
// ignored.
QRgb HexColorToBGRA(const QString& Hex);

// The crop box that applies to a card's image: a face's or custom back's own box; for
// the shared back (ImgPath equal to BackImagePath, exactly) its own box in
// CropBoxesFront if it has one, else CropBoxBack. Without a box, an image that carries
// bleed of its own (SourceBleedMM) is cropped to the card inside it. A deck that fills
// its cards cuts that box down, centred, to the card's proportions.
TCropBox CropBoxForCard(const TDeckProject& Project, const QString& ImgPath, bool IsBack);

// The pixels of a bitmap of `size` that the box keeps: the whole bitmap when the box is
// not Defined; otherwise the box's edges rounded and limited to the bitmap, never empty.
QRect CropRectForBox(const TCropBox& Box, QSize size);

// The card's size in pixels at `DPI` (a width under 1 mm counts as 1 mm; each side at
// least 1 pixel), and its corner radius in pixels, scaled by the width.
QSize CardPixelSize(const TDeckProject& Project, int DPI);
float CardRadiusPx(const TDeckProject& Project, int TargetW);
// The card's shape as its mask at `DPI` cuts it: its outline in the pixels of that
// bitmap, whose size is CardPixelSize.
TShapeOutline CardOutline(const TDeckProject& Project, int DPI);

// The colour a card's picture gets: the card's own adjustments (a face's) or the deck's,
// then the deck's colour table; null when that changes nothing. A table that is missing
// or does not read is left out (the project's corrections name it).
std::shared_ptr<const TColorTransform> CardColorTransform(const TDeckProject& Project,
                                                          const QString& ImgPath, bool IsBack);

// A card's picture before its shape and its number: the crop of the image's working
// bitmap stretched to the card's pixels at DPI, then its colour (CardColorTransform) (a crop whose proportions differ from the
// card's is distorted to fill it unless the deck fills its cards), with what it was taken from. Throws QuilloryError
// "Image introuvable ou illisible : " + path when the image is missing, empty or cannot
// be decoded.
struct TCardPicture {
  QImage Card;  // its colour already applied
  // The colour the card's pixels get (also owed to any pixels drawn around them from
  // Working), or null when they keep their own.
  std::shared_ptr<const TColorTransform> Color;
  QImage Working;  // the working bitmap the crop was read from
  QRect Crop;      // in Working's pixels
  bool Opaque = false;
};
// `Use` says whether the decoded image may be kept for other renders (see
// GetBitmapForRender).
TCardPicture RenderCardPicture(const TDeckProject& Project, const QString& ImgPath, bool IsBack,
                               int DPI, TBitmapUse Use = TBitmapUse::Shared);

// Renders a card: the working bitmap's crop stretched to the card, clipped to the
// shape, numbered when it is a face and numbering is on (CardIndex >= 0, TotalCards
// > 0), then flattened on white if asked, otherwise left with its transparency.
// Format_ARGB32. Throws QuilloryError "Image introuvable ou illisible : " + path when
// the image is missing, empty or cannot be decoded.
QImage BuildHiResCardBitmap(const TDeckProject& Project, const QString& ImgPath, bool IsBack, int CardIndex,
                            int TotalCards, int DPI, bool FlattenWhite,
                            TBitmapUse Use = TBitmapUse::Shared);

// Flattens a straight-alpha Format_ARGB32 card onto white in place: every pixel, or only
// those where `partial` says the shape left the card partly or wholly transparent.
class TShapeCoverage;
void FlattenOnWhite(QImage& card, const TShapeCoverage* partial);

// Where and how big the number of card CardIndex goes on a W x H card.
struct TCardNumberLayout {
  QString Text;      // "7" for the style "x", "7/40" for any other style
  int FontSizePx;    // the font's pixel size (em height)
  QSize TextSz;      // the text's advance width and cell height
  int Tx, Ty;        // top-left corner of the text
  int MarginBottom;  // from the text's bottom to the card's bottom edge
  int StrokeW;       // reach of the black outline, used without a background
  int PadX, PadY;    // the background box around the text, used with a background
  int BgRadius;
};
QFont CardNumberFont(int FontSizePx);
TCardNumberLayout CardNumberLayout(int W, int H, const TDeckProject& Project, int CardIndex, int TotalCards);

// Draws the number in place, on a bitmap of any size, over what is there: on a filled
// rounded box when ShowNumberBg is on, otherwise with a black outline.
void DrawCardNumber(QImage& Bmp, const TDeckProject& Project, int CardIndex, int TotalCards);
