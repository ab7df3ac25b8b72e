// The crop editor: display size, the stored and start boxes, dragging the lines with
// real mouse events, the keyboard, the apply buttons and what they write.
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "formfixture.h"
#include "modalscript.h"
#include "paintbox.h"
#include "screenfit.h"
#include "testfiles.h"
#include "unitcropeditor.h"

// Readable boxes in failure messages.
static void PrintTo(const TCropBox& b, std::ostream* os) {
  *os << "(" << b.Left << ", " << b.Top << ", " << b.Right << ", " << b.Bottom
      << (b.Defined ? ", defined)" : ", not defined)");
}

namespace {

struct TBox {
  int L, T, R, B;
  bool operator==(const TBox&) const = default;
};
void PrintTo(const TBox& b, std::ostream* os) {
  *os << "(" << b.L << ", " << b.T << ", " << b.R << ", " << b.B << ")";
}
TBox Margins(const TFormCropEditor& editor) {
  return {editor.FMarginLeft, editor.FMarginTop, editor.FMarginRight, editor.FMarginBottom};
}

class CropEditorTest : public FormTest {
 protected:
  TDeckProject FProj;

  std::unique_ptr<TFormCropEditor> Open(const QString& path, bool isBack = false,
                                        const QStringList& selected = {}) {
    auto editor = std::make_unique<TFormCropEditor>(nullptr, FProj, path, isBack, selected);
    editor->show();
    ProcessEvents();
    return editor;
  }

  // A 100 x 100 face, shown at 500 x 500 with its start box at 25 ... 475.
  std::unique_ptr<TFormCropEditor> OpenSquareFace() {
    const QString face = Image("face.png", Qt::white, 100, 100);
    FProj.FrontImages << face;
    return Open(face);
  }

  // A picture with a gradient and a disc, so a screenshot shows the image under the box.
  QString Picture(const QString& name, int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    QPainter p(&img);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(240, 200, 80));
    p.fillRect(img.rect(), gradient);
    p.setBrush(QColor(200, 40, 90));
    p.drawEllipse(QRectF(w * 0.3, h * 0.3, w * 0.4, h * 0.4));
    p.end();
    EXPECT_TRUE(img.save(PathOf(name)));
    return PathOf(name);
  }

  static void Drag(TFormCropEditor& editor, QPoint from, QPoint to) {
    QTest::mousePress(editor.PbCanvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(editor.PbCanvas, (from + to) / 2);
    QTest::mouseMove(editor.PbCanvas, to);
    QTest::mouseRelease(editor.PbCanvas, Qt::LeftButton, {}, to);
  }
};

TEST_F(CropEditorTest, ImageIsScaledToFitTheDisplayAreaEnlargingSmallOnes) {
  // An unreadable file stands in as a white 400 x 300 area.
  WriteBytes(PathOf("broken.png"), "not an image");
  Image("big.jpg", Qt::gray, 4000, 3000);
  const struct {
    QString path;
    QSize display;
  } cases[] = {
      {PathOf("big.jpg"), {550, 413}},
      {Image("small.png", Qt::white, 100, 100), {500, 500}},
      {Image("tall.png", Qt::white, 20, 1000), {50, 500}},  // never narrower than 50
      {PathOf("broken.png"), {550, 412}},
      {PathOf("missing.png"), {550, 412}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    auto editor = Open(c.path);
    EXPECT_EQ(QSize(editor->FDispW, editor->FDispH), c.display);
    EXPECT_EQ(editor->FDispBitmap.size(), c.display);
    EXPECT_EQ(editor->PbCanvas->size(), c.display);
    // The canvas sits centred under the hint line, the buttons below it.
    EXPECT_EQ(editor->PbCanvas->x(), (editor->width() - c.display.width()) / 2);
    EXPECT_GT(editor->PbCanvas->y(), editor->LblHint->geometry().bottom());
    EXPECT_GT(editor->PnlButtons->y(), editor->PbCanvas->geometry().bottom());
    ExpectInsideAndApart(editor.get(), {editor->LblHint, editor->PbCanvas, editor->BtnReset,
                                        editor->BtnApplySingle, editor->BtnApplyAll,
                                        editor->BtnCancel});
  }
}

TEST_F(CropEditorTest, StartBoxIsFivePercentInAndApplyingItStoresItDefined) {
  auto editor = OpenSquareFace();
  EXPECT_EQ(editor->windowTitle(), "Recadrage / Marges - Carte (face.png)");
  EXPECT_EQ(Margins(*editor), (TBox{25, 25, 475, 475}));
  EXPECT_FALSE(FProj.CropBoxesFront.Has(FProj.FrontImages[0]));

  editor->BtnApplySingle->click();
  EXPECT_EQ(FProj.CropBoxesFront.GetBox(FProj.FrontImages[0]),
            MakeCropBox(25.0 / 500, 25.0 / 500, 475.0 / 500, 475.0 / 500));
  EXPECT_TRUE(FProj.IsDirty);
  EXPECT_TRUE(editor->Applied());
  EXPECT_FALSE(editor->AppliedToAll());
  EXPECT_FALSE(editor->isVisible());
}

// A custom back keeps its box with the faces' boxes, the shared back its own: each
// opens with its own box and applying to it writes only there.
TEST_F(CropEditorTest, BackOpensWithAndWritesTheBoxOfItsOwnPlace) {
  const QString shared = Image("shared.png", Qt::white, 100, 100);
  const QString custom = Picture("custom.png", 100, 100);
  const QString face = Image("face.png", Qt::white, 100, 100);
  FProj.FrontImages << face;
  FProj.BackImagePath = shared;
  FProj.BackImagesPerCard.SetValue(face, custom);
  const TCropBox sharedBox = MakeCropBox(0.1, 0.1, 0.9, 0.9);
  const TCropBox customBox = MakeCropBox(0.2, 0.3, 0.6, 0.7);
  FProj.CropBoxBack = sharedBox;
  FProj.CropBoxesFront.SetBox(custom, customBox);

  {
    auto editor = Open(custom, true);
    EXPECT_EQ(editor->windowTitle(), "Recadrage / Marges - Dos (custom.png)");
    EXPECT_EQ(editor->BtnApplySingle->text(), "Appliquer à ce dos");
    EXPECT_EQ(editor->BtnApplyAll->text(), "Appliquer à TOUS les dos du deck");
    EXPECT_EQ(Margins(*editor), (TBox{100, 150, 300, 350}));
    SaveScreenshot(*editor, "cropeditor_back");
    editor->BtnReset->click();
    editor->BtnApplySingle->click();
    EXPECT_EQ(FProj.CropBoxesFront.GetBox(custom), MakeCropBox(0, 0, 1, 1));
    EXPECT_EQ(FProj.CropBoxBack, sharedBox);
  }
  {
    auto editor = Open(shared, true);
    EXPECT_EQ(Margins(*editor), (TBox{50, 50, 450, 450}));
    editor->BtnReset->click();
    editor->BtnApplySingle->click();
    EXPECT_EQ(FProj.CropBoxBack, MakeCropBox(0, 0, 1, 1));
    EXPECT_FALSE(FProj.CropBoxesFront.Has(shared));
  }
  // The shared back's file opened as a face is a face: its box is the faces' one.
  auto editor = Open(shared, false);
  EXPECT_EQ(Margins(*editor), (TBox{25, 25, 475, 475}));
}

TEST_F(CropEditorTest, DraggingALineFollowsTheShapeTheImageEdgesAndTheMinimumSize) {
  using enum TCardShape;
  const struct {
    const char* what;
    TCardShape shape;
    QPoint from, to;
    TBox expected;
  } cases[] = {
      {"top down, rectangle", csRectangle, {250, 25}, {250, 55}, {25, 55, 475, 475}},
      {"top down, square: right follows", csSquare, {250, 25}, {250, 55}, {25, 55, 445, 475}},
      {"bottom up, hexagon: right follows", csHexagon, {250, 475}, {250, 445}, {25, 25, 445, 445}},
      {"left in, circle: bottom follows", csCircle, {25, 250}, {55, 250}, {55, 25, 475, 445}},
      {"right in, triangle: bottom follows",
       csTriangle,
       {475, 250},
       {445, 250},
       {25, 25, 445, 445}},
      {"top down, tombstone is not square", csTombstone, {250, 25}, {250, 55}, {25, 55, 475, 475}},
      // Beyond the image the line stops at its edge; the square follower stops there too.
      {"bottom past the edge", csRectangle, {250, 475}, {250, 530}, {25, 25, 475, 500}},
      {"top past the edge", csRectangle, {250, 25}, {250, -40}, {25, 0, 475, 475}},
      {"right past the edge, octagon", csOctagon, {475, 250}, {560, 250}, {25, 25, 500, 500}},
      {"left past the edge, square", csSquare, {25, 250}, {-30, 250}, {0, 25, 475, 500}},
      // A line never comes closer than 20 pixels to the opposite one.
      {"left past right", csRectangle, {25, 250}, {490, 250}, {455, 25, 475, 475}},
      {"bottom past top", csRectangle, {250, 475}, {250, 10}, {25, 25, 475, 45}},
      {"top past bottom", csRectangle, {250, 25}, {250, 499}, {25, 455, 475, 475}},
      {"right past left", csRectangle, {475, 250}, {0, 250}, {25, 25, 45, 475}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FProj.CardShape = c.shape;
    auto editor = OpenSquareFace();
    Drag(*editor, c.from, c.to);
    EXPECT_EQ(Margins(*editor), c.expected);
    EXPECT_EQ(editor->FActiveLine, TCropHitLine::chNone);
    FProj.FrontImages.clear();
  }
}

// A deck that fills its cards prints the frame's part at the card's proportions, so the
// frame opens, drags and resets at those proportions (here 1:2, on a square image).
TEST_F(CropEditorTest, FillingDecksKeepTheFrameAtTheCardsProportions) {
  FProj.ImageFit = TImageFit::Fill;
  FProj.CardWidth = 40;
  FProj.CardHeight = 80;
  auto editor = OpenSquareFace();
  // The 5 % start box, cut centred to 1:2.
  EXPECT_EQ(Margins(*editor), (TBox{137, 25, 362, 475}));
  Drag(*editor, {250, 475}, {250, 375});
  EXPECT_EQ(Margins(*editor), (TBox{137, 25, 312, 375}));
  Drag(*editor, {137, 200}, {238, 200});
  EXPECT_EQ(Margins(*editor), (TBox{238, 25, 312, 173}));
  editor->BtnReset->click();
  EXPECT_EQ(Margins(*editor), (TBox{125, 0, 375, 500}));
}

TEST_F(CropEditorTest, PressGrabsALineWithinEightPixelsHorizontalLinesFirst) {
  const struct {
    QPoint press;
    TCropHitLine grabbed;
    Qt::CursorShape hover;
  } cases[] = {
      {{250, 17}, TCropHitLine::chTop, Qt::SizeVerCursor},  // 8 above the top line
      {{250, 16}, TCropHitLine::chNone, Qt::ArrowCursor},   // 9 above
      {{250, 33}, TCropHitLine::chTop, Qt::SizeVerCursor},  // 8 below
      {{250, 484}, TCropHitLine::chNone, Qt::ArrowCursor},  // 9 below the bottom line
      {{250, 483}, TCropHitLine::chBottom, Qt::SizeVerCursor},
      {{17, 250}, TCropHitLine::chLeft, Qt::SizeHorCursor},
      {{16, 250}, TCropHitLine::chNone, Qt::ArrowCursor},
      {{483, 250}, TCropHitLine::chRight, Qt::SizeHorCursor},
      {{484, 250}, TCropHitLine::chNone, Qt::ArrowCursor},
      {{30, 30}, TCropHitLine::chTop, Qt::SizeVerCursor},  // corner: horizontal wins
      {{470, 480}, TCropHitLine::chBottom, Qt::SizeVerCursor},
      {{5, 250}, TCropHitLine::chNone, Qt::ArrowCursor},
      {{250, 250}, TCropHitLine::chNone, Qt::ArrowCursor},
  };
  auto editor = OpenSquareFace();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "at (" << c.press.x() << ", " << c.press.y() << ")");
    QTest::mouseMove(editor->PbCanvas, c.press);
    EXPECT_EQ(editor->PbCanvas->cursor().shape(), c.hover);
    QTest::mousePress(editor->PbCanvas, Qt::LeftButton, {}, c.press);
    EXPECT_EQ(editor->FActiveLine, c.grabbed);
    QTest::mouseRelease(editor->PbCanvas, Qt::LeftButton, {}, c.press);
    EXPECT_EQ(editor->FActiveLine, TCropHitLine::chNone);
  }
  // Only the left button grabs, and moving without a line changes nothing.
  QTest::mousePress(editor->PbCanvas, Qt::RightButton, {}, {250, 25});
  EXPECT_EQ(editor->FActiveLine, TCropHitLine::chNone);
  QTest::mouseMove(editor->PbCanvas, {250, 100});
  QTest::mouseRelease(editor->PbCanvas, Qt::RightButton, {}, {250, 100});
  EXPECT_EQ(Margins(*editor), (TBox{25, 25, 475, 475}));
}

TEST_F(CropEditorTest, SelectionButtonOnlyForAFaceWithSeveralSelectedCards) {
  const QString a = Image("a.png", Qt::white, 100, 100);
  const QString b = Image("b.png", Qt::white, 100, 100);
  const QString c = Image("c.png", Qt::white, 100, 100);
  const QString d = Image("d.png", Qt::white, 100, 100);
  FProj.FrontImages = {a, b, c, d};

  {
    auto editor = Open(a, false, {a});
    EXPECT_EQ(editor->BtnApplySelection, nullptr);
    EXPECT_EQ(editor->findChildren<QPushButton*>().size(), 4);
  }
  {
    auto editor = Open(a, true, {a, b, c});  // a back never offers it
    EXPECT_EQ(editor->BtnApplySelection, nullptr);
  }
  auto editor = Open(a, false, {a, b, c});
  ASSERT_NE(editor->BtnApplySelection, nullptr);
  EXPECT_EQ(editor->BtnApplySelection->text(), "Appliquer à la sélection (3)");
  // Five buttons need 944 pixels in one row; a narrower screen gets a second row, and
  // the window stays within the screen with every button inside it.
  const int room = RoomForClient(QGuiApplication::primaryScreen()->availableGeometry()).width();
  EXPECT_LE(editor->width(), room);
  // One row when the screen has room for it, else Cancel starts a second one.
  if (room >= 944)
    EXPECT_EQ(editor->BtnCancel->y(), editor->BtnReset->y());
  else
    EXPECT_GT(editor->BtnCancel->y(), editor->BtnReset->geometry().bottom());
  ExpectInsideAndApart(editor.get(), {editor->LblHint, editor->PbCanvas, editor->BtnReset,
                                      editor->BtnApplySingle, editor->BtnApplySelection,
                                      editor->BtnApplyAll, editor->BtnCancel});
  EXPECT_EQ(editor->PbCanvas->x(), (editor->width() - 500) / 2);

  editor->BtnReset->click();
  editor->BtnApplySelection->click();
  for (const QString& path : {a, b, c})
    EXPECT_EQ(FProj.CropBoxesFront.GetBox(path), MakeCropBox(0, 0, 1, 1));
  EXPECT_FALSE(FProj.CropBoxesFront.Has(d));
  EXPECT_TRUE(editor->Applied());
  EXPECT_TRUE(editor->AppliedToAll());
  EXPECT_TRUE(FProj.IsDirty);
}

TEST_F(CropEditorTest, ApplyToAllWritesEveryFaceOrEveryBack) {
  const QString f1 = Image("f1.png", Qt::white, 100, 100);
  const QString f2 = Image("f2.png", Qt::white, 100, 100);
  const QString f3 = Image("f3.png", Qt::white, 100, 100);
  const QString shared = Image("shared.png", Qt::white, 100, 100);
  const QString b1 = Image("b1.png", Qt::white, 100, 100);
  const QString b2 = Image("b2.png", Qt::white, 100, 100);
  const TCropBox full = MakeCropBox(0, 0, 1, 1);
  const struct {
    const char* what;
    bool isBack, sharedBack, customBacks;
    QString edited;
  } cases[] = {
      {"faces", false, true, true, f2},
      {"backs, shared and custom", true, true, true, b1},
      {"backs, custom only", true, false, true, b1},
      {"backs, shared only", true, true, false, shared},
      {"backs, neither", true, false, false, shared},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FProj.Reset();
    FProj.FrontImages = {f1, f2, f3, f1};
    if (c.sharedBack) FProj.BackImagePath = shared;
    if (c.customBacks) {
      FProj.BackImagesPerCard.SetValue(f1, b1);
      FProj.BackImagesPerCard.SetValue(f2, b2);
      FProj.BackImagesPerCard.SetValue(f3, b1);
    }
    const QString before = FProj.ToJSONString();
    auto editor = Open(c.edited, c.isBack);
    editor->BtnReset->click();
    editor->BtnApplyAll->click();
    EXPECT_TRUE(editor->Applied());
    EXPECT_TRUE(editor->AppliedToAll());
    EXPECT_TRUE(FProj.IsDirty);

    QStringList expectedKeys;
    if (!c.isBack) expectedKeys = {f1, f2, f3};
    if (c.isBack && c.customBacks) expectedKeys = {b1, b2};
    EXPECT_EQ(FProj.CropBoxesFront.Count(), expectedKeys.size());
    for (const QString& key : expectedKeys) EXPECT_EQ(FProj.CropBoxesFront.GetBox(key), full);
    EXPECT_EQ(FProj.CropBoxBack, c.isBack && c.sharedBack ? full : DefaultCropBox());
    if (c.isBack && !c.sharedBack && !c.customBacks) {
      EXPECT_EQ(FProj.ToJSONString(), before);
    }
  }
}

TEST_F(CropEditorTest, CancelAndTheCloseButtonLeaveTheProjectUntouched) {
  auto editor = OpenSquareFace();
  const QString before = FProj.ToJSONString();
  Drag(*editor, {250, 25}, {250, 100});
  editor->BtnCancel->click();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_FALSE(editor->Applied());

  editor = Open(FProj.FrontImages[0]);
  Drag(*editor, {25, 250}, {100, 250});
  editor->close();
  EXPECT_FALSE(editor->Applied());
  EXPECT_EQ(FProj.ToJSONString(), before);
  EXPECT_FALSE(FProj.IsDirty);
}

// Arrow keys move the line last grabbed, along its own axis only, under the same rules
// as a drag; Enter applies to the edited image and Escape cancels, in the modal run.
TEST_F(CropEditorTest, KeyboardNudgesTheGrabbedLineEnterAppliesEscapeCancels) {
  FProj.CardShape = TCardShape::csSquare;
  const QString face = Image("face.png", Qt::white, 100, 100);
  FProj.FrontImages << face;

  TFormCropEditor editor(nullptr, FProj, face, false);
  TModalScript script([&](QWidget* dialog) {
    if (dialog != &editor) return false;
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = {}) {
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, k, mods);
    };
    key(Qt::Key_Down);  // no line grabbed yet
    EXPECT_EQ(Margins(editor), (TBox{25, 25, 475, 475}));

    QTest::mouseClick(editor.PbCanvas, Qt::LeftButton, {}, {250, 25});  // grab the top line
    key(Qt::Key_Down);
    EXPECT_EQ(Margins(editor), (TBox{25, 26, 474, 475}));
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Margins(editor), (TBox{25, 36, 464, 475}));
    key(Qt::Key_Right);  // across a horizontal line: nothing
    EXPECT_EQ(Margins(editor), (TBox{25, 36, 464, 475}));
    key(Qt::Key_Up, Qt::ShiftModifier);
    key(Qt::Key_Up, Qt::ShiftModifier);
    key(Qt::Key_Up, Qt::ShiftModifier);
    key(Qt::Key_Up, Qt::ShiftModifier);  // stops at the image edge, the right line too
    EXPECT_EQ(Margins(editor), (TBox{25, 0, 500, 475}));

    // A focused button does not take the arrows from the box.
    QTest::mouseClick(editor.PbCanvas, Qt::LeftButton, {}, {495, 250});  // the right line
    editor.BtnReset->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), editor.BtnReset);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Margins(editor), (TBox{25, 0, 490, 465}));
    key(Qt::Key_Return);  // with "Réinitialiser" focused, still applies to this card
    return true;
  });
  editor.exec();
  EXPECT_TRUE(editor.Applied());
  EXPECT_EQ(FProj.CropBoxesFront.GetBox(face),
            MakeCropBox(25.0 / 500, 0, 490.0 / 500, 465.0 / 500));

  FProj.IsDirty = false;
  const QString before = FProj.ToJSONString();
  TFormCropEditor second(nullptr, FProj, face, false);
  TModalScript cancel([&](QWidget* dialog) {
    if (dialog != &second) return false;
    QTest::mouseClick(second.PbCanvas, Qt::LeftButton, {}, {25, 250});
    QTest::keyClick(second.PbCanvas, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(second.FMarginLeft, 35);
    QTest::keyClick(second.PbCanvas, Qt::Key_Escape);
    return true;
  });
  second.exec();
  EXPECT_FALSE(second.Applied());
  EXPECT_EQ(FProj.ToJSONString(), before);
  EXPECT_FALSE(FProj.IsDirty);
}

// What the canvas shows: the image inside the box, darkened outside, the red lines
// over the whole image, and the card outline inside the box.
TEST_F(CropEditorTest, CanvasDarkensOutsideTheBoxAndDrawsLinesAndOutline) {
  const auto isOutline = [](QRgb px) { return QColor(px) == QColor(56, 189, 248); };
  const auto outlineOnRow = [&](const QImage& img, int y, int x0, int x1) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += isOutline(img.pixel(x, y));
    return n;
  };
  const auto outlineOnColumn = [&](const QImage& img, int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += isOutline(img.pixel(x, y));
    return n;
  };
  for (TCardShape shape : {TCardShape::csRectangle, TCardShape::csTombstone}) {
    SCOPED_TRACE(int(shape));
    FProj.CardShape = shape;
    auto editor = OpenSquareFace();
    // A tall box, so the tombstone's arch and its straight sides both show.
    Drag(*editor, {25, 250}, {100, 250});
    Drag(*editor, {475, 250}, {400, 250});
    ASSERT_EQ(Margins(*editor), (TBox{100, 25, 400, 475}));
    const QImage shown = editor->PbCanvas->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(500, 500));

    EXPECT_EQ(QColor(shown.pixel(250, 250)), QColor(Qt::white));
    for (QPoint outside : {QPoint(250, 10), QPoint(250, 490), QPoint(50, 250), QPoint(450, 250)})
      EXPECT_EQ(QColor(shown.pixel(outside)), QColor(135, 135, 135))
          << outside.x() << ", " << outside.y();
    // The red bands run across the whole image, outside the box too.
    for (QPoint red : {QPoint(5, 24), QPoint(5, 25), QPoint(495, 474), QPoint(495, 475),
                       QPoint(99, 5), QPoint(100, 495), QPoint(399, 5), QPoint(400, 495)})
      EXPECT_EQ(QColor(shown.pixel(red)), QColor(239, 68, 68)) << red.x() << ", " << red.y();

    // Both outlines run down the box's sides; only the rectangle's runs along the top
    // edge near the corners, where the tombstone's arch has curved away.
    EXPECT_GT(outlineOnColumn(shown, 100, 200, 470), 100);
    EXPECT_GT(outlineOnColumn(shown, 399, 200, 470), 100);
    if (shape == TCardShape::csRectangle) {
      EXPECT_GT(outlineOnRow(shown, 25, 110, 170), 20);
    } else {
      EXPECT_EQ(outlineOnRow(shown, 25, 110, 170), 0);
      EXPECT_GT(outlineOnRow(shown, 25, 240, 260), 5);  // the arch's top on the box's edge
      // The card's edge only: no line runs across it where the arch meets the sides.
      EXPECT_EQ(outlineOnRow(shown, 186, 110, 390), 0);
    }
    SaveScreenshot(*editor, shape == TCardShape::csRectangle ? "cropeditor_rectangle"
                                                             : "cropeditor_tombstone");
    FProj.FrontImages.clear();
  }
}

}  // namespace
