// What a project may ask of an export. Values read from a file are used as they are
// when they are sane; only what cannot be rendered or laid out is refused, here, once,
// before any work starts, so that no file can make an export hang or exhaust memory.
#pragma once

#include <QString>
#include <cstdint>

#include "DeckDataModel.h"

// A JPEG side cannot be longer; a card is embedded in the PDF as a JPEG.
inline constexpr int MAX_CARD_SIDE_PX = 65500;
// 1 GiB for one 32-bit card bitmap at 300 DPI: more than an A0 poster needs.
inline constexpr std::int64_t MAX_CARD_PIXELS = std::int64_t(1) << 28;
// 200 inches: PDF readers refuse larger pages.
inline constexpr double MAX_PAPER_SIDE_MM = 5080;
inline constexpr int MAX_CARDS_PER_SHEET = 10000;
inline constexpr std::int64_t MAX_PDF_PAGES = 100000;

// Cut files take the PDF's sheets, one file (or two) per sheet.
enum class TExportKind { Pdf, Png, Cut };

// What a hand-edited file can say and the window cannot: card sides that are not above
// 0, negative margins or spacing. They would print nonsense, so they are refused by
// name, before the layout is even tried; empty when the geometry is sound.
// ExportLimitProblem starts with it. (A crop box with swapped edges is no such case: it
// is drawn clamped, and named among the project's corrections.)
QString GeometryProblem(const TDeckProject& Project);

// The first limit the export would exceed, as the French message to show; empty when
// the project is within every limit. The checks that the exports make themselves (no
// face, no card fitting on the sheet) are not repeated here.
QString ExportLimitProblem(const TDeckProject& Project, TExportKind Kind);

// Raises QuilloryError with ExportLimitProblem's message when there is one.
void CheckExportLimits(const TDeckProject& Project, TExportKind Kind);
