// quillory-cli extract: a print-and-play PDF's cards written out as image files, backs
// paired, and with --project a project that uses them.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "cli_commands.h"
#include "cli_common.h"
#include "cli_progress.h"
#include "cli_signals.h"
#include "cli_usage.h"
#include "fileio.h"
#include "outputpaths.h"
#include "pdfimport.h"
#include "quilloryerror.h"

namespace {
// A decimal number written with a point or a comma; NaN when it is not one.
double Decimal(QString text) {
  bool ok = false;
  // Trims the text and turns a comma into a point, so "63,5" gives 63.5; "1,2,3" becomes "1.2.3",
  // which does not read, and gives NaN.
  const double v = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  return ok ? v : std::nan("");
}

// "AxB" with x, X or ×.
bool SplitTimes(const QString& text, QString* a, QString* b) {
  // Exactly two parts are needed: "3x3x3" or "3" fails. The parts are not trimmed here; the
  // callers trim them.
  const QStringList parts = text.split(QRegularExpression(QStringLiteral("[xX×]")));
  if (parts.size() != 2) return false;
  *a = parts[0], *b = parts[1];
  return true;
}

// "X,Y" in millimetres: one comma between two numbers with points, or a semicolon
// between numbers with commas ("10,5;12").
bool SplitPair(const QString& text, QString* a, QString* b) {
  // A semicolon is tried first: "10,5;12" gives "10,5" and "12". Otherwise commas split the text:
  // "10.5,12" gives two parts, and "10,5,12,0" gives four, joined back into "10.5" and "12.0".
  // "10,5,12" gives three parts and fails.
  QStringList parts = text.split(QLatin1Char(';'));
  if (parts.size() != 2) {
    parts = text.split(QLatin1Char(','));
    if (parts.size() == 4) parts = {parts[0] + '.' + parts[1], parts[2] + '.' + parts[3]};
  }
  if (parts.size() != 2) return false;
  *a = parts[0], *b = parts[1];
  return true;
}

// The usage error for a value that does not read, with an example of one that does.
TCliUsageError BadValue(const QString& option, const QString& value, const QString& example) {
  return TCliUsageError(
      QStringLiteral("valeur incorrecte pour %1 : %2 (exemple : %3)").arg(option, value, example));
}

// Each option is read on its own; the fields of an option that is not given keep their defaults.
// "--grid 3x3" sets 3 columns and 3 rows; "0x3" reads but is out of range.
TGridOverride GridOptions(const TCliArgs& args) {
  TGridOverride grid;
  QString a, b;
  if (args.HasOption(QStringLiteral("--grid"))) {
    const QString v = args.Option(QStringLiteral("--grid"));
    bool okA = false, okB = false;
    if (!SplitTimes(v, &a, &b)) throw BadValue(QStringLiteral("--grid"), v, QStringLiteral("3x3"));
    const int c = a.trimmed().toInt(&okA), r = b.trimmed().toInt(&okB);
    if (!okA || !okB) throw BadValue(QStringLiteral("--grid"), v, QStringLiteral("3x3"));
    if (c < 1 || r < 1 || c > 50 || r > 50)
      throw OutOfRange(QStringLiteral("--grid"), v, QStringLiteral("de 1 à 50 colonnes et rangées"));
    grid.Columns = c, grid.Rows = r;
  }
  if (args.HasOption(QStringLiteral("--card"))) {
    const QString v = args.Option(QStringLiteral("--card"));
    if (!SplitTimes(v, &a, &b)) throw BadValue(QStringLiteral("--card"), v, QStringLiteral("63,5x88,9"));
    const double w = Decimal(a), h = Decimal(b);
    if (std::isnan(w) || std::isnan(h))
      throw BadValue(QStringLiteral("--card"), v, QStringLiteral("63,5x88,9"));
    if (w < 10 || h < 10 || w > 500 || h > 500)
      throw OutOfRange(QStringLiteral("--card"), v, QStringLiteral("de 10 à 500 mm"));
    grid.CardMM = QSizeF(w, h);
  }
  // --origin and --gap share one reading and one range; only the field they fill differs.
  for (const QString& option : {QStringLiteral("--origin"), QStringLiteral("--gap")}) {
    if (!args.HasOption(option)) continue;
    const QString v = args.Option(option);
    if (!SplitPair(v, &a, &b)) throw BadValue(option, v, QStringLiteral("10.5,12"));
    const double x = Decimal(a), y = Decimal(b);
    if (std::isnan(x) || std::isnan(y)) throw BadValue(option, v, QStringLiteral("10.5,12"));
    if (x < 0 || y < 0 || x > 2000 || y > 2000)
      throw OutOfRange(option, v, QStringLiteral("de 0 à 2000 mm"));
    (option == QLatin1String("--gap") ? grid.GapMM : grid.OriginMM) = QPointF(x, y);
  }
  return grid;
}

// Without --backs, or with "none", Backs is left unchanged. A page number is counted from 1 on the
// command line and stored from 0: "3" gives shared back page 2. "0" or "-1" is refused; a negative
// number can arrive here because negative numbers may be option values.
void BacksOption(const TCliArgs& args, TPdfImportOptions& options) {
  if (!args.HasOption(QStringLiteral("--backs"))) return;
  const QString v = args.Option(QStringLiteral("--backs"));
  if (v == QLatin1String("none")) return;
  if (v == QLatin1String("alternate")) {
    options.Backs = TBackMode::Alternate;
    return;
  }
  if (v == QLatin1String("after")) {
    options.Backs = TBackMode::After;
    return;
  }
  bool ok = false;
  const int page = v.toInt(&ok);
  if (!ok || page < 1)
    throw TCliUsageError(
        QStringLiteral("valeur incorrecte pour --backs : %1 (none, alternate, after ou un numéro "
                       "de page)")
            .arg(v));
  options.Backs = TBackMode::SharedPage;
  options.SharedBackPage = page - 1;
}

// Copies every template the templates folder holds, looked up by its name.
QList<TCardTemplate> Templates() {
  TCardTemplateList list;
  list.LoadFromFolder(TemplatesFolder());
  QList<TCardTemplate> templates;
  for (int i = 0; i < list.Count(); ++i) templates << *list.GetItem(list.NameAt(i));
  return templates;
}
}  // namespace

int RunExtractCommand(const QStringList& args) {
  const TCliArgs parsed = ParseCliArgs(
      QStringLiteral("extract"), args,
      {QStringLiteral("--pages"), QStringLiteral("--backs"), QStringLiteral("--grid"),
       QStringLiteral("--card"), QStringLiteral("--origin"), QStringLiteral("--gap"),
       QStringLiteral("--dpi"), QStringLiteral("--project"), QStringLiteral("--jobs")},
      {});
  if (parsed.Positional.size() != 2)
    throw TCliUsageError(CommandUsage(QStringLiteral("extract")));
  const QString pdf = parsed.Positional[0];
  const QString folder = parsed.Positional[1];
  TPdfImportOptions options;
  options.Grid = GridOptions(parsed);
  BacksOption(parsed, options);
  if (parsed.HasOption(QStringLiteral("--dpi"))) {
    const QString v = parsed.Option(QStringLiteral("--dpi"));
    if (v != QLatin1String("300") && v != QLatin1String("600"))
      throw TCliUsageError(QStringLiteral("valeur incorrecte pour --dpi : %1 (300 ou 600)").arg(v));
    options.Dpi = v.toInt();
  }
  // OptionsFrom is reused for --jobs and the cancel flag; it also switches to the small image
  // cache.
  const TExportOptions jobs = OptionsFrom(parsed);
  options.Jobs = jobs.Jobs;
  options.Cancel = jobs.Cancel;
  const QString projectPath = parsed.Option(QStringLiteral("--project"));

  // The PDF is opened first so that --pages can be checked against its page count.
  const TPdfSource source(pdf);
  if (parsed.HasOption(QStringLiteral("--pages")))
    options.Pages = ParsePageList(parsed.Option(QStringLiteral("--pages")), source.PageCount());
  options.Templates = Templates();
  // The absolute input path lets the output checks refuse a folder or project that would overwrite
  // the source PDF.
  const QString input = QFileInfo(pdf).absoluteFilePath();
  RefuseOutput(OutputFolderProblem(folder, {input}, IsPdfImportFileName));
  // The project path is checked before any extraction, so a refused path wastes no work.
  if (!projectPath.isEmpty()) {
    RefuseOutput(OutputFileProblem(projectPath, {input}, false));
    if (FileExists(projectPath) && !IsProjectFile(projectPath))
      throw QuilloryError(
          QStringLiteral("%1 n'est pas un projet Quillory : il ne sera pas remplacé.")
              .arg(QuotedPath(projectPath)));
  }
  PlanOfOptions(source, options);  // pages that cannot be paired are refused before any work

  // Made only after every refusal; kept only once extraction and the project save have both
  // succeeded.
  TOutputFolder output(folder);
  TPdfImportResult result;
  {
    TCliProgress progress(QStringLiteral("Pages"));
    try {
      result = ExtractPdfCards(
          source, folder, options, [&](int done, int total) { progress.Update(done, total); },
          [&](const TPageFinding& page) { PrintOut(PageFindingLine(page) + '\n'); });
    } catch (const TNoGridFound& e) {
      throw QuilloryError(e.Message() +
                          QStringLiteral(" : donnez-la avec --grid CxR et --card LxH"));
    }
  }
  // Saved before Keep(), so a failed save also removes the folder this run made.
  if (!projectPath.isEmpty()) {
    TDeckProject project = ProjectOfImport(result, folder);
    project.SaveToFile(projectPath);
  }
  output.Keep();
  // One card gives "1 carte écrite"; any other count gives the plural.
  PrintOut(QStringLiteral("%1 %2 dans %3\n")
               .arg(result.Fronts.size())
               .arg(result.Fronts.size() == 1 ? QStringLiteral("carte écrite")
                                               : QStringLiteral("cartes écrites"),
                    QDir::toNativeSeparators(folder)));
  PrintOut(CardSizeSummary(result.Size) + '\n');
  if (!result.SharedBack.isEmpty())
    PrintOut(QStringLiteral("Dos commun : %1\n").arg(result.SharedBack));
  if (!result.Backs.isEmpty())
    PrintOut(QStringLiteral("%1 %2\n")
                 .arg(result.Backs.size())
                 .arg(result.Backs.size() == 1 ? QStringLiteral("carte avec son propre dos")
                                                : QStringLiteral("cartes avec leur propre dos")));
  return 0;
}
