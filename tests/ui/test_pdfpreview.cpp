// The print preview: sheets and their label, where fronts and backs land in both flip
// modes, the caches, the settings it writes into the project, crop marks, and the main
// window's side (opening, refreshing, errors).
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QThreadPool>
#include <memory>

#include "formfixture.h"
#include "modalscript.h"
#include "paintbox.h"
#include "dialogs.h"
#include "fullersheet.h"
#include "pdfexport.h"
#include "printerprofiles.h"
#include "registrationmarks.h"
#include "screenfit.h"
#include "unitpdfpreview.h"

namespace {

const QRgb WHITE = qRgb(255, 255, 255);
const QRgb BACK_BLUE = qRgb(0, 0, 255);
const QRgb SLATE = qRgb(100, 116, 139);

// A distinct, fully saturated colour per card.
QColor CardColour(int i) { return QColor::fromHsv((i * 37) % 360, 255, 255); }

class PdfPreviewTest : public FormTest {
 protected:
  // A deck of `count` one-colour faces and a blue shared back, default settings (A4,
  // 63.5 x 88.9 mm cards, margins 10 mm, spacing 2 mm, long edge, crop marks on).
  TDeckProject Deck(int count) {
    TDeckProject p;
    for (int i = 0; i < count; ++i)
      p.FrontImages << Image(QStringLiteral("f%1.png").arg(i), CardColour(i));
    p.BackImagePath = Image("back.png", QColor(BACK_BLUE));
    p.IsDirty = false;
    return p;
  }

  std::unique_ptr<TFormPdfPreview> Open(TDeckProject& project) {
    auto preview = std::make_unique<TFormPdfPreview>(nullptr, project);
    preview->show();
    WaitForSheet(*preview);
    return preview;
  }

  static void WaitForSheet(TFormPdfPreview& preview) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.IsSheetComplete(); }, 10000));
    ProcessEvents();
  }

  // The drawing area's pixel at a point of the paper given in millimetres from its
  // top-left corner.
  static QRgb PixelAtMM(TFormPdfPreview& preview, double xMM, double yMM) {
    const QImage shot = preview.PbCanvas->grab().toImage();
    const TPreviewSheet sheet = preview.SheetInArea(preview.PbCanvas->size());
    const QPoint at = sheet.Paper.topLeft() +
                      QPoint(int(xMM * sheet.Scale), int(yMM * sheet.Scale));
    return shot.pixel(at) | 0xFF000000;
  }

  static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // The page as the bar shows it: "Page 2 / 3", or "Aucune carte".
  static QString PageShown(const TFormPdfPreview& preview) {
    if (preview.SpnPage->isHidden()) return preview.LblPage->text();
    return QStringLiteral("Page %1 %2").arg(preview.SpnPage->text(), preview.LblPage->text());
  }
};

// Default layout on A4: columns at 40.5-104 and 106-169.5 mm; rows at 10-98.9,
// 100.9-189.8 and 191.8-280.7 mm in long-edge mode; in short-edge mode the grid is
// centred, rows at 13.15-102.05 ... 194.95-283.85 mm.
constexpr double COL0_X = 72, COL1_X = 138;
constexpr double LONG_ROW0_Y = 54;
constexpr double SHORT_ROW0_Y = 58, SHORT_ROW2_Y = 239;

TEST_F(PdfPreviewTest, SevenCardsOnA4PageByPageAndBacksMirroredPerFlipMode) {
  TDeckProject project = Deck(7);
  auto preview = Open(project);
  EXPECT_EQ(PageShown(*preview), "Page 1 / 2");
  EXPECT_FALSE(preview->BtnPrevPage->isEnabled());
  EXPECT_TRUE(preview->BtnNextPage->isEnabled());
  EXPECT_EQ(preview->FPageCount, 6);
  // Reading order: card 2 is the top right one.
  EXPECT_EQ(PixelAtMM(*preview, COL1_X, LONG_ROW0_Y), CardColour(1).rgb());

  Click(preview->BtnNextPage);
  WaitForSheet(*preview);
  EXPECT_EQ(PageShown(*preview), "Page 2 / 2");
  EXPECT_TRUE(preview->BtnPrevPage->isEnabled());
  EXPECT_FALSE(preview->BtnNextPage->isEnabled());
  EXPECT_EQ(preview->FPageCount, 1);
  EXPECT_EQ(PixelAtMM(*preview, COL0_X, LONG_ROW0_Y), CardColour(6).rgb());
  EXPECT_EQ(PixelAtMM(*preview, COL1_X, LONG_ROW0_Y), WHITE);
  // Going past the last sheet stays on it.
  preview->NextPageClick();
  EXPECT_EQ(preview->FCurPage, 1);

  EXPECT_TRUE(preview->BtnRecto->isChecked());
  Click(preview->BtnVerso);
  WaitForSheet(*preview);
  EXPECT_TRUE(preview->BtnVerso->isChecked());
  EXPECT_FALSE(preview->BtnRecto->isChecked());
  EXPECT_EQ(PageShown(*preview), "Page 2 / 2") << "a page is a sheet, both sides";
  // Long edge: columns mirrored, so the back of the top-left card is top right.
  EXPECT_EQ(PixelAtMM(*preview, COL1_X, LONG_ROW0_Y), BACK_BLUE);
  EXPECT_EQ(PixelAtMM(*preview, COL0_X, LONG_ROW0_Y), WHITE);

  // Short edge: rows mirrored, so it is bottom left, and the grid is centred.
  const int renders = preview->RendersStarted();
  preview->CmbFlipMode->setCurrentIndex(1);
  ProcessEvents();
  EXPECT_TRUE(project.FlipShortEdge);
  EXPECT_EQ(PixelAtMM(*preview, COL0_X, SHORT_ROW2_Y), BACK_BLUE);
  EXPECT_EQ(PixelAtMM(*preview, COL0_X, SHORT_ROW0_Y), WHITE);
  EXPECT_EQ(PixelAtMM(*preview, COL1_X, SHORT_ROW2_Y), WHITE);
  // The fronts of a short-edge sheet are centred too.
  Click(preview->BtnRecto);
  WaitForSheet(*preview);
  EXPECT_EQ(PixelAtMM(*preview, COL0_X, 100), CardColour(6).rgb());
  EXPECT_EQ(preview->RendersStarted(), renders) << "the flip mode only changes the drawing";
}

TEST_F(PdfPreviewTest, ShortEdgeBacksAreTurnedLikeThePrintedOnes) {
  // A back whose top half is red: turned over the short edge it is printed upside
  // down, so its red half is at the bottom of its cell.
  TDeckProject project = Deck(1);
  QImage back(60, 84, QImage::Format_RGB32);
  back.fill(Qt::white);
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 60; ++x) back.setPixel(x, y, qRgb(255, 0, 0));
  ASSERT_TRUE(back.save(PathOf("half.png")));
  project.BackImagePath = PathOf("half.png");
  project.FlipShortEdge = true;
  auto preview = Open(project);
  Click(preview->BtnVerso);
  WaitForSheet(*preview);
  // Card 1's back: bottom row (194.95-283.85 mm), left column.
  EXPECT_EQ(PixelAtMM(*preview, COL0_X, 210), WHITE);
  EXPECT_EQ(PixelAtMM(*preview, COL0_X, 270), qRgb(255, 0, 0));
  preview->CmbFlipMode->setCurrentIndex(0);
  ProcessEvents();
  EXPECT_EQ(PixelAtMM(*preview, COL1_X, 20), qRgb(255, 0, 0)) << "long edge: upright";
}

TEST_F(PdfPreviewTest, CardsAreTheExportsCardsAt96Dpi) {
  // Numbered, each face carries its number in the whole deck, not on its sheet.
  TDeckProject project = Deck(7);
  project.ShowCardNumbers = true;
  project.CardShape = TCardShape::csHexagon;
  auto preview = Open(project);
  Click(preview->BtnNextPage);
  WaitForSheet(*preview);
  ASSERT_EQ(preview->FFrontBitmaps.size(), 1u);
  EXPECT_EQ(preview->FFrontBitmaps[0],
            BuildHiResCardBitmap(project, project.FrontImages[6], false, 6, 7, 96, true));
  Click(preview->BtnVerso);
  WaitForSheet(*preview);
  ASSERT_EQ(preview->FVersoBitmaps.size(), 1u);
  EXPECT_EQ(preview->FVersoBitmaps[0],
            BuildHiResCardBitmap(project, project.BackImagePath, true, -1, 0, 96, true));
}

TEST_F(PdfPreviewTest, CachedSheetsAndBacksAreNeverRenderedTwice) {
  TDeckProject project = Deck(7);
  auto preview = Open(project);
  EXPECT_EQ(preview->RendersStarted(), 6);
  Click(preview->BtnVerso);
  WaitForSheet(*preview);
  EXPECT_EQ(preview->RendersStarted(), 7) << "one shared back, rendered once for six cards";
  Click(preview->BtnRecto);
  Click(preview->BtnNextPage);
  WaitForSheet(*preview);
  EXPECT_EQ(preview->RendersStarted(), 8);
  Click(preview->BtnPrevPage);
  Click(preview->BtnVerso);
  Click(preview->BtnNextPage);
  Click(preview->BtnRecto);
  Click(preview->BtnPrevPage);
  WaitForSheet(*preview);
  EXPECT_EQ(preview->RendersStarted(), 8);
  EXPECT_EQ(PixelAtMM(*preview, COL0_X, LONG_ROW0_Y), CardColour(0).rgb());
  EXPECT_FALSE(project.IsDirty) << "turning pages edits nothing";
}

TEST_F(PdfPreviewTest, MarginsAndSpacingRebuildTheGridWithoutStaleCards) {
  TDeckProject project = Deck(20);
  auto preview = Open(project);
  Click(preview->BtnNextPage);
  // Before the second sheet's renders come back, the sheet changes under them: with 3 x 3
  // the second sheet holds cards 10 to 18, not 7 to 12.
  preview->SpnMarginX->setValue(5);
  WaitForSheet(*preview);
  EXPECT_EQ(project.MarginX, 5);
  EXPECT_EQ(project.MarginY, 10);
  EXPECT_EQ(project.Spacing, 2);
  EXPECT_TRUE(project.IsDirty);
  EXPECT_EQ(PageShown(*preview), "Page 2 / 3");
  EXPECT_EQ(preview->FPageCount, 9);
  // Columns now at 21.969 pt = 7.75 mm, 65.5 mm apart; rows unchanged.
  for (int i = 0; i < 9; ++i) {
    const double x = 7.75 + 31.75 + (i % 3) * 65.5, y = 10 + 44.45 + (i / 3) * 90.9;
    EXPECT_EQ(PixelAtMM(*preview, x, y), CardColour(9 + i).rgb()) << "cell " << i;
  }

  // 7 cards, 3 x 3: one sheet.
  TDeckProject seven = Deck(7);
  auto small = Open(seven);
  small->SpnMarginX->setValue(5);
  WaitForSheet(*small);
  EXPECT_EQ(PageShown(*small), "Page 1 / 1");
  EXPECT_FALSE(small->BtnNextPage->isEnabled());
  EXPECT_EQ(small->FPageCount, 7);
  EXPECT_EQ(small->RendersStarted(), 6 + 7) << "the sheet's cards changed: rendered again";

  // Spacing and margin Y are taken with it; cards that no longer fit leave no page.
  small->SpnSpacing->setValue(20);
  small->SpnMarginY->setValue(40);
  EXPECT_EQ(seven.Spacing, 20);
  EXPECT_EQ(seven.MarginY, 40);
  seven.CardWidth = 300;  // wider than any sheet
  small->SpnMarginX->setValue(6);
  EXPECT_EQ(PageShown(*small), "Aucune carte");
  EXPECT_FALSE(small->BtnPrevPage->isEnabled());
  EXPECT_FALSE(small->BtnNextPage->isEnabled());
  EXPECT_EQ(small->FPageCount, 0);
}

TEST_F(PdfPreviewTest, PaperListShowsTheProjectAndWritesTheChosenSize) {
  struct Case {
    double w, h;
    int index;
  };
  // Landscape A3 shows as A3 (with "Paysage" ticked), a custom size as the custom item,
  // and both are drawn as they are.
  for (const Case& c : {Case{420, 297, 1}, Case{297.4, 419.6, 1}, Case{215.9, 279.4, 2},
                        Case{216.3, 355.2, 3}, Case{100, 100, 4}}) {
    TDeckProject project = Deck(2);
    project.PaperWidthMM = c.w;
    project.PaperHeightMM = c.h;
    auto preview = Open(project);
    EXPECT_EQ(preview->CmbPaperFormat->currentIndex(), c.index) << c.w << " x " << c.h;
    EXPECT_EQ(preview->CkLandscape->isChecked(), c.w > c.h) << c.w << " x " << c.h;
    const QRect paper = preview->SheetInArea(preview->PbCanvas->size()).Paper;
    EXPECT_EQ(paper.width() > paper.height(), c.w > c.h) << c.w << " x " << c.h;
    EXPECT_EQ(project.PaperWidthMM, c.w) << "opening changes nothing";
    EXPECT_FALSE(project.IsDirty);
  }

  TDeckProject project = Deck(7);
  auto preview = Open(project);
  const int renders = preview->RendersStarted();
  preview->CmbPaperFormat->setCurrentIndex(3);
  emit preview->CmbPaperFormat->activated(3);
  WaitForSheet(*preview);
  EXPECT_EQ(project.PaperWidthMM, 215.9);
  EXPECT_EQ(project.PaperHeightMM, 355.6);
  EXPECT_TRUE(project.IsDirty);
  EXPECT_EQ(preview->RendersStarted(), renders + 7) << "3 x 3 on US Legal: a new sheet";
}

TEST_F(PdfPreviewTest, CropMarksRunOutwardFromEachCornerAndOnlyRepaint) {
  struct Case {
    double paperW, paperH;
    bool shortest;  // so small on screen that the marks take their least length
  };
  for (const Case& c : {Case{210, 297, false}, Case{2000, 2000, true}}) {
    TDeckProject project = Deck(1);
    project.PaperWidthMM = c.paperW;
    project.PaperHeightMM = c.paperH;
    project.ShowCropMarks = true;
    auto preview = Open(project);
    const TPreviewSheet sheet = preview->SheetInArea(preview->PbCanvas->size());
    // 4 mm at the sheet's scale, at least 2 pixels.
    const int length = std::max(2, qRound(4 * sheet.Scale));
    ASSERT_EQ(length == 2, c.shortest);
    const QRect cell = preview->CellRect(sheet, 0);
    const QImage shot = preview->PbCanvas->grab().toImage();
    const auto mark = [&](QPoint p) { return (shot.pixel(p) & 0xFFFFFF) == (SLATE & 0xFFFFFF); };
    const int l = cell.left(), t = cell.top(), r = l + cell.width(), b = t + cell.height();
    // Left of the top-left corner and above it; right of the bottom-right corner and below.
    for (const auto& [from, step] : {std::pair{QPoint(l - 1, t), QPoint(-1, 0)},
                                     std::pair{QPoint(l, t - 1), QPoint(0, -1)},
                                     std::pair{QPoint(r, b), QPoint(1, 0)},
                                     std::pair{QPoint(r, b), QPoint(0, 1)}}) {
      for (int i = 0; i < length; ++i)
        EXPECT_TRUE(mark(from + i * step)) << c.paperW << ": pixel " << i;
      EXPECT_FALSE(mark(from + length * step)) << c.paperW << ": one pixel too long";
    }

    const int renders = preview->RendersStarted();
    preview->CkCropMarks->setChecked(false);
    ProcessEvents();
    EXPECT_FALSE(project.ShowCropMarks);
    EXPECT_TRUE(project.IsDirty);
    EXPECT_EQ(preview->RendersStarted(), renders);
    const QImage plain = preview->PbCanvas->grab().toImage();
    EXPECT_EQ(plain.pixel(l - 1, t), WHITE);
  }
}

TEST_F(PdfPreviewTest, BackOffsetMovesEverythingOnTheBacksPageOnly) {
  TDeckProject project = Deck(1);
  auto preview = Open(project);
  const TPreviewSheet plain = preview->SheetInArea(preview->PbCanvas->size());
  const QRect front = preview->CellRect(plain, 0);
  Click(preview->BtnVerso);
  WaitForSheet(*preview);
  const QRect back = preview->CellRect(plain, 0);
  const int renders = preview->RendersStarted();

  preview->SpnBackOffsetX->setValue(1.5);  // right, as seen on the printed backs side
  preview->SpnBackOffsetY->setValue(-0.8);  // up
  ProcessEvents();
  EXPECT_EQ(project.BackOffsetXMM, 1.5);
  EXPECT_EQ(project.BackOffsetYMM, -0.8);
  EXPECT_TRUE(project.IsDirty);
  EXPECT_EQ(preview->RendersStarted(), renders) << "the backs only move";

  const TPreviewSheet sheet = preview->SheetInArea(preview->PbCanvas->size());
  const QPoint shift(qRound(1.5 * sheet.Scale), qRound(-0.8 * sheet.Scale));
  ASSERT_GE(shift.x(), 2);
  EXPECT_EQ(preview->CellRect(sheet, 0), back.translated(shift));
  // Drawn there: the old left edge is paper now, the new one is the back.
  const QImage shot = preview->PbCanvas->grab().toImage();
  const int midY = back.center().y();
  EXPECT_EQ(shot.pixel(back.left(), midY) | 0xFF000000, WHITE);
  EXPECT_EQ(shot.pixel(back.left() + shift.x(), midY) | 0xFF000000, BACK_BLUE);

  Click(preview->BtnRecto);
  WaitForSheet(*preview);
  EXPECT_EQ(preview->CellRect(sheet, 0), front) << "fronts never move";
}

// The back's rotation turns the whole backs page about the paper's centre as the PDF does;
// no card is rendered again and the fronts stay square.
TEST_F(PdfPreviewTest, BackRotationTurnsTheBacksPageOnly) {
  TDeckProject project = Deck(6);
  project.ShowCropMarks = false;  // nothing but the backs and the paper
  auto preview = Open(project);
  // A sheet large enough on screen for the turn to show.
  preview->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  preview->resize(1200, 1400);
  Click(preview->BtnVerso);
  WaitForSheet(*preview);
  const int renders = preview->RendersStarted();

  preview->SpnBackRotation->setValue(2);
  ProcessEvents();
  EXPECT_EQ(project.BackRotationDeg, 2);
  EXPECT_TRUE(project.IsDirty);
  EXPECT_EQ(preview->RendersStarted(), renders) << "the backs only turn";

  const TPreviewSheet sheet = preview->SheetInArea(preview->PbCanvas->size());
  const QTransform turn = BackPageTurn(sheet.Geometry);
  const QPointF paper = sheet.Paper.topLeft();
  const auto turned = [&](QPointF p) { return (turn.map(p - paper) + paper).toPoint(); };
  // A back's corners, in from the rounded ones: drawn where the turn takes them, and paper
  // where an upright back's corner would be.
  const QRect back = preview->CellRect(sheet, 0);
  const QRectF inside = QRectF(back).adjusted(15, 15, -15, -15);
  const QImage shot = preview->PbCanvas->grab().toImage();
  int leftBare = 0;
  for (const QPointF corner :
       {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()}) {
    ASSERT_GE((turned(corner) - corner.toPoint()).manhattanLength(), 5) << "too small a turn";
    EXPECT_EQ(shot.pixel(turned(corner)) | 0xFF000000, BACK_BLUE);
    if ((shot.pixel(corner.toPoint()) | 0xFF000000) == WHITE) ++leftBare;
  }
  EXPECT_GE(leftBare, 1);

  Click(preview->BtnRecto);
  WaitForSheet(*preview);
  const QRect front = preview->CellRect(sheet, 0).adjusted(15, 15, -15, -15);
  const QImage fronts = preview->PbCanvas->grab().toImage();
  for (const QPoint corner : {front.topLeft(), front.bottomRight()})
    EXPECT_EQ(fronts.pixel(corner) | 0xFF000000, CardColour(0).rgb()) << "fronts never turn";
}

// The calibration row: the three readings give the back's offset and rotation as they are
// typed (A4, long edge: 0.4 at the top, 1.2 at the bottom and -0.5 for Y give 0.8, -0.2 and
// 0.18°); one X typed in both gives that offset and no turn; and the boxes show the readings
// of the project's correction, whichever way it was set.
TEST_F(PdfPreviewTest, CalibrationReadingsGiveTheOffsetAndTheRotation) {
  TDeckProject project = Deck(1);
  auto preview = Open(project);
  const auto correction = [&] {
    return QList<double>{project.BackOffsetXMM, project.BackOffsetYMM, project.BackRotationDeg};
  };
  const auto boxes = [&] {
    return QList<double>{preview->SpnBackOffsetX->value(), preview->SpnBackOffsetY->value(),
                         preview->SpnBackRotation->value()};
  };
  const auto readings = [&] {
    return QList<double>{preview->SpnReadTopX->value(), preview->SpnReadBottomX->value(),
                         preview->SpnReadY->value()};
  };
  preview->SpnReadTopX->setValue(0.4);
  preview->SpnReadBottomX->setValue(1.2);
  preview->SpnReadY->setValue(-0.5);
  EXPECT_EQ(correction(), (QList<double>{0.8, -0.2, 0.18}));
  EXPECT_EQ(boxes(), correction());
  EXPECT_EQ(readings(), (QList<double>{0.4, 1.2, -0.5})) << "the readings stay as typed";
  EXPECT_TRUE(project.IsDirty);

  preview->SpnReadTopX->setValue(-1.3);
  preview->SpnReadBottomX->setValue(-1.3);
  preview->SpnReadY->setValue(0.7);
  EXPECT_EQ(correction(), (QList<double>{-1.3, 0.7, 0}));

  // Readings that imply more turn than a project holds: held at 2 degrees, and said.
  preview->SpnReadTopX->setValue(-9);
  preview->SpnReadBottomX->setValue(9);
  EXPECT_EQ(project.BackRotationDeg, 2);
  EXPECT_EQ(preview->LblReadingsNote->text(),
            "La rotation mesurée (4,01°) dépasse ±2° : vérifiez les lectures.");
  preview->SpnReadTopX->setValue(-1.3);
  preview->SpnReadBottomX->setValue(-1.3);
  EXPECT_FALSE(preview->LblReadingsNote->text().contains("dépasse"));

  // The offset typed in its own box: the readings that give it.
  preview->SpnBackOffsetX->setValue(2.5);
  EXPECT_EQ(readings(), (QList<double>{2.5, 2.5, 0.7}));

  // A project opened with a correction shows the readings that give it.
  TDeckProject corrected = Deck(1);
  corrected.BackOffsetXMM = 0.8, corrected.BackOffsetYMM = -0.2, corrected.BackRotationDeg = 0.18;
  const QString before = corrected.ToJSONString();
  auto again = Open(corrected);
  EXPECT_EQ((QList<double>{again->SpnReadTopX->value(), again->SpnReadBottomX->value(),
                           again->SpnReadY->value()}),
            (QList<double>{0.4, 1.2, -0.5}));
  EXPECT_EQ(corrected.ToJSONString(), before) << "showing them changes nothing";
}

TEST_F(PdfPreviewTest, BleedWidensEveryCardPastItsCellAndSaysWhenCutShort) {
  TDeckProject project = Deck(2);
  auto preview = Open(project);
  const TPreviewSheet sheet = preview->SheetInArea(preview->PbCanvas->size());
  const QRect cell = preview->CellRect(sheet, 0);
  const auto pixel = [&](QPoint p) {
    return preview->PbCanvas->grab().toImage().pixel(p) | 0xFF000000;
  };
  const QPoint leftOfCard(cell.left() - 1, cell.center().y());
  EXPECT_EQ(pixel(leftOfCard), WHITE);
  EXPECT_TRUE(preview->LblBleedNote->text().isEmpty());

  // 3 mm asked for, but the 2 mm spacing leaves 1 mm to each card.
  int renders = preview->RendersStarted();
  preview->SpnBleed->setValue(3);
  WaitForSheet(*preview);
  EXPECT_EQ(project.BleedMM, 3.0);
  EXPECT_TRUE(project.IsDirty);
  EXPECT_GT(preview->RendersStarted(), renders) << "the band is part of each card";
  // In French numbers whatever the system's locale, like every number of the window.
  EXPECT_EQ(preview->LblBleedNote->text(), "Réduit à 1,0 mm par l'écart entre les cartes");
  // The one-colour card's band (its mirrored edge) covers the paper beside the cell,
  // and the card stays on its cell: crop marks are still drawn from its corners.
  EXPECT_EQ(pixel(leftOfCard), CardColour(0).rgb());
  EXPECT_EQ(preview->CellRect(preview->SheetInArea(preview->PbCanvas->size()), 0), cell);

  // Backs carry the band too, rendered anew.
  renders = preview->RendersStarted();
  Click(preview->BtnVerso);
  WaitForSheet(*preview);
  const QRect back = preview->CellRect(sheet, 0);
  EXPECT_EQ(pixel(QPoint(back.right() + 1, back.center().y())), BACK_BLUE);
  EXPECT_GT(preview->RendersStarted(), renders);
  SaveScreenshot(*preview, "print-preview-bleed-backs");

  // A wider spacing lets the whole bleed through; the note goes.
  preview->SpnSpacing->setValue(6);
  WaitForSheet(*preview);
  EXPECT_TRUE(preview->LblBleedNote->text().isEmpty());
  preview->SpnSourceBleed->setValue(2.5);
  ProcessEvents();
  EXPECT_EQ(project.SourceBleedMM, 2.5);
}

TEST_F(PdfPreviewTest, ExportButtonAsksForTheExportAndCloses) {
  TDeckProject project = Deck(1);
  auto preview = Open(project);
  EXPECT_FALSE(preview->RequestExport);
  Click(preview->BtnExport);
  EXPECT_TRUE(preview->RequestExport);
  EXPECT_FALSE(preview->isVisible());
  EXPECT_EQ(preview->result(), QDialog::Accepted);

  auto again = Open(project);
  Click(again->BtnClose);
  EXPECT_FALSE(again->RequestExport);
  EXPECT_FALSE(again->isVisible());
}

TEST_F(PdfPreviewTest, ClosingWhileCardsRenderNeitherWaitsNorCrashes) {
  TDeckProject project = Deck(20);
  project.FrontImages = QStringList(20, Image("big.png", Qt::red, 2000, 2800));
  auto preview = std::make_unique<TFormPdfPreview>(nullptr, project);
  preview->show();
  EXPECT_FALSE(preview->IsSheetComplete());
  SaveScreenshot(*preview, "print-preview-cards-on-their-way");
  preview.reset();
  // The renders already running end, and their results find no window.
  QThreadPool::globalInstance()->waitForDone();
  ProcessEvents();
}

// --- The main window's side ---------------------------------------------------------

TEST_F(PdfPreviewTest, MainWindowOpensThePreviewAndFollowsItsChanges) {
  TForm1& form = Form();
  FAnswers = {TMsgButton::Ok};
  form.OpenPdfPreviewClick();
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Aperçu impossible");
  EXPECT_EQ(FBoxes[0].Text, "Aucune carte (recto) n'a été importée.");
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Warning);

  form.ShowProject(Deck(7));  // as if opened
  ASSERT_TRUE(Part<QPushButton>(form, "Aperçu avant export...")->isEnabled());
  const TDeckProject before = form.Project();
  TModalScript script([&](QWidget* dialog) {
    auto* preview = dynamic_cast<TFormPdfPreview*>(dialog);
    if (!preview || !preview->IsSheetComplete()) return false;
    preview->CmbPaperFormat->setCurrentIndex(3);
    emit preview->CmbPaperFormat->activated(3);
    preview->CmbFlipMode->setCurrentIndex(1);
    preview->CmbRegistrationMarks->setCurrentIndex(1);
    Click(preview->BtnClose);
    return true;
  });
  Click(Part<QPushButton>(form, "Aperçu avant export..."));
  EXPECT_EQ(form.Project().RegistrationMarks, TMarkSet::ThreePoint);
  // Written into the project even though "Fermer" closed the window.
  EXPECT_EQ(form.Project().PaperWidthMM, 215.9);
  EXPECT_EQ(form.Project().PaperHeightMM, 355.6);
  EXPECT_TRUE(form.Project().FlipShortEdge);
  EXPECT_TRUE(form.Project().IsDirty);
  EXPECT_TRUE(form.windowTitle().endsWith(" *")) << form.windowTitle().toStdString();
  // The settings column shows the new values; filling it changed nothing else.
  EXPECT_EQ(Part<QComboBox>(form, "Format papier (export PDF)")->currentIndex(), 3);
  EXPECT_EQ(Part<QComboBox>(form, "Retournement du verso (recto/verso)")->currentIndex(), 1);
  // Each change made in the preview is an undo step of its own: the marks, the flip,
  // then the paper go back one by one.
  ASSERT_EQ(form.UndoHistory().UndoCount(), 3);
  form.MnuUndoClick();
  EXPECT_EQ(form.Project().RegistrationMarks, TMarkSet::None);
  EXPECT_TRUE(form.Project().FlipShortEdge);
  form.MnuUndoClick();
  form.MnuUndoClick();
  EXPECT_EQ(form.Project().PaperWidthMM, before.PaperWidthMM);
  EXPECT_EQ(form.Project().FlipShortEdge, before.FlipShortEdge);
  EXPECT_EQ(form.Project().RegistrationMarks, TMarkSet::None);
  EXPECT_EQ(Part<QComboBox>(form, "Retournement du verso (recto/verso)")->currentIndex(), 0);
}

// The back's rotation is one project key like the other settings: written, and gone again
// with one undo.
TEST_F(PdfPreviewTest, BackRotationIsAKeyOfTheProjectUndoneInOneStep) {
  TForm1& form = Form();
  form.ShowProject(Deck(2));
  const QString before = form.Project().ToJSONString();
  ASSERT_FALSE(before.contains("back_rotation_deg"));
  TModalScript script([&](QWidget* dialog) {
    auto* preview = dynamic_cast<TFormPdfPreview*>(dialog);
    if (!preview || !preview->IsSheetComplete()) return false;
    preview->SpnBackRotation->setValue(-0.35);
    Click(preview->BtnClose);
    return true;
  });
  form.OpenPdfPreviewClick();
  EXPECT_EQ(form.Project().BackRotationDeg, -0.35);
  EXPECT_TRUE(form.Project().ToJSONString().contains("\"back_rotation_deg\""));
  ASSERT_EQ(form.UndoHistory().UndoCount(), 1);
  form.MnuUndoClick();
  EXPECT_EQ(form.Project().ToJSONString(), before);
}

// The fuller-sheet line offers 5 mm margins for the default poker cards on A4 (9 a sheet,
// not 6); "Appliquer" takes them at once, the sheet shows its 9 cards and the line goes;
// the whole change is one undo step.
TEST_F(PdfPreviewTest, ApplyingTheFullerSheetIsOneStep) {
  TForm1& form = Form();
  form.ShowProject(Deck(9));
  const QString before = form.Project().ToJSONString();
  QString line;
  int cardsBefore = 0, cardsAfter = 0;
  bool lineAfter = true;
  TModalScript script([&](QWidget* dialog) {
    auto* preview = dynamic_cast<TFormPdfPreview*>(dialog);
    if (!preview || !preview->IsSheetComplete()) return false;
    line = preview->LblFullerSheet->isVisible() ? preview->LblFullerSheet->text() : QString();
    cardsBefore = preview->FPageCount;
    Click(preview->BtnApplyFullerSheet);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->IsSheetComplete(); }, 10000));
    cardsAfter = preview->FPageCount;
    lineAfter = preview->LblFullerSheet->isVisible();
    EXPECT_EQ(preview->SpnMarginX->value(), 5);
    EXPECT_EQ(preview->SpnMarginY->value(), 5);
    Click(preview->BtnClose);
    return true;
  });
  form.OpenPdfPreviewClick();
  EXPECT_EQ(line, "Avec des marges de 5 mm : 9 cartes par feuille au lieu de 6 (1 feuille au "
                  "lieu de 2).");
  EXPECT_EQ(cardsBefore, 6);
  EXPECT_EQ(cardsAfter, 9);
  EXPECT_FALSE(lineAfter) << "nothing fits more once applied";
  EXPECT_EQ(form.Project().MarginX, 5);
  EXPECT_EQ(form.Project().MarginY, 5);
  ASSERT_EQ(form.UndoHistory().UndoCount(), 1);
  form.MnuUndoClick();
  EXPECT_EQ(form.Project().ToJSONString(), before);
}

// When turned cards are what fits more, "Appliquer" ticks their box and lays them out.
TEST_F(PdfPreviewTest, ApplyingTheFullerSheetCanTurnCards) {
  // 60 x 95 mm on A4 within 5 mm margins: 3 x 2 upright, and room below for 2 turned.
  TDeckProject project = Deck(20);
  project.CardWidth = 60, project.CardHeight = 95;
  project.MarginX = project.MarginY = 5;
  const TFullerSheetHint hint = FullerSheetHint(project);
  ASSERT_EQ(hint.Change, TFullerSheetChange::TurnedCards);
  auto preview = Open(project);
  ASSERT_TRUE(preview->LblFullerSheet->isVisible());
  EXPECT_TRUE(preview->LblFullerSheet->text().startsWith("Avec des cartes tournées : "));
  EXPECT_EQ(preview->FPageCount, hint.PerSheetNow);
  Click(preview->BtnApplyFullerSheet);
  WaitForSheet(*preview);
  EXPECT_TRUE(project.FillWithTurnedCards);
  EXPECT_TRUE(preview->CkFillTurned->isChecked());
  EXPECT_EQ(preview->FPageCount, hint.PerSheet);
  EXPECT_GT(hint.PerSheet, hint.PerSheetNow);
  EXPECT_FALSE(preview->LblFullerSheet->isVisible());
}

TEST_F(PdfPreviewTest, ExportFromThePreviewUsesTheValuesJustChosen) {
  TForm1& form = Form();
  form.EditProject([&](TDeckProject& p) { p = Deck(7); });
  form.RefreshAllUIFromProject();
  TModalScript script([&](QWidget* dialog) {
    auto* preview = dynamic_cast<TFormPdfPreview*>(dialog);
    if (!preview || !preview->IsSheetComplete()) return false;
    preview->SpnMarginX->setValue(5);  // 2 x 3 becomes 3 x 3
    Click(preview->BtnExport);
    return true;
  });
  const QString out = PathOf("deck.pdf");
  FAnswers = {TMsgButton::Yes, TMsgButton::No};  // the summary, then "open it?"
  FSaveFileAnswers = {out};
  form.OpenPdfPreviewClick();

  ASSERT_EQ(FBoxes.size(), 2u);
  EXPECT_EQ(FBoxes[0].Caption, "Résumé avant export");
  EXPECT_TRUE(FBoxes[0].Text.contains("Mise en page : 3 colonne(s) x 3 rangée(s) (9 carte(s)/feuille)"))
      << FBoxes[0].Text.toStdString();
  EXPECT_TRUE(FBoxes[0].Text.contains("1 feuille(s) papier, soit 2 page(s)"));
  EXPECT_EQ(FBoxes[1].Caption, "Export réussi");
  EXPECT_TRUE(QFileInfo(out).size() > 0);
  EXPECT_EQ(form.Project().MarginX, 5.0);
}

TEST_F(PdfPreviewTest, OpeningAndClosingLeavesTheProjectUntouched) {
  TForm1& form = Form();
  form.EditProject([&](TDeckProject& p) { p = Deck(3); });
  // Values the number boxes cannot show exactly, on a landscape custom paper.
  ShowAsOpened(form, [&](TDeckProject& p) {  // as the project opens
    p.MarginX = 7.25;
    p.BackOffsetXMM = -1.25;
    p.BleedMM = 0.75;
    p.Spacing = 1.04;
    p.PaperWidthMM = 420;
    p.PaperHeightMM = 297;
  });
  const QString before = form.Project().ToJSONString();
  TModalScript script([&](QWidget* dialog) {
    auto* preview = dynamic_cast<TFormPdfPreview*>(dialog);
    if (!preview || !preview->IsSheetComplete()) return false;
    preview->reject();
    return true;
  });
  form.OpenPdfPreviewClick();
  EXPECT_EQ(form.Project().ToJSONString(), before);
  EXPECT_FALSE(form.Project().IsDirty);
  EXPECT_FALSE(form.windowTitle().endsWith(" *"));
}

TEST_F(PdfPreviewTest, MissingFaceIsReportedOnceAndItsSheetIsNotKept) {
  TForm1& form = Form();
  form.EditProject([&](TDeckProject& p) { p = Deck(7); });
  const QString missing = PathOf("gone.png");
  form.EditProject([&](TDeckProject& p) { p.FrontImages[1] = missing; });
  form.RefreshAllUIFromProject();
  FAnswers = {TMsgButton::Ok};
  bool checked = false;
  TModalScript script([&](QWidget* dialog) {
    auto* preview = dynamic_cast<TFormPdfPreview*>(dialog);
    if (!preview || !preview->IsSheetComplete()) return false;
    ProcessEvents();
    // The other cards are there; the missing one is an empty outline.
    EXPECT_EQ(PixelAtMM(*preview, COL0_X, LONG_ROW0_Y), CardColour(0).rgb());
    EXPECT_EQ(PixelAtMM(*preview, COL1_X, LONG_ROW0_Y), WHITE);
    const QRect cell = preview->CellRect(preview->SheetInArea(preview->PbCanvas->size()), 1);
    EXPECT_EQ(preview->PbCanvas->grab().toImage().pixel(cell.left(), cell.center().y()),
              qRgb(192, 192, 192));
    EXPECT_EQ(preview->FindCachedPage(0), nullptr);
    SaveScreenshot(*preview, "print-preview-missing-face");
    // Still usable; coming back tries the sheet again without a second message.
    const int renders = preview->RendersStarted();
    Click(preview->BtnNextPage);
    EXPECT_EQ(PageShown(*preview), "Page 2 / 2");
    Click(preview->BtnPrevPage);
    EXPECT_EQ(preview->RendersStarted(), renders + 1 + 6);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->IsSheetComplete(); }, 10000));
    checked = true;
    Click(preview->BtnClose);
    return true;
  });
  form.OpenPdfPreviewClick();
  EXPECT_TRUE(checked);
  ASSERT_EQ(FBoxes.size(), 1u);
  EXPECT_EQ(FBoxes[0].Caption, "Erreur");
  EXPECT_EQ(FBoxes[0].Text, "Image introuvable ou illisible : " + missing);
  EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Error);
}

TEST_F(PdfPreviewTest, PaperListAndTheWindowsFirstAndRememberedSize) {
  // Paper sizes are written with the locale's decimal separator: a French one here.
  const TLocaleScope french(QLocale(QLocale::French, QLocale::France));
  TDeckProject project = Deck(1);
  auto preview = Open(project);
  EXPECT_EQ(preview->windowTitle(), "Aperçu avant export PDF");
  const QSize room = RoomForClient(QGuiApplication::primaryScreen()->availableGeometry());
  EXPECT_LE(preview->width(), room.width());
  EXPECT_LE(preview->height(), room.height());
  QStringList papers;
  for (int i = 0; i < preview->CmbPaperFormat->count(); ++i)
    papers << preview->CmbPaperFormat->itemText(i);
  EXPECT_EQ(papers,
            QStringList({"A4 (210 x 297 mm)", "A3 (297 x 420 mm)", "US Letter (215,9 x 279,4 mm)",
                         "US Legal (215,9 x 355,6 mm)", "Personnalisé...",
                         "Ajusté aux cartes..."}));
  // The size and the panel's width it is closed with are what it opens with next time.
  preview->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  preview->resize(800, 520);
  const int panel = preview->SplMain->sizes().value(1) + 40;
  preview->SplMain->setSizes({800 - panel, panel});
  ProcessEvents();
  ASSERT_EQ(preview->SplMain->sizes().value(1), panel);
  Click(preview->BtnClose);
  EXPECT_EQ(preview->RememberedSize, QSize(800, 520));
  EXPECT_EQ(preview->RememberedPanelWidth, panel);
  TFormPdfPreview again(nullptr, project);
  again.RememberedSize = QSize(800, 520);
  again.RememberedPanelWidth = panel;
  again.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  again.show();
  ProcessEvents();
  EXPECT_EQ(again.SplMain->sizes().value(1), panel);
}

// Every visible control of the settings panel lies whole inside the panel's width, apart
// from the others, with the room its contents need: a list its longest item, a caption
// its text.
void ExpectPanelWhole(const TFormPdfPreview& preview) {
  const QWidget* panel = preview.SbContent->widget();
  std::vector<const QWidget*> parts;
  for (const QWidget* part : panel->findChildren<QWidget*>())
    if (part->isVisible() && !part->inherits("QLineEdit") && !part->parentWidget()->inherits("QAbstractSpinBox") &&
        !part->parentWidget()->inherits("QComboBox"))
      parts.push_back(part);
  ASSERT_GE(parts.size(), 40u);
  for (const QWidget* part : parts) {
    const QString name = part->inherits("QLabel") || part->inherits("QAbstractButton")
                             ? part->property("text").toString()
                             : part->metaObject()->className();
    SCOPED_TRACE(name.toStdString());
    const QRect inPanel(part->mapTo(panel, QPoint()), part->size());
    EXPECT_GE(inPanel.left(), 0);
    EXPECT_LE(inPanel.right(), panel->width() - 1) << "reaches past the panel";
    const auto* label = qobject_cast<const QLabel*>(part);
    if (label && label->wordWrap()) continue;  // notes wrap to the width they get
    const auto* button = qobject_cast<const QPushButton*>(part);
    EXPECT_GE(part->width(), button ? button->fontMetrics().horizontalAdvance(button->text()) + 8
                                    : part->minimumSizeHint().width())
        << "cut short";
    EXPECT_GE(part->height(), part->minimumSizeHint().height()) << "cut short";
  }
  // No two fields of a row overlap.
  const QList<QAbstractSpinBox*> boxes = panel->findChildren<QAbstractSpinBox*>();
  for (int i = 0; i < boxes.size(); ++i)
    for (int j = 0; j < i; ++j)
      if (boxes[i]->isVisible() && boxes[j]->isVisible() && boxes[i]->parentWidget() == boxes[j]->parentWidget())
        EXPECT_FALSE(boxes[i]->geometry().intersects(boxes[j]->geometry()));
}

// The suite runs this at scale 1 and 1.5: on the smallest window a laptop at 150 % gives
// (1024 x 600 logical pixels) and on 1280 x 720, the sheet takes the main area and every
// setting is in the panel, scrolled up and down only.
TEST_F(PdfPreviewTest, TheSheetTakesTheMainAreaAndEverySettingFitsThePanelAtAnyScale) {
  const TLocaleScope french(QLocale(QLocale::French, QLocale::France));
  TDeckProject project = Deck(1);
  project.BleedMM = 3;  // with its note
  project.RegistrationMarks = TMarkSet::ThreePoint;  // with the cutter's settings line
  project.MarginX = project.MarginY = 20;  // with the fuller-sheet line
  auto preview = Open(project);
  ASSERT_FALSE(preview->LblBleedNote->text().isEmpty());
  preview->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  preview->setMinimumSize(0, 0);
  for (const QSize window : {QSize(1024, 600), QSize(1280, 720)}) {
    SCOPED_TRACE(QStringLiteral("%1 x %2").arg(window.width()).arg(window.height()).toStdString());
    preview->resize(window);
    ProcessEvents();
    ASSERT_EQ(preview->size(), window) << "the window asks for more than the screen has";
    ASSERT_TRUE(preview->LblCutterSettings->isVisible());
    ASSERT_TRUE(preview->LblFullerSheet->isVisible());
    // The sheet's side at least half the width, the page drawn at least half the height.
    EXPECT_GE(preview->SbSheet->width(), window.width() / 2);
    const TPreviewSheet sheet = preview->SheetInArea(preview->PbCanvas->size());
    ASSERT_TRUE(sheet.Visible);
    EXPECT_GE(sheet.Paper.height(), window.height() / 2);
    // Up and down only: never a scroll bar sideways, and nothing past the window.
    EXPECT_FALSE(preview->SbContent->horizontalScrollBar()->isVisible());
    EXPECT_LE(preview->SbContent->widget()->width(), preview->SbContent->viewport()->width());
    ExpectPanelWhole(*preview);
    ExpectInsideAndApart(preview.get(), {preview->BtnExport, preview->BtnClose, preview->BtnRecto,
                                         preview->BtnVerso, preview->SpnPage, preview->BtnNextPage,
                                         preview->BtnFitZoom});
    // The last setting scrolls into view.
    preview->SbContent->ensureWidgetVisible(preview->BtnCutTest);
    ProcessEvents();
    const QRect cutTest(preview->BtnCutTest->mapTo(preview.get(), QPoint()), preview->BtnCutTest->size());
    EXPECT_TRUE(preview->rect().contains(cutTest));
    SaveScreenshot(*preview, QStringLiteral("print-preview-%1x%2").arg(window.width()).arg(window.height()));
  }
  // "Bord court (calendrier)" whole, the longest caption of the flip list.
  const QFontMetrics metrics(preview->CmbFlipMode->font());
  EXPECT_GT(preview->CmbFlipMode->width(),
            metrics.horizontalAdvance(QStringLiteral("Bord court (calendrier)")));
}

}  // namespace

// The printing row: print mode, scale, turned cards and printer profiles, each written
// into the project; profiles saved (asking before one is replaced), listed and applied.
TEST_F(PdfPreviewTest, PrintModesScaleTurnedCardsAndPrinterProfiles) {
  TDeckProject project = Deck(9);
  project.CardWidth = 44, project.CardHeight = 68;
  auto preview = Open(project);
  TDialogs dialogs(nullptr);
  QStringList asked;
  std::optional<QString> name = QStringLiteral("Laser bac 2");
  dialogs.AskText = [&](const QString&, const QString&) { return name; };
  dialogs.AskPaperSize = [](QSizeF) { return std::optional<QSizeF>(QSizeF(330, 480)); };
  TMsgButton answer = TMsgButton::No;
  dialogs.MessageBox = [&](const TMessageBoxCall& call) {
    asked << call.Text;
    return answer;
  };
  preview->Dialogs = &dialogs;
  WaitForSheet(*preview);

  preview->CkFillTurned->setChecked(true);
  WaitForSheet(*preview);
  EXPECT_TRUE(project.FillWithTurnedCards);
  EXPECT_EQ(preview->FPageCount, 9) << "15 mini cards a sheet with turned ones";
  const TPreviewSheet sheet = preview->SheetInArea(preview->PbCanvas->size());
  EXPECT_EQ(preview->Cell(sheet, 3, false).Rotation, 90);

  preview->CmbPrintMode->setCurrentIndex(2);  // fold
  WaitForSheet(*preview);
  EXPECT_EQ(project.PrintMode, TPrintMode::Fold);
  EXPECT_FALSE(preview->BtnVerso->isEnabled()) << "a fold page shows both sides";
  EXPECT_TRUE(preview->ShowsFronts() && preview->ShowsBacks());
  preview->CmbPrintMode->setCurrentIndex(3);  // single
  EXPECT_EQ(project.PrintMode, TPrintMode::Single);
  EXPECT_FALSE(preview->ShowsBacks());
  preview->CmbPrintMode->setCurrentIndex(0);
  EXPECT_EQ(project.PrintMode, TPrintMode::Duplex);

  preview->SpnScaleX->setValue(99.6);
  preview->SpnBackOffsetX->setValue(0.4);
  preview->SpnBackRotation->setValue(-0.25);
  EXPECT_EQ(project.PrintScaleXPct, 99.6);
  Click(preview->BtnSaveProfile);
  ASSERT_EQ(LoadPrinterProfiles().size(), 1u);
  EXPECT_EQ(LoadPrinterProfiles()[0], (TPrinterProfile{"Laser bac 2", 0.4, 0, 99.6, 100, -0.25}));
  EXPECT_EQ(preview->CmbPrinterProfile->currentText(), "Laser bac 2");

  // Saving over that name asks first; "Non" keeps the profile as it was.
  preview->SpnScaleY->setValue(100.3);
  EXPECT_EQ(preview->CmbPrinterProfile->currentText(), "Aucun");
  Click(preview->BtnSaveProfile);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("existe déjà"));
  EXPECT_EQ(LoadPrinterProfiles()[0].ScaleYPct, 100);

  // Choosing the profile copies its values into the project and the boxes, the angle too.
  preview->SpnBackRotation->setValue(0);
  preview->CmbPrinterProfile->setCurrentIndex(1);
  emit preview->CmbPrinterProfile->activated(1);
  EXPECT_EQ(project.PrintScaleYPct, 100);
  EXPECT_EQ(preview->SpnScaleY->value(), 100);
  EXPECT_EQ(project.BackRotationDeg, -0.25);
  EXPECT_EQ(preview->SpnBackRotation->value(), -0.25);

  // A custom paper through its own window; "Paysage" turns it.
  preview->CmbPaperFormat->setCurrentIndex(4);
  emit preview->CmbPaperFormat->activated(4);
  EXPECT_EQ(QSizeF(project.PaperWidthMM, project.PaperHeightMM), QSizeF(330, 480));
  EXPECT_EQ(preview->CmbPaperFormat->currentText(), QString::fromUtf8("Personnalisé (330 x 480 mm)"));
  preview->CkLandscape->setChecked(true);
  EXPECT_EQ(QSizeF(project.PaperWidthMM, project.PaperHeightMM), QSizeF(480, 330));
  EXPECT_TRUE(project.IsDirty);
}

// The registration marks row: each choice written into the project's keys, a project's
// values shown back when the window opens, only the fields the set leaves to the user
// offered, and the cutter's settings line shown only with marks.
TEST_F(PdfPreviewTest, MarksRowDrivesTheProjectKeysAndShowsThemBack) {
  const TLocaleScope french(QLocale(QLocale::French, QLocale::France));
  QStringList items;
  {
    TDeckProject project = Deck(1);
    auto preview = Open(project);
    for (int i = 0; i < preview->CmbRegistrationMarks->count(); ++i)
      items << preview->CmbRegistrationMarks->itemText(i);
    EXPECT_EQ(items, QStringList({"Aucun", "Repères à 3 points (carré + 2 équerres)",
                                  "Repères à 4 équerres", "Repères à 4 équerres (6 mm)"}));
    QStringList sides;
    for (int i = 0; i < preview->CmbMarkSide->count(); ++i) sides << preview->CmbMarkSide->itemText(i);
    EXPECT_EQ(sides, QStringList({"Recto", "Verso", "Les deux"}));
    // Nothing to set without marks: no line, no test sheet.
    EXPECT_FALSE(preview->LblCutterSettings->isVisible());
    EXPECT_FALSE(preview->BtnCutTest->isEnabled());
    EXPECT_FALSE(preview->CmbMarkSide->isEnabled());
  }
  struct Case {
    int setIndex, sideIndex;
    double inset, arm, line, square;
    TMarkSet set;
    TMarkSide side;
    bool sizesShown, squareEnabled;
    const char* settings;
  };
  for (const Case& c :
       {Case{1, 0, 10, 20, 0.5, 5, TMarkSet::ThreePoint, TMarkSide::Fronts, true, true,
             "À régler dans le logiciel de découpe : repères de type 3 points, décalage 10 mm, "
             "longueur 20 mm, épaisseur 0,5 mm"},
        Case{2, 2, 12.5, 15, 0.8, 4, TMarkSet::FourCorner, TMarkSide::Both, true, false,
             "À régler dans le logiciel de découpe : repères de type 4 équerres, décalage "
             "12,5 mm, longueur 15 mm, épaisseur 0,8 mm"},
        Case{3, 1, 11, 21, 0.6, 6, TMarkSet::FourCorner6mm, TMarkSide::Backs, false, false,
             "À régler dans le logiciel de découpe : repères de type 4 équerres (6 mm), rien "
             "d'autre à régler"}}) {
    SCOPED_TRACE(c.setIndex);
    TDeckProject project = Deck(1);
    {
      auto preview = Open(project);
      preview->CmbRegistrationMarks->setCurrentIndex(c.setIndex);
      preview->CmbMarkSide->setCurrentIndex(c.sideIndex);
      preview->SpnMarkInset->setValue(c.inset);
      preview->SpnMarkArm->setValue(c.arm);
      preview->SpnMarkLine->setValue(c.line);
      preview->SpnMarkSquare->setValue(c.square);
      ProcessEvents();
      EXPECT_EQ(project.RegistrationMarks, c.set);
      EXPECT_EQ(project.RegistrationSide, c.side);
      EXPECT_EQ(project.RegistrationInsetMM, c.inset);
      EXPECT_EQ(project.RegistrationArmMM, c.arm);
      EXPECT_EQ(project.RegistrationLineMM, c.line);
      EXPECT_EQ(project.RegistrationSquareMM, c.square);
      EXPECT_TRUE(project.IsDirty);
      EXPECT_EQ(preview->LblCutterSettings->text(), QString::fromUtf8(c.settings));
      EXPECT_TRUE(preview->LblCutterSettings->isVisible());
      EXPECT_TRUE(preview->BtnCutTest->isEnabled());
      EXPECT_TRUE(preview->CmbMarkSide->isEnabled());
      // The sizes a set fixes are shown, not editable.
      for (QDoubleSpinBox* size : {preview->SpnMarkInset, preview->SpnMarkArm, preview->SpnMarkLine})
        EXPECT_EQ(size->isEnabled(), c.sizesShown);
      EXPECT_EQ(preview->SpnMarkSquare->isEnabled(), c.squareEnabled);
    }
    // Written as keys and read back, the window opens showing them and changes nothing.
    TDeckProject reread;
    reread.FromJSONString(project.ToJSONString());
    reread.IsDirty = false;
    auto preview = Open(reread);
    EXPECT_EQ(preview->CmbRegistrationMarks->currentIndex(), c.setIndex);
    EXPECT_EQ(preview->CmbMarkSide->currentIndex(), c.sideIndex);
    EXPECT_EQ(preview->SpnMarkInset->value(), c.sizesShown ? c.inset : 5.5);
    EXPECT_EQ(preview->SpnMarkSquare->value(), c.square);
    EXPECT_EQ(preview->LblCutterSettings->text(), QString::fromUtf8(c.settings));
    EXPECT_FALSE(reread.IsDirty);
    // Back to none: the line goes, the keys are no longer written.
    preview->CmbRegistrationMarks->setCurrentIndex(0);
    EXPECT_FALSE(preview->LblCutterSettings->isVisible());
    EXPECT_FALSE(reread.ToJSONString().contains("\"registration_marks\""));
  }
  // A single-sided sheet carries its marks on its one page: no side to choose.
  TDeckProject project = Deck(1);
  project.RegistrationMarks = TMarkSet::FourCorner;
  auto preview = Open(project);
  preview->CmbPrintMode->setCurrentIndex(3);
  EXPECT_FALSE(preview->CmbMarkSide->isEnabled());
}

// The marks drawn where the export puts them, on the page that carries them, and the
// place they free left empty with the cards moved on.
TEST_F(PdfPreviewTest, MarksAreDrawnAndTheSlotTheyFreeIsLeftEmpty) {
  TDeckProject project = Deck(9);
  project.MarginX = project.MarginY = 5;  // 3 x 3, the corner cards near the marks
  project.RegistrationLineMM = 1.5;        // several pixels thick
  auto preview = Open(project);
  ASSERT_EQ(preview->FPageCount, 9);
  // The first cell's centre, before and after the marks take it.
  const double cellX = 105 - 63.5 - 2, cellY = 5 + 88.9 / 2;
  const double nextX = 105;
  EXPECT_EQ(PixelAtMM(*preview, cellX, cellY), CardColour(0).rgb());
  const int renders = preview->RendersStarted();

  preview->CmbRegistrationMarks->setCurrentIndex(1);  // 3 points, fronts
  WaitForSheet(*preview);
  const int freed = SheetGeometry(project, 1).FreedSlots;
  ASSERT_GE(freed, 1);
  EXPECT_EQ(preview->FPageCount, 9 - freed);
  EXPECT_GT(preview->RendersStarted(), renders) << "fewer cards a sheet: sheets anew";
  // The filled square at 10 mm from both edges, an L's arm at the top right; the freed
  // place is paper and the first card is in the next one.
  const QRgb black = qRgb(0, 0, 0);
  EXPECT_EQ(PixelAtMM(*preview, 12.5, 12.5), black);
  EXPECT_EQ(PixelAtMM(*preview, 190, 10.7), black);
  EXPECT_EQ(PixelAtMM(*preview, 10.7, 275), black);
  EXPECT_EQ(PixelAtMM(*preview, 190, 280), WHITE) << "3 points: no fourth corner";
  EXPECT_EQ(PixelAtMM(*preview, cellX, cellY), WHITE);
  EXPECT_EQ(PixelAtMM(*preview, nextX, cellY), CardColour(0).rgb());
  SaveScreenshot(*preview, "print-preview-registration-marks");

  // The fronts only: the backs page is bare; both sides: its marks are read from that
  // side, so its square is at the top left as seen on the backs page too.
  Click(preview->BtnVerso);
  WaitForSheet(*preview);
  EXPECT_EQ(PixelAtMM(*preview, 12.5, 12.5), WHITE);
  preview->CmbMarkSide->setCurrentIndex(2);
  WaitForSheet(*preview);
  EXPECT_EQ(PixelAtMM(*preview, 12.5, 12.5), black);
  EXPECT_EQ(PixelAtMM(*preview, 210 - 12.5, 12.5), WHITE);
  // Another line width that moves no card to another sheet renders nothing again.
  TDeckProject thinner = project;
  thinner.RegistrationLineMM = 1;
  ASSERT_EQ(SheetGeometry(thinner, 1).PerSheet(), preview->FPageCount);
  const int before = preview->RendersStarted();
  preview->SpnMarkLine->setValue(1);
  WaitForSheet(*preview);
  EXPECT_EQ(project.RegistrationLineMM, 1);
  EXPECT_EQ(preview->RendersStarted(), before);
}

// "Page de test de découpe...": asks where, writes the page and its cut file beside it
// and says where; a folder that cannot be written is said in an error box.
TEST_F(PdfPreviewTest, CutTestButtonWritesThePageAndItsCutFile) {
  TDeckProject project = Deck(1);
  project.RegistrationMarks = TMarkSet::FourCorner;
  auto preview = Open(project);
  TDialogs dialogs(nullptr);
  std::deque<QString> saveAnswers = {PathOf("essai.pdf"), PathOf("absent/essai.pdf"), ""};
  std::vector<TFileDialogCall> asked;
  dialogs.SaveFile = [&](const TFileDialogCall& call) {
    asked.push_back(call);
    const QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  };
  std::vector<TMessageBoxCall> boxes;
  dialogs.MessageBox = [&](const TMessageBoxCall& call) {
    boxes.push_back(call);
    return TMsgButton::Ok;
  };
  preview->Dialogs = &dialogs;

  Click(preview->BtnCutTest);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].DefaultExt, "pdf");
  QFile pdf(PathOf("essai.pdf")), svg(PathOf("essai.svg"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<g id=\"reperes\""));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Icon, TMsgIcon::Information);
  EXPECT_TRUE(boxes[0].Text.contains(PathOf("essai.pdf")));
  EXPECT_TRUE(boxes[0].Text.contains(PathOf("essai.svg")));
  EXPECT_TRUE(boxes[0].Text.contains(CutterSettingsLine(project)));

  Click(preview->BtnCutTest);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].Icon, TMsgIcon::Error);
  EXPECT_TRUE(boxes[1].Text.startsWith("Impossible de créer la page de test de découpe :\r\n"))
      << boxes[1].Text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(PathOf("absent/essai.svg")));

  Click(preview->BtnCutTest);  // cancelled: nothing said
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(project.IsDirty) << "the test sheet changes nothing in the project";
}

// Crop marks reaching onto a registration mark's clear paper free that place too: turning
// them off gives it back, and the sheets follow.
TEST_F(PdfPreviewTest, CropMarksThatReachAMarkFreeItsPlace) {
  TDeckProject project = Deck(9);
  project.MarginX = project.MarginY = 5;  // 3 x 3, centred top to bottom on short edges
  project.FlipShortEdge = true;
  project.RegistrationMarks = TMarkSet::ThreePoint;
  project.RegistrationInsetMM = 5;  // the square's clear paper ends just above the top row
  project.ShowCropMarks = true;
  TDeckProject plain = project;
  plain.ShowCropMarks = false;
  const int withCropMarks = SheetGeometry(project, 1).PerSheet();
  ASSERT_EQ(SheetGeometry(plain, 1).PerSheet(), withCropMarks + 1);
  auto preview = Open(project);
  EXPECT_EQ(preview->FPageCount, withCropMarks);
  preview->CkCropMarks->setChecked(false);
  WaitForSheet(*preview);
  EXPECT_EQ(preview->FPageCount, withCropMarks + 1);
  const double cellX = 105 - 63.5 - 2, cellY = 13.15 + 88.9 / 2;
  EXPECT_EQ(PixelAtMM(*preview, cellX, cellY), CardColour(0).rgb());
}
