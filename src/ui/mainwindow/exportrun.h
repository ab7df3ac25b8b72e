// What the window's export commands share: the progress window around a job on a worker,
// and the list of faces whose files are gone.
#pragma once

#include <QString>
#include <functional>

#include "exportprogress.h"

class TDeckProject;
class TForm1;

// Shows the progress window while `job` runs, then hands the outcome to `report` with
// the window still on screen and the normal cursor back.
void RunExport(TForm1& form, const QString& caption, const QString& what, const TExportJob& job,
               const std::function<void(const TExportOutcome&)>& report);

// The faces whose files are gone, each once, as a list for a box; empty when none.
QString MissingFacesText(const TDeckProject& proj);
