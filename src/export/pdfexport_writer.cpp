#include "pdfexport_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "quilloryerror.h"

QByteArray FmtF(double value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
  QByteArray s(buf, res.ptr - buf);
  if (s.contains('.')) {
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
  }
  if (s == "-0") s = "0";
  return s;
}

namespace {
QByteArray Int(qint64 v) {
  return QByteArray::number(v);
}
}  // namespace

TPdfWriter::TPdfWriter(QIODevice& out) : FOut(out) {
  WBytes("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void TPdfWriter::WBytes(const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  if (FOut.write(bytes) != bytes.size())
    throw QuilloryError(QStringLiteral("Impossible d'écrire le PDF (%1)").arg(FOut.errorString()));
  FWritten += bytes.size();
}

void TPdfWriter::RecordOffset(int objNum) {
  if (int(FOffsets.size()) < objNum + 1) FOffsets.resize(objNum + 1, -1);
  FOffsets[objNum] = FWritten;
}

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

void TPdfWriter::NewPage() {
  FinalizeCurrentPage();
  FCurPageObjNum = AllocObjNum();
  FPageObjNums.push_back(FCurPageObjNum);
  FCurContent.clear();
  FCurUsedImages.clear();
}

void TPdfWriter::DrawImage(int imageId, double x, double y, double w, double h) {
  if (std::find(FCurUsedImages.begin(), FCurUsedImages.end(), imageId) == FCurUsedImages.end())
    FCurUsedImages.push_back(imageId);
  FCurContent += "q " + FmtF(w) + " 0 0 " + FmtF(h) + " " + FmtF(x) + " " + FmtF(y) + " cm /Im" +
                 Int(imageId) + " Do Q\n";
}

void TPdfWriter::DrawImageTurned(int imageId, double x, double y, double w, double h) {
  if (std::find(FCurUsedImages.begin(), FCurUsedImages.end(), imageId) == FCurUsedImages.end())
    FCurUsedImages.push_back(imageId);
  // The image's unit square mapped onto the rectangle with both axes reversed: its
  // bottom-left corner lands on the rectangle's top-right corner.
  FCurContent += "q " + FmtF(-w) + " 0 0 " + FmtF(-h) + " " + FmtF(x + w) + " " + FmtF(y + h) +
                 " cm /Im" + Int(imageId) + " Do Q\n";
}

void TPdfWriter::DrawLine(double x1, double y1, double x2, double y2, double lineWidthPt,
                          double grayLevel) {
  FCurContent += FmtF(grayLevel) + " G " + FmtF(lineWidthPt) + " w " + FmtF(x1) + " " + FmtF(y1) +
                 " m " + FmtF(x2) + " " + FmtF(y2) + " l S\n";
}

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

void TPdfWriter::FinalizeCurrentPage() {
  if (FCurPageObjNum == 0) return;
  const int c = AllocObjNum();
  RecordOffset(c);
  WBytes(Int(c) + " 0 obj\n<< /Length " + Int(FCurContent.size()) + " >>\nstream\n");
  WBytes(FCurContent);
  WBytes("\nendstream\nendobj\n");

  QByteArray resources;
  for (int id : FCurUsedImages) resources += "/Im" + Int(id) + " " + Int(id) + " 0 R ";
  RecordOffset(FCurPageObjNum);
  WBytes(Int(FCurPageObjNum) + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
         FmtF(PageWidthPt) + " " + FmtF(PageHeightPt) +
         "] /Resources << /ProcSet [/PDF /ImageC] /XObject << " + resources + ">> >> /Contents " +
         Int(c) + " 0 R >>\nendobj\n");

  FCurPageObjNum = 0;
  FCurContent.clear();
  FCurUsedImages.clear();
}

void TPdfWriter::Finish() {
  FinalizeCurrentPage();
  QByteArray kids;
  for (int p : FPageObjNums) kids += Int(p) + " 0 R ";
  RecordOffset(2);
  WBytes("2 0 obj\n<< /Type /Pages /Kids [ " + kids + "] /Count " +
         Int(qint64(FPageObjNums.size())) + " >>\nendobj\n");
  RecordOffset(1);
  WBytes("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");

  const int objCount = FNextObjNum;
  const qint64 xrefStart = FWritten;
  QByteArray xref = "xref\n0 " + Int(objCount) + "\n0000000000 65535 f \n";
  for (int i = 1; i < objCount; ++i) {
    if (i >= int(FOffsets.size()) || FOffsets[i] < 0) {
      xref += "0000000000 65535 f \n";
    } else {
      char line[32];
      std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(FOffsets[i]));
      xref += line;
    }
  }
  WBytes(xref);
  WBytes("trailer\n<< /Size " + Int(objCount) + " /Root 1 0 R >>\nstartxref\n" + Int(xrefStart) +
         "\n%%EOF\n");
}
