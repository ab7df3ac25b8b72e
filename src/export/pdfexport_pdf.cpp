// The PDF deck export. The document is walked twice in the same order: once to list
// the card images it needs, which are then rendered and JPEG-encoded on every core,
// and once to write the file, taking the encoded images in that order.
#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>
#include <QThread>
#include <cmath>

#include "caseinsensitivemap.h"
#include "exportlimits.h"
#include "fileio.h"
#include "orderedpipeline.h"
#include "pdfexport.h"
#include "pdfexport_exports.h"
#include "pdfexport_layout.h"
#include "quilloryerror.h"

namespace {
struct TImageJob {
  QString Path;
  bool IsBack;
  int CardIndex;
  int TotalCards;
};

using TEmbedProc = std::function<int(const TImageJob&)>;

// Discards what is written: the listing walk needs a writer for its object numbers only.
class TNullDevice : public QIODevice {
 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 len) override { return len; }
};

// The whole document in file order. `embed` adds one card image to the writer and
// returns its ID; `facePlaced` runs after each face is drawn.
void WriteDeck(const TDeckProject& p, TPdfWriter& w, const TEmbedProc& embed,
               const std::function<void(int, int)>& facePlaced, const TExportOptions& options) {
  const TSheetGeometry g = SheetGeometry(p, MM_TO_PT);
  const int perPage = g.Cols * g.Rows;
  const int total = int(p.FrontImages.size());
  w.PageWidthPt = g.PageW;
  w.PageHeightPt = g.PageH;

  // The shared back is embedded once, before the first page.
  const bool hasSharedBack = FileExists(p.BackImagePath);
  const int sharedBackId = hasSharedBack ? embed({p.BackImagePath, true, -1, 0}) : -1;
  TCaseInsensitiveMap<int> frontIds;  // only used with numbering off
  TCaseInsensitiveMap<int> backIds;

  struct Placed {
    TGridCell Cell;
    int CardIdx;
  };
  int cardIdx = 0;
  while (cardIdx < total) {
    ThrowIfCancelled(options);
    w.NewPage();
    std::vector<Placed> placed;
    for (int i = 0; i < perPage && cardIdx < total; ++i) {
      ThrowIfCancelled(options);
      const TGridCell cell = FrontCell(i, g.Cols);
      const double x = g.CellLeft(cell), y = g.CellBottomUp(cell);
      const QString& face = p.FrontImages[cardIdx];
      const int* known = p.ShowCardNumbers ? nullptr : frontIds.Find(face);
      int id = known ? *known : embed({face, false, cardIdx, total});
      if (!known && !p.ShowCardNumbers) frontIds.Set(face, id);
      w.DrawImage(id, x, y, g.CardW, g.CardH);
      if (p.ShowCropMarks) DrawCropMarksOnWriter(w, x, y, g.CardW, g.CardH);
      placed.push_back({cell, cardIdx});
      ++cardIdx;
      facePlaced(cardIdx, total);
    }

    w.NewPage();
    for (const Placed& card : placed) {
      ThrowIfCancelled(options);
      const TGridCell cell = BackCell(card.Cell, g.Cols, g.Rows, p.FlipShortEdge);
      const double x = g.CellLeft(cell), y = g.CellBottomUp(cell);
      const QString& face = p.FrontImages[card.CardIdx];
      int id = -1;
      if (p.BackImagesPerCard.Has(face)) {
        // A custom back that is gone shows the outline, not the shared back.
        const QString back = p.BackImagesPerCard.GetValue(face);
        if (FileExists(back)) {
          const int* known = backIds.Find(back);
          id = known ? *known : embed({back, true, -1, 0});
          if (!known) backIds.Set(back, id);
        }
      } else {
        id = sharedBackId;
      }
      if (id >= 0)
        w.DrawImage(id, x, y, g.CardW, g.CardH);
      else
        DrawShapeOutlineOnWriter(w, x, y, g.CardW, g.CardH, p.CardShape);
      if (p.ShowCropMarks) DrawCropMarksOnWriter(w, x, y, g.CardW, g.CardH);
    }
  }
  w.Finish();
}

std::vector<TImageJob> ListCardImages(const TDeckProject& p, const TExportOptions& options) {
  TNullDevice nowhere;
  nowhere.open(QIODevice::WriteOnly);
  TPdfWriter w(nowhere);
  std::vector<TImageJob> jobs;
  WriteDeck(
      p, w,
      [&](const TImageJob& job) {
        jobs.push_back(job);
        return w.AddJpegImage({}, 0, 0);
      },
      [](int, int) {}, options);
  return jobs;
}
}  // namespace

QString ExportCancelledMessage() {
  return QStringLiteral("Export annulé.");
}

QString NoFacesMessage() {
  return QStringLiteral("Aucune carte (recto) n'a été importée.");
}

void ThrowIfCancelled(const TExportOptions& Options) {
  if (Options.Cancel && Options.Cancel->load()) throw QuilloryError(ExportCancelledMessage());
}

int ExportThreadCount(const TExportOptions& options) {
  return options.Jobs > 0 ? options.Jobs : std::max(1, QThread::idealThreadCount());
}

TEncodedCard EncodeCardForPdf(const TDeckProject& Project, const QString& ImgPath, bool IsBack,
                              int CardIndex, int TotalCards) {
  const QImage card =
      BuildHiResCardBitmap(Project, ImgPath, IsBack, CardIndex, TotalCards, 300, true)
          .convertToFormat(QImage::Format_RGB32);  // three colour components, no alpha
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(75);
  if (!writer.write(card))
    throw QuilloryError(QStringLiteral("Impossible de compresser l'image %1 (%2)")
                            .arg(ImgPath, writer.errorString()));
  return {buffer.data(), card.width(), card.height()};
}

void ExportProjectToPdf(const TDeckProject& Project, const QString& FileName,
                        const TExportProgressProc& ProgressCallback,
                        const TExportOptions& Options) {
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(Project, cols, rows, perPage);
  if (perPage == 0)
    throw QuilloryError(QStringLiteral(
        "Les dimensions ou marges sont trop grandes pour tenir sur la page choisie."));
  if (Project.FrontImages.isEmpty()) throw QuilloryError(NoFacesMessage());
  CheckExportLimits(Project, TExportKind::Pdf);

  const std::vector<TImageJob> jobs = ListCardImages(Project, Options);
  const int threads = ExportThreadCount(Options);
  TOrderedPipeline<TEncodedCard> encoded(int(jobs.size()), threads, 2 * threads + 2, [&](int i) {
    ThrowIfCancelled(Options);
    const TImageJob& job = jobs[size_t(i)];
    return EncodeCardForPdf(Project, job.Path, job.IsBack, job.CardIndex, job.TotalCards);
  });

  // Streamed into a temporary file beside the target, which replaces the target only
  // once the document is complete.
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly))
    throw QuilloryError(QStringLiteral("Impossible de créer le fichier « %1 » (%2)")
                            .arg(FileName, file.errorString()));
  TPdfWriter writer(file);
  int next = 0;
  WriteDeck(
      Project, writer,
      [&](const TImageJob&) {
        TEncodedCard card = encoded.Take(next++);
        return writer.AddJpegImage(card.Jpeg, card.Width, card.Height);
      },
      [&](int done, int total) {
        ThrowIfCancelled(Options);
        if (ProgressCallback) ProgressCallback(done, total);
      },
      Options);
  if (!file.commit())
    throw QuilloryError(QStringLiteral("Impossible d'écrire le fichier « %1 » (%2)")
                            .arg(FileName, file.errorString()));
}

void DrawCropMarksOnWriter(TPdfWriter& w, double X, double Y, double W, double H) {
  const double L = MARK_LEN;
  const double lines[8][4] = {
      {X - L, Y + H, X, Y + H},         {X, Y + H, X, Y + H + L}, {X + W, Y + H, X + W + L, Y + H},
      {X + W, Y + H, X + W, Y + H + L}, {X - L, Y, X, Y},         {X, Y, X, Y - L},
      {X + W, Y, X + W + L, Y},         {X + W, Y, X + W, Y - L},
  };
  for (const auto& l : lines) w.DrawLine(l[0], l[1], l[2], l[3], 0.3, 0.4);
}

void DrawShapeOutlineOnWriter(TPdfWriter& w, double X, double Y, double W, double H,
                              TCardShape Shape) {
  std::vector<TPointF> pts;
  auto add = [&](double x, double y) { pts.push_back({float(x), float(y)}); };
  const double cx = X + W * 0.5, cy = Y + H * 0.5;
  auto polygon = [&](int count, double startDeg, double stepDeg) {
    const double r = std::min(W, H) * 0.5;
    for (int i = 0; i < count; ++i) {
      const double a = (startDeg + stepDeg * i) * M_PI / 180;
      add(cx + r * std::cos(a), cy + r * std::sin(a));
    }
  };
  switch (Shape) {
    case TCardShape::csCircle:
      for (int i = 0; i < 72; ++i) {
        const double a = i * 2 * M_PI / 72;
        add(cx + W * 0.5 * std::cos(a), cy + W * 0.5 * std::sin(a));
      }
      break;
    case TCardShape::csSquare: {
      const double size = std::min(W, H);
      const double sx = X + (W - size) * 0.5, sy = Y + (H - size) * 0.5;
      add(sx, sy), add(sx + size, sy), add(sx + size, sy + size), add(sx, sy + size);
      break;
    }
    case TCardShape::csHexagon:
      polygon(6, 30, 60);
      break;
    case TCardShape::csOctagon:
      polygon(8, 22, 45);
      break;
    case TCardShape::csTriangle:
      add(X + W * 0.5, Y + H), add(X, Y), add(X + W, Y);
      break;
    case TCardShape::csTombstone: {
      const double r = W * 0.5;
      add(X, Y), add(X + W, Y);
      for (int i = 0; i <= 24; ++i) {
        const double a = i * M_PI / 24;
        add(X + W * 0.5 + r * std::cos(a), Y + H - r + r * std::sin(a));
      }
      break;
    }
    default:
      add(X, Y), add(X + W, Y), add(X + W, Y + H), add(X, Y + H);
  }
  w.StrokePolygon(pts, 0.5, 0.2, 0.2, 0.2, true);
}
