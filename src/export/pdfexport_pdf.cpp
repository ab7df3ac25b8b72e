// The PDF deck export in three steps. The plan decides once what goes where: each
// card's image or outline, which way up, and the images to embed in the order the file
// first uses them. Those images are then rendered and JPEG-encoded on every core, and
// the file is written from the plan alone, so nothing that changes on disk meanwhile
// can shift an image onto another card.
#include <QThread>
#include <cmath>
#include <stdexcept>

#include "ShapeMaskEngine.h"
#include "cardbleed.h"
#include "cropmarks.h"
#include "exportlimits.h"
#include "fileexistsonce.h"
#include "fileio.h"
#include "jpegturbo.h"
#include "orderedpipeline.h"
#include "pdfexport.h"
#include "pdfexport_exports.h"
#include "pdfexport_layout.h"
#include "quilloryerror.h"
#include "registrationmarks.h"
#include "singleusejobs.h"
#include "sortedtextmap.h"

namespace {
struct TImageJob {
  QString Path;
  bool IsBack;
  int CardIndex;
  int TotalCards;
  TBitmapUse Use = TBitmapUse::Shared;
};

// One card on a page: its image, or its cut outline when it has none.
struct TPlacement {
  int Job;         // index into the plan's jobs; -1 for the outline
  double X, Y;     // lower-left corner of its cell, in points
  double W, H;     // its cell
  int Rotation;    // degrees clockwise the upright card is turned by on the page
  int FacesDone;   // on a fronts page, faces placed once this one is; 0 for a back
};

struct TDeckPlan {
  int Faces = 0;                // faces the file shows, which progress counts
  std::vector<TImageJob> Jobs;  // in the order the file embeds them
  int SharedBackJob = -1;       // embedded before the first page
  std::vector<std::vector<TPlacement>> Pages;
  std::vector<bool> BacksPage;  // per page: a page of backs (which has its own marks)
};

// What a card on a page shows before the plan gives it an image: a face, the shared
// back, a custom back, or the outline of a back that is missing.
struct TDraw {
  enum { Face, SharedBack, CustomBack, Outline } What;
  int CardIdx;     // the face's card
  QString Path;    // the custom back
  TPlacedCell Cell;
  int FacesDone;
};

TDeckPlan PlanDeck(const TDeckProject& p, const TSheetGeometry& g, const TExportOptions& options) {
  TDeckPlan plan;
  const int perPage = g.PerSheet();
  const int total = int(p.FrontImages.size());

  TFileExistsOnce exists;
  const bool sharedBack = exists(p.BackImagePath);

  // The fronts and the backs of every sheet printed, in the sheets' order.
  std::vector<std::vector<TDraw>> fronts, backs;
  QList<int> printed = options.Sheets;
  if (printed.isEmpty())
    for (int first = 0; first < total; first += perPage) printed << first / perPage;
  for (const int sheet : printed) {
    ThrowIfCancelled(options);
    const int first = sheet * perPage;
    if (first < 0 || first >= total) throw std::logic_error("PDF plan: no such sheet");
    const int count = std::min(perPage, total - first);
    std::vector<TDraw> f, b;
    for (int i = 0; i < count; ++i)
      f.push_back({TDraw::Face, first + i, {}, g.Front(i), ++plan.Faces});
    for (int i = 0; i < count; ++i) {
      const QString custom = p.CustomBackPathForCard(p.FrontImages[first + i]);
      // Each back lands behind its face, turned so that it reads the right way up once
      // the cut card is turned over. A custom back that is gone shows the outline, not
      // the shared back.
      TDraw back{sharedBack ? TDraw::SharedBack : TDraw::Outline, -1, {}, g.Back(i), 0};
      if (!custom.isEmpty()) back = {exists(custom) ? TDraw::CustomBack : TDraw::Outline, -1,
                                     custom, g.Back(i), 0};
      b.push_back(back);
    }
    fronts.push_back(std::move(f));
    backs.push_back(std::move(b));
  }

  // The pages in the order the print mode prints them.
  std::vector<std::vector<TDraw>> pages;
  const size_t sheets = fronts.size();
  switch (p.PrintMode) {
    case TPrintMode::Single:
      pages = fronts;
      plan.BacksPage.assign(sheets, false);
      break;
    case TPrintMode::Manual:
      pages = fronts;
      pages.insert(pages.end(), backs.begin(), backs.end());
      plan.BacksPage.assign(sheets, false);
      plan.BacksPage.resize(2 * sheets, true);
      break;
    case TPrintMode::Fold:
      for (size_t s = 0; s < sheets; ++s) {
        pages.push_back(fronts[s]);
        pages.back().insert(pages.back().end(), backs[s].begin(), backs[s].end());
      }
      plan.BacksPage.assign(sheets, false);
      break;
    default:
      for (size_t s = 0; s < sheets; ++s) {
        pages.push_back(fronts[s]), pages.push_back(backs[s]);
        plan.BacksPage.push_back(false), plan.BacksPage.push_back(true);
      }
  }

  // Images are listed in the order the file first draws them, each file once where it
  // can be (a numbered face is its own image).
  const auto addJob = [&](const TImageJob& job) {
    plan.Jobs.push_back(job);
    return int(plan.Jobs.size()) - 1;
  };
  const auto sharedJob = [&](TPathMap<int>& jobs, const TImageJob& job) {
    if (const int* known = jobs.Find(job.Path)) return *known;
    const int added = addJob(job);
    jobs.Set(job.Path, added);
    return added;
  };
  const bool anyBack = p.PrintMode != TPrintMode::Single;
  if (sharedBack && anyBack) plan.SharedBackJob = addJob({p.BackImagePath, true, -1, 0});
  TPathMap<int> faceJobs;  // only used with numbering off
  TPathMap<int> backJobs;
  for (const std::vector<TDraw>& page : pages) {
    std::vector<TPlacement> placed;
    for (const TDraw& d : page) {
      int job = -1;
      if (d.What == TDraw::Face) {
        const TImageJob faceJob{p.FrontImages[d.CardIdx], false, d.CardIdx, total};
        job = p.ShowCardNumbers ? addJob(faceJob) : sharedJob(faceJobs, faceJob);
      } else if (d.What == TDraw::SharedBack) {
        job = plan.SharedBackJob;
      } else if (d.What == TDraw::CustomBack) {
        job = sharedJob(backJobs, {d.Path, true, -1, 0});
      }
      placed.push_back({job, d.Cell.Left, d.Cell.BottomUp, d.Cell.Width, d.Cell.Height,
                        d.Cell.Rotation, d.FacesDone});
    }
    plan.Pages.push_back(std::move(placed));
  }
  MarkSingleUseJobs(plan.Jobs);
  return plan;
}

// The fold line of a fold sheet: thin grey dashes through the page's centre, in the
// margins only, never over a card.
void DrawFoldLine(TPdfWriter& w, const TSheetGeometry& g) {
  constexpr double WIDTH = 0.3, GREY = 0.6, DASH = 3, CLEARANCE = 2 * MM_TO_PT;
  if (g.FoldHorizontal) {
    const double y = g.PageH / 2;
    const double stop = g.X0 - CLEARANCE, resume = g.X0 + g.CardsW + CLEARANCE;
    if (stop > 0) w.DrawDashedLine(0, y, stop, y, WIDTH, GREY, DASH);
    if (resume < g.PageW) w.DrawDashedLine(resume, y, g.PageW, y, WIDTH, GREY, DASH);
  } else {
    const double x = g.PageW / 2;
    // The cards' extent, bottom up.
    const double low = g.PageH - g.Y0 - g.CardsH - CLEARANCE, high = g.PageH - g.Y0 + CLEARANCE;
    if (low > 0) w.DrawDashedLine(x, 0, x, low, WIDTH, GREY, DASH);
    if (high < g.PageH) w.DrawDashedLine(x, high, x, g.PageH, WIDTH, GREY, DASH);
  }
}

// Registration marks, solid black so that a cutter's sensor finds them; the layout gives
// them y downward.
void DrawRegistrationMarks(TPdfWriter& w, const TSheetGeometry& g,
                           const std::vector<QPolygonF>& marks) {
  for (const QPolygonF& mark : marks) {
    QVector<QPointF> pts;
    for (const QPointF& pt : mark) pts << QPointF(pt.x(), g.PageH - pt.y());
    w.FillPolygon(pts, 0);
  }
}

// A crop-mark line in the style's width and colour; without a colour of their own the
// marks keep their grey level.
void DrawCropLine(TPdfWriter& w, const QLineF& l, const TCropMarkStyle& style) {
  if (style.OwnColor)
    w.DrawColorLine(l.x1(), l.y1(), l.x2(), l.y2(), style.WidthPt, style.Color.redF(),
                    style.Color.greenF(), style.Color.blueF());
  else
    w.DrawLine(l.x1(), l.y1(), l.x2(), l.y2(), style.WidthPt, 0.4);
}

// The guides a trimmer follows, carried from the page's cards to the paper's edge, after
// every card so that none covers them; a backs page only when asked. The layout gives
// them y downward.
void DrawEdgeGuides(const TDeckProject& p, const TSheetGeometry& g,
                    const std::vector<TPlacement>& page, bool backsPage,
                    const TCropMarkStyle& style, TPdfWriter& w) {
  if (!style.ToEdge || (backsPage && !style.OnBacks)) return;
  std::vector<TPlacedCell> cells;
  for (const TPlacement& card : page)
    cells.push_back({card.X, g.PageH - card.Y - card.H, card.Y, card.W, card.H, card.Rotation});
  const std::vector<QLineF> guides =
      EdgeGuides(cells, PdfBleedReach(p, {g.CardW, g.CardH}), GuideZones(p, MM_TO_PT, backsPage),
                 PaperInPageFrame(p, g, backsPage), style.WidthPt / 2);
  for (const QLineF& l : guides)
    DrawCropLine(w, QLineF(l.x1(), g.PageH - l.y1(), l.x2(), g.PageH - l.y2()), style);
}

// Writes the document the plan describes. `take` gives the encoded image of a job;
// `facePlaced` runs after each face is drawn.
void WritePlan(const TDeckProject& p, const TSheetGeometry& g, const TDeckPlan& plan, TPdfWriter& w,
               const std::function<TEncodedCard(int)>& take,
               const std::function<void(int, int)>& facePlaced, const TExportOptions& options) {
  w.PageWidthPt = g.PageW;
  w.PageHeightPt = g.PageH;
  // A printer that prints 99.5 % of the size gets pages drawn at 100 / 99.5.
  w.PageScaleX = 100 / p.PrintScaleXPct;
  w.PageScaleY = 100 / p.PrintScaleYPct;
  const int total = plan.Faces;
  std::vector<int> ids(plan.Jobs.size(), -1);
  int next = 0;
  const auto imageId = [&](int job) {
    if (ids.at(size_t(job)) < 0) {
      // The plan lists its images in the order they are first drawn.
      if (job != next) throw std::logic_error("PDF plan: image drawn before the ones listed first");
      const TEncodedCard card = take(next++);
      ids[size_t(job)] = w.AddJpegImage(card.Jpeg, card.Width, card.Height);
    }
    return ids[size_t(job)];
  };

  // With bleed, each image reaches past its cell on every side; the cell stays the cut
  // line, which the crop marks and outlines follow.
  const QSizeF reach = PdfBleedReach(p, {g.CardW, g.CardH});
  const double bx = reach.width(), by = reach.height();
  const TCropMarkStyle marks = CropMarkStyle(p);
  if (plan.SharedBackJob >= 0) imageId(plan.SharedBackJob);
  for (size_t pageIdx = 0; pageIdx < plan.Pages.size(); ++pageIdx) {
    const std::vector<TPlacement>& page = plan.Pages[pageIdx];
    ThrowIfCancelled(options);
    // A backs page turns as a whole, its marks with it.
    w.NewPage(plan.BacksPage[pageIdx] ? g.BackTurnDeg : 0);
    if (g.Fold) DrawFoldLine(w, g);
    DrawRegistrationMarks(w, g, plan.BacksPage[pageIdx] ? g.BackMarks : g.FrontMarks);
    for (const TPlacement& card : page) {
      ThrowIfCancelled(options);
      // A card turned a quarter carries its band along the other axes of the page.
      const bool quarter = card.Rotation % 180 != 0;
      const double rx = quarter ? by : bx, ry = quarter ? bx : by;
      if (card.Job < 0)
        DrawShapeOutlineOnWriter(w, card.X, card.Y, card.W, card.H, p.CardShape, card.Rotation);
      else if (card.Rotation == 180)
        w.DrawImageTurned(imageId(card.Job), card.X - rx, card.Y - ry, card.W + 2 * rx,
                          card.H + 2 * ry);
      else if (quarter)
        w.DrawImageQuarterTurned(imageId(card.Job), card.X - rx, card.Y - ry, card.W + 2 * rx,
                                 card.H + 2 * ry, card.Rotation == 90);
      else
        w.DrawImage(imageId(card.Job), card.X - rx, card.Y - ry, card.W + 2 * rx,
                    card.H + 2 * ry);
      if (p.ShowCropMarks) DrawCropMarksOnWriter(w, card.X, card.Y, card.W, card.H, marks);
      if (card.FacesDone > 0) facePlaced(card.FacesDone, total);
    }
    if (p.ShowCropMarks) DrawEdgeGuides(p, g, page, plan.BacksPage[pageIdx], marks, w);
  }
  w.Finish();
}
}  // namespace

QString ExportCancelledMessage() {
  return QStringLiteral("Export annulé.");
}

QString NoFacesMessage() {
  return QStringLiteral("Aucune carte (recto) n'a été importée.");
}

void CheckSheetDeckCanBeMade(const TDeckProject& Project, TExportKind Kind) {
  if (const QString problem = GeometryProblem(Project); !problem.isEmpty())
    throw QuilloryError(problem);
  int cols = 0, rows = 0, perPage = 0;
  CalcLayout(Project, cols, rows, perPage);
  if (perPage == 0) {
    const QString marks = MarksLeaveNoPlaceMessage(Project);
    throw QuilloryError(!marks.isEmpty()
                            ? marks
                            : QStringLiteral("Les dimensions ou marges sont trop "
                                             "grandes pour tenir sur la page choisie."));
  }
  if (Project.FrontImages.isEmpty()) throw QuilloryError(NoFacesMessage());
  CheckExportLimits(Project, Kind);
}

void ThrowIfCancelled(const TExportOptions& Options) {
  if (Options.Cancel && Options.Cancel->load()) throw QuilloryError(ExportCancelledMessage());
}

int ExportThreadCount(const TExportOptions& options) {
  return options.Jobs > 0 ? options.Jobs : std::max(1, QThread::idealThreadCount());
}

TEncodedCard EncodeCardForPdf(const TDeckProject& Project, const QString& ImgPath, bool IsBack,
                              int CardIndex, int TotalCards, TBitmapUse Use) {
  // Flattened on white, every pixel is opaque: the JPEG takes the three colours as they are.
  const QImage card =
      HasBleed(Project)
          ? BuildBleedCardBitmap(Project, ImgPath, IsBack, CardIndex, TotalCards, 300, true, Use)
          : BuildHiResCardBitmap(Project, ImgPath, IsBack, CardIndex, TotalCards, 300, true, Use);
  QString error;
  QByteArray jpeg = EncodeJpeg(card, 75, &error);
  if (jpeg.isEmpty())
    throw QuilloryError(
        QStringLiteral("Impossible de compresser l'image %1 (%2)").arg(ImgPath, error));
  return {std::move(jpeg), card.width(), card.height()};
}

void ExportProjectToPdf(const TDeckProject& Project, const QString& FileName,
                        const TExportProgressProc& ProgressCallback,
                        const TExportOptions& Options) {
  CheckSheetDeckCanBeMade(Project);
  const TSheetGeometry geometry = SheetGeometry(Project, MM_TO_PT);
  const TDeckPlan plan = PlanDeck(Project, geometry, Options);
  const int threads = ExportThreadCount(Options);
  TOrderedPipeline<TEncodedCard> encoded(
      int(plan.Jobs.size()), threads, 2 * threads + 2, [&](int i) {
        ThrowIfCancelled(Options);
        const TImageJob& job = plan.Jobs[size_t(i)];
        return EncodeCardForPdf(Project, job.Path, job.IsBack, job.CardIndex, job.TotalCards,
                                job.Use);
      });

  // Streamed into a temporary file beside the target, which replaces the target only
  // once the document is complete.
  TAtomicFile file(FileName);
  TPdfWriter writer(file.Device());
  WritePlan(
      Project, geometry, plan, writer, [&](int i) { return encoded.Take(i); },
      [&](int done, int total) {
        ThrowIfCancelled(Options);
        if (ProgressCallback) ProgressCallback(done, total);
      },
      Options);
  file.Commit();
}

void DrawCropMarksOnWriter(TPdfWriter& w, double X, double Y, double W, double H) {
  DrawCropMarksOnWriter(w, X, Y, W, H, TCropMarkStyle());
}

void DrawCropMarksOnWriter(TPdfWriter& w, double X, double Y, double W, double H,
                           const TCropMarkStyle& style) {
  for (const QLineF& l : CornerStrokes(X, Y, W, H, style.LengthMM * MM_TO_PT))
    DrawCropLine(w, l, style);
}

void DrawShapeOutlineOnWriter(TPdfWriter& w, double CellX, double CellY, double CellW, double CellH,
                              TCardShape Shape, int Rotation) {
  // The points of the upright card, then turned about the cell's centre (y upward: a
  // clockwise turn on the page is a negative angle).
  const bool quarter = Rotation % 180 != 0;
  const double W = quarter ? CellH : CellW, H = quarter ? CellW : CellH;
  const double cx = CellX + CellW * 0.5, cy = CellY + CellH * 0.5;
  const double X = quarter ? cx - W * 0.5 : CellX, Y = quarter ? cy - H * 0.5 : CellY;
  std::vector<TPointF> pts;
  const auto add = [&](double x, double y) {
    const double dx = x - cx, dy = y - cy;
    if (Rotation == 90)
      x = cx + dy, y = cy - dx;
    else if (Rotation == 180)
      x = cx - dx, y = cy - dy;
    else if (Rotation == 270)
      x = cx - dy, y = cy + dx;
    pts.push_back({float(x), float(y)});
  };
  const auto around = [&](int count, double startDeg, double stepDeg) {
    const double r = std::min(W, H) * 0.5;
    for (int i = 0; i < count; ++i) {
      const double a = (startDeg + stepDeg * i) * M_PI / 180;
      add(cx + r * std::cos(a), cy + r * std::sin(a));
    }
  };
  switch (Shape) {
    case TCardShape::csCircle:
      // The width alone sets the radius.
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
      around(6, 30, 60);
      break;
    case TCardShape::csOctagon:
      around(8, OCTAGON_START_DEG, 45);
      break;
    case TCardShape::csTriangle:
      add(X + W * 0.5, Y + H), add(X, Y), add(X + W, Y);
      break;
    case TCardShape::csTombstone: {
      // The arch runs from the right side over the top to the left side.
      const double r = W * 0.5;
      add(X, Y), add(X + W, Y);
      for (int i = 0; i <= 24; ++i) {
        const double a = i * M_PI / 24;
        add(X + W * 0.5 + r * std::cos(a), Y + H - r + r * std::sin(a));
      }
      break;
    }
    default:
      // A rounded rectangle's placeholder keeps square corners.
      add(X, Y), add(X + W, Y), add(X + W, Y + H), add(X, Y + H);
  }
  w.StrokePolygon(pts, 0.5, 0.2, 0.2, 0.2, true);
}
