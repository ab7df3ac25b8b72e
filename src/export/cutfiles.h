// Cut files for cutting machines (Cricut, Silhouette): for each sheet, the outline of
// every card of its fronts page, in millimetres on the paper, following the card's shape
// exactly as its mask cuts it, at the place the PDF prints the card. SVG, and DXF for
// the programs that read only that.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

#include "DeckDataModel.h"
#include "shapeoutline.h"

// A closed outline in millimetres from the sheet's top-left corner, y downward.
using TCutSegment = TOutlineSegment;
using TCutOutline = TShapeOutline;

// The outline of a card whose cell's top-left corner is (Left, Top) mm on the sheet.
TCutOutline CardCutOutline(const TDeckProject& Project, double Left, double Top);

// Whether the cut files are for cutting from the backs: the registration marks are on
// the backs pages only, so the machine reads the sheet from that side.
bool CutFromBacks(const TDeckProject& Project);
// The registration marks of the page the cut files are for (see registrationmarks.h);
// empty without marks.
std::vector<QPolygonF> CutFileMarks(const TDeckProject& Project);

// The outlines of each sheet's fronts page (its backs page when cut from the backs),
// sheet by sheet, cards in deck order. Raises the PDF export's errors for a deck without
// faces or a sheet on which nothing fits.
std::vector<std::vector<TCutOutline>> SheetCutOutlines(const TDeckProject& Project);

// One sheet as an SVG document the paper's size in millimetres (paths carte_1 … in the
// sheet's order), and as an R12 ASCII
// DXF drawing in millimetres (y upward from the sheet's bottom edge). With registration
// marks, they are drawn too, filled, in their own group <g id="reperes"> or on the
// layer REPERES, where the PDF prints them.
QByteArray CutSheetSvg(const TDeckProject& Project, const std::vector<TCutOutline>& Outlines);
QByteArray CutSheetDxf(const TDeckProject& Project, const std::vector<TCutOutline>& Outlines);
// The same for any page of WidthMM x HeightMM.
QByteArray CutPageSvg(double WidthMM, double HeightMM, const std::vector<TCutOutline>& Outlines,
                      const std::vector<QPolygonF>& Marks);
QByteArray CutPageDxf(double WidthMM, double HeightMM, const std::vector<TCutOutline>& Outlines,
                      const std::vector<QPolygonF>& Marks);

// The file names: decoupe_1.svg, decoupe_1.dxf…
QString CutFileName(int Sheet, const char* Extension);

// Writes decoupe_N.svg (and decoupe_N.dxf with WithDxf) for every sheet into Folder,
// which must exist, as one set: nothing is replaced until every file is ready, and the
// earlier set's decoupe_N files that the new one lacks are then removed. After an error,
// or once `Cancel` is set, the earlier set is whole. `Sheets` (indices from 0) writes
// only those sheets' files, beside the set already there. Returns the paths written.
QStringList ExportCutFiles(const TDeckProject& Project, const QString& Folder, bool WithDxf,
                           const std::atomic_bool* Cancel = nullptr,
                           const QList<int>& Sheets = {});
