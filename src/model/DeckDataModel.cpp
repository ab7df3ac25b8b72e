// Shapes, crop boxes, the two path dictionaries and the project's defaults.
#include "DeckDataModel.h"

#include "printmodes.h"

#include "fileio.h"

// An ordinal outside the array, such as an integer cast to the enum, falls back to index 0
// ("rectangle") instead of reading past CardShapeKeys.
QString ShapeToStr(TCardShape shape) {
  const int i = int(shape);
  return QString::fromLatin1(CardShapeKeys[(i >= 0 && i < CARD_SHAPE_COUNT) ? i : 0]);
}

bool IsEquilateral(TCardShape shape) {
  switch (shape) {
    case TCardShape::csSquare:
    case TCardShape::csCircle:
    case TCardShape::csHexagon:
    case TCardShape::csOctagon:
    case TCardShape::csTriangle:
      return true;
    case TCardShape::csRectangle:
    case TCardShape::csTombstone:
      return false;
  }
  // Reached only by a value that is none of the named shapes, since every named one returns inside
  // the switch.
  return false;
}

bool HasCornerRadius(TCardShape shape) {
  return shape == TCardShape::csRectangle || shape == TCardShape::csSquare;
}

QString ShapeWidthCaption(TCardShape shape) {
  switch (shape) {
    case TCardShape::csSquare:
      return QStringLiteral("Côté (mm)");
    case TCardShape::csCircle:
      return QStringLiteral("Diamètre (mm)");
    case TCardShape::csHexagon:
    case TCardShape::csOctagon:
    case TCardShape::csTriangle:
      return QStringLiteral("Taille / Côté (mm)");
    case TCardShape::csRectangle:
    case TCardShape::csTombstone:
      break;
  }
  return QStringLiteral("Largeur (mm)");
}

TCardShape StrToShape(const QString& s, TCardShape defaultShape) {
  for (int i = 0; i < CARD_SHAPE_COUNT; ++i) {
    // Keys are ASCII, so a non-ASCII letter can never match one of them.
    if (s.compare(QLatin1String(CardShapeKeys[i]), Qt::CaseInsensitive) == 0) {
      // Qt's case-insensitive comparison folds Unicode case, so a text can equal a key without
      // being ASCII; such a text is refused here and the loop goes on, ending at defaultShape. For
      // example, "SQUARE" gives csSquare.
      bool asciiOnly = true;
      for (QChar c : s) asciiOnly = asciiOnly && c.unicode() < 128;
      if (asciiOnly) return TCardShape(i);
    }
  }
  return defaultShape;
}

bool IsHexColor(const QString& text) {
  // Exactly seven characters with a leading '#': "#1a2B3c" passes, while "#abc" fails on length
  // and "1a2b3c4" fails on the first character.
  if (text.size() != 7 || text[0] != QLatin1Char('#')) return false;
  for (int i = 1; i < 7; ++i) {
    const char16_t c = text[i].unicode();
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
      return false;
  }
  return true;
}

TCropBox DefaultCropBox() {
  // The fractions are kept but Defined is false, so the whole image is used; for the back box,
  // ToJSONString writes null.
  return TCropBox{0.05, 0.05, 0.95, 0.95, false};
}

TCropBox MakeCropBox(double left, double top, double right, double bottom) {
  return TCropBox{left, top, right, bottom, true};
}

TCropBox TCropBoxDict::GetBox(const QString& key) const {
  const TCropBox* box = FKeys.Find(key);
  // An image with no entry gets an undefined box and is therefore shown uncropped.
  return box ? *box : DefaultCropBox();
}

QString TBackOverrideDict::GetValue(const QString& key) const {
  const QString* value = FKeys.Find(key);
  return value ? *value : QString();
}

void TBackOverrideDict::GetAllValues(QStringList& list) const {
  for (const auto& entry : FKeys.Entries()) list << entry.second;
}

// Run by the constructor, so FromJSONString's fresh project starts from these values and any
// member the file lacks keeps them.
void TDeckProject::Reset() {
  TemplateName = QStringLiteral("Poker Standard");
  CardShape = TCardShape::csRectangle;
  FrontImages.clear();
  BackImagePath.clear();
  CropBoxesFront.Clear();
  CropBoxBack = DefaultCropBox();
  BackImagesPerCard.Clear();
  CardWidth = 63.5;
  CardHeight = 88.9;
  CornerRadius = 3.5;
  MarginX = 10;
  MarginY = 10;
  Spacing = 2;
  ShowCropMarks = true;
  CropMarksLengthMM = CROP_MARK_LENGTH_DEFAULT_MM;
  CropMarksWidthPt = CROP_MARK_WIDTH_DEFAULT_PT;
  CropMarksColor.clear();
  CropMarksToEdge = false;
  CropMarksOnBacks = false;
  PaperWidthMM = 210;
  PaperHeightMM = 297;
  FlipShortEdge = false;
  ShowCardNumbers = false;
  NumberPosX = 50;
  NumberStyle = QStringLiteral("x/total");
  NumberFontSize = 14;
  NumberTextColor = QStringLiteral("#ffffff");
  ShowNumberBg = false;
  NumberBgColor = QStringLiteral("#000000");
  HoverZoomColor = QStringLiteral("#2563eb");
  BleedMM = 0;
  SourceBleedMM = 0;
  BackOffsetXMM = 0;
  BackOffsetYMM = 0;
  BackRotationDeg = 0;
  PaperFitCols = 0;
  PaperFitRows = 0;
  // A negative value makes SpacingY() return Spacing, so the row gap follows the column gap until
  // it is set on its own.
  SpacingYMM = -1;
  FillWithTurnedCards = false;
  PrintMode = TPrintMode::Duplex;
  PrintScaleXPct = 100;
  PrintScaleYPct = 100;
  ImageFit = TImageFit::Stretch;
  RegistrationMarks = TMarkSet::None;
  RegistrationInsetMM = MARK_INSET_DEFAULT_MM;
  RegistrationArmMM = MARK_ARM_DEFAULT_MM;
  RegistrationLineMM = MARK_LINE_DEFAULT_MM;
  RegistrationSquareMM = MARK_SQUARE_DEFAULT_MM;
  RegistrationSide = TMarkSide::Fronts;
  DeckNumbers.clear();
  DeckTotal = 0;
  ProjectPath.clear();
  IsDirty = false;
  LoadedFormatVersion = 1;
  IgnoredValues.clear();
}

QString TDeckProject::CustomBackPathForCard(const QString& frontPath) const {
  return BackImagesPerCard.GetValue(frontPath);
}

QString TDeckProject::EffectiveBackPathForCard(const QString& frontPath) const {
  const QString custom = CustomBackPathForCard(frontPath);
  // Both an absent entry and an entry holding an empty path fall back to the shared back, which
  // may itself be empty, meaning the card has no back.
  return custom.isEmpty() ? BackImagePath : custom;
}

QStringList UniqueCustomBacks(const TDeckProject& project) {
  // The map holds one entry per path, so a back shared by many cards is listed once, in the map's
  // entry order.
  TPathMap<bool> unique;
  for (const auto& entry : project.BackImagesPerCard.Entries())
    if (!entry.second.isEmpty() && !unique.Has(entry.second)) unique.Set(entry.second, true);
  QStringList backs;
  for (const auto& entry : unique.Entries()) backs << entry.first;
  return backs;
}

void MakeProjectBackup(const QString& fileName) {
  // A first save to a new name has nothing to copy, so no ".bak" is made.
  if (FileExists(fileName))
    WriteFileAtomically(fileName + QStringLiteral(".bak"), ReadWholeFile(fileName));
}

void SaveProjectWithBackup(TDeckProject& project, const QString& fileName) {
  MakeProjectBackup(fileName);
  project.SaveToFile(fileName);
}

QString PrintModeToStr(TPrintMode mode) {
  return QString::fromLatin1(PrintModeInfo(mode).Key);
}

TPrintMode StrToPrintMode(const QString& text) {
  // The match is exact and case-sensitive, so "Fold" does not match "fold" and gives Duplex.
  for (const TPrintModeInfo& info : PRINT_MODES)
    if (text == QLatin1String(info.Key)) return info.Mode;
  return TPrintMode::Duplex;
}

void TDeckProject::FitPaperToCards() {
  // Example: 3×3 cards of 63.5×88.9 mm, margins 10, Spacing 2 and SpacingYMM -1: width 20+190.5+4
  // = 214.5 mm, height 20+266.7+4 = 290.7 mm.
  if (!HasPaperFit()) return;
  PaperWidthMM = 2 * MarginX + PaperFitCols * CardWidth + (PaperFitCols - 1) * Spacing;
  PaperHeightMM = 2 * MarginY + PaperFitRows * CardHeight + (PaperFitRows - 1) * SpacingY();
}
