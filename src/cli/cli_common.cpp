#include "cli_common.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

#include "cli_signals.h"
#include "cli_usage.h"
#include "exportlimits.h"
#include "paperformats.h"
#include "pdfexport_layout.h"
#include "printerprofiles.h"
#include "sheetselection.h"
#include "unitimagecache.h"

void PrintError(const QString& message) {
  std::fprintf(stderr, "quillory-cli: %s\n", message.toUtf8().constData());
}

void PrintOut(const QString& text) {
  std::fputs(text.toUtf8().constData(), stdout);
}

TDeckProject LoadProjectForCli(const QString& path) {
  TDeckProject project;
  try {
    project.LoadFromFile(path);
  } catch (const QuilloryError& e) {
    throw QuilloryError(QStringLiteral("Erreur lors du chargement du projet : ") + e.Message());
  }
  return project;
}

QString TCliArgs::Option(const QString& name) const {
  for (const auto& [key, value] : Options)
    if (key == name) return value;
  return QString();
}

bool TCliArgs::HasOption(const QString& name) const {
  if (Flags.contains(name)) return true;
  for (const auto& option : Options)
    if (option.first == name) return true;
  return false;
}

namespace {
// "-1", "-0,5" or "-5x3": a negative number (or size) given as an option's value, which
// the option's own check then names as out of range. A file name never looks like this.
bool LooksNegativeNumber(const QString& a) {
  static const QRegularExpression negative(QStringLiteral("^-[.,]?[0-9][0-9.,x]*$"));
  return negative.match(a).hasMatch();
}
}  // namespace

TCliArgs ParseCliArgs(const QString& command, const QStringList& args, const QStringList& withValue,
                      const QStringList& flags) {
  const qsizetype optionsEnd = args.indexOf(QStringLiteral("--"));
  for (const QString& a : optionsEnd < 0 ? args : args.first(optionsEnd))
    if (a == QLatin1String("--help") || a == QLatin1String("-h"))
      throw TCliHelpAsked(CommandHelp(command));
  // Files only: a command never reads a project or writes an export through a pipe.
  const auto refuseStandardStreams = [](const QString& a) {
    if (a == QLatin1String("-"))
      throw TCliUsageError(
          QStringLiteral("« - » : l'entrée et la sortie standard ne sont pas prises en charge"));
  };
  TCliArgs out;
  bool onlyPositional = false;  // after "--" every argument is a file name
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    refuseStandardStreams(a);
    if (onlyPositional || !a.startsWith('-')) {
      out.Positional << a;
      continue;
    }
    if (a == QLatin1String("--")) {
      onlyPositional = true;
      continue;
    }
    // "--name=value" is "--name value".
    const qsizetype equals = a.startsWith(QLatin1String("--")) ? a.indexOf('=') : -1;
    const QString name = equals < 0 ? a : a.left(equals);
    if (!withValue.contains(name) && !flags.contains(name))
      throw TCliUsageError(QStringLiteral("option inconnue : %1").arg(name));
    if (out.HasOption(name)) throw TCliUsageError(QStringLiteral("option répétée : %1").arg(name));
    if (flags.contains(name)) {
      if (equals >= 0)
        throw TCliUsageError(QStringLiteral("l'option %1 ne prend pas de valeur").arg(name));
      out.Flags << name;
      continue;
    }
    const auto missing = [&] {
      return TCliUsageError(QStringLiteral("l'option %1 attend une valeur").arg(name));
    };
    QString value;
    if (equals >= 0) {
      value = a.mid(equals + 1);
      if (value.isEmpty()) throw missing();
    } else {
      // A value is never taken from the next option: "--back -x" lacks its value. A
      // negative number is a value, which the option's own check says is out of range.
      if (i + 1 < args.size()) refuseStandardStreams(args[i + 1]);
      if (i + 1 >= args.size() ||
          (args[i + 1].startsWith('-') && !LooksNegativeNumber(args[i + 1])))
        throw missing();
      value = args[++i];
    }
    refuseStandardStreams(value);
    out.Options.append({name, value});
  }
  return out;
}

void RefuseOutput(const QString& problem) {
  if (!problem.isEmpty()) throw QuilloryError(problem);
}

TOutputFolder::TOutputFolder(const QString& folder) {
  QFileInfo outermost(QFileInfo(folder).absoluteFilePath());
  if (outermost.exists()) return;
  while (!QFileInfo::exists(outermost.absolutePath())) outermost.setFile(outermost.absolutePath());
  FMade = outermost.filePath();
  // Recorded first: a signal may end the program while the folder is being made.
  RemoveOnAbruptEnd(FMade);
  if (!QDir().mkpath(folder)) {
    RemoveMadeFolder(FMade);
    throw QuilloryError(QStringLiteral("Impossible de créer le dossier %1").arg(folder));
  }
}

TOutputFolder::~TOutputFolder() {
  if (!FMade.isEmpty()) RemoveMadeFolder(FMade);
}

void TOutputFolder::Keep() {
  if (!FMade.isEmpty()) KeepOnAbruptEnd(FMade);
  FMade.clear();
}

void UseSmallImageCache() {
  constexpr std::int64_t CLI_CACHE_BUDGET = std::int64_t(128) << 20;
  SetImageCacheBudget(std::min<std::int64_t>(ImageCacheBudget(), CLI_CACHE_BUDGET));
}

void ApplyPrinterOption(const TCliArgs& args, TDeckProject& project) {
  if (!args.HasOption(QStringLiteral("--printer"))) return;
  const QString name = args.Option(QStringLiteral("--printer"));
  const std::vector<TPrinterProfile> profiles = LoadPrinterProfiles();
  const TPrinterProfile* profile = FindPrinterProfile(profiles, name);
  if (!profile) throw QuilloryError(QStringLiteral("Profil d'imprimante inconnu : %1").arg(name));
  ApplyPrinterProfile(project, *profile);
}

void ApplyMarksOption(const TCliArgs& args, TDeckProject& project) {
  if (!args.HasOption(QStringLiteral("--marks"))) return;
  const QString key = args.Option(QStringLiteral("--marks"));
  if (!StrToMarkSet(key, project.RegistrationMarks))
    throw TCliUsageError(
        QStringLiteral("repères inconnus : %1 (3-marks, 4-marks, 4-marks-6mm ou none)").arg(key));
}

void ApplyFitOption(const TCliArgs& args, TDeckProject& project) {
  if (!args.HasOption(QStringLiteral("--fit"))) return;
  const QStringList parts = args.Option(QStringLiteral("--fit")).split(QLatin1Char('x'));
  bool okC = false, okR = false;
  const int cols = parts.value(0).toInt(&okC), rows = parts.value(1).toInt(&okR);
  if (parts.size() != 2 || !okC || !okR || cols < 1 || rows < 1 || cols > PAPER_FIT_MAX ||
      rows > PAPER_FIT_MAX)
    throw TCliUsageError(
        QStringLiteral("--fit attend COLONNESxRANGÉES, de 1 à %1 chacun (par exemple 3x3)")
            .arg(PAPER_FIT_MAX));
  project.PaperFitCols = cols;
  project.PaperFitRows = rows;
  project.FitPaperToCards();
}

QList<int> SheetsOption(const TCliArgs& args, const TDeckProject& project) {
  if (!args.HasOption(QStringLiteral("--sheets"))) return {};
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(project, cols, rows, perPage);
  // A deck with no place on its sheets is refused by the export itself.
  if (perPage == 0) return {};
  const int sheets = int((project.FrontImages.size() + perPage - 1) / perPage);
  return ParseSheetList(args.Option(QStringLiteral("--sheets")), sheets);
}

namespace {
// "330x480", "330.5x480" or "330,5x480" (millimetres, with the decimal point or the
// French comma): the paper's width and height; false when it is no pair of numbers.
bool ParsePaperSize(QString text, double& width, double& height) {
  const QStringList parts =
      text.replace(QLatin1Char(','), QLatin1Char('.')).split(QLatin1Char('x'));
  if (parts.size() != 2) return false;
  bool okW = false, okH = false;
  width = parts[0].trimmed().toDouble(&okW);
  height = parts[1].trimmed().toDouble(&okH);
  return okW && okH;
}
}  // namespace

TCliUsageError OutOfRange(const QString& option, const QString& value, const QString& range) {
  return TCliUsageError(
      QStringLiteral("valeur hors limites pour %1 : %2 (%3)").arg(option, value, range));
}

void PaperOption(const TCliArgs& args, double& width, double& height) {
  const QString paper = args.HasOption(QStringLiteral("--paper"))
                            ? args.Option(QStringLiteral("--paper")).toLower()
                            : QStringLiteral("a4");
  if (const TPaperFormat* format = PaperFormatNamed(paper)) {
    width = format->WidthMM, height = format->HeightMM;
  } else if (!ParsePaperSize(paper, width, height)) {
    throw TCliUsageError(
        QStringLiteral("format de papier inconnu : %1 (a4, a3, a5, letter, legal ou LxH en mm, "
                       "par exemple 330x480)")
            .arg(paper));
  }
  // The bounds of every PDF page: "inf" and "nan" read as numbers, and fail them.
  const auto fits = [](double side) { return side > 0 && side <= MAX_PAPER_SIDE_MM; };
  if (!fits(width) || !fits(height))
    throw OutOfRange(
        QStringLiteral("--paper"), paper,
        QStringLiteral("chaque côté supérieur à 0 et d'au plus %1 mm").arg(MAX_PAPER_SIDE_MM));
  // Landscape: the longer side across.
  if (args.Flags.contains(QStringLiteral("--landscape")) && width < height)
    std::swap(width, height);
}
