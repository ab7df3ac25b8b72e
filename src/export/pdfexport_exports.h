// The two deck exports: a duplex-ready PDF (each page of fronts followed by its page of
// mirrored backs) and a folder of 300 DPI PNG files. Cards are rendered on every core;
// the files written are the same as with one thread.
#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <functional>

#include "DeckDataModel.h"
#include "exportlimits.h"
#include "pdfexport_writer.h"
#include "shapeoutline.h"
#include "unitimagecache.h"

// (Done, Total): faces placed so far and faces in the deck; called in order, once per
// face, on the thread that runs the export.
using TExportProgressProc = std::function<void(int Done, int Total)>;

struct TExportOptions {
  int Jobs = 0;                              // rendering threads; 0: one per core
  const std::atomic_bool* Cancel = nullptr;  // checked between cards
  // Only these sheets (indices from 0, increasing; see ParseSheetList), their cards
  // keeping their numbers in the deck; empty: every sheet.
  QList<int> Sheets = {};
};

// How many threads render cards for these options.
int ExportThreadCount(const TExportOptions& Options);

// The message of a cancelled export, and of a deck without faces.
QString ExportCancelledMessage();
QString NoFacesMessage();
// Raises the error of a sheet deck that cannot be made: cards that do not fit on the
// paper, no face, or a deck beyond the export's limits. The PDF and the cut files share it.
void CheckSheetDeckCanBeMade(const TDeckProject& Project, TExportKind Kind = TExportKind::Pdf);
// Raises the cancelled export's error once the options' flag is set.
void ThrowIfCancelled(const TExportOptions& Options);

// Writes the PDF. The file appears only once complete: after an error or a cancel
// nothing new exists and an older file of that name is untouched.
void ExportProjectToPdf(const TDeckProject& Project, const QString& FileName,
                        const TExportProgressProc& ProgressCallback = {},
                        const TExportOptions& Options = {});

// Writes carte_<n>.png for every face and, with IncludeBack, dos.png and
// dos_<name>.png for the backs, as 300 DPI PNG files. FolderPath must exist. The new
// files replace the folder's older ones only once all are written, and the files of
// an older export that the new one does not write (carte_<n>.png of a larger deck,
// dos*.png) are then removed: after an error or a cancel the older set is whole.
// With ShopBleedMM at 0 or more, the files are for a print shop: each the card plus that
// much bleed (see printshop.h), opaque, and each card's back, with IncludeBack, is
// carte_<n>_dos.png beside its card.
void ExportProjectToPngFolder(const TDeckProject& Project, const QString& FolderPath,
                              bool IncludeBack, const TExportProgressProc& ProgressCallback = {},
                              const TExportOptions& Options = {}, double ShopBleedMM = -1);

// Eight 0.3-point grey strokes running 4 mm outward from the card's corners.
void DrawCropMarksOnWriter(TPdfWriter& Writer, double X, double Y, double W, double H);
// The same strokes in the project's style (see cropmarks.h).
struct TCropMarkStyle;
void DrawCropMarksOnWriter(TPdfWriter& Writer, double X, double Y, double W, double H,
                           const TCropMarkStyle& Style);
// What a backs page shows for a card without a back: a fixed drawing of the card's
// shape in the cell (X, Y, W, H), a 0.5-point dark grey polygon (72 points for a circle
// of the cell's width, square corners on a rounded rectangle, the tombstone's arch in 24
// steps). It is a placeholder, not the cut line: cut files trace CardOutline. Rotation
// (0, 90, 180, 270 degrees clockwise) turns it about the cell's centre; a quarter turn
// means the cell is the card's height wide.
void DrawShapeOutlineOnWriter(TPdfWriter& Writer, double X, double Y, double W, double H,
                              TCardShape Shape, int Rotation = 0);

// A card rendered at 300 DPI on white and encoded as a baseline colour JPEG, quality 75;
// with bleed, the card with its bleed band (see cardbleed.h).
struct TEncodedCard {
  QByteArray Jpeg;
  int Width = 0;
  int Height = 0;
};
// `Use` as for GetBitmapForRender.
TEncodedCard EncodeCardForPdf(const TDeckProject& Project, const QString& ImgPath, bool IsBack,
                              int CardIndex, int TotalCards, TBitmapUse Use = TBitmapUse::Shared);
