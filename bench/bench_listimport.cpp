// A card list imported against a large folder: writes N tiny images (a tenth of them
// backs named after their faces) in 30 subfolders and an N-line list naming every face
// in another spelling (case, accents, separators, each form of count), then times
// reading the list, matching it to the folder, pairing the backs and writing the deck
// back as a list. Prints the median of several runs of each step.
// Usage: bench_listimport [images] [runs]   (defaults: 3000, 7)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "backpairing.h"
#include "cardlist.h"
#include "fileio.h"

namespace {
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int images = argc > 1 ? std::max(1, atoi(argv[1])) : 3000;
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
  QTemporaryDir dir;
  const QString root = dir.path();

  QImage tiny(4, 6, QImage::Format_RGB32);
  tiny.fill(Qt::darkCyan);
  QByteArray list = "# Deck de test\nCréatures :\n";
  const char* forms[] = {"%1 %2\n", "%1x %2\n", "%2 x%1\n", "%2;%1\n", "%1,%2\n"};
  for (int i = 0; i < images; ++i) {
    const QString sub = QStringLiteral("%1/serie_%2").arg(root).arg(i % 30);
    QDir().mkpath(sub);
    const QString name = QStringLiteral("Carte_%1_Élément-rare").arg(i, 4, 10, QChar('0'));
    tiny.save(QStringLiteral("%1/%2.png").arg(sub, name));
    if (i % 10 == 0) tiny.save(QStringLiteral("%1/%2_dos.png").arg(sub, name));
    const QString written = QStringLiteral("carte %1 element RARE").arg(i, 4, 10, QChar('0'));
    list += QString::fromLatin1(forms[i % 5]).arg(1 + i % 3).arg(written).toUtf8();
    if (i % 10 == 0) list += QStringLiteral("%1_dos\n").arg(written).toUtf8();
  }
  const QString listPath = root + QStringLiteral("/liste.txt");
  WriteFileAtomically(listPath, list);

  std::vector<double> parse, match, pair, write, total;
  int faces = 0, backs = 0, lines = 0;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer clock;
    clock.start();
    const QList<TCardListEntry> entries = ReadCardListFile(listPath);
    const double t1 = clock.nsecsElapsed() / 1e6;
    const TCardListMatch found = MatchCardList(entries, root);
    const double t2 = clock.nsecsElapsed() / 1e6;
    const TBackPairing pairing = PairBacksByName(found.Faces);
    const double t3 = clock.nsecsElapsed() / 1e6;
    const QString text = CardListText(pairing.Faces, root);
    const double t4 = clock.nsecsElapsed() / 1e6;
    if (!found.Complete()) {
      std::fprintf(stderr, "%s\n", qPrintable(CardListMatchSummary(found, root)));
      return 1;
    }
    parse.push_back(t1);
    match.push_back(t2 - t1);
    pair.push_back(t3 - t2);
    write.push_back(t4 - t3);
    total.push_back(t4);
    faces = int(pairing.Faces.size());
    backs = int(pairing.Backs.size());
    lines = int(text.count('\n'));
  }
  std::printf("%d images, %d list lines -> %d cards, %d backs paired, %d lines written\n",
              images + (images + 9) / 10, int(list.count('\n')), faces, backs, lines);
  std::printf(
      "median of %d runs (ms): read+parse %.1f, match %.1f, pair %.1f, list %.1f, total %.1f\n",
      runs, Median(parse), Median(match), Median(pair), Median(write), Median(total));
  return 0;
}
