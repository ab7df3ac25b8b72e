// The PDF writer's bytes: object order, offsets, resources, numbers and the trailer.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <clocale>

#include "calibrationsheet.h"
#include "deckfixture.h"
#include "testfiles.h"

#include "pdfexport_exports.h"
#include "pdfexport_writer.h"
#include "printshop.h"
#include "quilloryerror.h"

namespace {
// Finish comes after all drawing and writes the cross-reference table and the trailer; the bytes
// are read only after it.
QByteArray Build(const std::function<void(TPdfWriter&)>& draw) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TPdfWriter w(buffer);
  draw(w);
  w.Finish();
  return buffer.data();
}

// Each "N 0 obj" in file order.
QList<int> ObjectOrder(const QByteArray& pdf) {
  QList<int> order;
  // An object header counts only at the start of a line, so references like "4 0 R" never match.
  static const QRegularExpression re("(?:^|\n)(\\d+) 0 obj\n");
  for (auto it = re.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
    order << it.next().captured(1).toInt();
  return order;
}
}  // namespace

TEST(PdfWriter, OnePageWithOneImageIsWrittenExactly) {
  const QByteArray jpeg = "JPEGDATA";
  int id = 0;
  const QByteArray pdf = Build([&](TPdfWriter& w) {
    w.NewPage();
    id = w.AddJpegImage(jpeg, 750, 1050);
    w.DrawImage(id, 114.80314960629921, 561.5433070866142, 180, 252);
  });
  // Objects 1 to 3 are taken by the catalog, page tree and first page, so the first image gets 4.
  EXPECT_EQ(id, 4);
  // Image and content stream are written as made; the page, page tree and catalog follow, so the
  // catalog comes last.
  EXPECT_EQ(ObjectOrder(pdf), (QList<int>{4, 5, 3, 2, 1}));

  // The second line holds bytes above 127, which marks the file as binary; Length 43 counts the
  // content line with its newline but not the newline added before endstream; 595.276 × 841.89
  // points is 210 × 297 mm.
  const QByteArray expectedBody =
      "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"
      "4 0 obj\n<< /Type /XObject /Subtype /Image /Width 750 /Height 1050 /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8 /Filter /DCTDecode /Length 8 >>\nstream\nJPEGDATA\nendstream\nendobj\n"
      "5 0 obj\n<< /Length 43 >>\nstream\nq 180 0 0 252 114.803 561.543 cm /Im4 Do "
      "Q\n\nendstream\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] /Resources << /ProcSet "
      "[/PDF /ImageC] /XObject << /Im4 4 0 R >> >> /Contents 5 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [ 3 0 R ] /Count 1 >>\nendobj\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /ViewerPreferences << /PrintScaling /None >> "
      ">>\nendobj\n";
  ASSERT_TRUE(pdf.startsWith(expectedBody)) << pdf.toStdString();

  // The cross-reference table starts right after the body, so startxref equals the body's length.
  const QByteArray tail = pdf.mid(expectedBody.size());
  auto offset = [&](const QByteArray& marker) { return pdf.indexOf(marker); };
  QByteArray expectedTail = "xref\n0 6\n0000000000 65535 f \n";
  for (const char* obj : {"1 0 obj", "2 0 obj", "3 0 obj", "4 0 obj", "5 0 obj"})
    expectedTail += QByteArray::number(offset(obj)).rightJustified(10, '0') + " 00000 n \n";
  expectedTail += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" +
                  QByteArray::number(expectedBody.size()) + "\n%%EOF\n";
  EXPECT_EQ(tail, expectedTail);
  // Each entry is 20 bytes: ten digits, space, five digits, space, flag, space, newline; six
  // entries take 120.
  EXPECT_EQ(expectedTail.indexOf("trailer") - expectedTail.indexOf("0000000000 65535 f"), 6 * 20);
}

// An image added before any page still gets 3, and a second image gets 5, after page 4.
TEST(PdfWriter, ImagesAreListedOncePerPageThatUsesThem) {
  const QByteArray pdf = Build([](TPdfWriter& w) {
    const int a = w.AddJpegImage("A", 1, 1);  // before any page: object 3
    w.NewPage();
    w.DrawImage(a, 0, 0, 1, 1);
    w.DrawImage(a, 10, 0, 1, 1);
    const int b = w.AddJpegImage("B", 1, 1);
    w.DrawImage(b, 20, 0, 1, 1);
    w.NewPage();
    w.DrawImage(a, 0, 0, 1, 1);
    w.NewPage();  // empty page
  });
  EXPECT_EQ(pdf.count("/Subtype /Image"), 2);
  EXPECT_TRUE(pdf.contains("/XObject << /Im3 3 0 R /Im5 5 0 R >>"));
  EXPECT_TRUE(pdf.contains("/XObject << /Im3 3 0 R >>"));
  // An empty page still has an empty XObject dictionary and a content stream of length 0.
  EXPECT_TRUE(pdf.contains("/XObject << >>"));
  EXPECT_TRUE(pdf.contains("<< /Length 0 >>\nstream\n\nendstream"));
  EXPECT_TRUE(pdf.contains("/Count 3"));
}

// Lines write gray then width; polygons write RGB then width, close with h only when asked, and an
// empty point list writes nothing.
TEST(PdfWriter, LinesAndPolygons) {
  const QByteArray pdf = Build([](TPdfWriter& w) {
    w.NewPage();
    w.DrawLine(103.46456692913386, 650.4330708661417, 114.80314960629921, 650.4330708661417, 0.3,
               0.4);
    w.StrokePolygon({{1, 2}, {3.5f, 4}, {5, 6}}, 0.5, 0.2, 0.2, 0.2, true);
    w.StrokePolygon({{1, 2}, {3, 4}}, 0.5, 1, 0, 0, false);
    w.StrokePolygon({}, 0.5, 1, 0, 0, true);
  });
  EXPECT_TRUE(
      pdf.contains("stream\n0.4 G 0.3 w 103.465 650.433 m 114.803 650.433 l S\n"
                   "0.2 0.2 0.2 RG 0.5 w\n1 2 m\n3.5 4 l\n5 6 l\nh\nS\n"
                   "1 0 0 RG 0.5 w\n1 2 m\n3 4 l\nS\n\nendstream"));
}

// With no page only objects 1 and 2 exist, so the table lists three entries with the free one.
TEST(PdfWriter, NoPagesGiveAnEmptyPageTree) {
  const QByteArray pdf = Build([](TPdfWriter&) {});
  EXPECT_TRUE(pdf.contains("2 0 obj\n<< /Type /Pages /Kids [ ] /Count 0 >>"));
  EXPECT_TRUE(pdf.contains("xref\n0 3\n0000000000 65535 f \n"));
}

// Numbers keep at most three decimals without trailing zeros, never use exponents, and a value
// rounding to zero loses its sign.
TEST(PdfWriter, NumbersKeepAFullStopWhateverTheLocale) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{595.2755905511812, "595.276"},
               {841.8897637795277, "841.89"},
               {612, "612"},
               {0.3, "0.3"},
               {11.338582677165356, "11.339"},
               {-3.25, "-3.25"},
               {-0.0001, "0"},
               {0, "0"},
               {1234567.5, "1234567.5"}};
  // setlocale gives null when the locale is not installed; then the cases run under the current
  // locale and "C" is not restored.
  const char* previous = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  for (const Case& c : cases) EXPECT_EQ(FmtF(c.value), QByteArray(c.text)) << c.value;
  if (previous) std::setlocale(LC_NUMERIC, "C");
}

TEST(PdfWriter, AFailingDeviceRaisesAnError) {
  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  // The constructor already fails on a device it cannot write.
  EXPECT_THROW(TPdfWriter w(readOnly), QuilloryError);
}

// Text: one font object, written at the first text and named only by the pages that
// show text, so every other page keeps its bytes; accents and the characters PDF
// strings reserve come out as written.
TEST(PdfWriter, TextInHelvetica) {
  const QString line = QString::fromUtf8("Décalage (verso) \\ 1,5 € – œuvre ✓");
  const QByteArray pdf = Build([&](TPdfWriter& w) {
    w.NewPage();
    w.DrawLine(0, 0, 10, 10, 0.3, 0.4);
    w.NewPage();
    w.DrawText(72, 700, 12, line, 0);
    w.DrawText(300, 600, 9.5, "Verso", 0.25, -1, 1);
  });
  // Page 1 gets 3 and 4 before any font exists; the font takes 6 at the first text, ahead of page
  // 2's content 7 and page 5.
  EXPECT_EQ(ObjectOrder(pdf), (QList<int>{4, 3, 6, 7, 5, 2, 1}));
  EXPECT_EQ(Occurrences(pdf, "/BaseFont /Helvetica /Encoding /WinAnsiEncoding"), 1);
  // The page without text names neither the font nor /Text.
  EXPECT_TRUE(pdf.contains("/Resources << /ProcSet [/PDF /ImageC] /XObject << >> >> /Contents 4"));
  EXPECT_TRUE(pdf.contains(
      "/Resources << /ProcSet [/PDF /ImageC /Text] /Font << /F1 6 0 R >> /XObject << >> >> "
      "/Contents 7"));
  // Text is written in WinAnsi; parentheses and backslash are escaped; a character WinAnsi lacks,
  // the check mark here, becomes "?". The last two DrawText values become the first and fourth
  // entries of the text matrix, -1 mirroring.
  EXPECT_TRUE(pdf.contains("q 0 g BT /F1 12 Tf 1 0 0 1 72 700 Tm (D\xE9" "calage \\(verso\\) "
                           "\\\\ 1,5 \x80 \x96 \x9Cuvre ?) Tj ET Q\n"
                           "q 0.25 g BT /F1 9.5 Tf -1 0 0 1 300 600 Tm (Verso) Tj ET Q\n"));

  // A reader finds the text where it was put, as wide as the widths used to place it.
  QTemporaryDir dir;
  const QString file = dir.filePath("text.pdf");
  WriteBytes(file, pdf);
  EXPECT_TRUE(QpdfAccepts(file));
  QByteArray words;
  // pdftotext writes page 2's words with their boxes as HTML to standard output.
  ASSERT_EQ(RunTool("pdftotext", {"-f", "2", "-l", "2", "-bbox", file, "-"}, &words), 0);
  const QString html = QString::fromUtf8(words);
  EXPECT_TRUE(html.contains(QString::fromUtf8(">Décalage</word>"))) << words.constData();
  EXPECT_TRUE(html.contains(QString::fromUtf8(">€</word>")));
  const QRegularExpression word("xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\"[^>]*>"
                                "D\u00e9calage<");
  const auto m = word.match(html);
  ASSERT_TRUE(m.hasMatch()) << words.constData();
  EXPECT_NEAR(m.captured(1).toDouble(), 72, 0.01);
  // The reader's box width must match the width the writer uses, within 0.05 points.
  EXPECT_NEAR(m.captured(2).toDouble() - m.captured(1).toDouble(),
              HelveticaTextWidth(QString::fromUtf8("Décalage"), 12), 0.05);
}

// Every kind of PDF the program writes asks viewers to print at actual size, in a
// catalog a PDF reader accepts and reads back as the document's root.
TEST_F(DeckTest, EveryPdfAsksToBePrintedAtActualSize) {
  FProject.FrontImages = {Solid("face.png", Qt::red)};
  FProject.BackImagePath = Solid("back.png", Qt::blue);
  ExportProjectToPdf(FProject, PathOf("sheets.pdf"));
  WriteCalibrationSheet(PathOf("calibration.pdf"), 210, 297, false);
  ExportProjectForPrintShop(FProject, PathOf("shop.pdf"), {});

  for (const char* name : {"sheets.pdf", "calibration.pdf", "shop.pdf"}) {
    const QString file = PathOf(name);
    const QByteArray pdf = ReadBytes(file);
    // The catalog must appear exactly once, with its exact bytes, in each of the three PDF kinds.
    EXPECT_EQ(Occurrences(pdf,
                          "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /ViewerPreferences "
                          "<< /PrintScaling /None >> >>\nendobj\n"),
              1)
        << name;
    EXPECT_TRUE(QpdfAccepts(file)) << name;
    QByteArray root;
    ASSERT_EQ(RunTool("qpdf", {"--show-object=trailer", file}, &root), 0) << name;
    EXPECT_TRUE(root.contains("/Root 1 0 R")) << name;
    QByteArray catalog;
    ASSERT_EQ(RunTool("qpdf", {"--show-object=1", file}, &catalog), 0) << name;
    EXPECT_TRUE(catalog.contains("/ViewerPreferences << /PrintScaling /None >>")) << name;
  }
}
