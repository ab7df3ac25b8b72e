// quillory-cli follows the command-line conventions scripts expect: COMMAND --help,
// --version, "-" arguments are options until "--", --name=value, no option twice, no
// standard input or output taken for a file, and the French decimal comma.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "clirun.h"
#include "testfiles.h"

TEST(CliConventions, OptionsHelpAndVersion) {
  const QString deck = Deck("deck.json", {Image("face.png", 100, 140)});
  struct Case {
    QStringList args;
    int exitCode;
    QString said;  // what standard output starts with, or the error line
  } cases[] = {
      {{"--version"}, 0, "quillory-cli 1.0\n"},
      {{"calibrate", "-h"}, 0, "Usage : quillory-cli calibrate SORTIE.pdf [--paper "},
      {{"calibrate", "--", "-x.pdf"}, 0, ""},
      {{"calibrate", "comma.pdf", "--paper", "210,5x297"}, 0, ""},
      {{"calibrate", "-x.pdf"}, 2, "quillory-cli: option inconnue : -x.pdf\n"},
      {{"calibrate", "-"},
       2,
       "quillory-cli: « - » : l'entrée et la sortie standard ne sont pas prises en charge\n"},
      {{"new", "conv.json", "face.png", "--back", "-"}, 2, "l'entrée et la sortie standard"},
      {{"new", "conv.json", "face.png", "--back", "--force"},
       2,
       "quillory-cli: l'option --back attend une valeur\n"},
      {{"pdf", deck, "conv.pdf", "--jobs", "2", "--jobs", "3"},
       2,
       "quillory-cli: option répétée : --jobs\n"},
      {{"png", deck, "conv-cards", "--backs", "--backs"},
       2,
       "quillory-cli: option répétée : --backs\n"},
      {{"-x"}, 2, "quillory-cli: option inconnue : -x"},
      // --name=value is --name value.
      {{"calibrate", "equals.pdf", "--paper=a5", "--flip=short"}, 0, ""},
      {{"png", deck, "conv-cards", "--backs=yes"},
       2,
       "quillory-cli: l'option --backs ne prend pas de valeur\n"},
      {{"new", "conv.json", "face.png", "--back="},
       2,
       "quillory-cli: l'option --back attend une valeur\n"},
      {{"pdf", deck, "conv.pdf", "--jobs=2", "--jobs", "3"},
       2,
       "quillory-cli: option répétée : --jobs\n"},
      {{"pdf", deck, "conv.pdf", "--pages=2"}, 2, "quillory-cli: option inconnue : --pages\n"},
      // A negative number is a value, out of the option's range; nothing else that starts
      // with "-" is.
      {{"png", deck, "conv-cards", "--bleed", "-1"},
       2,
       "quillory-cli: valeur hors limites pour --bleed : -1 (de 0 à 6 mm)\n"},
      {{"pdf", deck, "conv.pdf", "--jobs=-2"},
       2,
       "quillory-cli: valeur hors limites pour --jobs : -2 (de 1 à 256)\n"},
      {{"new", "conv.json", "face.png", "--back", "-1.png"},
       2,
       "quillory-cli: l'option --back attend une valeur\n"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args);
    const std::string what = c.args.join(' ').toStdString();
    if (c.exitCode == 0) {
      EXPECT_EQ(run.exitCode, 0) << what << ": " << run.err.toStdString();
      EXPECT_TRUE(c.said.isEmpty() || run.out.startsWith(c.said))
          << what << ": " << run.out.toStdString();
      EXPECT_EQ(run.err, "") << what;
    } else {
      EXPECT_TRUE(RefusedWithOneLine(run, c.said, c.exitCode)) << what;
    }
  }
  // An option is never a file name, and after "--" a file name may start with "-".
  EXPECT_FALSE(QFileInfo::exists("-h"));
  EXPECT_FALSE(QFileInfo::exists("-"));
  EXPECT_TRUE(QFileInfo::exists("-x.pdf"));
  EXPECT_FALSE(QFileInfo::exists("conv.json") || QFileInfo::exists("conv.pdf") ||
               QFileInfo::exists("conv-cards"));
  // The comma reads as a decimal point: 210.5 mm is 596.693 points.
  EXPECT_TRUE(ReadBytes("comma.pdf").contains("/MediaBox [0 0 596.693 841.89]"));
  // --paper=a5: 148 x 210 mm.
  EXPECT_TRUE(ReadBytes("equals.pdf").contains("/MediaBox [0 0 419.528 595.276]"));

  // Every command's --help and -h print its own usage and run nothing.
  for (const char* command :
       {"new", "pdf", "png", "check", "cut", "calibrate", "cut-test", "list", "extract"})
    for (const char* help : {"--help", "-h"}) {
      const CliRun run = RunCli({command, "conv.pdf", help});
      EXPECT_EQ(run.exitCode, 0) << command << help;
      EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage : quillory-cli %1 ").arg(command)))
          << command << help << ": " << run.out.toStdString();
      EXPECT_EQ(run.err, "") << command << help;
    }
  EXPECT_FALSE(QFileInfo::exists("conv.pdf"));
}
