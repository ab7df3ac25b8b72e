/*
 * Streams a PDF file to the device object by object. Images and the Helvetica font object are
 * written as soon as they are added. Drawing calls only append operators to the open page's
 * content buffer, which is written out with its page object when the next page starts or Finish
 * runs. Every object's byte offset comes from the running byte count, so Finish can build the
 * cross-reference table. Objects 1 and 2 (catalog and page tree) are reserved and written last,
 * because the list of pages is known only then.
 */
#include "pdfexport_writer.h"

#include <QFileDevice>
#include <QtMath>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "fileio.h"
#include "quilloryerror.h"

// Formats with three fixed decimals through std::to_chars, which ignores the locale, then trims
// the fraction: 12.5 gives "12.500", then "12.5"; 3.0 gives "3.000", then "3.", then "3".
QByteArray FmtF(double value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
  QByteArray s(buf, res.ptr - buf);
  if (s.contains('.')) {
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
  }
  // A small negative value such as -0.0004 becomes "-0.000", which trims to "-0"; it is written as
  // plain "0".
  if (s == "-0") s = "0";
  return s;
}

namespace {
QByteArray Int(qint64 v) {
  return QByteArray::number(v);
}

// Characters of WinAnsiEncoding between 0x80 and 0x9F; the rest of 0x20..0xFF is Latin-1.
constexpr std::pair<char16_t, unsigned char> WIN_ANSI_EXTRA[] = {
    {u'€', 0x80}, {u'‚', 0x82}, {u'ƒ', 0x83}, {u'„', 0x84}, {u'…', 0x85}, {u'†', 0x86},
    {u'‡', 0x87}, {u'ˆ', 0x88}, {u'‰', 0x89}, {u'Š', 0x8A}, {u'‹', 0x8B}, {u'Œ', 0x8C},
    {u'Ž', 0x8E}, {u'‘', 0x91}, {u'’', 0x92}, {u'“', 0x93}, {u'”', 0x94}, {u'•', 0x95},
    {u'–', 0x96}, {u'—', 0x97}, {u'˜', 0x98}, {u'™', 0x99}, {u'š', 0x9A}, {u'›', 0x9B},
    {u'œ', 0x9C}, {u'ž', 0x9E}, {u'Ÿ', 0x9F}};

// Printable ASCII and 0xA0..0xFF map to the same byte, and the table supplies 0x80..0x9F. Anything
// else, including control characters, becomes '?': 'é' gives 0xE9, '€' gives 0x80, 'ā' gives '?'.
unsigned char WinAnsiByte(QChar c) {
  const char16_t u = c.unicode();
  if ((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
  for (const auto& [ch, byte] : WIN_ANSI_EXTRA)
    if (ch == u) return byte;
  return '?';
}

// Helvetica advance widths, in thousandths of the font size, from space to tilde.
constexpr short HELVETICA_ASCII[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // ' '../
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0..?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @..O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P.._
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // `..o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};      // p..~

// Listed punctuation gets its own width. Otherwise the character is decomposed (NFD) and its first
// code unit looked up, so 'é' (e plus a combining accent) measures as 'e', 556. A base outside
// ASCII counts as 556.
int HelveticaWidth(QChar c) {
  switch (c.unicode()) {
    case u'«': case u'»': case u'–': return 556;
    case u'—': case u'…': case u'€': return 1000;
    case u'’': case u'‘': return 222;
    case u'°': return 400;
    case u'×': case u'±': return 584;
    case 0xA0: return 278;
    case u'œ': return 944;
    case u'Œ': return 1000;
    default: break;
  }
  // An accented letter is as wide as its letter.
  const QString base = QString(c).normalized(QString::NormalizationForm_D);
  const char16_t u = base.isEmpty() ? u'?' : base.at(0).unicode();
  return (u >= 0x20 && u < 0x7F) ? HELVETICA_ASCII[u - 0x20] : 556;
}
}  // namespace

// Sums thousandths, then scales once: "Ab" at 10 pt is (667 + 556) × 10 / 1000 = 12.23 pt.
double HelveticaTextWidth(const QString& text, double sizePt) {
  int units = 0;
  for (QChar c : text) units += HelveticaWidth(c);
  return units * sizePt / 1000.0;
}

TPdfWriter::TPdfWriter(QIODevice& out) : FOut(out) {
  WBytes("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

// Every byte of the file passes through here, so FWritten always equals the current file offset
// that RecordOffset stores. errno is cleared first so the saved value belongs to this write. A
// file's resource error is reported as a full disk, and any other device gets a generic message.
void TPdfWriter::WBytes(const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  errno = 0;
  if (FOut.write(bytes) != bytes.size()) {
    int saved = errno;
    if (const auto* file = qobject_cast<const QFileDevice*>(&FOut)) {
      if (file->error() == QFileDevice::ResourceError) saved = ENOSPC;
      throw QuilloryError(WriteFailureMessage(file->fileName(), saved));
    }
    throw QuilloryError(QStringLiteral("Impossible d'écrire le PDF"));
  }
  FWritten += bytes.size();
}

// Must run just before an object's first byte. Gaps left by growing the vector hold -1, which
// Finish lists as free entries.
void TPdfWriter::RecordOffset(int objNum) {
  if (int(FOffsets.size()) < objNum + 1) FOffsets.resize(objNum + 1, -1);
  FOffsets[objNum] = FWritten;
}

// The returned object number is also the image's id: DrawImage names it /Im<n> and the page's
// resources point to object n.
int TPdfWriter::AddJpegImage(const QByteArray& jpegBytes, int pxWidth, int pxHeight) {
  const int n = AllocObjNum();
  RecordOffset(n);
  WBytes(Int(n) + " 0 obj\n<< /Type /XObject /Subtype /Image /Width " + Int(pxWidth) + " /Height " +
         Int(pxHeight) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
         Int(jpegBytes.size()) + " >>\nstream\n");
  WBytes(jpegBytes);
  WBytes("\nendstream\nendobj\n");
  return n;
}

// The page's number is taken now, before its content stream's, but the page object itself is
// written after that stream when the page is finalized. The turn is kept until then.
void TPdfWriter::NewPage(double turnDeg) {
  FinalizeCurrentPage();
  FCurTurnDeg = turnDeg;
  FCurPageObjNum = AllocObjNum();
  FPageObjNums.push_back(FCurPageObjNum);
  FCurContent.clear();
  FCurUsedImages.clear();
  FCurUsesFont = false;
}

// Each image is listed once per page for the resource dictionary. The cm matrix maps the image's
// unit square onto the w × h rectangle at (x, y).
void TPdfWriter::DrawImage(int imageId, double x, double y, double w, double h) {
  if (std::find(FCurUsedImages.begin(), FCurUsedImages.end(), imageId) == FCurUsedImages.end())
    FCurUsedImages.push_back(imageId);
  FCurContent += "q " + FmtF(w) + " 0 0 " + FmtF(h) + " " + FmtF(x) + " " + FmtF(y) + " cm /Im" +
                 Int(imageId) + " Do Q\n";
}

// Example: w 100, h 50 at (10, 20) gives "-100 0 0 -50 110 70", so the unit corner (0, 0) goes to
// (110, 70) and (1, 1) to (10, 20).
void TPdfWriter::DrawImageTurned(int imageId, double x, double y, double w, double h) {
  if (std::find(FCurUsedImages.begin(), FCurUsedImages.end(), imageId) == FCurUsedImages.end())
    FCurUsedImages.push_back(imageId);
  // The image's unit square mapped onto the rectangle with both axes reversed: its
  // bottom-left corner lands on the rectangle's top-right corner.
  FCurContent += "q " + FmtF(-w) + " 0 0 " + FmtF(-h) + " " + FmtF(x + w) + " " + FmtF(y + h) +
                 " cm /Im" + Int(imageId) + " Do Q\n";
}

// Example clockwise, w 50, h 100 at (0, 0): the matrix "0 -100 50 0 0 100" sends (u, v) to (50v,
// 100 - 100u), so (0, 0) lands at (0, 100), the top-left corner.
void TPdfWriter::DrawImageQuarterTurned(int imageId, double x, double y, double w, double h,
                                        bool clockwise) {
  if (std::find(FCurUsedImages.begin(), FCurUsedImages.end(), imageId) == FCurUsedImages.end())
    FCurUsedImages.push_back(imageId);
  // Clockwise: the image's left edge runs along the rectangle's top and its top edge down
  // the right side, so its bottom-left corner lands on the top-left corner. The other
  // way: its bottom-left corner lands on the bottom-right corner.
  const QByteArray matrix = clockwise ? "0 " + FmtF(-h) + " " + FmtF(w) + " 0 " + FmtF(x) + " " +
                                            FmtF(y + h)
                                      : "0 " + FmtF(h) + " " + FmtF(-w) + " 0 " + FmtF(x + w) +
                                            " " + FmtF(y);
  FCurContent += "q " + matrix + " cm /Im" + Int(imageId) + " Do Q\n";
}

// Grey and width are set outside any q/Q, so every line states its own and none relies on an
// earlier one.
void TPdfWriter::DrawLine(double x1, double y1, double x2, double y2, double lineWidthPt,
                          double grayLevel) {
  FCurContent += FmtF(grayLevel) + " G " + FmtF(lineWidthPt) + " w " + FmtF(x1) + " " + FmtF(y1) +
                 " m " + FmtF(x2) + " " + FmtF(y2) + " l S\n";
}

void TPdfWriter::DrawColorLine(double x1, double y1, double x2, double y2, double lineWidthPt,
                               double r, double g, double b) {
  FCurContent += FmtF(r) + " " + FmtF(g) + " " + FmtF(b) + " RG " + FmtF(lineWidthPt) + " w " +
                 FmtF(x1) + " " + FmtF(y1) + " m " + FmtF(x2) + " " + FmtF(y2) + " l S\n";
}

void TPdfWriter::DrawDashedLine(double x1, double y1, double x2, double y2, double lineWidthPt,
                                double grayLevel, double dashPt) {
  // "[d] 0 d" gives equal dashes and gaps of d. The solid pattern is restored afterwards, because
  // no q/Q wraps the line.
  FCurContent += "[" + FmtF(dashPt) + "] 0 d ";
  DrawLine(x1, y1, x2, y2, lineWidthPt, grayLevel);
  FCurContent += "[] 0 d\n";
}

// q/Q keep the fill grey local, and h closes the path back to the first point before f fills it.
void TPdfWriter::FillPolygon(const QVector<QPointF>& pts, double grayLevel) {
  if (pts.isEmpty()) return;
  QByteArray s = "q " + FmtF(grayLevel) + " g " + FmtF(pts[0].x()) + " " + FmtF(pts[0].y()) + " m";
  for (qsizetype i = 1; i < pts.size(); ++i)
    s += " " + FmtF(pts[i].x()) + " " + FmtF(pts[i].y()) + " l";
  s += " h f Q\n";
  FCurContent += s;
}

// With `closed`, h joins the last point to the first before stroking.
void TPdfWriter::StrokePolygon(const std::vector<TPointF>& pts, double lineWidthPt, double r,
                               double g, double b, bool closed) {
  if (pts.empty()) return;
  QByteArray s = FmtF(r) + " " + FmtF(g) + " " + FmtF(b) + " RG " + FmtF(lineWidthPt) + " w\n";
  s += FmtF(pts[0].x) + " " + FmtF(pts[0].y) + " m\n";
  for (size_t i = 1; i < pts.size(); ++i) s += FmtF(pts[i].x) + " " + FmtF(pts[i].y) + " l\n";
  if (closed) s += "h\n";
  s += "S\n";
  FCurContent += s;
}

void TPdfWriter::DrawText(double x, double y, double sizePt, const QString& text,
                          double grayLevel, double scaleX, double scaleY) {
  // The font object is written once, at the first text of the whole document, and its number
  // serves every later page.
  if (FFontObjNum == 0) {
    FFontObjNum = AllocObjNum();
    RecordOffset(FFontObjNum);
    WBytes(Int(FFontObjNum) +
           " 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
           "/WinAnsiEncoding >>\nendobj\n");
  }
  FCurUsesFont = true;
  QByteArray literal;
  for (QChar c : text) {
    const char b = char(WinAnsiByte(c));
    // Parentheses and backslashes would end or alter the PDF literal string, so they are escaped.
    if (b == '(' || b == ')' || b == '\\') literal += '\\';
    literal += b;
  }
  // Saved and restored, so the fill colour does not leak into what follows.
  FCurContent += "q " + FmtF(grayLevel) + " g BT /F1 " + FmtF(sizePt) + " Tf " + FmtF(scaleX) +
                 " 0 0 " + FmtF(scaleY) + " " + FmtF(x) + " " + FmtF(y) + " Tm (" + literal +
                 ") Tj ET Q\n";
}

void TPdfWriter::FinalizeCurrentPage() {
  // With no open page, nothing is written, so the first NewPage and a Finish without pages do no
  // harm.
  if (FCurPageObjNum == 0) return;
  // Six decimals: a correction of a few tenths of a percent must not be rounded away.
  const auto fine = [](double v) { return QByteArray::number(v, 'f', 6); };
  // The turn wraps the content first, and the scale then wraps that, so the scale applies to the
  // turned page. The translation keeps the centre fixed: at 180°, c = -1 and s = 0 give "-1 0 0 -1
  // W H".
  if (FCurTurnDeg != 0) {
    // Counter-clockwise about the page's centre; the scale, when any, applies to the turned
    // page.
    const double a = qDegreesToRadians(FCurTurnDeg), c = std::cos(a), s = std::sin(a);
    const double cx = PageWidthPt / 2, cy = PageHeightPt / 2;
    FCurContent = "q " + fine(c) + " " + fine(s) + " " + fine(-s) + " " + fine(c) + " " +
                  fine(cx - c * cx + s * cy) + " " + fine(cy - s * cx - c * cy) + " cm\n" +
                  FCurContent + "Q\n";
  }
  if (PageScaleX != 1 || PageScaleY != 1) {
    // Scaling about the centre: on A4 width 595.276 with a factor of 0.98, tx = 595.276 × 0.02 / 2
    // ≈ 5.953.
    const double tx = PageWidthPt * (1 - PageScaleX) / 2, ty = PageHeightPt * (1 - PageScaleY) / 2;
    FCurContent = "q " + fine(PageScaleX) + " 0 0 " + fine(PageScaleY) + " " + fine(tx) + " " +
                  fine(ty) + " cm\n" + FCurContent + "Q\n";
  }
  const int c = AllocObjNum();
  RecordOffset(c);
  // Length counts only the content bytes; the newline before endstream is outside it.
  WBytes(Int(c) + " 0 obj\n<< /Length " + Int(FCurContent.size()) + " >>\nstream\n");
  WBytes(FCurContent);
  WBytes("\nendstream\nendobj\n");

  QByteArray resources;
  for (int id : FCurUsedImages) resources += "/Im" + Int(id) + " " + Int(id) + " 0 R ";
  // Only a page with text names the font, so pages without any keep their exact bytes.
  const QByteArray text =
      FCurUsesFont ? " /Text] /Font << /F1 " + Int(FFontObjNum) + " 0 R >>" : QByteArray("]");
  const QByteArray page = FmtF(PageWidthPt) + " " + FmtF(PageHeightPt);
  QByteArray boxes;
  // A negative inset leaves both boxes out.
  if (TrimInsetPt >= 0)
    boxes = " /BleedBox [0 0 " + page + "] /TrimBox [" + FmtF(TrimInsetPt) + " " +
            FmtF(TrimInsetPt) + " " + FmtF(PageWidthPt - TrimInsetPt) + " " +
            FmtF(PageHeightPt - TrimInsetPt) + "]";
  // The offset is taken here, after the content stream, so it points at the page object's actual
  // bytes even though its number is lower.
  RecordOffset(FCurPageObjNum);
  WBytes(Int(FCurPageObjNum) + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + page + "]" +
         boxes + " /Resources << /ProcSet [/PDF /ImageC" + text + " /XObject << " + resources +
         ">> >> /Contents " + Int(c) + " 0 R >>\nendobj\n");

  // Cleared so that a second call finds no page and writes nothing.
  FCurPageObjNum = 0;
  FCurContent.clear();
  FCurUsedImages.clear();
  FCurUsesFont = false;
}

void TPdfWriter::Finish() {
  FinalizeCurrentPage();
  QByteArray kids;
  for (int p : FPageObjNums) kids += Int(p) + " 0 R ";
  RecordOffset(2);
  WBytes("2 0 obj\n<< /Type /Pages /Kids [ " + kids + "] /Count " +
         Int(qint64(FPageObjNums.size())) + " >>\nendobj\n");
  RecordOffset(1);
  // Viewers that honour it print at actual size instead of shrinking the page to fit.
  WBytes(
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /ViewerPreferences << /PrintScaling /None >> "
      ">>\nendobj\n");

  // FNextObjNum is one past the highest number given out, which is both the table's entry count
  // and /Size.
  const int objCount = FNextObjNum;
  // startxref must point at the first byte of "xref", so the offset is read before that table is
  // written.
  const qint64 xrefStart = FWritten;
  QByteArray xref = "xref\n0 " + Int(objCount) + "\n0000000000 65535 f \n";
  for (int i = 1; i < objCount; ++i) {
    // A number given out but never written is listed as a free entry.
    if (i >= int(FOffsets.size()) || FOffsets[i] < 0) {
      xref += "0000000000 65535 f \n";
    } else {
      char line[32];
      // Each entry is exactly 20 bytes: a ten-digit offset, a space, generation 00000, a space,
      // "n", a space and a newline.
      std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(FOffsets[i]));
      xref += line;
    }
  }
  WBytes(xref);
  WBytes("trailer\n<< /Size " + Int(objCount) + " /Root 1 0 R >>\nstartxref\n" + Int(xrefStart) +
         "\n%%EOF\n");
}
