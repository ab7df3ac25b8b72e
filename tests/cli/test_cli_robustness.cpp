// quillory-cli against faults and hostile input: a full disk, outputs that are inputs or
// special files, FIFOs where images or projects should be, oversized projects, damaged
// images, nonsense geometry and a file-descriptor limit. No fault may lose a file,
// report success or hang.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <csignal>

#include "clirun.h"
#include "printerprofiles.h"
#include "testfiles.h"

namespace {
// The CLI run with a limit set in the child just before it starts.
CliRun RunCliLimited(const QStringList& args, int resource, rlim_t limit, int waitMs = 120000) {
  const auto setLimit = [resource, limit] {
    // As a shell's ulimit leaves it: going past the size limit kills a program that
    // does not ignore SIGXFSZ itself.
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit value{limit, limit};
    setrlimit(resource, &value);
  };
  return RunCli(args, setLimit, waitMs);
}

// Files and folders, hidden ones included.
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

// Waits until an export has begun writing into `folder` (its set's hidden folder is
// there); false when the program ended first.
bool WaitForExportIn(QProcess& cli, const QString& folder) {
  while (QDir(folder).entryList({".quillory-*"}, QDir::Dirs | QDir::Hidden).isEmpty())
    if (cli.waitForFinished(5) || cli.state() == QProcess::NotRunning) return false;
  return true;
}

// The hidden folder of the set being written into `folder`, once it holds `files` files;
// empty when the program ended first.
QString WaitForStagedFiles(QProcess& cli, const QString& folder, int files) {
  if (!WaitForExportIn(cli, folder)) return {};
  const QString stage =
      folder + "/" + QDir(folder).entryList({".quillory-*"}, QDir::Dirs | QDir::Hidden).first();
  while (FilesIn(stage).size() < files)
    if (cli.waitForFinished(5) || cli.state() == QProcess::NotRunning) return {};
  return stage;
}

// The CLI started as from a terminal, whatever this test program was started from.
void StartAsFromATerminal(QProcess& cli, const QStringList& args) {
  cli.setChildProcessModifier([] {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
  });
  cli.start(QStringLiteral(QUILLORY_CLI), args);
}
}  // namespace

// Each command writing into a disk with room for 300 bytes only (or under ulimit -f):
// the earlier file keeps its content, no temporary file or folder stays, exit 1 and the
// reason in French, naming the file asked for (never a hidden one of the set).
TEST(CliRobustness, AFullDiskKeepsTheEarlierFileAndSaysSo) {
  const QString face = Image("face.png", 200, 280);
  const QString deck = Deck("deck.json", {face, face});
  ASSERT_EQ(RunCli({"pdf", "deck.json", "out/old.pdf"}).exitCode, 1);  // no folder yet
  QDir().mkpath("out");
  ASSERT_EQ(RunCli({"pdf", "deck.json", "out/old.pdf"}).exitCode, 0);
  const QByteArray oldPdf = ReadBytes("out/old.pdf");
  WriteBytes("out/old.json", "{\"front_images\": []}");
  QDir().mkpath("out/png");
  WriteBytes("out/png/carte_1.png", "older card");
  QDir().mkpath("out/cut");
  WriteBytes("out/cut/decoupe_1.svg", "older cut");

  struct Case {
    QStringList args;
    QString target;
  } cases[] = {
      {{"pdf", deck, "out/old.pdf"}, "out/old.pdf"},
      {{"shop", deck, "out/old.pdf"}, "out/old.pdf"},
      {{"calibrate", "out/old.pdf"}, "out/old.pdf"},
      {{"cut-test", "out/old.pdf"}, "out/old.pdf"},
      {{"new", "out/old.json", face, "--force"}, "out/old.json"},
      {{"png", deck, "out/png"}, "out/png/carte_1.png"},
      {{"cut", deck, "out/cut"}, "out/cut/decoupe_1.svg"},
  };
  for (const Case& c : cases) {
    const QString folder = QFileInfo(c.target).path();
    const QStringList before = FilesIn(folder);
    const QByteArray old = ReadBytes(c.target);
    const CliRun run = RunCliLimited(c.args, RLIMIT_FSIZE, 300);
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_TRUE(RefusedWithOneLine(
        run, "quillory-cli: Disque plein : impossible d'écrire « " + c.target + " »\n"))
        << what;
    EXPECT_EQ(ReadBytes(c.target), old) << what;
    EXPECT_EQ(FilesIn(folder), before) << what;
  }
  EXPECT_EQ(ReadBytes("out/old.pdf"), oldPdf);

  // The folders the failed command made itself are taken away again.
  for (const char* command : {"png", "cut"}) {
    const CliRun run = RunCliLimited({command, deck, "fresh/folder"}, RLIMIT_FSIZE, 300);
    EXPECT_EQ(run.exitCode, 1) << command;
    EXPECT_FALSE(QFileInfo::exists("fresh")) << command;
  }
}

// Ctrl+C, SIGTERM or a hang-up while an export writes its set, once or twice: the
// folders the command made are gone, and a folder that held an earlier set keeps it
// whole, with no hidden folder of the unfinished one.
TEST(CliRobustness, SignalsMidExportLeaveNothingBehind) {
  // Enough work that the signals arrive while the set is being written.
  const QString cards = Deck("cards.json", QStringList(60, Image("face.png", 400, 560)));
  const QString sheets = Deck("sheets.json", {}, [](TDeckProject& p) {
    for (int i = 0; i < 600; ++i) p.FrontImages << QStringLiteral("/cards/%1.png").arg(i);
    p.CardWidth = 180, p.CardHeight = 270;  // one card a sheet
  });
  QDir().mkpath("earlier/png");
  WriteBytes("earlier/png/carte_1.png", "older card");
  QDir().mkpath("earlier/cut");
  WriteBytes("earlier/cut/decoupe_1.svg", "older cut");
  const QStringList png = {"png", cards}, cut = {"cut", sheets};
  struct Case {
    QStringList command;
    QString folder;
    std::vector<int> sent;
    QString earlier;  // the earlier set's file, in a folder the command did not make
  } cases[] = {
      {png, "made/png", {SIGTERM}, {}},
      {png, "made/png", {SIGTERM, SIGTERM}, {}},
      {png, "earlier/png", {SIGHUP}, "carte_1.png"},
      {png, "earlier/png", {SIGINT, SIGTERM}, "carte_1.png"},
      {cut, "made/cut", {SIGINT}, {}},
      {cut, "made/cut", {SIGTERM, SIGTERM}, {}},
      {cut, "earlier/cut", {SIGHUP}, "decoupe_1.svg"},
      {cut, "earlier/cut", {SIGTERM, SIGHUP}, "decoupe_1.svg"},
  };
  for (const Case& c : cases) {
    const std::string what =
        (c.command[0] + " " + c.folder + " " + QString::number(c.sent.size())).toStdString();
    const QString earlier = c.folder + "/" + c.earlier;
    const QByteArray earlierBytes = c.earlier.isEmpty() ? QByteArray() : ReadBytes(earlier);
    QProcess cli;
    StartAsFromATerminal(
        cli, c.command + QStringList{c.folder} +
                 (c.command[0] == "png" ? QStringList{"--jobs", "1"} : QStringList{"--dxf"}));
    ASSERT_TRUE(WaitForExportIn(cli, c.folder)) << what << cli.readAllStandardError().data();
    for (const int signal : c.sent) ::kill(pid_t(cli.processId()), signal);
    ASSERT_TRUE(cli.waitForFinished(120000)) << what;
    const CliRun run = {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
                        {},
                        QString::fromUtf8(cli.readAllStandardError())};
    if (c.sent.size() == 1)
      EXPECT_TRUE(RefusedWithOneLine(run, QString::fromUtf8("quillory-cli: Export annulé.\n")))
          << what;
    else
      EXPECT_NE(run.exitCode, 0) << what;
    if (c.earlier.isEmpty()) {
      EXPECT_FALSE(QFileInfo::exists("made")) << what;
    } else {
      EXPECT_EQ(FilesIn(c.folder), QStringList{c.earlier}) << what;
      EXPECT_EQ(ReadBytes(earlier), earlierBytes) << what;
    }
  }
}

// A second SIGTERM while the first one's clean-up removes a big set (3000 PNG cards, the
// cut files of 30 000 cards): the program finishes the removal, then ends by the signal,
// leaving neither the set's hidden folder nor the folder it made.
TEST(CliRobustness, ASecondSignalLetsTheCleanUpOfABigSetFinish) {
  // Cheap to make: one tiny face again and again on small cards; cut files read no image.
  const QString face = Image("face.png", 8, 8);
  const QString cards = Deck("cards.json", QStringList(3000, face),
                             [](TDeckProject& p) { p.CardWidth = p.CardHeight = 20; });
  const QString sheets = Deck("sheets.json", {}, [](TDeckProject& p) {
    for (int i = 0; i < 30000; ++i) p.FrontImages << QStringLiteral("/cards/%1.png").arg(i);
  });
  for (const QStringList& args : {QStringList{"png", cards, "made/png", "--jobs", "1"},
                                  QStringList{"cut", sheets, "made/cut"}}) {
    const std::string what = args[0].toStdString();
    QProcess cli;
    StartAsFromATerminal(cli, args);
    // Hundreds of files written, so that removing them takes a while.
    const QString stage = WaitForStagedFiles(cli, args[2], 300);
    ASSERT_FALSE(stage.isEmpty()) << what << cli.readAllStandardError().data();
    ::kill(pid_t(cli.processId()), SIGTERM);
    // The second signal as soon as the staged files start to go.
    QElapsedTimer waited;
    waited.start();
    for (qsizetype most = 0, now = 0;
         (now = FilesIn(stage).size()) >= most && waited.elapsed() < 60000;)
      most = now;
    ::kill(pid_t(cli.processId()), SIGTERM);
    ASSERT_TRUE(cli.waitForFinished(120000)) << what;
    EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit) << what << ": ended with " << cli.exitCode();
    EXPECT_FALSE(QFileInfo::exists(stage)) << what;
    EXPECT_FALSE(QFileInfo::exists("made")) << what;
  }
}

// The output must be neither what the deck reads nor a file that is not a regular one.
TEST(CliRobustness, AnOutputThatIsAnInputOrASpecialFileIsRefused) {
  const QString face = Image("face.png", 200, 280);
  const QString deck = Deck("deck.json", {face});
  const QString project = QStringLiteral("deck.json");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  QDir().mkpath("folder");
  const QByteArray deckBytes = ReadBytes(project), faceBytes = ReadBytes(face);
  const QStringList filesBefore = FilesIn(".");
  struct Case {
    QStringList args;
    QString error;
  } cases[] = {
      {{"pdf", project, project}, "« deck.json » est lu par le projet"},
      {{"pdf", project, "./deck.json"}, "« ./deck.json » est lu par le projet"},
      {{"pdf", project, face}, "est lu par le projet"},
      {{"calibrate", project}, "« deck.json » existe et n'est pas un PDF"},
      {{"new", face, face, "--force"}, "est lu par le projet"},
      {{"pdf", project, "pipe"}, "« pipe » n'est pas un fichier ordinaire"},
      {{"calibrate", "pipe"}, "« pipe » n'est pas un fichier ordinaire"},
      {{"pdf", project, "/dev/null"}, "« /dev/null » n'est pas un fichier ordinaire"},
      {{"pdf", project, "folder"}, "« folder » est un dossier"},
      {{"png", project, face}, "n'est pas un dossier"},
      {{"png", project, ""}, "Aucun dossier de destination indiqué."},
      {{"cut", project, ""}, "Aucun dossier de destination indiqué."},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(RefusedWithOneLine(RunCli(c.args), c.error)) << c.args.join(' ').toStdString();
  EXPECT_EQ(ReadBytes(project), deckBytes);
  EXPECT_EQ(ReadBytes(face), faceBytes);
  struct stat st {};
  ASSERT_EQ(stat("pipe", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(FilesIn("."), filesBefore);

  // A face among the files the PNG export would write in that folder is refused too.
  QDir().mkpath("cards");
  const QString named = Image("cards/carte_1.png", 200, 280);
  Deck("named.json", {named});
  const QByteArray namedBytes = ReadBytes(named);
  const CliRun run = RunCli({"png", "named.json", "cards"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("serait remplacé par l'export")) << run.err.toStdString();
  EXPECT_EQ(ReadBytes(named), namedBytes);

  // The same through symbolic links: a face that is a link to a card file of the folder,
  // a card file of the folder that is a link to a face, and the folder reached through a
  // link either way.
  ASSERT_EQ(symlink(named.toUtf8().constData(), "alias.png"), 0);
  ASSERT_EQ(symlink("cards", "cards-link"), 0);
  QDir().mkpath("pointing");
  ASSERT_EQ(symlink(face.toUtf8().constData(), "pointing/carte_2.png"), 0);
  const QDir here = QDir::current();
  struct LinkCase {
    QString face, folder;
  } linkCases[] = {
      {here.absoluteFilePath("alias.png"), "cards"},
      {face, "pointing"},
      {here.absoluteFilePath("cards-link/carte_1.png"), "cards"},
      {named, "cards-link"},
  };
  for (const LinkCase& c : linkCases) {
    Deck("linked.json", {c.face});
    const std::string what = (c.face + " -> " + c.folder).toStdString();
    EXPECT_TRUE(RefusedWithOneLine(RunCli({"png", "linked.json", c.folder}),
                                   QString::fromUtf8("serait remplacé par l'export")))
        << what;
    EXPECT_EQ(ReadBytes(named), namedBytes) << what;
    EXPECT_EQ(ReadBytes(face), faceBytes) << what;
  }
  EXPECT_EQ(QFileInfo("pointing/carte_2.png").symLinkTarget(), face);
}

// A FIFO never makes a command wait: as a face, as the project, as the checked project;
// and a project is read only up to its cap.
TEST(CliRobustness, SpecialAndOversizedInputsEndAtOnce) {
  const QString face = Image("face.png", 200, 280);
  ASSERT_EQ(mkfifo("pipe.png", 0600), 0);
  ASSERT_EQ(mkfifo("pipe.json", 0600), 0);
  const QString fifoFace = QDir::current().absoluteFilePath("pipe.png");
  Deck("deck.json", {face, fifoFace});
  WriteBytes("big.json", QByteArray(65 << 20, ' '));
  struct Case {
    QStringList args;
    QString error;
  } cases[] = {
      {{"pdf", "deck.json", "out.pdf"}, "Image introuvable ou illisible : " + fifoFace},
      {{"png", "deck.json", "cards"}, "Image introuvable ou illisible : " + fifoFace},
      {{"pdf", "pipe.json", "out.pdf"}, "n'est pas un fichier ordinaire"},
      {{"check", "pipe.json"}, "n'est pas un fichier ordinaire"},
      {{"check", "/dev/zero"}, "n'est pas un fichier ordinaire"},
      {{"check", "big.json"}, "Fichier projet trop volumineux"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCliLimited(c.args, RLIMIT_CPU, 60, 20000);
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_EQ(run.exitCode, 1) << what;
    EXPECT_TRUE(run.err.contains(c.error)) << what << ": " << run.err.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists("out.pdf"));
  // The check itself names the FIFO face and says the deck cannot be exported.
  const CliRun check = RunCliLimited({"check", "deck.json"}, RLIMIT_CPU, 60, 20000);
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_TRUE(check.out.contains("Image introuvable ou illisible : " + fifoFace));
}

// Images that decode to grey or black cards are named by the check, and the export
// still goes on; a PNG cut short is one French line, without the decoder's own.
TEST(CliRobustness, DamagedImagesAreNamed) {
  QImage photo(320, 240, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x, y, (x * y) & 255));
  ASSERT_TRUE(photo.save("whole.jpg", "JPEG", 90));
  const QByteArray jpeg = ReadBytes("whole.jpg");
  WriteBytes("half.jpg", jpeg.left(jpeg.size() / 2));
  // The header says 65500 x 65500; the data holds a 16 x 16 picture.
  QImage small(16, 16, QImage::Format_RGB32);
  small.fill(Qt::red);
  ASSERT_TRUE(small.save("small.jpg", "JPEG", 90));
  QByteArray huge = ReadBytes("small.jpg");
  const qsizetype sof = huge.indexOf("\xFF\xC0");
  ASSERT_GT(sof, 0);
  huge[sof + 5] = char(0xFF), huge[sof + 6] = char(0xDC), huge[sof + 7] = char(0xFF),
               huge[sof + 8] = char(0xDC);
  WriteBytes("huge.jpg", huge);
  ASSERT_TRUE(photo.save("whole.bmp"));
  QByteArray bmp = ReadBytes("whole.bmp");
  const quint32 past = quint32(bmp.size() + 100);
  memcpy(bmp.data() + 10, &past, 4);  // the pixels start past the end
  WriteBytes("offset.bmp", bmp);
  ASSERT_TRUE(photo.save("whole.png"));
  const QByteArray png = ReadBytes("whole.png");
  WriteBytes("half.png", png.left(png.size() / 2));

  const QDir here = QDir::current();
  const QStringList damaged = {here.absoluteFilePath("half.jpg"), here.absoluteFilePath("huge.jpg"),
                               here.absoluteFilePath("offset.bmp")};
  Deck("damaged.json", QStringList{here.absoluteFilePath("whole.jpg")} + damaged);
  const CliRun check = RunCli({"check", "damaged.json"});
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
  for (const QString& path : damaged)
    EXPECT_TRUE(check.out.contains("Image endommagée (tronquée) : " + path + "\n"))
        << check.out.toStdString();
  EXPECT_FALSE(check.out.contains(") : " + here.absoluteFilePath("whole.jpg")));
  const CliRun pdf = RunCli({"pdf", "damaged.json", "damaged.pdf"});
  EXPECT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();

  Deck("cut.json", {here.absoluteFilePath("half.png")});
  for (const QStringList& args :
       {QStringList{"pdf", "cut.json", "cut.pdf"}, QStringList{"check", "cut.json"}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, 1) << args[0].toStdString();
    EXPECT_FALSE(run.err.contains("libpng")) << run.err.toStdString();
    EXPECT_TRUE((run.err + run.out).contains("Image introuvable ou illisible : " +
                                             here.absoluteFilePath("half.png")));
  }
  EXPECT_EQ(RunCli({"pdf", "cut.json", "cut.pdf"}).err.count('\n'), 1);
}

// The image libraries' own complaints never reach standard error: a TIFF with a tag
// libtiff does not know prints, a TIFF cut short is one French line.
TEST(CliRobustness, ImageLibrariesSayNothingOfTheirOwn) {
  // An 8 x 8 uncompressed RGB TIFF with the private tag 65000.
  QByteArray tiff("II*\0", 4);
  const auto u16 = [&](quint16 v) { tiff += char(v & 0xFF), tiff += char(v >> 8); };
  const auto u32 = [&](quint32 v) { u16(quint16(v & 0xFFFF)), u16(quint16(v >> 16)); };
  const quint16 entries[][3] = {{256, 3, 8},   {257, 3, 8},  {258, 3, 8}, {259, 3, 1},
                                {262, 3, 2},   {273, 4, 0},  {277, 3, 3}, {278, 3, 8},
                                {279, 4, 192}, {65000, 3, 7}};
  const quint32 pixelsAt = 8 + 2 + 10 * 12 + 4;
  u32(8);
  u16(10);
  for (const auto& [tag, type, value] : entries) {
    u16(tag), u16(type), u32(1);
    type == 4 ? u32(tag == 273 ? pixelsAt : value) : (u16(value), u16(0));
  }
  u32(0);
  tiff += QByteArray(192, char(0x80));
  WriteBytes("tagged.tif", tiff);
  QImage photo(320, 240, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  ASSERT_TRUE(photo.save("whole.tif"));
  WriteBytes("half.tif", ReadBytes("whole.tif").left(2000));
  const QString tagged = QDir::current().absoluteFilePath("tagged.tif");
  const QString half = QDir::current().absoluteFilePath("half.tif");
  Deck("tagged.json", {tagged});
  Deck("half.json", {half});

  for (const QStringList& args :
       {QStringList{"check", "tagged.json"}, QStringList{"pdf", "tagged.json", "tagged.pdf"},
        QStringList{"png", "tagged.json", "tagged"}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString();
    EXPECT_EQ(run.err, "") << args.join(' ').toStdString();
  }
  EXPECT_TRUE(RefusedWithOneLine(RunCli({"pdf", "half.json", "half.pdf"}),
                                 "quillory-cli: Image introuvable ou illisible : " + half + "\n"));
}

// Every command that takes a paper refuses what no page can be, with the bounds of the
// deck's PDF (above 0, at most 5080 mm a side): infinite, huge, empty or negative sides,
// and what is no size at all.
TEST(CliRobustness, PaperSizesBeyondThePdfBoundsAreRefused) {
  const QString range = " (chaque côté supérieur à 0 et d'au plus 5080 mm)\n";
  struct Case {
    const char* paper;
    QString error;
  } cases[] = {
      {"infx297", "valeur hors limites pour --paper : infx297" + range},
      {"210xINF", "valeur hors limites pour --paper : 210xinf" + range},
      {"nanx297", "valeur hors limites pour --paper : nanx297" + range},
      {"1e9x297", "valeur hors limites pour --paper : 1e9x297" + range},
      {"5080,1x297", "valeur hors limites pour --paper : 5080,1x297" + range},
      {"0x297", "valeur hors limites pour --paper : 0x297" + range},
      {"-210x297", "valeur hors limites pour --paper : -210x297" + range},
      {"210x", "format de papier inconnu : 210x ("},
      {"large", "format de papier inconnu : large ("},
  };
  for (const char* command : {"calibrate", "cut-test"}) {
    for (const Case& c : cases)
      EXPECT_TRUE(RefusedWithOneLine(RunCli({command, "paper.pdf", "--paper", c.paper}),
                                     "quillory-cli: " + c.error, 2))
          << command << " " << c.paper;
    EXPECT_FALSE(QFile::exists("paper.pdf") || QFile::exists("paper.svg")) << command;
    // The bound itself is a page: 5080 mm is 14400 points.
    ASSERT_EQ(RunCli({command, "bound.pdf", "--paper", "5080x300"}).exitCode, 0) << command;
    EXPECT_TRUE(ReadBytes("bound.pdf").contains("/MediaBox [0 0 14400 850.394]")) << command;
    QFile::remove("bound.pdf");
    QFile::remove("bound.svg");
  }
}

// Sizes a hand-edited file can hold and the window cannot make are refused by name.
TEST(CliRobustness, NonsenseGeometryIsRefused) {
  const QString face = Image("face.png", 200, 280);
  struct Case {
    const char* name;
    std::function<void(TDeckProject&)> setUp;
    QString error;
  } cases[] = {
      {"zero width", [](TDeckProject& p) { p.CardWidth = 0; }, "Dimensions de carte invalides"},
      {"negative", [](TDeckProject& p) { p.CardHeight = -88.9; }, "Dimensions de carte invalides"},
      {"margin", [](TDeckProject& p) { p.MarginX = -5; }, "Marges ou écart invalides"},
      {"spacing", [](TDeckProject& p) { p.Spacing = -2; }, "Marges ou écart invalides"},
  };
  for (const Case& c : cases) {
    Deck("odd.json", {face}, c.setUp);
    for (const QStringList& args : {QStringList{"pdf", "odd.json", "odd.pdf"},
                                    QStringList{"cut", "odd.json", "odd"},
                                    QStringList{"check", "odd.json"}}) {
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.exitCode, 1) << c.name << " " << args[0].toStdString();
      EXPECT_TRUE((run.err + run.out).contains(c.error))
          << c.name << ": " << (run.err + run.out).toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists("odd.pdf")) << c.name;
    EXPECT_FALSE(QFileInfo::exists("odd")) << c.name;
  }
}

// 600 sheets of cut files, each with its DXF, under a limit of 256 open files.
TEST(CliRobustness, CutFilesOfManySheetsUnderAFileLimit) {
  const QString deck = Deck("many.json", {}, [](TDeckProject& p) {
    for (int i = 0; i < 600; ++i) p.FrontImages << QStringLiteral("/cards/%1.png").arg(i);
    p.CardWidth = 180, p.CardHeight = 270;  // one card a sheet
  });
  const CliRun run = RunCliLimited({"cut", deck, "many", "--dxf"}, RLIMIT_NOFILE, 256);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(FilesIn("many").size(), 1200);
  EXPECT_TRUE(QFileInfo::exists("many/decoupe_600.dxf"));
}

// A saved printer profile's corrections go into the PDF, the back's rotation on its backs
// page only; an unknown name is one line.
TEST(CliPrinterProfiles, PdfAndCutTakeAProfileByName) {
  const QString face = Image("face.png", 200, 280);
  Deck("deck.json", {face});
  SavePrinterProfiles({{"Laser", 1.5, 0, 99.5, 100, 0.25}});
  ASSERT_EQ(RunCli({"pdf", "deck.json", "plain.pdf"}).exitCode, 0);
  const CliRun run = RunCli({"pdf", "deck.json", "laser.pdf", "--printer", "Laser"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QByteArray plain = ReadBytes("plain.pdf"), laser = ReadBytes("laser.pdf");
  EXPECT_FALSE(plain.contains(" 0 0 1.000000 "));
  EXPECT_TRUE(laser.contains("stream\nq 1.005025 0 0 1.000000 ")) << laser.left(900).toStdString();
  EXPECT_EQ(laser.count(" cm\nq 0.999990 0.004363 -0.004363 0.999990 "), 1);
  EXPECT_EQ(RunCli({"cut", "deck.json", "cuts", "--printer", "Laser"}).exitCode, 0);
  for (const QStringList& args : {QStringList{"pdf", "deck.json", "x.pdf", "--printer", "Jet"},
                                  QStringList{"cut", "deck.json", "x", "--printer", "Jet"}}) {
    const CliRun unknown = RunCli(args);
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "quillory-cli: Profil d'imprimante inconnu : Jet\n");
  }
  EXPECT_FALSE(QFileInfo::exists("x.pdf"));
}
