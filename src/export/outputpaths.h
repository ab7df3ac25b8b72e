// Where an export may write: never over the project or an image the deck reads, never
// into a FIFO, a device or a folder taken for a file. Each check gives the one French
// line to show, or nothing when the destination is fine.
#pragma once

#include <QString>
#include <QStringList>

#include "DeckDataModel.h"

// Every file an export of the project reads: the project file itself (when given), the
// faces, the shared back and the custom backs.
QStringList DeckInputFiles(const TDeckProject& Project, const QString& ProjectPath);

// A single output file (PDF, project) replacing `output`: refused when it is empty,
// one of `inputs`, or exists and is not a regular file. With `onlyOverPdf`, an existing
// file that is not a PDF is refused too: a PDF never replaces a project or a picture.
QString OutputFileProblem(const QString& output, const QStringList& inputs, bool onlyOverPdf);

// A folder that receives files named by `ownsName`: refused when it is empty, exists
// and is not a folder, or holds one of `inputs` under a name the export would write or
// remove, symbolic links followed both ways (an input that is a link to such a file, or
// such a file that is a link to an input).
QString OutputFolderProblem(const QString& folder, const QStringList& inputs,
                            bool (*ownsName)(const QString& fileName));

// The names the PNG folder export writes (carte_N.png, dos.png, dos_NAME.png) and the
// cut files' names (decoupe_N.svg, decoupe_N.dxf).
bool IsPngExportFileName(const QString& fileName);
bool IsCutFileName(const QString& fileName);
