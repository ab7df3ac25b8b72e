// The card preview (rendering, placeholders, zoom and pan) and the hover zoom window.
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "cardlistview.h"
#include "cardpreview.h"
#include "formfixture.h"
#include "paintbox.h"
#include "testfiles.h"
#include "unitimagecache.h"

// Readable rectangles and points in failure messages.
static void PrintTo(const QRect& r, std::ostream* os) {
  *os << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}
static void PrintTo(const QPoint& p, std::ostream* os) {
  *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace {

const QColor RED(220, 30, 30), GREEN(30, 180, 60), BLUE(40, 60, 200);

// One more card at the end of the deck, its list item made by the card list itself.
void AddCard(TForm1& form, const QString& path) {
  form.EditProject([&](TDeckProject& p) { p.FrontImages << path; });
}

void SelectCard(TForm1& form, int row) {
  ListOf(form)->setCurrentRow(row);
}

// Wide enough for a whole card in each half of the preview.
void ShowForm(TForm1& form) {
  form.resize(1400, 800);
  form.show();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool IsWhite(QRgb px) {
  return (px & 0xffffff) == 0xffffff;
}

// The smallest rectangle holding every pixel of the picture that is not white.
QRect InkBounds(const QImage& img, const QRect& area) {
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (!IsWhite(img.pixel(x, y))) ink |= QRect(x, y, 1, 1);
  return ink;
}

// First and last x of `colour` on row y, and first and last y on column x: the extent
// of a solid card drawn there.
QRect ColourExtent(const QImage& img, QPoint through, QColor colour) {
  int left = -1, right = -1, top = -1, bottom = -1;
  for (int x = 0; x < img.width(); ++x) {
    if (img.pixelColor(x, through.y()) != colour) continue;
    if (left < 0) left = x;
    right = x;
  }
  for (int y = 0; y < img.height(); ++y) {
    if (img.pixelColor(through.x(), y) != colour) continue;
    if (top < 0) top = y;
    bottom = y;
  }
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A solid card drawn at `rect`: its edge pixels may be partly covered by the shape's
// anti-aliasing, so each edge is allowed one pixel.
void ExpectCardAt(const QImage& img, const QRect& rect, QColor colour) {
  const QRect got = ColourExtent(img, rect.center(), colour);
  EXPECT_TRUE(got.contains(rect.adjusted(1, 1, -1, -1)) && rect.contains(got))
      << "drawn at " << testing::PrintToString(got) << ", expected "
      << testing::PrintToString(rect);
}

QImage Grab(QWidget* w) {
  return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void SendWheel(QWidget* w, int delta) {
  QWheelEvent e(QPointF(50, 50), QPointF(w->mapToGlobal(QPoint(50, 50))), QPoint(),
                QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST_F(FormTest, PreviewBitmapFollowsTheCardProportionsAtFixedWidth) {
  TForm1& form = Form();
  const QString face = Image("face.png", RED, 90, 90);
  struct Case {
    double width, height, radius;
    QSize size;
  } cases[] = {
      {63.5, 88.9, 3.5, {320, 448}},
      {60, 60, 3.5, {320, 320}},
      // Under 1 mm the width counts as 1 mm for the proportions and the radius: 80 px.
      {0.5, 2, 0.25, {320, 640}},
  };
  for (const Case& c : cases) {
    form.EditProject([&](TDeckProject& p) {
      p.CardWidth = c.width;
      p.CardHeight = c.height;
      p.CornerRadius = c.radius;
    });
    const QImage bmp = CardPreviewPicture(form.Project(), face, 0, false);
    EXPECT_EQ(bmp.size(), c.size) << c.width << " x " << c.height;
    EXPECT_EQ(qAlpha(bmp.pixel(0, 0)), 0) << "the rounded corner is cut away";
    EXPECT_EQ(qAlpha(bmp.pixel(160, 160)), 255);
  }
  // With the radius at 80 px this point is inside the card; at 160 px it would not be.
  EXPECT_EQ(qAlpha(CardPreviewPicture(form.Project(), face, 0, false).pixel(30, 30)), 255);
}

// Looking through a deck of large scans card by card, the decoded-image cache keeps
// within the window's share of memory, the cards seen longest ago dropped first, however
// much memory the machine has: with the list's thumbnails, about 256 MB in all.
TEST_F(FormTest, LookingThroughLargeScansKeepsTheImageCacheWithinTheWindowsShare) {
  constexpr std::int64_t WINDOW_SHARE = std::int64_t(256) << 20;
  constexpr int W = 2000, H = 2800;  // a PNG is kept whole: 22.4 MB each
  QStringList faces;
  for (int i = 0; i < 9; ++i)
    faces << Image(QString("scan%1.png").arg(i), QColor::fromHsv(i * 25, 200, 220), W, H);
  ClearImageCache();
  TForm1& form = FormWithDeck(faces);
  const std::int64_t budget = ImageCacheBudget();
  EXPECT_LE(budget + TCardThumbnails::DEFAULT_BUDGET_BYTES + TCardListModel::PAIR_BUDGET_BYTES,
            WINDOW_SHARE);
  ASSERT_GT(std::int64_t(faces.size()) * W * H * 4, budget) << "the deck would fit";
  ShowForm(form);
  TCardListView* list = ListOf(form);
  list->setFocus();
  list->setCurrentRow(0);
  std::int64_t most = 0;
  for (int card = 1; card < faces.size(); ++card) {
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(form.CurrentFrontIndex(), card);
    EXPECT_FALSE(form.PreviewImage(false).isNull()) << "card " << card + 1;
    EXPECT_LE(ImageCacheBytes(), budget) << "at card " << card + 1;
    most = std::max(most, ImageCacheBytes());
  }
  EXPECT_GT(most, budget * 3 / 4) << "the cache is used up to its budget";
  EXPECT_FALSE(PeekWorkingBitmap(faces.last()).isNull());
  EXPECT_TRUE(PeekWorkingBitmap(faces.first()).isNull());
  ClearImageCache();
}

TEST_F(FormTest, PreviewCropsLikeTheCardComposition) {
  TForm1& form = Form();
  // Left half red, right half blue.
  QImage halves(100, 100, QImage::Format_ARGB32);
  halves.fill(RED);
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x) halves.setPixelColor(x, y, BLUE);
  const QString face = PathOf("face.png"), back = PathOf("back.png");
  ASSERT_TRUE(halves.save(face));
  ASSERT_TRUE(halves.save(back));
  form.EditProject([&](TDeckProject& p) {
    p.CropBoxesFront.SetBox(face, MakeCropBox(0, 0, 0.5, 1));
    p.BackImagePath = back;
    p.CropBoxBack = MakeCropBox(0.5, 0, 1, 1);
  });

  const QPoint centre(160, 224);
  EXPECT_EQ(CardPreviewPicture(form.Project(), face, 0, false).pixelColor(centre), RED);
  EXPECT_EQ(CardPreviewPicture(form.Project(), back, -1, true).pixelColor(centre), BLUE)
      << "the shared back's box";
  // As a face, the same file has no box of its own: the whole image.
  const QImage whole = CardPreviewPicture(form.Project(), back, 0, false);
  EXPECT_EQ(whole.pixelColor(20, 224), RED);
  EXPECT_EQ(whole.pixelColor(300, 224), BLUE);
  // A box whose right edge rounds onto its left edge still keeps one column.
  form.EditProject([&](TDeckProject& p) { p.CropBoxesFront.SetBox(face, MakeCropBox(0.7, 0, 0.701, 1)); });
  EXPECT_EQ(CardPreviewPicture(form.Project(), face, 0, false).pixelColor(centre), BLUE);

  EXPECT_TRUE(CardPreviewPicture(form.Project(), PathOf("missing.png"), 0, false).isNull());
  EXPECT_TRUE(CardPreviewPicture(form.Project(), QString(), 0, false).isNull());
  WriteBytes(PathOf("broken.png"), "not an image");
  EXPECT_TRUE(CardPreviewPicture(form.Project(), PathOf("broken.png"), 0, false).isNull());
}

TEST_F(FormTest, OnlyFacesAreNumbered) {
  TForm1& form = Form();
  const QString face = Image("face.png", RED);
  AddCard(form, face);
  const QImage plain = CardPreviewPicture(form.Project(), face, 0, false);
  form.EditProject([&](TDeckProject& p) { p.ShowCardNumbers = true; });
  EXPECT_NE(CardPreviewPicture(form.Project(), face, 0, false), plain);
  EXPECT_EQ(CardPreviewPicture(form.Project(), face, 0, true), plain) << "a back";
  EXPECT_EQ(CardPreviewPicture(form.Project(), face, -1, false), plain) << "no card index";
  form.EditProject([&](TDeckProject& p) { p.FrontImages.clear(); });
  EXPECT_EQ(CardPreviewPicture(form.Project(), face, 0, false), plain) << "no faces to count";
}

TEST_F(FormTest, CurrentFrontIndexIsTheDeckIndexOfTheCurrentRow) {
  TForm1& form = Form();
  EXPECT_EQ(form.CurrentFrontIndex(), -1);
  AddCard(form, Image("a.png", RED));
  AddCard(form, Image("b.png", GREEN));
  ListOf(form)->setCurrentRow(1);
  EXPECT_EQ(form.CurrentFrontIndex(), 1);
  // Under a search, rows are not deck positions.
  Part<QLineEdit>(form, "Rechercher par nom de fichier")->setText("b.png");
  ASSERT_EQ(ListOf(form)->count(), 1);
  ListOf(form)->setCurrentRow(0);
  EXPECT_EQ(form.CurrentFrontIndex(), 1);
  // The deck shrank before the list was told: the row stands for no card.
  form.EditProject([&](TDeckProject& p) { p.FrontImages.removeLast(); });
  EXPECT_EQ(form.CurrentFrontIndex(), -1);
}

TEST_F(FormTest, UpdatePreviewRendersFaceAndEffectiveBack) {
  TForm1& form = Form();
  const QString a = Image("a.png", RED), b = Image("b.png", GREEN);
  AddCard(form, a);
  AddCard(form, b);
  form.EditProject([&](TDeckProject& p) {
    p.BackImagePath = Image("back.png", BLUE);
    p.BackImagesPerCard.SetValue(b, Image("custom.png", RED));
    p.IsDirty = true;
  });

  SelectCard(form, 0);
  EXPECT_EQ(form.PreviewImage(false).pixelColor(160, 224), RED);
  EXPECT_EQ(form.PreviewImage(true).pixelColor(160, 224), BLUE);
  EXPECT_EQ(form.windowTitle(), "Quillory - Sans titre *");

  SelectCard(form, 1);
  EXPECT_EQ(form.PreviewImage(false).pixelColor(160, 224), GREEN);
  EXPECT_EQ(form.PreviewImage(true).pixelColor(160, 224), RED) << "the card's own back";

  form.EditProject([&](TDeckProject& p) { p.BackImagesPerCard.SetValue(b, PathOf("gone.png")); });
  EXPECT_FALSE(form.PreviewImage(false).isNull());
  EXPECT_TRUE(form.PreviewImage(true).isNull());

  form.EditProject([&](TDeckProject& p) { p.FrontImages.removeLast(); });  // the current card
  EXPECT_TRUE(form.PreviewImage(false).isNull());
  EXPECT_TRUE(form.PreviewImage(true).isNull());
}

TEST_F(FormTest, PreviewPaintsPlaceholdersWhereTheyBelong) {
  TForm1& form = Form();
  ShowForm(form);
  TPaintBox* pb = Part<TPaintBox>(form, "Aperçu de la carte");
  const int halfW = (pb->width() - 24) / 2;
  const QFontMetrics fm(pb->font());
  const auto textArea = [&](int x, const char* text) {
    return QRect(x, 10, fm.horizontalAdvance(QString::fromUtf8(text)) + 2, fm.height());
  };

  // No card: only the grey hint at (10, 10), no separator.
  QImage shot = Grab(pb);
  const QRect hint = textArea(10, "Sélectionnez une image pour voir l'aperçu");
  QRect ink = InkBounds(shot, shot.rect());
  EXPECT_TRUE(hint.contains(ink)) << "ink outside the hint";
  EXPECT_LE(ink.left(), 12);
  EXPECT_LE(ink.top(), 10 + fm.ascent() / 2);
  EXPECT_EQ(qRed(shot.pixel(hint.center())), qBlue(shot.pixel(hint.center())))
      << "grey, not coloured";

  // A face without a back: face, separator, and the text on the back's side.
  AddCard(form, Image("a.png", RED));
  SelectCard(form, 0);
  shot = Grab(pb);
  EXPECT_EQ(shot.pixelColor(halfW + 12, pb->height() / 2), QColor(192, 192, 192));
  EXPECT_EQ(shot.pixelColor(halfW + 12, 0), QColor(192, 192, 192));
  const QRect noBack = textArea(halfW + 34, "Aucun dos pour cette carte");
  const QRect backSide(halfW + 13, 0, pb->width() - halfW - 13, pb->height());
  ink = InkBounds(shot, backSide);
  EXPECT_TRUE(noBack.contains(ink));
  EXPECT_LE(ink.left(), halfW + 36);

  // With a back, it is drawn centred in its half instead of the text.
  form.EditProject([&](TDeckProject& p) { p.BackImagePath = Image("back.png", BLUE); });
  shot = Grab(pb);
  const int backX = halfW + 24 + (halfW - 320) / 2, y = (pb->height() - 448) / 2;
  ExpectCardAt(shot, QRect(backX, y, 320, 448), BLUE);
  EXPECT_TRUE(IsWhite(shot.pixel(halfW + 34, 12)));
}

// At zoom 1 the face and the back each fit their half, with the gap between them, at
// any pane size and card proportion; a card that fits stays at its own size.
TEST_F(FormTest, FaceAndBackFitTheirHalvesAtAnySize) {
  TForm1& form = Form();
  const struct {
    QSize window;
    double w, h;
  } cases[] = {{{1000, 650}, 70, 120}, {{1000, 650}, 120, 70}, {{760, 420}, 63.5, 88.9},
               {{1400, 800}, 63.5, 88.9}, {{1000, 650}, 300, 20}};
  bool added = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height() << " card "
                                    << c.w << "x" << c.h);
    form.EditProject([&](TDeckProject& p) {
      p.CardWidth = c.w;
      p.CardHeight = c.h;
    });
    if (!added) {
      AddCard(form, Image("a.png", RED));
      form.EditProject([&](TDeckProject& p) { p.BackImagePath = Image("back.png", BLUE); });
      added = true;
    }
    form.resize(c.window);
    form.show();
    ProcessEvents();
    SelectCard(form, 0);
    TPaintBox* pb = Part<TPaintBox>(form, "Aperçu de la carte");
    const int halfW = (pb->width() - 24) / 2;
    const QRect face = form.PreviewCardRect(false), back = form.PreviewCardRect(true);
    EXPECT_TRUE(QRect(0, 0, halfW, pb->height()).contains(face)) << testing::PrintToString(face);
    EXPECT_TRUE(QRect(halfW + 24, 0, halfW, pb->height()).contains(back))
        << testing::PrintToString(back);
    EXPECT_EQ(face.size(), back.size());
    const QSize full = form.PreviewImage(false).size();
    // Shrunk only when it must be, and then as large as its half allows.
    if (full.width() + 16 <= halfW && full.height() + 16 <= pb->height())
      EXPECT_EQ(face.size(), full);
    else
      EXPECT_TRUE(face.width() >= halfW - 18 || face.height() >= pb->height() - 18);
    const QImage shot = Grab(pb);
    ExpectCardAt(shot, face, RED);
    ExpectCardAt(shot, back, BLUE);
  }
  SaveScreenshot(form, "preview_fits");
}

TEST_F(FormTest, ZoomStepsStopAtTheirLimits) {
  struct Case {
    int steps, delta;
    double zoom;
  } cases[] = {
      {12, 120, std::pow(1.15, 12)},   {13, 120, 6.0},  {20, 120, 6.0},
      {11, -120, std::pow(1.15, -11)}, {12, -120, 0.2}, {1, 0, 1 / 1.15},  // no delta zooms out
  };
  TForm1& form = Form();
  TPaintBox* pb = Part<TPaintBox>(form, "Aperçu de la carte");
  const auto reset = [&] { SendMouse(pb, QEvent::MouseButtonDblClick, {10, 10}); };
  for (const Case& c : cases) {
    reset();
    for (int i = 0; i < c.steps; ++i) SendWheel(pb, c.delta);
    EXPECT_NEAR(form.PreviewZoomPan().Zoom(), c.zoom, 1e-12) << c.steps << " steps of " << c.delta;
  }
  // The limits are met exactly, not nearly.
  reset();
  for (int i = 0; i < 13; ++i) SendWheel(pb, 120);
  EXPECT_EQ(form.PreviewZoomPan().Zoom(), 6.0);
  reset();
  for (int i = 0; i < 12; ++i) SendWheel(pb, -120);
  EXPECT_EQ(form.PreviewZoomPan().Zoom(), 0.2);
}

TEST_F(FormTest, ZoomAndPanMoveTheDrawingNotTheBitmaps) {
  TForm1& form = Form();
  ShowForm(form);
  AddCard(form, Image("a.png", RED));
  AddCard(form, Image("b.png", GREEN));
  form.EditProject([&](TDeckProject& p) { p.BackImagePath = Image("back.png", BLUE); });
  SelectCard(form, 0);
  TPaintBox* pb = Part<TPaintBox>(form, "Aperçu de la carte");
  const qint64 rendered = form.PreviewImage(false).cacheKey();

  // Two steps out, then a drag of (+30, -20); a right-button drag does nothing.
  SendWheel(pb, -120);
  SendWheel(pb, -120);
  SendMouse(pb, QEvent::MouseButtonPress, {200, 200}, Qt::RightButton);
  SendMouse(pb, QEvent::MouseMove, {260, 260}, Qt::RightButton);
  SendMouse(pb, QEvent::MouseButtonRelease, {260, 260}, Qt::RightButton);
  EXPECT_EQ(form.PreviewZoomPan().Pan(), QPoint(0, 0));
  SendMouse(pb, QEvent::MouseButtonPress, {200, 200});
  EXPECT_EQ(pb->cursor().shape(), Qt::SizeAllCursor);
  SendMouse(pb, QEvent::MouseMove, {250, 150});
  SendMouse(pb, QEvent::MouseMove, {230, 180});
  SendMouse(pb, QEvent::MouseButtonRelease, {230, 180});
  EXPECT_EQ(pb->cursor().shape(), Qt::ArrowCursor);
  SendMouse(pb, QEvent::MouseMove, {400, 400});  // no longer dragging
  EXPECT_EQ(form.PreviewZoomPan().Pan(), QPoint(30, -20));
  EXPECT_EQ(form.PreviewImage(false).cacheKey(), rendered);

  const int halfW = (pb->width() - 24) / 2;
  const int drawW = std::lround(320 / 1.15 / 1.15), drawH = std::lround(448 / 1.15 / 1.15);
  const QRect expected((halfW - drawW) / 2 + 30, (pb->height() - drawH) / 2 - 20, drawW, drawH);
  QImage shot = Grab(pb);
  ExpectCardAt(shot, expected, RED);
  EXPECT_TRUE(IsWhite(shot.pixel(expected.topLeft()))) << "the cut corner shows white";

  // Another card keeps the view; a double-click resets it.
  SelectCard(form, 1);
  EXPECT_EQ(form.PreviewZoomPan().Zoom(), 1 / 1.15 / 1.15);
  EXPECT_EQ(form.PreviewZoomPan().Pan(), QPoint(30, -20));
  ExpectCardAt(Grab(pb), expected, GREEN);

  SendMouse(pb, QEvent::MouseButtonDblClick, {10, 10});
  EXPECT_EQ(form.PreviewZoomPan().Zoom(), 1.0);
  EXPECT_EQ(form.PreviewZoomPan().Pan(), QPoint(0, 0));
  const QRect reset((halfW - 320) / 2, (pb->height() - 448) / 2, 320, 448);
  ExpectCardAt(Grab(pb), reset, GREEN);
  SaveScreenshot(form, "preview_card");
}

class HoverTest : public FormTest {
 protected:
  TForm1& Shown() {
    TForm1& form = Form();
    AddCard(form, Image("a.png", RED));
    AddCard(form, Image("b.png", GREEN));
    ShowForm(form);
    return form;
  }
  static void MouseAt(QWidget* w, QPoint local) { QCursor::setPos(w->mapToGlobal(local)); }
  static void MouseOverItem(TForm1& form, int row) {
    MouseAt(ListOf(form)->viewport(),
            ListOf(form)->ItemRect(row).center());
  }
  void TearDown() override {
    QCursor::setPos(0, 0);
    FormTest::TearDown();
  }
};

// The zoom follows the mouse by itself: no event needs to reach the list for it to show
// or to go.
TEST_F(HoverTest, FollowsTheMouseByItself) {
  TForm1& form = Shown();
  EXPECT_FALSE(form.HoverZoom().Popup()->isVisible());
  MouseOverItem(form, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.HoverZoom().Popup()->isVisible(); }, 2000));
  EXPECT_EQ(form.HoverZoom().Shown().Card, 1);
  MouseAt(Part<TPaintBox>(form, "Aperçu de la carte"), {5, 5});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.HoverZoom().Popup()->isVisible(); }, 2000));
}

// Whether a shown window takes the focus is the window manager's call, and neither the
// offscreen platform nor a bare X server makes it: what the zoom tells the window manager
// is checked here, typing while it shows in the real-window run.
TEST_F(HoverTest, TellsTheWindowManagerItTakesNoFocusNorClicks) {
  TForm1& form = Form();
  const Qt::WindowFlags flags = form.HoverZoom().Popup()->windowFlags();
  for (Qt::WindowType f : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                           Qt::WindowDoesNotAcceptFocus, Qt::WindowTransparentForInput})
    EXPECT_TRUE(flags.testFlag(f)) << f;
  EXPECT_TRUE(form.HoverZoom().Popup()->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(form.HoverZoom().Popup()->parentWidget(), &form);  // it goes with the window
}

TEST_F(HoverTest, ShowsTheFaceUnderTheMouseBesideTheList) {
  TForm1& form = Shown();
  form.EditProject([&](TDeckProject& p) { p.HoverZoomColor = "#F0B000"; });
  MouseOverItem(form, 1);
  form.HoverZoom().Tick();
  ASSERT_TRUE(form.HoverZoom().Popup()->isVisible());
  EXPECT_EQ(form.HoverZoom().Shown().Card, 1);
  EXPECT_FALSE(form.HoverZoom().Shown().Back);
  // The card at its preview size (320 x 448) in a 6-pixel frame, smaller only when the
  // screen has no room beside the list for that.
  const QRect popup = form.HoverZoom().Popup()->geometry();
  const QSize card = form.HoverZoom().Bitmap().size();
  EXPECT_EQ(popup.size(), card + QSize(12, 12));
  EXPECT_LE(card.width(), 320);
  EXPECT_NEAR(double(card.height()) / card.width(), 448.0 / 320, 0.01);
  // Beside the list column (right of it when the screen has room there), level with the mouse.
  const QRect column(Part(form, "Liste des cartes")->mapToGlobal(QPoint()), Part(form, "Liste des cartes")->size());
  EXPECT_TRUE(popup.left() > column.right() || popup.right() < column.left());
  EXPECT_FALSE(popup.contains(QCursor::pos()));
  EXPECT_LE(std::abs(popup.center().y() - QCursor::pos().y()), 2);

  const QImage shot = Grab(form.HoverZoom().Popup());
  for (QPoint frame : {QPoint(2, 2), QPoint(popup.width() - 3, popup.height() / 2),
                       QPoint(popup.width() / 2, popup.height() - 3)})
    EXPECT_EQ(shot.pixelColor(frame), QColor(0xf0, 0xb0, 0x00)) << frame.x() << "," << frame.y();
  EXPECT_EQ(shot.pixelColor(popup.width() / 2, popup.height() / 2), GREEN);
  // Drawn as opaque pixels: the card's cut corner keeps its colour, not the frame's.
  if (card.width() == 320) {
    EXPECT_EQ(shot.pixelColor(6, 6), GREEN);
  }
  // The zoom over the window, as the user sees them together.
  QPixmap together = form.grab();
  QPainter(&together).drawPixmap(popup.topLeft() - form.geometry().topLeft(),
                                 form.HoverZoom().Popup()->grab());
  QLabel picture;
  picture.setPixmap(together);
  picture.resize(together.size());
  SaveScreenshot(picture, "hover_zoom");

  // A still mouse builds nothing new; another card replaces the content.
  const qint64 shown = form.HoverZoom().Bitmap().cacheKey();
  form.HoverZoom().Tick();
  EXPECT_EQ(form.HoverZoom().Bitmap().cacheKey(), shown);
  MouseOverItem(form, 0);
  form.HoverZoom().Tick();
  EXPECT_EQ(form.HoverZoom().Shown().Card, 0);
  EXPECT_EQ(form.HoverZoom().Bitmap().pixelColor(form.HoverZoom().Bitmap().rect().center()), RED);

  // Empty space in the list hides it.
  MouseAt(ListOf(form)->viewport(),
          ListOf(form)->viewport()->rect().bottomRight() - QPoint(3, 3));
  form.HoverZoom().Tick();
  EXPECT_FALSE(form.HoverZoom().Popup()->isVisible());
  EXPECT_EQ(form.HoverZoom().Shown().Card, -1);
  EXPECT_TRUE(form.HoverZoom().Bitmap().isNull());
}

// Real pair thumbnails: resting on the back half shows that card's back, and wherever
// the window stands, the zoom is never under the pointer and stays on the screen.
TEST_F(HoverTest, ShowsTheHalfUnderTheMouseNeverUnderThePointer) {
  TForm1& form = Form();
  const QString a = Image("a.png", RED, 70, 120), b = Image("b.png", GREEN, 70, 120);
  form.EditProject([&](TDeckProject& p) {
    p.CardWidth = 70;
    p.CardHeight = 120;
    p.BackImagePath = Image("back.png", BLUE, 70, 120);
  });
  FOpenFilesAnswers = {{a, b}};
  form.ImportClick();
  const QRect avail = form.screen()->availableGeometry();
  for (const QPoint corner : {QPoint(0, 0), avail.bottomRight() - QPoint(700, 500)}) {
    form.setGeometry(QRect(avail.topLeft() + corner, QSize(700, 500)));
    form.show();
    ProcessEvents();
    const QRect icon = ListOf(form)->IconRect(1);
    for (const bool back : {false, true}) {
      SCOPED_TRACE(testing::Message() << corner.x() << "," << corner.y() << " back " << back);
      MouseAt(ListOf(form)->viewport(),
              QPoint(icon.left() + icon.width() * (back ? 3 : 1) / 4, icon.center().y()));
      form.HoverZoom().Tick();
      ASSERT_TRUE(form.HoverZoom().Popup()->isVisible());
      EXPECT_EQ(form.HoverZoom().Shown().Back, back);
      EXPECT_EQ(form.HoverZoom().Bitmap().pixelColor(form.HoverZoom().Bitmap().rect().center()),
                back ? BLUE : GREEN);
      const QRect popup = form.HoverZoom().Popup()->frameGeometry();
      EXPECT_FALSE(popup.contains(QCursor::pos()));
      EXPECT_FALSE(popup.intersects(
          QRect(ListOf(form)->viewport()->mapToGlobal(QPoint(0, 0)),
                ListOf(form)->viewport()->size())));
      EXPECT_TRUE(avail.contains(popup));
    }
    form.HoverZoom().Hide();
  }
}

TEST_F(HoverTest, SharedBackShowsOverItsThumbnailOnlyWhenSet) {
  TForm1& form = Shown();
  MouseOverItem(form, 0);
  form.HoverZoom().Tick();
  ASSERT_TRUE(form.HoverZoom().Popup()->isVisible());

  // No shared back: nothing to show, and the face goes away.
  MouseAt(Part<TPaintBox>(form, "Dos commun"), {40, 40});
  form.HoverZoom().Tick();
  EXPECT_FALSE(form.HoverZoom().Popup()->isVisible());
  EXPECT_FALSE(form.HoverZoom().Shown().Back);

  form.EditProject([&](TDeckProject& p) { p.BackImagePath = Image("back.png", BLUE); });
  form.HoverZoom().Tick();
  ASSERT_TRUE(form.HoverZoom().Popup()->isVisible());
  EXPECT_TRUE(form.HoverZoom().Shown().Back);
  EXPECT_EQ(form.HoverZoom().Shown().Card, -1);
  EXPECT_EQ(form.HoverZoom().Bitmap().pixelColor(160, 224), BLUE);
  const qint64 shown = form.HoverZoom().Bitmap().cacheKey();
  form.HoverZoom().Tick();
  EXPECT_EQ(form.HoverZoom().Bitmap().cacheKey(), shown) << "the back is built once while the mouse stays";

  MouseOverItem(form, 1);
  form.HoverZoom().Tick();
  EXPECT_FALSE(form.HoverZoom().Shown().Back);
  EXPECT_EQ(form.HoverZoom().Bitmap().pixelColor(160, 224), GREEN) << "a list item always shows its face";
}

TEST_F(HoverTest, CardsThatCannotBeShownHideTheWindow) {
  TForm1& form = Shown();
  struct Case {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"missing face file", [&] { QFile::remove(form.Project().FrontImages[1]); }},
      {"a row the deck no longer has",
       [&] { form.EditProject([&](TDeckProject& p) { p.FrontImages.removeLast(); }); }},
  };
  const QStringList faces = form.Project().FrontImages;
  for (const Case& c : cases) {
    Image("b.png", GREEN);
    form.EditProject([&](TDeckProject& p) { p.FrontImages = faces; });
    MouseOverItem(form, 0);
    form.HoverZoom().Tick();
    ASSERT_TRUE(form.HoverZoom().Popup()->isVisible()) << c.what;
    c.spoil();
    MouseOverItem(form, 1);
    form.HoverZoom().Tick();
    EXPECT_FALSE(form.HoverZoom().Popup()->isVisible()) << c.what;
    EXPECT_TRUE(form.HoverZoom().Bitmap().isNull()) << c.what;
  }
}

TEST_F(HoverTest, NothingHappensWhileAModalDialogIsOpen) {
  TForm1& form = Shown();
  QDialog dialog(&form);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  ProcessEvents();
  MouseOverItem(form, 0);
  form.HoverZoom().Tick();
  EXPECT_FALSE(form.HoverZoom().Popup()->isVisible());
  EXPECT_EQ(form.HoverZoom().Shown().Card, -1);

  dialog.close();
  ProcessEvents();
  form.HoverZoom().Tick();
  EXPECT_TRUE(form.HoverZoom().Popup()->isVisible());
  // The timer drives it on its own, too: a shown zoom goes once the mouse leaves.
  MouseAt(Part<TPaintBox>(form, "Aperçu de la carte"), {5, 5});
  QTest::qWait(300);
  EXPECT_FALSE(form.HoverZoom().Popup()->isVisible());
}
