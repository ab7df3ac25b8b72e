// The commands of quillory-cli; each returns the process exit status and may raise
// QuilloryError, which main reports as one line.
#pragma once

#include <QStringList>

#include "cli_common.h"
#include "pdfexport_exports.h"

int RunNewCommand(const QStringList& args);
int RunPdfCommand(const QStringList& args);
int RunPngCommand(const QStringList& args);
int RunCheckCommand(const QStringList& args);
int RunCutCommand(const QStringList& args);
int RunCalibrateCommand(const QStringList& args);
int RunShopCommand(const QStringList& args);
int RunCutTestCommand(const QStringList& args);
int RunListCommand(const QStringList& args);
int RunExtractCommand(const QStringList& args);

// The export options of --jobs, with Ctrl+C wired to the cancel flag.
TExportOptions OptionsFrom(const TCliArgs& args);
// The millimetres of --bleed (a decimal point or comma), from 0 to 6; a usage error
// otherwise.
double BleedOption(const TCliArgs& args);
