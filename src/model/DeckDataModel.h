// The deck project: card faces, backs, crop boxes, card and sheet settings, and
// the shape vocabulary shared by every layer. QtCore only.
#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <array>

#include "markset.h"
#include "sortedtextmap.h"

class TJsonPrettyWriter;

enum class TCardShape {
  csRectangle,
  csSquare,
  csCircle,
  csHexagon,
  csOctagon,
  csTriangle,
  csTombstone
};

inline constexpr int CARD_SHAPE_COUNT = 7;
// Indexed by the shape's ordinal: the keys stored in files and the labels shown to the user.
inline constexpr std::array<const char*, CARD_SHAPE_COUNT> CardShapeKeys = {
    "rectangle", "square", "circle", "hexagon", "octagon", "triangle", "tombstone"};
inline constexpr std::array<const char*, CARD_SHAPE_COUNT> CardShapeLabels = {
    "Rectangle", "Carré", "Cercle", "Hexagone", "Octogone", "Triangle", "Tombstone (Arche)"};

// How a crop whose proportions differ from the card's is brought to the card: stretched
// to it (the crop's proportions are lost), or cut down, centred, to the card's
// proportions first (nothing is distorted; the edges of the crop are lost).
enum class TImageFit { Stretch, Fill };

// The widest back offset a project may hold, in millimetres either way.
inline constexpr double BACK_OFFSET_MAX_MM = 10;
// The widest back rotation a project may hold, in degrees either way.
inline constexpr double BACK_ROTATION_MAX_DEG = 2;

// The project file format this program writes and fully understands.
inline constexpr int PROJECT_FORMAT_VERSION = 1;

// Bleed printed around every card, and bleed the images themselves carry around the
// card, in millimetres; a value outside its range in a file is ignored.
inline constexpr double BLEED_MAX_MM = 5;
inline constexpr double SOURCE_BLEED_MAX_MM = 10;
// How the sheets are printed: duplex (a fronts page, then its backs page), single (fronts
// pages only), manual (every fronts page, then every backs page, for printers without
// a duplexer) or fold (each page holds a sheet's fronts and, mirrored across the fold
// line, their backs).
enum class TPrintMode { Duplex, Single, Manual, Fold };
QString PrintModeToStr(TPrintMode mode);
// An unknown text gives Duplex.
TPrintMode StrToPrintMode(const QString& text);

// The print scale a project may ask for, in percent of true size.
inline constexpr double PRINT_SCALE_MIN_PCT = 95;
inline constexpr double PRINT_SCALE_MAX_PCT = 105;

// The most columns or rows of cards a paper fitted to the cards may hold.
inline constexpr int PAPER_FIT_MAX = 50;

// The crop marks' strokes: their length and line width, within these ranges (a file's
// value beyond one is brought to the nearest limit). The defaults are the marks' own.
inline constexpr double CROP_MARK_LENGTH_DEFAULT_MM = 4;
inline constexpr double CROP_MARK_LENGTH_MIN_MM = 1;
inline constexpr double CROP_MARK_LENGTH_MAX_MM = 20;
inline constexpr double CROP_MARK_WIDTH_DEFAULT_PT = 0.3;
inline constexpr double CROP_MARK_WIDTH_MIN_PT = 0.1;
inline constexpr double CROP_MARK_WIDTH_MAX_PT = 2;
// Whether a text is a colour "#RRGGBB" (six hexadecimal digits, either case).
bool IsHexColor(const QString& text);

// The largest gap between rows a project may ask for.
inline constexpr double SPACING_Y_MAX_MM = 50;

QString ShapeToStr(TCardShape shape);
// Only the keys are recognised (ASCII letter case ignored), never the labels.
TCardShape StrToShape(const QString& s, TCardShape defaultShape);
// Shapes whose height is their width: square, circle, hexagon, octagon, triangle.
bool IsEquilateral(TCardShape shape);
// Shapes with rounded corners: rectangle and square.
bool HasCornerRadius(TCardShape shape);
// What the width field is called for a shape: "Côté (mm)", "Diamètre (mm)"…
QString ShapeWidthCaption(TCardShape shape);

// Fractions of the image's width and height; a box that is not Defined means the whole image.
struct TCropBox {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  bool Defined = false;
  bool operator==(const TCropBox&) const = default;
};

TCropBox DefaultCropBox();
TCropBox MakeCropBox(double left, double top, double right, double bottom);

// Image path -> crop box, for face images and per-card custom backs.
class TCropBoxDict {
 public:
  bool Has(const QString& key) const { return FKeys.Has(key); }
  TCropBox GetBox(const QString& key) const;  // DefaultCropBox when absent
  void SetBox(const QString& key, const TCropBox& box) { FKeys.Set(key, box); }
  void Remove(const QString& key) { FKeys.Remove(key); }
  void Clear() { FKeys.Clear(); }
  int Count() const { return FKeys.Count(); }
  const auto& Entries() const { return FKeys.Entries(); }

  void SaveToJSON(TJsonPrettyWriter& writer) const;
  // Replaces the entries by the members of a JSON object; anything else leaves it empty.
  // An entry that is no crop box is left out and named in `ignoredLines`.
  void LoadFromJSON(const QJsonValue& value, QStringList* ignoredLines = nullptr);

  bool operator==(const TCropBoxDict&) const = default;

 private:
  TPathMap<TCropBox> FKeys;
};

// Face image path -> custom back image path.
class TBackOverrideDict {
 public:
  bool Has(const QString& key) const { return FKeys.Has(key); }
  QString GetValue(const QString& key) const;  // empty when absent
  void SetValue(const QString& key, const QString& value) { FKeys.Set(key, value); }
  void Remove(const QString& key) { FKeys.Remove(key); }
  void Clear() { FKeys.Clear(); }
  int Count() const { return FKeys.Count(); }
  const auto& Entries() const { return FKeys.Entries(); }
  // Appends every value in key order, repeats included, after what the list holds.
  void GetAllValues(QStringList& list) const;

  void SaveToJSON(TJsonPrettyWriter& writer) const;
  void LoadFromJSON(const QJsonValue& value, QStringList* ignoredLines = nullptr);

  bool operator==(const TBackOverrideDict&) const = default;

 private:
  TPathMap<QString> FKeys;
};

class TDeckProject {
 public:
  TDeckProject() { Reset(); }

  QString TemplateName;
  TCardShape CardShape;
  QStringList FrontImages;  // one entry per printed card, in deck order
  QString BackImagePath;    // shared back; empty means none
  TCropBoxDict CropBoxesFront;
  TCropBox CropBoxBack;
  TBackOverrideDict BackImagesPerCard;
  double CardWidth;
  double CardHeight;
  double CornerRadius;
  double MarginX;
  double MarginY;
  double Spacing;
  bool ShowCropMarks;
  // The crop marks' style, each written only when set: the strokes' length and width
  // (defaults CROP_MARK_LENGTH_DEFAULT_MM and CROP_MARK_WIDTH_DEFAULT_PT), their colour
  // "#RRGGBB" (empty: the marks' own grey), guides carried along every cut line across
  // the margins to the paper's edge for a trimmer, and those guides on the backs pages too.
  double CropMarksLengthMM;
  double CropMarksWidthPt;
  QString CropMarksColor;
  bool CropMarksToEdge;
  bool CropMarksOnBacks;
  double PaperWidthMM;
  double PaperHeightMM;
  bool FlipShortEdge;
  bool ShowCardNumbers;
  double NumberPosX;
  QString NumberStyle;
  double NumberFontSize;
  QString NumberTextColor;
  bool ShowNumberBg;
  QString NumberBgColor;
  QString HoverZoomColor;
  double BleedMM;        // 0 ... BLEED_MAX_MM; written only when not 0
  double SourceBleedMM;  // 0 ... SOURCE_BLEED_MAX_MM; written only when not 0
  // Shift of everything on a backs page, as seen on the printed backs side: positive X to
  // the right, positive Y down. It makes up for a duplex printer that does not put the
  // back exactly behind the front. Saved only when not 0.
  double BackOffsetXMM;
  double BackOffsetYMM;
  // Turn of everything on a backs page about the page's centre, after the offset, in
  // degrees counter-clockwise as seen on the printed backs side (-2 ... 2): it makes up
  // for a printer that turns the back. Saved only when not 0; fold sheets take none.
  double BackRotationDeg;
  // The gap between rows, 0 ... SPACING_Y_MAX_MM; below 0 (the default) it is Spacing, which
  // stays the gap between columns. Written only when set and different from Spacing.
  double SpacingYMM;
  // Cards turned a quarter fill the room the grid leaves on the sheet. Written when set.
  bool FillWithTurnedCards;
  // A paper fitted to the cards: the page is exactly this grid of upright cards with its
  // gaps, inside the margins (1 ... PAPER_FIT_MAX each; 0: a paper of its own size).
  // Written only when set; the paper's width and height follow it (FitPaperToCards).
  int PaperFitCols;
  int PaperFitRows;
  TPrintMode PrintMode;  // written only when not Duplex
  // What a printer makes of 100 mm, in percent along each axis (95 ... 105, written only
  // when not 100): every page is scaled by 100 / value about its centre to make up for it.
  double PrintScaleXPct;
  double PrintScaleYPct;
  TImageFit ImageFit;  // saved only when not Stretch
  // Registration marks for a cutter that prints then cuts, and their sizes (used by the
  // sets that do not fix them); each saved only when not its default.
  TMarkSet RegistrationMarks;
  double RegistrationInsetMM;
  double RegistrationArmMM;
  double RegistrationLineMM;
  double RegistrationSquareMM;
  TMarkSide RegistrationSide;
  // The numbers cards print when they are not their places in this list (a selection
  // printed on its own keeps its numbers in the whole deck): the n-th card prints
  // DeckNumbers[n] of DeckTotal. Never saved; empty and 0 for a whole deck.
  QList<int> DeckNumbers;
  int DeckTotal = 0;
  QString ProjectPath;
  bool IsDirty;
  int LoadedFormatVersion;
  // What reading the document had to set aside, one French line each: a member of the
  // wrong type keeps its default and is named here. Never saved.
  QStringList IgnoredValues;

  void Reset();

  // The gap between rows, in millimetres.
  double SpacingY() const { return SpacingYMM >= 0 ? SpacingYMM : Spacing; }

  bool HasPaperFit() const { return PaperFitCols > 0 && PaperFitRows > 0; }
  // With a paper fitted to the cards, sets the paper's size to the grid's: called after
  // anything that changes the cards' size, the gaps or the margins.
  void FitPaperToCards();

  // The project as JSON text; the same text serves files, snapshots and recovery copies.
  QString ToJSONString() const;
  // Replaces the content by the document's, keeping ProjectPath and IsDirty. On any error
  // the project is left exactly as it was.
  void FromJSONString(const QString& json);
  // Written atomically: a failed write leaves the previous file whole.
  void SaveToFile(const QString& fileName);
  // Image paths the file gives relative are read against the file's own folder, so a
  // folder holding a project and its images can be moved.
  void LoadFromFile(const QString& fileName);

  // The card's own back image, or empty when it has none. An entry that holds an empty
  // path names no file, so it is no custom back.
  QString CustomBackPathForCard(const QString& frontPath) const;
  // The card's custom back if it has one, else the shared back; empty: no back.
  QString EffectiveBackPathForCard(const QString& frontPath) const;

  bool operator==(const TDeckProject&) const = default;
};

// Makes every relative image path of the project (faces, backs, crop box and custom
// back keys) absolute against `folder`; absolute paths are kept as they are.
void ResolveRelativeImagePaths(TDeckProject& project, const QString& folder);

// Each custom back image once, sorted by path: what is written or checked once however
// many cards use it. Empty entries are no custom back and are left out.
QStringList UniqueCustomBacks(const TDeckProject& project);

// The save of the project commands: copies an existing file to FileName + ".bak",
// then saves. Nothing is written to the project file when the copy fails.
void MakeProjectBackup(const QString& fileName);
void SaveProjectWithBackup(TDeckProject& project, const QString& fileName);

// Whether the file holds a project (a JSON object with "front_images"): a new project
// may replace it; any other file, an unreadable one included, is someone else's.
bool IsProjectFile(const QString& fileName);
