// Print-and-play PDFs taken apart: the cards found on each kind of sheet (embedded
// images, a vector sheet with crop marks, a scan), their size and bleed, backs paired,
// JPEGs copied byte for byte, and files that cannot be read refused with nothing written.
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DeckDataModel.h"
#include "imagefoldertest.h"
#include "jpegturbo.h"
#include "pdffixtures.h"
#include "pdfimport.h"
#include "pdfexport_exports.h"
#include "pdfexport_writer.h"
#include "pdftools.h"
#include "testfiles.h"

namespace {
QList<TCardTemplate> ShippedTemplates() {
  TCardTemplateList list;
  list.LoadFromFolder(QStringLiteral(QUILLORY_TEMPLATES));
  QList<TCardTemplate> templates;
  for (int i = 0; i < list.Count(); ++i) templates << *list.GetItem(list.NameAt(i));
  return templates;
}

TPdfImportOptions Options() {
  TPdfImportOptions options;
  options.Templates = ShippedTemplates();
  return options;
}

QColor CentreColour(const QString& file) {
  const QImage image(file);
  return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 10);
}

bool Near(QColor a, QColor b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

::testing::AssertionResult RectsNear(const QList<QRectF>& found, const QList<QRectF>& expected,
                                     double tolerance = 0.3) {
  if (found.size() != expected.size())
    return ::testing::AssertionFailure() << found.size() << " cards, " << expected.size() << " expected";
  for (int i = 0; i < found.size(); ++i) {
    const QRectF& f = found[i];
    const QRectF& e = expected[i];
    for (auto [a, b] : {std::pair{f.left(), e.left()}, {f.top(), e.top()}, {f.right(), e.right()},
                        {f.bottom(), e.bottom()}})
      if (std::abs(a - b) > tolerance)
        return ::testing::AssertionFailure()
               << "card " << i + 1 << ": (" << f.left() << ", " << f.top() << ", " << f.right()
               << ", " << f.bottom() << ") instead of (" << e.left() << ", " << e.top() << ", "
               << e.right() << ", " << e.bottom() << ")";
  }
  return ::testing::AssertionSuccess();
}

// Every DCTDecode stream the file holds, as stored.
QList<QByteArray> EmbeddedJpegs(const QString& pdf) {
  QPDF reader;
  reader.processFile(QFile::encodeName(pdf).constData());
  QList<QByteArray> jpegs;
  for (QPDFObjectHandle o : reader.getAllObjects()) {
    if (!o.isStream()) continue;
    QPDFObjectHandle filter = o.getDict().getKey("/Filter");
    if (!filter.isName() || filter.getName() != "/DCTDecode") continue;
    auto data = o.getRawStreamData();
    jpegs << QByteArray(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize()));
  }
  return jpegs;
}

QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// One kind of sheet and what must be found on it.
struct TSheetCase {
  const char* Name;
  // Writes the PDF at `path`; returns the first page's expected card rectangles.
  std::function<QList<QRectF>(const QString& path)> Make;
  std::function<void(TPdfImportOptions&)> Choose;
  int Fronts;
  TGridSource Source;
  QSizeF TrimMM;
  const char* TemplateName;
  double BleedMM;
  const char* FrontExtension;
  bool SharedBack;  // one back every card shares
};

QList<QRectF> NineEmbeddedWithBleedAndSharedLastPage(const QString& path) {
  // Poker cards with 3 mm of bleed, then a page with their one back.
  const QList<QRectF> cards = GridRects(3, 3, QSizeF(69.5, 94.9), QPointF(0.5, 5), QPointF(0, 0));
  TSheetPage fronts, back;
  fronts.CardsMM = cards;
  for (int i = 0; i < 9; ++i) fronts.Jpegs << CardJpeg(QColor::fromHsv(i * 40, 200, 200), 821, 1121);
  back.CardsMM = {QRectF(70, 100, 69.5, 94.9)};
  back.Jpegs = {CardJpeg(Qt::darkBlue, 821, 1121)};
  WriteImageSheetPdf(path, {fronts, back});
  return cards;
}

QList<QRectF> VectorLetter(const QString& path) {
  QList<QRectF> trims = WriteVectorSheetPdf(path);
  // The pictures keep their 1,5 mm of bleed.
  for (QRectF& r : trims) r.adjust(-1.5, -1.5, 1.5, 1.5);
  return trims;
}

const TSheetCase SHEET_CASES[] = {
    {"EmbeddedJpegsWithBleedAndASharedBackPage", NineEmbeddedWithBleedAndSharedLastPage,
     [](TPdfImportOptions& o) {
       o.Backs = TBackMode::SharedPage;
       o.SharedBackPage = 1;
     },
     9, TGridSource::EmbeddedImages, QSizeF(63.5, 88.9), "Poker Standard", 3, "jpg", true},
    {"VectorLetterWithCropMarks", VectorLetter, [](TPdfImportOptions&) {}, 8,
     TGridSource::CutMarks, QSizeF(88.9, 63.5), "Poker Standard", 1.5, "png", false},
    {"ScannedSheetWithGutters", WriteScannedSheetPdf, [](TPdfImportOptions&) {}, 9,
     TGridSource::Gutters, QSizeF(63.5, 88.9), "Poker Standard", 0, "png", false},
};

class SheetCases : public testing::TestWithParam<TSheetCase> {};

TEST_P(SheetCases, CardsFoundAndWritten) {
  const TSheetCase& c = GetParam();
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("jeu.pdf"));
  const QList<QRectF> expected = c.Make(pdf);
  const QString out = dir.filePath(QStringLiteral("cartes"));
  ASSERT_TRUE(QDir().mkpath(out));
  TPdfImportOptions options = Options();
  c.Choose(options);
  const TPdfSource source(pdf);
  const TPdfImportResult result = ExtractPdfCards(source, out, options);

  const TPageFinding& first = result.Pages.first();
  EXPECT_EQ(first.Found.Source, c.Source);
  EXPECT_TRUE(RectsNear(first.Found.Cards, expected));
  EXPECT_EQ(result.Fronts.size(), c.Fronts);
  EXPECT_NEAR(result.Size.TrimMM.width(), c.TrimMM.width(), 1e-9);
  EXPECT_NEAR(result.Size.TrimMM.height(), c.TrimMM.height(), 1e-9);
  ASSERT_TRUE(result.Size.Template.has_value());
  EXPECT_EQ(result.Size.Template->Name, QString::fromUtf8(c.TemplateName));
  EXPECT_NEAR(result.Size.BleedMM, c.BleedMM, 0.15);
  for (const QString& front : result.Fronts)
    EXPECT_TRUE(front.endsWith(QLatin1String(c.FrontExtension))) << front.toStdString();
  EXPECT_EQ(!result.SharedBack.isEmpty(), c.SharedBack);
  EXPECT_TRUE(result.Backs.isEmpty());

  // The project: its cards, their size, the bleed they carry, read back from its file.
  TDeckProject project = ProjectOfImport(result, out);
  project.SaveToFile(dir.filePath(QStringLiteral("jeu.json")));
  TDeckProject loaded;
  loaded.LoadFromFile(dir.filePath(QStringLiteral("jeu.json")));
  EXPECT_EQ(loaded.FrontImages.size(), c.Fronts);
  EXPECT_NEAR(loaded.SourceBleedMM, c.BleedMM, 0.15);
  EXPECT_NEAR(loaded.CardWidth, c.TrimMM.width(), 1e-9);
  for (const QString& face : loaded.FrontImages) EXPECT_TRUE(QFileInfo::exists(face));
  // Each rendered picture is its card and its bleed at the resolution its file gives.
  const QImage firstCard(QDir(out).filePath(result.Fronts.first()));
  if (result.Fronts.first().endsWith(QLatin1String(".png"))) {
    EXPECT_NEAR(firstCard.width() / (firstCard.dotsPerMeterX() / 1000.0),
                c.TrimMM.width() + 2 * c.BleedMM, 0.3);
  }
  // Nothing but the cards is left in the folder.
  for (const QString& name : FilesIn(out)) EXPECT_TRUE(IsPdfImportFileName(name)) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(PdfImport, SheetCases, testing::ValuesIn(SHEET_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

// Our own duplex sheet PDF read back: the same cards in deck order, each JPEG the one the
// sheet embeds, and the backs paired through the mirrored backs page.
class OwnSheetPdf : public ImageFolderTest {};

TEST_F(OwnSheetPdf, ReadBackCardsInOrderWithTheirBacks) {
  TDeckProject deck;
  QList<QColor> colours;
  for (int i = 0; i < 5; ++i) {
    colours << QColor::fromHsv(i * 60, 220, 230);
    deck.FrontImages << Solid(QStringLiteral("f%1.png").arg(i), colours.last(), 250, 350);
  }
  deck.BackImagePath = Solid(QStringLiteral("back.png"), Qt::darkGreen, 250, 350);
  // The third card (top right of the sheet) has its own back, which the duplex backs
  // page draws at the top left.
  deck.BackImagesPerCard.SetValue(deck.FrontImages[2],
                                  Solid(QStringLiteral("own.png"), Qt::yellow, 250, 350));
  const QString pdf = PathOf(QStringLiteral("deck.pdf"));
  ExportProjectToPdf(deck, pdf);
  const QString out = PathOf(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(out));
  TPdfImportOptions options = Options();
  options.Backs = TBackMode::Alternate;
  const TPdfImportResult result = ExtractPdfCards(TPdfSource(pdf), out, options);

  ASSERT_EQ(result.Fronts.size(), 5);
  const QList<QByteArray> embedded = EmbeddedJpegs(pdf);
  for (int i = 0; i < 5; ++i) {
    const QString file = QDir(out).filePath(result.Fronts[i]);
    EXPECT_TRUE(embedded.contains(ReadBytes(file))) << result.Fronts[i].toStdString();
    EXPECT_TRUE(Near(CentreColour(file), colours[i])) << i;
  }
  EXPECT_TRUE(Near(CentreColour(QDir(out).filePath(result.SharedBack)), Qt::darkGreen));
  ASSERT_EQ(result.Backs.size(), 1);
  EXPECT_EQ(result.Backs.firstKey(), result.Fronts[2]);
  EXPECT_TRUE(Near(CentreColour(QDir(out).filePath(result.Backs.first())), Qt::yellow));
  EXPECT_TRUE(embedded.contains(ReadBytes(QDir(out).filePath(result.Backs.first()))));
  EXPECT_EQ(result.Size.Template->Name, QStringLiteral("Poker Standard"));
  EXPECT_EQ(result.Size.BleedMM, 0);
  // Two backs files, five cards: the deck's back is written once.
  EXPECT_EQ(FilesIn(out).size(), 7);
}

TEST(PdfBackPairing, BacksPageMirroredOrStraight) {
  const QList<QRectF> fronts = GridRects(3, 1, QSizeF(63.5, 88.9), QPointF(5, 10), QPointF(2, 0));
  // Mirrored about the middle of a 210 mm page: the first card's back is at the right.
  QList<QRectF> mirrored;
  for (const QRectF& r : fronts) mirrored << QRectF(210 - r.right(), r.top(), r.width(), r.height());
  bool wasMirrored = false;
  EXPECT_EQ(BacksBehind(fronts, mirrored, 210, &wasMirrored), QList<int>({0, 1, 2}));
  EXPECT_TRUE(wasMirrored);
  // The same layout, not centred: a straight backs page pairs straight.
  EXPECT_EQ(BacksBehind(fronts, fronts, 210, &wasMirrored), QList<int>({0, 1, 2}));
  EXPECT_FALSE(wasMirrored);
  // A centred layout pairs both ways: duplex sheets mirror.
  const QList<QRectF> centred = GridRects(3, 1, QSizeF(63.5, 88.9), QPointF(7.75, 10), QPointF(2, 0));
  EXPECT_EQ(BacksBehind(centred, centred, 210, &wasMirrored), QList<int>({2, 1, 0}));
  EXPECT_TRUE(wasMirrored);
}

TEST(PdfCardSize, SnapsWithinAMillimetreOrKeepsABleed) {
  const QList<TCardTemplate> templates = ShippedTemplates();
  struct {
    QSizeF Found;
    const char* Template;  // "" for none
    QSizeF Trim;
    double Bleed;
  } cases[] = {
      {{63.2, 89.5}, "Poker Standard", {63.5, 88.9}, 0},
      {{88.5, 63.9}, "Poker Standard", {88.9, 63.5}, 0},  // turned
      {{69.5, 94.9}, "Poker Standard", {63.5, 88.9}, 3},
      {{66.7, 92.1}, "Poker Standard", {63.5, 88.9}, 1.6},
      {{100, 100}, "", {100, 100}, 0},
      {{63.5, 99}, "", {63.5, 99}, 0},  // one side one bleed larger is no bleed
  };
  for (const auto& c : cases) {
    const TCardSizeMatch m = MatchCardSize(c.Found, templates);
    EXPECT_EQ(m.Template ? m.Template->Name : QString(), QString::fromUtf8(c.Template))
        << c.Found.width() << " x " << c.Found.height();
    EXPECT_NEAR(m.TrimMM.width(), c.Trim.width(), 1e-9);
    EXPECT_NEAR(m.TrimMM.height(), c.Trim.height(), 1e-9);
    EXPECT_NEAR(m.BleedMM, c.Bleed, 1e-9);
  }
  TCardSizeMatch poker = MatchCardSize({63.4, 88.8}, templates);
  EXPECT_EQ(CardSizeSummary(poker), QStringLiteral("Cartes de 63,5 × 88,9 mm (Poker Standard)"));
}

// Files that cannot be taken apart: one French message, and the folder as it was.
TEST(PdfImportRefusals, UnreadableFilesAndPagesWithoutGrid) {
  QTemporaryDir dir;
  const QString good = dir.filePath(QStringLiteral("bon.pdf"));
  NineEmbeddedWithBleedAndSharedLastPage(good);
  const QString damaged = dir.filePath(QStringLiteral("abime.pdf"));
  QByteArray bytes = ReadBytes(good);
  WriteBytes(damaged, "%PDF-1.4\n" + QByteArray(4000, '\x07') + bytes.mid(bytes.size() / 2, 900));
  const QString encrypted = dir.filePath(QStringLiteral("protege.pdf"));
  ASSERT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("secret"),
                                             QStringLiteral("proprio"), QStringLiteral("256"),
                                             QStringLiteral("--"), good, encrypted}),
            0);
  const QString empty = dir.filePath(QStringLiteral("vide.pdf"));
  ASSERT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--empty"), empty}), 0);
  struct {
    QString Path;
    QString Message;
  } cases[] = {
      {damaged, QStringLiteral("« %1 » est endommagé ou n'est pas un PDF").arg(damaged)},
      {encrypted, QStringLiteral("« %1 » est protégé par un mot de passe").arg(encrypted)},
      {empty, QStringLiteral("« %1 » ne contient aucune page").arg(empty)},
  };
  for (const auto& c : cases) {
    try {
      TPdfSource source(c.Path);
      ADD_FAILURE() << c.Path.toStdString() << " was opened";
    } catch (const QuilloryError& e) {
      EXPECT_TRUE(e.Message().startsWith(c.Message)) << e.Message().toStdString();
    }
  }

  // A blank page has no grid; a card declared far larger than can be decoded is refused.
  const QString blank = dir.filePath(QStringLiteral("blanc.pdf"));
  WriteImageSheetPdf(blank, {TSheetPage{}});
  const QString huge = dir.filePath(QStringLiteral("enorme.pdf"));
  {
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    TPdfWriter pdf(file);
    pdf.NewPage();
    const int id = pdf.AddJpegImage(CardJpeg(Qt::red, 50, 70), 90000, 120000);
    pdf.DrawImage(id, 20, 200, 180, 252);
    pdf.Finish();
  }
  struct {
    QString Path;
    QString Message;
  } pageCases[] = {
      {blank, QStringLiteral("page 1 : aucune grille de cartes trouvée")},
      {huge, QStringLiteral("page 1 : image de 90000 x 120000 pixels, trop grande pour être décodée")},
  };
  for (const auto& c : pageCases) {
    const QString out = dir.filePath(QStringLiteral("sortie"));
    ASSERT_TRUE(QDir().mkpath(out));
    WriteBytes(QDir(out).filePath(QStringLiteral("carte_001.jpg")), "ancienne");
    try {
      ExtractPdfCards(TPdfSource(c.Path), out, Options());
      ADD_FAILURE() << c.Path.toStdString() << " was taken apart";
    } catch (const QuilloryError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_EQ(FilesIn(out), QStringList{QStringLiteral("carte_001.jpg")});
    EXPECT_EQ(ReadBytes(QDir(out).filePath(QStringLiteral("carte_001.jpg"))), "ancienne");
  }
}

TEST(PdfImportRefusals, CancelAndAFolderThatCannotBeWrittenLeaveNothing) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("jeu.pdf"));
  TSheetPage page;
  page.CardsMM = GridRects(3, 3, QSizeF(63.5, 88.9), QPointF(8, 10), QPointF(2, 2));
  for (int i = 0; i < 9; ++i) page.Jpegs << CardJpeg(QColor::fromHsv(i * 40, 200, 200), 300, 420);
  WriteImageSheetPdf(pdf, {page, page, page, page});
  const QString out = dir.filePath(QStringLiteral("sortie"));
  ASSERT_TRUE(QDir().mkpath(out));

  std::atomic_bool cancel = false;
  TPdfImportOptions options = Options();
  options.Cancel = &cancel;
  try {
    ExtractPdfCards(TPdfSource(pdf), out, options, [&](int done, int) {
      if (done == 2) cancel = true;
    });
    ADD_FAILURE() << "not cancelled";
  } catch (const QuilloryError& e) {
    EXPECT_EQ(e.Message(), ImportCancelledMessage());
  }
  EXPECT_TRUE(FilesIn(out).isEmpty()) << FilesIn(out).join(' ').toStdString();

  if (!LockFolder(out)) GTEST_SKIP() << "this machine cannot lock a folder";
  try {
    ExtractPdfCards(TPdfSource(pdf), out, Options());
    ADD_FAILURE() << "written into a locked folder";
  } catch (const QuilloryError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Impossible d'écrire dans le dossier")))
        << e.Message().toStdString();
  }
  UnlockFolder(out);
  EXPECT_TRUE(FilesIn(out).isEmpty());
}
}  // namespace
