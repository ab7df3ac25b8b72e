#include "cardsizefields.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "numberbox.h"

namespace {
constexpr double MAX_SIDE_MM = 300;
constexpr double MAX_RADIUS_MM = 50;
constexpr int CAPTION_GAP = 2;  // between a caption and its field
constexpr int FIELD_GAP = 10;   // between a field and the next caption
}  // namespace

TCardSizeFields::TCardSizeFields(double minSideMM, TShapeRow shapeRow, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Each field is named by the caption above it, for the keyboard and accessibility tools.
  const auto addRow = [this, column](QLabel*& label, const QString& caption, QWidget* field) {
    if (column->count() > 0) column->addSpacing(FIELD_GAP);
    label = new QLabel(caption, this);
    label->setBuddy(field);
    column->addWidget(label);
    column->addSpacing(CAPTION_GAP);
    column->addWidget(field);
  };

  CmbShape = new QComboBox(this);
  for (const char* label : CardShapeLabels) CmbShape->addItem(QString::fromUtf8(label));
  SpnWidth = NewNumberBox(minSideMM, MAX_SIDE_MM, 0.5, 1, this);
  SpnHeight = NewNumberBox(minSideMM, MAX_SIDE_MM, 0.5, 1, this);
  SpnRadius = NewNumberBox(0, MAX_RADIUS_MM, 0.5, 1, this);

  if (shapeRow == TShapeRow::First) addRow(LblShape, QStringLiteral("Forme"), CmbShape);
  addRow(LblWidth, QStringLiteral("Largeur (mm)"), SpnWidth);
  addRow(LblHeight, QStringLiteral("Hauteur (mm)"), SpnHeight);
  addRow(LblRadius, QStringLiteral("Rayon des coins (mm)"), SpnRadius);
  if (shapeRow == TShapeRow::Last) addRow(LblShape, QStringLiteral("Forme"), CmbShape);

  // Connected first, so the fields follow the shape before the window hears of it.
  connect(CmbShape, &QComboBox::currentIndexChanged, this, [this] { FollowShape(); });
  FollowShape();
}

TCardShape TCardSizeFields::Shape() const {
  const int idx = CmbShape->currentIndex();
  if (idx < 0 || idx >= CARD_SHAPE_COUNT) return TCardShape::csRectangle;
  return TCardShape(idx);
}

void TCardSizeFields::ShowCard(TCardShape shape, double widthMM, double heightMM,
                               double radiusMM) {
  {
    const QSignalBlocker quietShape(CmbShape);
    const QSignalBlocker quietWidth(SpnWidth);
    const QSignalBlocker quietHeight(SpnHeight);
    const QSignalBlocker quietRadius(SpnRadius);
    CmbShape->setCurrentIndex(int(shape));
    SpnWidth->setValue(widthMM);
    SpnHeight->setValue(heightMM);
    SpnRadius->setValue(radiusMM);
  }
  FollowShape();
}

void TCardSizeFields::SetEditable(bool editable) {
  FEditable = editable;
  CmbShape->setEnabled(editable);
  SpnWidth->setEnabled(editable);
  FollowShape();
}

void TCardSizeFields::FollowShape() {
  // Only what the shape uses is editable; the other values stay as they are.
  const TCardShape shape = Shape();
  LblWidth->setText(ShapeWidthCaption(shape));
  SpnHeight->setEnabled(FEditable && !IsEquilateral(shape));
  SpnRadius->setEnabled(FEditable && HasCornerRadius(shape));
}
