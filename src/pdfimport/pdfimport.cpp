/*
 * Turns the pages of a PDF into one image file per card. For each page, WorkOnPage first looks for
 * card-sized embedded images, unless the user gives a grid. If there are none, or they overlap in
 * layers, it renders the page and takes the cards from a given grid, the layered images, or
 * FindCardsOnRender. It then makes each card's bytes: an embedded JPEG as it is, decoded pixels as
 * PNG, or a rendered area or crop. ExtractPdfCards runs WorkOnPage across threads but consumes the
 * results in page order, numbering fronts, merging equal backs, pairing fronts with backs and
 * choosing a deck-wide back before committing only the files that are used.
 */
#include "pdfimport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "fileio.h"
#include "jpegturbo.h"
#include "sheetselection.h"
#include "localdecimals.h"
#include "orderedpipeline.h"
#include "pngwriter.h"
#include "stagedfolder.h"

namespace {
// Images drawn at least this much apart are in different columns or rows.
constexpr double SAME_LINE_MM = 2;
// A rendered card's pixels per inch are told in its PNG file.
std::uint32_t DotsPerMetre(double dpi) { return std::uint32_t(std::lround(dpi / 0.0254)); }
// Cards drawn by a renderer are flat colours and text, which the fastest deflate level
// packs nearly as well as the card export's.
constexpr int RENDERED_PNG_LEVEL = 1;

// Called between the costly steps. The exception unwinds out of ExtractPdfCards before
// staged.Commit is reached, so a cancelled import commits nothing.
void ThrowIfCancelled(const TPdfImportOptions& options) {
  if (options.Cancel && options.Cancel->load()) throw QuilloryError(ImportCancelledMessage());
}

// The largest card side the templates know, with room for bleed: bigger images are sheets
// or backgrounds, not cards.
double LargestCardMM(const QList<TCardTemplate>& templates) {
  // The side never goes below 120 mm. For example, a largest template side of 88 mm gives 120 *
  // 1.3 + 12 = 168 mm, and a 127 mm side gives 177.1 mm.
  double side = 120;
  for (const TCardTemplate& t : templates) side = std::max({side, t.WidthMM, t.HeightMM});
  return side * 1.3 + 12;
}

// Sorts rectangles (and what goes with them) row by row from the top, left to right.
template <typename T>
void ReadingOrder(QList<T>& items, const std::function<QRectF(const T&)>& rect) {
  // Tops less than SAME_LINE_MM apart count as one row and are then ordered by left edge, so tops
  // of 10.0 and 11.5 share a row. The stable sort keeps the input order for exact ties.
  std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) {
    const QRectF ra = rect(a), rb = rect(b);
    if (std::abs(ra.top() - rb.top()) > SAME_LINE_MM) return ra.top() < rb.top();
    return ra.left() < rb.left();
  });
}

// Distinct positions among values, SAME_LINE_MM apart.
QList<double> Distinct(QList<double> values) {
  // Each value is compared with the last kept value, not with its neighbour. So 10, 11, 12.5 and
  // 80 give 10, 12.5 and 80: 11 is within 2 mm of 10, but 12.5 is 2.5 mm past it.
  std::sort(values.begin(), values.end());
  QList<double> out;
  for (double v : values)
    if (out.isEmpty() || v - out.last() > SAME_LINE_MM) out << v;
  return out;
}

// The regular grid summing up cards found one by one.
TCardGrid GridThrough(const QList<QRectF>& cards) {
  // Empty input gives a grid with zero columns and rows. Otherwise the card size is the upper
  // median of the widths and heights, taken separately.
  TCardGrid grid;
  if (cards.isEmpty()) return grid;
  QList<double> lefts, tops, widths, heights;
  for (const QRectF& r : cards) lefts << r.left(), tops << r.top(), widths << r.width(), heights << r.height();
  std::sort(widths.begin(), widths.end());
  std::sort(heights.begin(), heights.end());
  const QList<double> xs = Distinct(lefts), ys = Distinct(tops);
  // Columns and rows are counts of distinct left and top positions, so a partly filled grid still
  // spans its full extent.
  grid.Columns = int(xs.size());
  grid.Rows = int(ys.size());
  grid.CardMM = QSizeF(widths[widths.size() / 2], heights[heights.size() / 2]);
  grid.OriginMM = QPointF(xs.first(), ys.first());
  // The gap is the mean pitch minus the card size, floored at 0. For example, lefts of 10, 75 and
  // 140 with 63 mm cards give a pitch of (140 - 10) / 2 = 65, so the gap is 2 mm. A single column
  // or row gives a gap of 0.
  grid.GapMM = QPointF(
      xs.size() > 1 ? std::max(0.0, (xs.last() - xs.first()) / (xs.size() - 1) - grid.CardMM.width()) : 0,
      ys.size() > 1 ? std::max(0.0, (ys.last() - ys.first()) / (ys.size() - 1) - grid.CardMM.height()) : 0);
  return grid;
}

// Intersection over union, from 0 for disjoint rectangles to 1 for identical ones. For example,
// two 10x10 rectangles offset by 5 mm in one direction give 50 / 150 = 0.33.
double Overlap(const QRectF& a, const QRectF& b) {
  const QRectF i = a.intersected(b);
  if (i.isEmpty()) return 0;
  const double inter = i.width() * i.height();
  return inter / (a.width() * a.height() + b.width() * b.height() - inter);
}

// The page's images that are cards: of a card's size, the size most of them share.
QList<TPlacedImage> CardImages(const QList<TPlacedImage>& placed,
                               const QList<TCardTemplate>& templates, bool* layered) {
  // Images are kept only when both sides are between 15 mm and the largest card side; anything
  // bigger is treated as a sheet or background.
  const double largest = LargestCardMM(templates);
  QList<TPlacedImage> cards;
  for (const TPlacedImage& p : placed)
    if (p.RectMM.width() >= 15 && p.RectMM.height() >= 15 && p.RectMM.width() <= largest &&
        p.RectMM.height() <= largest)
      cards << p;
  // The size most of them share; the others are ornaments.
  int bestCount = 0;
  QSizeF usual;
  // Each candidate size counts the images within 1 mm of it on both sides. Because the test is a
  // strict greater-than, the earliest image with the top count sets the usual size.
  for (const TPlacedImage& p : cards) {
    int n = 0;
    for (const TPlacedImage& q : cards)
      n += std::abs(p.RectMM.width() - q.RectMM.width()) <= 1 &&
           std::abs(p.RectMM.height() - q.RectMM.height()) <= 1;
    if (n > bestCount) bestCount = n, usual = p.RectMM.size();
  }
  cards.removeIf([&](const TPlacedImage& p) {
    return std::abs(p.RectMM.width() - usual.width()) > 1 ||
           std::abs(p.RectMM.height() - usual.height()) > 1;
  });
  // Pictures drawn over each other (art under a frame): the page shows their sum.
  *layered = false;
  // A single pair with an overlap above 0.3 marks the whole page as layered.
  for (int i = 0; i < cards.size() && !*layered; ++i)
    for (int j = i + 1; j < cards.size() && !*layered; ++j)
      *layered = Overlap(cards[i].RectMM, cards[j].RectMM) > 0.3;
  if (*layered) {
    QList<TPlacedImage> distinct;
    // Of each overlapping group, only the image earliest in `placed` order is kept, so each card
    // yields one rectangle.
    for (const TPlacedImage& p : cards)
      if (std::none_of(distinct.begin(), distinct.end(),
                       [&](const TPlacedImage& q) { return Overlap(p.RectMM, q.RectMM) > 0.3; }))
        distinct << p;
    cards = distinct;
  }
  // The reading order here matters: WorkOnPage builds Found.Cards from this list in the same order
  // and later indexes images[i] alongside Cards[i].
  ReadingOrder<TPlacedImage>(cards, [](const TPlacedImage& p) { return p.RectMM; });
  return cards;
}

// Median width and height, taken separately. An empty list gives an invalid QSizeF.
QSizeF UsualSize(const QList<QRectF>& cards) {
  QList<double> w, h;
  for (const QRectF& r : cards) w << r.width(), h << r.height();
  std::sort(w.begin(), w.end());
  std::sort(h.begin(), h.end());
  return w.isEmpty() ? QSizeF() : QSizeF(w[w.size() / 2], h[h.size() / 2]);
}

// One card's file, and what tells backs apart.
struct TCardFile {
  // Stored backs have their bytes cleared once written, so later comparisons use only Hash and
  // Thumb.
  QByteArray Bytes;
  QString Extension;
  // Hashes the file's bytes, so an equal picture encoded differently gets a different hash; the
  // thumbnail covers that case.
  QByteArray Hash;  // of the pixels' source: equal hashes, equal pictures
  QImage Thumb;     // small, for pictures equal but for rendering noise
};

struct TPageWork {
  TPageFinding Finding;
  QList<TCardFile> Files;
};

// The thumbnail is forced to 24x24 whatever the aspect ratio, in RGB32 so SameThumb can read each
// pixel as a QRgb.
QImage ThumbOf(const QImage& image) {
  return image.convertToFormat(QImage::Format_RGB32)
      .scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TCardFile PngFile(const QImage& image, double dpi, bool isBack) {
  TCardFile file;
  file.Bytes = EncodePng(image, DotsPerMetre(dpi), RENDERED_PNG_LEVEL);
  file.Extension = QStringLiteral("png");
  file.Hash = QCryptographicHash::hash(file.Bytes, QCryptographicHash::Sha1);
  // Only backs get a thumbnail; a front's Thumb stays null and never matches in SameThumb.
  if (isBack) file.Thumb = ThumbOf(image);
  return file;
}

// Where a card's rectangle falls on a page rendered at `dpi`.
QRect PixelRect(const QRectF& mm, double dpi) {
  // Each edge is rounded on its own, so neighbouring cards that share an edge in millimetres share
  // it in pixels. At 300 dpi (s = 11.811), edges at 10 mm and 73 mm become pixels 118 and 862, a
  // width of 744.
  const double s = dpi / 25.4;
  const int l = int(std::lround(mm.left() * s)), t = int(std::lround(mm.top() * s));
  return QRect(l, t, int(std::lround(mm.right() * s)) - l, int(std::lround(mm.bottom() * s)) - t);
}

// Finds the page's cards; with `files`, also makes their files.
TPageFinding WorkOnPage(const TPdfSource& source, int page, const TPdfImportOptions& options,
                        bool isBacks, QList<TCardFile>* files) {
  TPageFinding finding;
  finding.Page = page;
  finding.PageMM = source.PageSizeMM(page);
  finding.IsBacks = isBacks;
  QList<TPlacedImage> images;
  bool layered = false;
  // Embedded images are considered only when neither a per-page grid nor an override that places
  // the grid is given.
  if (!options.PageGrids.contains(page) && !options.Grid.PlacesGrid())
    images = CardImages(source.PlacedImages(page), options.Templates, &layered);
  ThrowIfCancelled(options);
  QImage rendered;
  // When non-layered card images are found, the page is never rendered and `rendered` stays null.
  // Every card's file then comes from the image itself or from RenderArea.
  if (!images.isEmpty() && !layered) {
    finding.Found.Source = TGridSource::EmbeddedImages;
    for (const TPlacedImage& p : images) finding.Found.Cards << p.RectMM;
    finding.Found.Grid = GridThrough(finding.Found.Cards);
    finding.Size = MatchCardSize(UsualSize(finding.Found.Cards), options.Templates);
  } else {
    rendered = source.Render(page, options.Dpi);
    ThrowIfCancelled(options);
    if (options.PageGrids.contains(page)) {
      finding.Found.Source = TGridSource::Given;
      finding.Found.Grid = options.PageGrids.value(page);
      finding.Found.Cards = finding.Found.Grid.Cards();
    } else if (layered) {
      finding.Found.Source = TGridSource::EmbeddedImages;
      for (const TPlacedImage& p : images) finding.Found.Cards << p.RectMM;
      finding.Found.Grid = GridThrough(finding.Found.Cards);
    } else {
      finding.Found = FindCardsOnRender(rendered, options.Dpi, options.Grid);
    }
    // A page without cards returns before any file is made; ExtractPdfCards then throws
    // TNoGridFound for it.
    if (finding.Found.Cards.isEmpty()) {
      finding.Found.Source = TGridSource::None;
      return finding;
    }
    finding.Size = MatchCardSize(UsualSize(finding.Found.Cards), options.Templates);
    // The recentring happens only for a matched template without bleed and a grid that was not
    // given. Each card keeps its centre and takes the trim size: a 63.4 x 88.2 card centred at
    // (40, 60) becomes a 63 x 88 card at (8.5, 16).
    if (finding.Found.Source != TGridSource::Given && finding.Size.Template &&
        finding.Size.BleedMM == 0) {
      // Found edges are as good as a pixel or two: the template's size is the card's.
      const QSizeF picture = finding.Size.TrimMM;
      for (QRectF& r : finding.Found.Cards) {
        const QPointF c = r.center();
        r = QRectF(c.x() - picture.width() / 2, c.y() - picture.height() / 2, picture.width(),
                   picture.height());
      }
      finding.Found.Grid.CardMM = picture;
      // Crop marks on the cut: the picture may go on beyond it, as bleed.
      if (finding.Found.Source == TGridSource::CutMarks) {
        const TCardGrid& g = finding.Found.Grid;
        // Between cards the picture can go on only halfway to the next one.
        double most = 6;
        if (g.Columns > 1) most = std::min(most, g.GapMM.x() / 2);
        if (g.Rows > 1) most = std::min(most, g.GapMM.y() / 2);
        const double bleed = PictureBeyondCards(rendered, options.Dpi, finding.Found.Cards, most);
        if (bleed > 0) {
          finding.Size.BleedMM = bleed;
          // Every card grows by the same amount on all four sides, so the crops below include the
          // bleed.
          for (QRectF& r : finding.Found.Cards) r.adjust(-bleed, -bleed, bleed, bleed);
        }
      }
    }
  }
  // FindPageCards passes no list and stops here with the finding alone.
  if (!files) return finding;

  for (int i = 0; i < finding.Found.Cards.size(); ++i) {
    ThrowIfCancelled(options);
    const QRectF card = finding.Found.Cards[i];
    // images[i] matches Cards[i] because this branch builds Cards from images in the same order
    // and never reorders or resizes them.
    if (finding.Found.Source == TGridSource::EmbeddedImages && !layered) {
      const TPlacedImage& p = images[i];
      if (p.Upright) {
        const TPdfImageContent content = source.ImageContent(p);
        // A JPEG is kept byte for byte, with no re-encoding. For a back, the thumbnail comes from
        // the JPEG decoded through DecodeJpegScaled.
        if (!content.Jpeg.isEmpty()) {
          TCardFile file;
          file.Bytes = content.Jpeg;
          file.Extension = QStringLiteral("jpg");
          file.Hash = QCryptographicHash::hash(file.Bytes, QCryptographicHash::Sha1);
          if (isBacks) file.Thumb = ThumbOf(DecodeJpegScaled(file.Bytes, 8));
          *files << file;
          continue;
        }
        // The placed width's pixels per inch: 744 px over 63 mm (2.48 in) gives 300 dpi, which is
        // then written in the PNG.
        const double nativeDpi = p.PxWidth / (p.RectMM.width() / 25.4);
        if (!content.Pixels.isNull()) {
          *files << PngFile(content.Pixels, nativeDpi, isBacks);
          continue;
        }
      }
      // The limit is checked before rendering so that an oversized image fails with a message
      // instead of a huge render.
      if (qint64(p.PxWidth) * p.PxHeight > PDF_DECODE_MAX_PIXELS)
        throw QuilloryError(TooLargeImageMessage(page, p.PxWidth, p.PxHeight));
      // Turned, mirrored or of a kind only a renderer reads: drawn as the page shows it,
      // at the image's own resolution.
      const double dpi = std::clamp(std::max(p.PxWidth / (card.width() / 25.4),
                                             p.PxHeight / (card.height() / 25.4)),
                                    options.Dpi, 1200.0);
      *files << PngFile(source.RenderArea(page, card, dpi), dpi, isBacks);
    } else {
      // A card hanging past the page edge is clipped to the render. Only a card wholly outside the
      // page throws.
      const QRect px = PixelRect(card, options.Dpi).intersected(rendered.rect());
      if (px.isEmpty())
        throw QuilloryError(
            QStringLiteral("page %1 : la carte %2 tombe hors de la page").arg(page + 1).arg(i + 1));
      *files << PngFile(rendered.copy(px), options.Dpi, isBacks);
    }
  }
  return finding;
}

// Pictures equal but for rendering noise.
bool SameThumb(const QImage& a, const QImage& b) {
  // Passes when no channel differs by more than 24 anywhere and the mean difference is at most 2
  // per pixel, which is 1152 in total for 24x24 thumbnails. A null thumbnail or a size mismatch
  // never passes.
  if (a.isNull() || b.isNull() || a.size() != b.size()) return false;
  qint64 sum = 0;
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int d = std::max({std::abs(qRed(la[x]) - qRed(lb[x])),
                              std::abs(qGreen(la[x]) - qGreen(lb[x])),
                              std::abs(qBlue(la[x]) - qBlue(lb[x]))});
      sum += d;
      worst = std::max(worst, d);
    }
  }
  return worst <= 24 && sum <= 2 * a.width() * a.height();
}

QString Numbered(const QString& stem, int n, const QString& extension) {
  // Pads to three digits: 12 gives carte_012.png. From 1000 on, the name has four digits, which
  // the \d{3,} patterns still accept.
  return QStringLiteral("%1_%2.%3").arg(stem).arg(n, 3, 10, QLatin1Char('0')).arg(extension);
}
}  // namespace

// The page index is zero-based; messages show it one-based.
TNoGridFound::TNoGridFound(int page)
    : QuilloryError(QStringLiteral("page %1 : aucune grille de cartes trouvée").arg(page + 1)),
      Page(page) {}

QString ImportCancelledMessage() { return QStringLiteral("Import annulé"); }

QString GridSourceText(TGridSource source) {
  switch (source) {
    case TGridSource::EmbeddedImages: return QStringLiteral("images intégrées");
    case TGridSource::CutMarks: return QStringLiteral("repères de coupe");
    case TGridSource::Gutters: return QStringLiteral("espaces entre les cartes");
    case TGridSource::GivenSize: return QStringLiteral("taille donnée");
    case TGridSource::Given: return QStringLiteral("grille donnée");
    case TGridSource::None: break;
  }
  return QStringLiteral("aucune grille trouvée");
}

QString PageFindingLine(const TPageFinding& f) {
  const int n = int(f.Found.Cards.size());
  const TCardGrid& g = f.Found.Grid;
  // "C x R" is shown only for more than one card filling the grid exactly, such as 9 cards on 3 x
  // 3. Otherwise the plain count is shown.
  const QString count = n > 1 && n == g.Columns * g.Rows
                            ? QStringLiteral("%1 x %2").arg(g.Columns).arg(g.Rows)
                            : QString::number(n);
  QString line = QStringLiteral("page %1 : %2 %3 de %4")
                     .arg(f.Page + 1)
                     .arg(count, n == 1 ? QStringLiteral("carte") : QStringLiteral("cartes"),
                          SizeText(f.Size.TrimMM));
  if (f.Size.BleedMM > 0)
    line += QStringLiteral(" (fond perdu de %1 mm gardé)").arg(FrenchDecimal(f.Size.BleedMM, 2));
  line += QStringLiteral(", ") + GridSourceText(f.Found.Source);
  if (f.IsBacks) line += QStringLiteral(", dos");
  return line;
}

TPagePlan PlanOfOptions(const TPdfSource& source, const TPdfImportOptions& options) {
  QList<int> pages = options.Pages;
  // An empty page list means every page. Out-of-range pages throw before any planning.
  if (pages.isEmpty())
    for (int p = 0; p < source.PageCount(); ++p) pages << p;
  for (int p : pages)
    if (p < 0 || p >= source.PageCount())
      throw QuilloryError(QStringLiteral("page %1 : le PDF n'a que %2 pages")
                              .arg(p + 1)
                              .arg(source.PageCount()));
  return PlanPages(pages, options.Backs, options.SharedBackPage, source.PageCount());
}

TPageFinding FindPageCards(const TPdfSource& source, int page, const TPdfImportOptions& options,
                           bool isBacks) {
  return WorkOnPage(source, page, options, isBacks, nullptr);
}

TPdfImportResult ExtractPdfCards(const TPdfSource& source, const QString& folder,
                                 const TPdfImportOptions& options,
                                 const TPdfImportProgress& progress,
                                 const TPdfImportPageProc& onPage) {
  // Fronts, each front's back page and any shared back page go into one sorted list, so the
  // pipeline indexes pages in document order.
  const TPagePlan plan = PlanOfOptions(source, options);
  QList<int> pages = plan.FrontPages;
  for (int back : plan.BacksOf) pages << back;
  if (plan.SharedBackPage >= 0) pages << plan.SharedBackPage;
  std::sort(pages.begin(), pages.end());

  TStagedFolder staged(folder);
  TPdfImportResult result;
  QStringList written;
  // Every card of each page as its file's name, and each backs page's rectangles.
  QMap<int, QStringList> namesOnPage;
  struct TBack {
    QString Name;
    TCardFile File;
  };
  QList<TBack> distinctBacks;

  // A Jobs value of 0 or less uses the machine's ideal thread count, at least 1.
  const int threads = options.Jobs > 0 ? options.Jobs : std::max(1, QThread::idealThreadCount());
  TOrderedPipeline<TPageWork> pipeline(int(pages.size()), threads, 2 * threads, [&](int i) {
    TPageWork work;
    work.Finding = WorkOnPage(source, pages[i], options, plan.IsBacksPage(pages[i]), &work.Files);
    return work;
  });
  // Results are taken strictly by index, so file numbers follow page order whichever thread
  // finishes first.
  for (int i = 0; i < pages.size(); ++i) {
    ThrowIfCancelled(options);
    TPageWork work = pipeline.Take(i);
    const TPageFinding& f = work.Finding;
    // One page without cards aborts the whole import.
    if (f.Found.Source == TGridSource::None) throw TNoGridFound(f.Page);
    if (onPage) onPage(f);
    QStringList names;
    for (TCardFile& file : work.Files) {
      if (!f.IsBacks) {
        // Numbering runs across all pages, continuing from the fronts already written.
        const QString name = Numbered(QStringLiteral("carte"), int(result.Fronts.size()) + 1,
                                      file.Extension);
        staged.Write(name, file.Bytes);
        written << name;
        result.Fronts << name;
        names << name;
        continue;
      }
      // One file per distinct back.
      auto same = std::find_if(distinctBacks.begin(), distinctBacks.end(), [&](const TBack& b) {
        return b.File.Hash == file.Hash || SameThumb(b.File.Thumb, file.Thumb);
      });
      if (same == distinctBacks.end()) {
        const QString name =
            Numbered(QStringLiteral("dos"), int(distinctBacks.size()) + 1, file.Extension);
        staged.Write(name, file.Bytes);
        written << name;
        // Only the hash and thumbnail are needed for later matching, so the bytes are dropped.
        file.Bytes.clear();
        distinctBacks.push_back({name, std::move(file)});
        names << name;
      } else {
        names << same->Name;
      }
    }
    // names[c] belongs to Found.Cards[c]; BacksBehind's indexes below rely on that.
    namesOnPage.insert(f.Page, names);
    result.Pages << work.Finding;
    if (progress) progress(i + 1, int(pages.size()));
  }
  if (result.Fronts.isEmpty()) throw QuilloryError(QStringLiteral("aucune carte trouvée"));
  // The deck's size comes from the first front page in page order.
  for (const TPageFinding& f : result.Pages)
    if (!f.IsBacks) {
      result.Size = f.Size;
      break;
    }

  // Each front's back: the card behind it, or the shared page's.
  QMap<QString, QString> backOf;
  // The dereference relies on every planned page being in result.Pages, which holds because any
  // page without cards has already thrown.
  auto findingOf = [&](int page) -> const TPageFinding& {
    return *std::find_if(result.Pages.begin(), result.Pages.end(),
                         [&](const TPageFinding& f) { return f.Page == page; });
  };
  for (int front : plan.FrontPages) {
    const QStringList& fronts = namesOnPage[front];
    // With a shared back page, every front gets that page's first back and per-page pairing is
    // skipped.
    if (plan.SharedBackPage >= 0) {
      const QStringList& shared = namesOnPage[plan.SharedBackPage];
      if (!shared.isEmpty())
        for (const QString& name : fronts) backOf[name] = shared.first();
      continue;
    }
    if (!plan.BacksOf.contains(front)) continue;
    const int backPage = plan.BacksOf.value(front);
    const TPageFinding& ff = findingOf(front);
    const TPageFinding& bf = findingOf(backPage);
    // BacksBehind gives, for each front card, the index of the back card behind it, or a negative
    // value when there is none.
    const QList<int> behind = BacksBehind(ff.Found.Cards, bf.Found.Cards, bf.PageMM.width());
    for (int c = 0; c < fronts.size() && c < behind.size(); ++c)
      if (behind[c] >= 0) backOf[fronts[c]] = namesOnPage[backPage].value(behind[c]);
  }
  // The back most cards share is the deck's; the others are their cards' own.
  QMap<QString, int> uses;
  // The back with the most uses wins; ties go to the first in key order because of the strict
  // greater-than.
  for (const QString& back : backOf) ++uses[back];
  QString shared;
  for (auto it = uses.begin(); it != uses.end(); ++it)
    if (shared.isEmpty() || it.value() > uses.value(shared)) shared = it.key();
  // With several distinct backs, a winner used only once means every card has its own back, so no
  // deck-wide back is set. A single distinct back stays shared even for one card.
  if (uses.size() > 1 && uses.value(shared) < 2) shared.clear();
  result.SharedBack = shared;
  for (auto it = backOf.begin(); it != backOf.end(); ++it)
    if (it.value() != shared) result.Backs.insert(it.key(), it.value());
  // Backs no card ended up with are not written.
  QStringList kept;
  // Fronts are always kept; a "dos_" file is kept only if it is the shared back or some card's own
  // back.
  for (const QString& name : written)
    if (!name.startsWith(QLatin1String("dos_")) || name == shared ||
        std::find(result.Backs.begin(), result.Backs.end(), name) != result.Backs.end())
      kept << name;
  ThrowIfCancelled(options);
  // The pattern matches the one IsPdfImportFileName uses to recognise the import's own files.
  staged.Commit(kept, QRegularExpression(QStringLiteral("^(carte|dos)_\\d{3,}\\.(jpg|png)$")));
  return result;
}

bool IsPdfImportFileName(const QString& fileName) {
  static const QRegularExpression ours(QStringLiteral("^(carte|dos)_\\d{3,}\\.(jpg|png)$"));
  return ours.match(fileName).hasMatch();
}

TDeckProject ProjectOfImport(const TPdfImportResult& result, const QString& folder) {
  TDeckProject project;
  const QDir dir(folder);
  // Paths are absolute and use native separators, both for the front list and for the per-card
  // back map's keys and values.
  auto path = [&](const QString& name) {
    return QDir::toNativeSeparators(QFileInfo(dir.filePath(name)).absoluteFilePath());
  };
  for (const QString& front : result.Fronts) project.FrontImages << path(front);
  if (!result.SharedBack.isEmpty()) project.BackImagePath = path(result.SharedBack);
  for (auto it = result.Backs.begin(); it != result.Backs.end(); ++it)
    project.BackImagesPerCard.SetValue(path(it.key()), path(it.value()));
  const TCardSizeMatch& size = result.Size;
  if (size.Template) {
    project.TemplateName = size.Template->Name;
    project.CardShape = size.Template->Shape;
    project.CornerRadius = size.Template->CornerRadiusMM;
  }
  if (size.TrimMM.width() > 0) {
    project.CardWidth = size.TrimMM.width();
    project.CardHeight = size.TrimMM.height();
  }
  // Bleed is capped at SOURCE_BLEED_MAX_MM, however much was found.
  project.SourceBleedMM = std::min(size.BleedMM, SOURCE_BLEED_MAX_MM);
  return project;
}

QList<int> ParsePageList(const QString& text, int pageCount) {
  // Parsing is delegated, with the messages shown for malformed text and for a page beyond the
  // PDF's count.
  return ParseNumberList(text, pageCount,
                         QStringLiteral("Pages invalides : « %1 » (exemple : 1-8)."),
                         QStringLiteral("Page %1 absente du PDF, qui en compte %2."));
}
