// The commands of quillory-cli; each returns the process exit status and may raise
// QuilloryError, which main reports as one line.
#pragma once

#include <QStringList>

int RunNewCommand(const QStringList& args);
int RunPdfCommand(const QStringList& args);
int RunPngCommand(const QStringList& args);
int RunCheckCommand(const QStringList& args);
int RunCutCommand(const QStringList& args);
int RunCalibrateCommand(const QStringList& args);
