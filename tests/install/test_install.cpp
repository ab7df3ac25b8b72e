// Quillory installed the way a system would have it: the tree `cmake --install` writes,
// checked by the desktops' own validators, and both programs started from it, far from
// the source and build folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <chrono>

#include "testfiles.h"

namespace {
const QString APP_ID = QStringLiteral(QUILLORY_APP_ID);

struct ToolRun {
  int exitCode;  // -1 when it crashed or did not finish
  QString out;
  QString err;
};

ToolRun RunTool(const QString& program, const QStringList& args,
                const QString& workDir = QString()) {
  QProcess p;
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  p.start(program, args);
  if (!p.waitForFinished(120000)) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

QStringList JsonFileNames(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
}

// The value of `key` in the [Desktop Entry] group of a desktop file.
QString DesktopValue(const QString& path, const QString& key) {
  for (const QString& line : QString::fromUtf8(ReadBytes(path)).split('\n'))
    if (line.startsWith(key + '=')) return line.mid(key.size() + 1).trimmed();
  return QString();
}

// One installation into a fresh prefix of this test's temporary folder.
class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Prefix = QDir::tempPath() + QStringLiteral("/prefix");
    const ToolRun install = RunTool(QStringLiteral(QUILLORY_CMAKE),
                                    {"--install", QUILLORY_BUILD_DIR, "--prefix", Prefix});
    ASSERT_EQ(install.exitCode, 0) << install.out.toStdString() << install.err.toStdString();
  }

  static QString Path(const QString& relative) { return Prefix + '/' + relative; }
  static QString DesktopFile() { return Path("share/applications/" + APP_ID + ".desktop"); }
  static QString MetainfoFile() { return Path("share/metainfo/" + APP_ID + ".metainfo.xml"); }
  static QString ManPage(const QString& program) {
    return Path("share/man/man1/" + program + ".1");
  }
  // The page as `man` shows it; a troff warning of any kind fails the test.
  static QString RenderedManPage(const QString& program) {
    const ToolRun man = RunTool("man", {"--warnings=w", "-E", "UTF-8", "-l", ManPage(program)});
    EXPECT_EQ(man.exitCode, 0) << program.toStdString();
    EXPECT_EQ(man.err, "") << program.toStdString();
    return man.out;
  }

  static QString Prefix;
};
QString Installed::Prefix;
}  // namespace

TEST_F(Installed, TreeHoldsProgramsTemplatesMenuEntryIconMetadataAndManPages) {
  for (const char* program : {"bin/quillory", "bin/quillory-cli"}) {
    const QFileInfo info(Path(program));
    EXPECT_TRUE(info.isFile() && info.isExecutable()) << program;
  }
  const QString icon = Path("share/icons/hicolor/scalable/apps/" + APP_ID + ".svg");
  for (const QString& file :
       {DesktopFile(), MetainfoFile(), ManPage("quillory"), ManPage("quillory-cli"), icon})
    EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
  const QStringList shipped = JsonFileNames(QStringLiteral(QUILLORY_SOURCE_DIR "/gabarits"));
  ASSERT_FALSE(shipped.isEmpty());
  EXPECT_EQ(JsonFileNames(Path("share/quillory/gabarits")), shipped);

  // The menu finds the icon by the entry's Icon name, and software centres find the
  // entry by the metadata's launchable.
  EXPECT_EQ(DesktopValue(DesktopFile(), "Icon"), QFileInfo(icon).completeBaseName());
  EXPECT_EQ(DesktopValue(DesktopFile(), "Exec"), "quillory %f");
  const QByteArray metainfo = ReadBytes(MetainfoFile());
  EXPECT_TRUE(metainfo.contains("<id>" + APP_ID.toUtf8() + "</id>"));
  EXPECT_TRUE(metainfo.contains("<launchable type=\"desktop-id\">" + APP_ID.toUtf8() +
                                ".desktop</launchable>"));

  // Every kind of image the window takes by drop is announced by a MIME type that exists.
  QSet<QString> suffixes;
  const QMimeDatabase mimes;
  for (const QString& name :
       DesktopValue(DesktopFile(), "MimeType").split(';', Qt::SkipEmptyParts)) {
    const QMimeType type = mimes.mimeTypeForName(name);
    EXPECT_TRUE(type.isValid() && type.name() == name) << name.toStdString();
    for (const QString& s : type.suffixes()) suffixes.insert(s);
  }
  for (const char* extension : {"png", "jpg", "jpeg", "bmp", "tif", "tiff"})
    EXPECT_TRUE(suffixes.contains(extension)) << extension;
}

TEST_F(Installed, MenuEntryAndMetadataPassTheDesktopsValidators) {
  // Each validator names every problem on a line of its own: errors, warnings and the
  // smaller notes alike fail the test.
  const struct {
    QString tool;
    QStringList args;
    QString issueLine;
  } checks[] = {
      {"desktop-file-validate", {DesktopFile()}, ": (error|warning|hint): "},
      {"appstreamcli", {"validate", "--no-net", "--strict", MetainfoFile()}, "^[EWI]: "},
  };
  for (const auto& check : checks) {
    const ToolRun run = RunTool(check.tool, check.args);
    const QString said = run.out + run.err;
    EXPECT_EQ(run.exitCode, 0) << check.tool.toStdString() << ":\n" << said.toStdString();
    EXPECT_FALSE(
        said.contains(QRegularExpression(check.issueLine, QRegularExpression::MultilineOption)))
        << check.tool.toStdString() << ":\n"
        << said.toStdString();
  }
}

TEST_F(Installed, ManPagesRenderCleanlyAndTheCliPageCoversEveryCommandAndOption) {
  const QString windowPage = RenderedManPage("quillory");
  EXPECT_TRUE(windowPage.contains("quillory-cli(1)")) << windowPage.toStdString();
  const QString cliPage = RenderedManPage("quillory-cli");

  // What the installed program says it understands is all in its manual.
  const ToolRun help = RunTool(Path("bin/quillory-cli"), {"--help"});
  ASSERT_EQ(help.exitCode, 0);
  QStringList words;
  for (const auto& m : QRegularExpression("^  ([a-z]+) ", QRegularExpression::MultilineOption)
                           .globalMatch(help.out))
    words << m.captured(1);
  for (const auto& m : QRegularExpression("--[a-z]+").globalMatch(help.out)) words << m.captured();
  words.removeDuplicates();
  EXPECT_GE(words.size(), 8) << help.out.toStdString();  // four commands and their options
  for (const QString& word : words)
    EXPECT_TRUE(
        cliPage.contains(QRegularExpression("(^|\\s)" + QRegularExpression::escape(word) + "\\b")))
        << word.toStdString() << " is missing from the manual page";
}

TEST_F(Installed, TheCommandLineExportsAProjectFromAnotherFolder) {
  const QString work = QDir::tempPath() + QStringLiteral("/elsewhere");
  QDir().mkpath(work + "/images");
  for (const char* name : {"images/a.png", "images/b.jpg", "images/dos.png"}) {
    QImage card(250, 350, QImage::Format_RGB32);
    card.fill(Qt::darkGreen);
    ASSERT_TRUE(card.save(work + '/' + name));
  }
  const QString cli = Path("bin/quillory-cli");
  const ToolRun created = RunTool(
      cli, {"new", "deck.json", "images/a.png", "images/b.jpg", "--back", "images/dos.png"}, work);
  ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
  const ToolRun pdf = RunTool(cli, {"pdf", "deck.json", "deck.pdf"}, work);
  ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
  const QByteArray bytes = ReadBytes(work + "/deck.pdf");
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_EQ(bytes.count("/Type /Page "), 2);  // the fronts and their backs
}

TEST_F(Installed, TheWindowProgramFindsTheShippedTemplatesWhereverItStarts) {
  // An empty folder: no "gabarits" beside it, so the program turns to the configuration
  // folder, which its first start fills from the installed copies.
  const QString empty = QDir::tempPath() + QStringLiteral("/empty");
  QDir().mkpath(empty);
  const QString userTemplates = qEnvironmentVariable("XDG_DATA_HOME") + "/Quillory/gabarits";
  ASSERT_FALSE(QFileInfo::exists(userTemplates));

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(empty);
  program.start(Path("bin/quillory"), {});
  ASSERT_TRUE(program.waitForStarted(10000));

  const QStringList shipped = JsonFileNames(Path("share/quillory/gabarits"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (JsonFileNames(userTemplates) != shipped && std::chrono::steady_clock::now() < deadline &&
         program.state() == QProcess::Running)
    QThread::msleep(100);
  program.waitForFinished(1000);  // a start that fails shows here
  const bool running = program.state() == QProcess::Running;
  program.kill();  // the window runs until closed; there is nothing more to see
  program.waitForFinished(10000);

  EXPECT_TRUE(running) << "the program stopped: " << program.readAllStandardError().toStdString();
  EXPECT_EQ(JsonFileNames(userTemplates), shipped);
  for (const QString& name : shipped)
    EXPECT_EQ(ReadBytes(userTemplates + '/' + name),
              ReadBytes(Path("share/quillory/gabarits/" + name)))
        << name.toStdString();
  EXPECT_FALSE(QFileInfo::exists(empty + "/gabarits"));
}
