// Checks made before printing, and the texts the program shows for them: image files
// that are gone, images too coarse for a sharp print, and the PDF export's summary.
#pragma once

#include <QString>
#include <QStringList>

#include "DeckDataModel.h"
#include "pngdata.h"

// An image is reported when its effective resolution is above 0 and below this.
inline constexpr int LOW_DPI_THRESHOLD = 150;

// Source pixels per inch of the printed card, the lower of width and height, measured
// on the working bitmap after the crop; 0 when it cannot be computed.
double ComputeEffectiveDPI(const TDeckProject& Project, const QString& ImgPath, bool IsBack);

// One line per low-resolution image: faces in deck order, the shared back, then each
// distinct custom back.
QStringList GetLowResolutionWarnings(const TDeckProject& Project);

// Paths that do not exist: faces in deck order, the shared back, the custom backs.
QStringList GetMissingFiles(const TDeckProject& Project);

// What the images of a deck hold in store for its export, each file checked once (on
// every core) without decoding it at working size. `Unprintable`: the export would stop
// on them (a face missing, unreadable or too large; a back present but unreadable);
// `Damaged`: they would print, but cut short. One line each, faces in deck order, then
// the shared back and the custom backs.
struct TDeckImageProblems {
  QStringList Unprintable;
  QStringList Damaged;
};
// `pngDepth`: a PNG's compressed data is inflated only when WholeData asks for it, as
// `check` does; an export about to decode every file anyway reads the layout only.
TDeckImageProblems CheckDeckImages(const TDeckProject& Project,
                                   TPngDepth pngDepth = TPngDepth::WholeData);

// The print preview's and the summary's name of a print mode.
QString PrintModeCaption(TPrintMode mode);
// What to do with a manual-duplex PDF of `sheets` sheets: which pages to print first and
// how to turn the stack over.
QString ManualDuplexInstructions(const TDeckProject& Project, int sheets);
// What to do with a fold PDF once printed, for the box that says the export is done:
// fold along the dashed line, backs outside, then cut.
QString FoldInstructions();

// The summary's lines naming damaged images, each after a line break, after a blank
// line; nothing when there are none.
QString DamagedImagesLines(const QStringList& damaged);

// The texts of the warning boxes shown after a project is opened (empty input: "").
QString LowResolutionMessage(const QStringList& warnings);
QString MissingFilesMessage(const QStringList& missingPaths);
// What the program corrected in a project (ProjectCorrections), for the box after opening.
QString ProjectCorrectionsMessage(const QStringList& corrections);

// The PDF command's summary of the deck and its layout, line by line (no line break
// at the end), followed by the warnings there are: cards a print scale pushes past the
// paper, what the program corrected in the project (ProjectCorrections), the images a
// stretched deck distorts, the low-resolution lines.
QString PdfExportSummaryText(const TDeckProject& Project, const QStringList& warnings);
// The summary's line of the corrections the export applies to the printer's pages: the
// backs' offset and rotation (when the backs have pages of their own) and the print
// scale, with the saved printer profile holding exactly these values, if any; "Verso : …"
// when the backs are corrected, "Impression : …" for the scale alone; empty when nothing
// applies.
QString PrinterCorrectionsLine(const TDeckProject& Project);
// The summary's line of the colour the cards print with: "Couleurs : luminosité +10,
// gamma 0,90 ; table « jet-encre.cube »", with the cards that have colour of their own;
// empty when every card prints its own pixels. A table that is missing or does not read
// is left out here: the corrections name it.
QString ColorSummaryLine(const TDeckProject& Project);
// The warnings every export's summary ends with, each block after a blank line: what the
// program corrected in the project (ProjectCorrections), the images a stretched deck
// distorts, the low-resolution lines; nothing when there are none.
QString SummaryWarningsText(const TDeckProject& Project, const QStringList& warnings);
// The summary's bleed lines, each after a line break: nothing when the project prints
// no bleed; says when the spacing cuts the bleed short.
QString BleedSummaryLines(const TDeckProject& Project);
// The summary's warning when the print scale pushes the cards past the paper, with the
// margin that would fit them; empty when they fit.
QString PrintScaleOverflowLine(const TDeckProject& Project);
// The PNG command's question about low-resolution images (non-empty input), ending in
// "Continuer l'export quand même ?".
QString PngExportLowResolutionQuestion(const QStringList& warnings);
