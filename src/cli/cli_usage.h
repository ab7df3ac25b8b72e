// The help of quillory-cli, kept in one table: the whole help, a command's own help
// (COMMAND --help) and the usage line of a command line it cannot understand agree.
#pragma once

#include <QString>

// quillory-cli --help.
QString ProgramHelp();
// quillory-cli COMMAND --help; empty for an unknown command.
QString CommandHelp(const QString& command);
// "usage : quillory-cli COMMAND ..." on one line.
QString CommandUsage(const QString& command);
