// Files for print shops that make decks: one page (or one PNG file) per card side, the
// card plus its bleed at the exact size the shop asks, square-cornered, since the shop's
// die cuts the shape.
#pragma once

#include <QImage>
#include <QMargins>
#include <QString>

#include "DeckDataModel.h"
#include "pdfexport_exports.h"

// The bleed a shop may ask for on each side, in millimetres.
inline constexpr double PRINT_SHOP_BLEED_MAX_MM = 6;
inline constexpr double PRINT_SHOP_BLEED_DEFAULT_MM = 3;

// Where a face's back page goes: right after the face, or all backs after all faces.
enum class TPrintShopOrder { Alternate, FrontsThenBacks };

struct TPrintShopOptions {
  double BleedMM = PRINT_SHOP_BLEED_DEFAULT_MM;
  TPrintShopOrder Order = TPrintShopOrder::Alternate;
  bool IncludeBacks = true;
};

// The band around the card, in pixels at DPI, for `BleedMM` on every side: the card plus
// its bleed is rounded to whole pixels as a whole (63.5 mm with 3.175 mm a side is
// exactly 825 pixels at 300 DPI), and when the band cannot be split evenly the extra
// pixel goes right or below.
QMargins PrintShopBand(const TDeckProject& Project, double BleedMM, int DPI);

// A card side for a shop: the card with a band of PrintShopBand around it, rendered as
// the sheets' bleed is (the picture around the crop, else its edges carried outward),
// numbered when it is a face of a numbered deck, opaque and square-cornered.
QImage BuildPrintShopCard(const TDeckProject& Project, const QString& ImgPath, bool IsBack,
                          int CardIndex, int TotalCards, double BleedMM, int DPI,
                          TBitmapUse Use = TBitmapUse::Shared);

// Raises the French error of a bleed outside 0 ... PRINT_SHOP_BLEED_MAX_MM.
void CheckPrintShopBleed(double BleedMM);

// The summary shown before the print-shop PDF is written, line by line (CR LF between
// lines, none at the end): the pages, the card and its bleed, the backs, the numbering,
// then the warnings every export's summary ends with (`warnings`: the low-resolution
// lines).
QString PrintShopSummaryText(const TDeckProject& Project, const TPrintShopOptions& Shop,
                             const QStringList& warnings);

// Writes the print-shop PDF: one page per card side, each the card plus the bleed, with
// /TrimBox on the card and /BleedBox and /MediaBox on the page. Each card's back (its
// custom back, else the shared back; the card's placeholder outline when it has neither)
// is upright. The file appears only once complete; progress and cancel as for the sheet
// PDF.
void ExportProjectForPrintShop(const TDeckProject& Project, const QString& FileName,
                               const TPrintShopOptions& Shop,
                               const TExportProgressProc& ProgressCallback = {},
                               const TExportOptions& Options = {});
