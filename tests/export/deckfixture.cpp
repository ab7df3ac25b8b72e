#include "deckfixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

QString DeckTest::Solid(const QString& name, QColor colour, int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(colour);
  const QString path = FDir.filePath(name);
  EXPECT_TRUE(img.save(path));
  return path;
}

int RunTool(const QString& program, const QStringList& args, QByteArray* out) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return -1;
  if (out) *out = p.readAllStandardOutput();
  return p.exitCode();
}

bool QpdfAccepts(const QString& pdf) {
  return RunTool("qpdf", {"--check", pdf}) == 0;
}

QImage RenderPdfPage(const QString& pdf, int page, int dpi) {
  const QString prefix = pdf + QStringLiteral("-page");
  const QString n = QString::number(page);
  if (RunTool("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", n, "-l", n, "-singlefile", pdf,
                           prefix}) != 0)
    return {};
  return QImage(prefix + ".png");
}

int Occurrences(const QByteArray& haystack, const QByteArray& needle) {
  return int(haystack.count(needle));
}

QByteArray PageContent(const QByteArray& pdf, int page) {
  // Content streams are the only streams that are not images.
  static const QRegularExpression re("\\d+ 0 obj\n<< /Length \\d+ >>\nstream\n");
  int found = 0;
  for (auto it = re.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
    const auto m = it.next();
    if (++found == page) {
      const int start = int(m.capturedEnd());
      return pdf.mid(start, pdf.indexOf("\nendstream", start) - start);
    }
  }
  return {};
}
