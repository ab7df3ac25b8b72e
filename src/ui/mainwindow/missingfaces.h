// The faces whose files are gone, as the export commands tell them before they start.
#pragma once

#include <QString>

class TDeckProject;

// Each missing face once, as a list for a box; empty when none.
QString MissingFacesText(const TDeckProject& proj);
