// What every quillory-cli command shares: its error line and argument helpers.
#pragma once

#include <QString>
#include <QStringList>

// The one line written on standard error for a failure: "quillory-cli: <message>".
void PrintError(const QString& message);
void PrintOut(const QString& text);

#include "DeckDataModel.h"
#include "quilloryerror.h"

// A command line that cannot be understood (exit status 2).
class TCliUsageError : public QuilloryError {
 public:
  using QuilloryError::QuilloryError;
};

// COMMAND --help: the command's help, printed instead of running it (exit status 0).
class TCliHelpAsked : public QuilloryError {
 public:
  using QuilloryError::QuilloryError;
};

// A command's arguments split into plain ones and "--name value" options.
struct TCliArgs {
  QStringList Positional;
  QStringList Flags;                       // options without a value, such as --force
  QList<QPair<QString, QString>> Options;  // options with a value, in order
  QString Option(const QString& name) const;
  bool HasOption(const QString& name) const;
};

// Splits the arguments of `command`; an option named in `withValue` takes the next
// argument, or what follows "=" in "--name=value". An argument that starts with "-" is an
// option until "--", after which every argument is a file name; only a negative number
// ("-1", "-0,5") may be an option's value. Raises TCliHelpAsked for --help or -h, and a
// TCliUsageError for an unknown or repeated option, a missing value, a value given to an
// option without one, or "-" (standard input or output) as a file.
TCliArgs ParseCliArgs(const QString& command, const QStringList& args, const QStringList& withValue,
                      const QStringList& flags);

// Loads a project, reporting a failure with the program's load-error prefix.
TDeckProject LoadProjectForCli(const QString& path);

// Copies the corrections of the printer profile `--printer NAME` names (when given) into
// the project; an unknown name is an error.
void ApplyPrinterOption(const TCliArgs& args, TDeckProject& project);

// --marks KEY (3-marks, 4-marks, 4-marks-6mm or none), when given, replaces the project's
// registration marks; any other key is a usage error.
// --fit CxR: the paper fitted to a grid of C columns and R rows of cards.
void ApplyFitOption(const TCliArgs& args, TDeckProject& project);
void ApplyMarksOption(const TCliArgs& args, TDeckProject& project);
// --sheets 1-3,5: the sheets of the project's layout to write again (indices from 0),
// empty without it; a list that does not read, or a sheet the deck lacks, is an error.
QList<int> SheetsOption(const TCliArgs& args, const TDeckProject& project);
// The paper of --paper: a named format or "LxH" in millimetres (a decimal point or comma),
// each side above 0 and at most the PDF readers' limit, A4 without it; --landscape, when
// the command has it, puts the longer side across.
void PaperOption(const TCliArgs& args, double& width, double& height);
// The usage error of an option's value outside its range, "valeur hors limites pour
// --bleed : -1 (de 0 à 6 mm)"; `range` is what goes in the brackets.
TCliUsageError OutOfRange(const QString& option, const QString& value, const QString& range);

// Raises the French line of `problem` when there is one (an output refused before
// anything is written).
void RefuseOutput(const QString& problem);
// The folder an export writes into, created (with its missing parents) when it does not
// exist. What this made is taken away again unless Keep() is called, also when the
// program is ended by a signal: a failed command leaves no folder of its own behind.
class TOutputFolder {
 public:
  explicit TOutputFolder(const QString& folder);
  ~TOutputFolder();
  TOutputFolder(const TOutputFolder&) = delete;
  TOutputFolder& operator=(const TOutputFolder&) = delete;
  void Keep();

 private:
  QString FMade;  // the outermost folder made, or nothing
};
// One-shot commands read each image file in deck order: a large cache would only hold
// bitmaps that are never asked for again and make memory grow with the deck.
void UseSmallImageCache();

// Exit status of a failed command.
inline constexpr int EXIT_FAILED = 1;
// Exit status of a command line that cannot be understood.
inline constexpr int EXIT_USAGE = 2;
