// Where a deck's registration marks go on its pages, the paper kept clear around them,
// and the texts that tell the user about them. The layout, the PDF, the cut files and
// the print preview read the marks from here.
#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <vector>

#include "DeckDataModel.h"

// The sizes the marks are drawn with: the project's, or those the set fixes.
struct TMarkSizes {
  double InsetMM = 0;  // from each edge to the mark's outer edge
  double ArmMM = 0;    // from the outer corner to the end of an arm
  double LineMM = 0;
  double SquareMM = 0;
};
TMarkSizes EffectiveMarkSizes(const TDeckProject& Project);

// Which pages carry the marks. A deck printed on one side only (single) or folded has
// one page per sheet, which carries them whatever the side asked; otherwise the fronts
// and the backs pages follow RegistrationSide.
bool FrontsCarryMarks(const TDeckProject& Project);
bool BacksCarryMarks(const TDeckProject& Project);

// The marks of a fronts page as filled polygons, in millimetres from the page's top-left
// corner, y downward: the square is 4 points, an L (équerre) 6, its outer corner first.
// Empty without marks.
std::vector<QPolygonF> FrontPageMarkShapes(const TDeckProject& Project);
// The marks of a backs page: the set's own arrangement as seen on that page (a cutter
// reading the sheet from its back finds the 3-point set's square at the top-left corner
// it sees), moved by the back offset like everything else on that page. Only the pages
// BacksCarryMarks says draw them.
std::vector<QPolygonF> BackPageMarkShapes(const TDeckProject& Project);

// The paper no card, bleed band or crop mark may touch: each mark's bounding box with
// MARK_CLEARANCE_MM around it.
std::vector<QRectF> MarkClearZones(const std::vector<QPolygonF>& marks);

// The card places of a sheet the marks take; 0 without marks.
int SlotsFreedForMarks(const TDeckProject& Project);

// "Cartes par feuille : 5 (1 place laissée libre pour les repères)", with the turned
// cards when there are any; empty when the sheet holds neither turned cards nor a place
// left out.
QString CardsPerSheetLine(const TDeckProject& Project);
// The reason no card fits on a sheet when the marks alone are to blame (without them at
// least one would), "Les repères de découpe ne laissent de place pour aucune carte…";
// empty when a card fits, or when it would not fit without the marks either.
QString MarksLeaveNoPlaceMessage(const TDeckProject& Project);
// "À régler dans le logiciel de découpe : repères de type 3 points, décalage 10 mm,
// longueur 20 mm, épaisseur 0,5 mm", with decimal commas in every locale (the cut test
// sheet prints it); empty without marks.
QString CutterSettingsLine(const TDeckProject& Project);
