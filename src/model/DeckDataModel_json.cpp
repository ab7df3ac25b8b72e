// The project's JSON document: writing it member by member in a fixed order, and
// reading it back with strict member types and the defaults of a reset project.
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "DeckDataModel.h"
#include "fileio.h"
#include "jsontext.h"
#include "quilloryerror.h"
#include "shownpath.h"

namespace {
const QString INVALID_PROJECT = QStringLiteral("Contenu de projet invalide");

void WriteBox(TJsonPrettyWriter& w, const TCropBox& box) {
  w.BeginArray();
  for (double v : {box.Left, box.Top, box.Right, box.Bottom}) w.Double(v);
  w.EndArray();
}

// The first four elements of a crop array; an element that is not a number is refused
// rather than silently read as 0, since it would change the card's crop.
TCropBox ReadBox(const QJsonArray& a, const QString& what) {
  for (int i = 0; i < 4; ++i)
    if (!a[i].isDouble())
      throw QuilloryError(
          INVALID_PROJECT +
          QStringLiteral(" : la zone de recadrage de %1 contient autre chose que des nombres")
              .arg(what));
  return MakeCropBox(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
}

// A value as the file holds it: JSON text on one short line.
QString ShownJsonValue(const QJsonValue& value) {
  const QByteArray inArray = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return ShownText(QString::fromUtf8(inArray.mid(1, inArray.size() - 2)));
}

// Lines named one by one; a file holding more wrong values gets one line for the rest,
// so that what it holds cannot grow the list without bound.
constexpr int IGNORED_VALUES_NAMED = 100;

// Where reading a document notes what it had to set aside: a member of the wrong type
// still takes its default, but the user is told which one and what it held.
class TIgnoredValues {
 public:
  explicit TIgnoredValues(QStringList& lines) : FLines(lines) {}
  // `entry`: the path an entry of a dictionary member is for.
  void Add(const QString& name, const QJsonValue& value, const QString& expected,
           const QString& entry = QString()) {
    if (FLines.size() >= IGNORED_VALUES_NAMED) {
      if (FLines.size() == IGNORED_VALUES_NAMED)
        FLines << QStringLiteral("D'autres valeurs ont été ignorées ; valeur par défaut utilisée.");
      return;
    }
    const QString where =
        entry.isNull() ? QString() : QStringLiteral(" pour ") + QuotedPath(entry);
    FLines << QStringLiteral("Valeur ignorée pour « %1 »%2 : %3 (attendu : %4) ; valeur par "
                             "défaut utilisée.")
                  .arg(name, where, ShownJsonValue(value), expected);
  }

 private:
  QStringList& FLines;
};

const QString EXPECT_NUMBER = QStringLiteral("un nombre");
const QString EXPECT_BOOL = QStringLiteral("true ou false");
const QString EXPECT_TEXT = QStringLiteral("un texte");

// "a", "b" ou "c": the keys a member may hold.
QString OneOf(const QStringList& keys) {
  QStringList quoted;
  for (const QString& key : keys) quoted << QLatin1Char('"') + key + QLatin1Char('"');
  if (quoted.size() < 2) return quoted.join(QString());
  const QString last = quoted.takeLast();
  return quoted.join(QStringLiteral(", ")) + QStringLiteral(" ou ") + last;
}

void Read(const QJsonObject& o, const char* name, double& field, TIgnoredValues& ignored) {
  const QJsonValue v = o.value(QLatin1String(name));
  if (v.isDouble())
    field = v.toDouble();
  else if (!v.isUndefined())
    ignored.Add(QLatin1String(name), v, EXPECT_NUMBER);
}
// A length with a range: a number beyond it is brought to the nearest limit (the
// value was meant to be large or small); a member of the wrong type is ignored.
void ReadInRange(const QJsonObject& o, const char* name, double low, double high, double& field,
                 TIgnoredValues& ignored) {
  double value = std::nan("");
  Read(o, name, value, ignored);
  if (!std::isnan(value)) field = std::clamp(value, low, high);
}
void Read(const QJsonObject& o, const char* name, bool& field, TIgnoredValues& ignored) {
  const QJsonValue v = o.value(QLatin1String(name));
  if (v.isBool())
    field = v.toBool();
  else if (!v.isUndefined())
    ignored.Add(QLatin1String(name), v, EXPECT_BOOL);
}
void Read(const QJsonObject& o, const char* name, QString& field, TIgnoredValues& ignored) {
  const QJsonValue v = o.value(QLatin1String(name));
  if (v.isString())
    field = v.toString();
  else if (!v.isUndefined())
    ignored.Add(QLatin1String(name), v, EXPECT_TEXT);
}
// A text that must be one of `keys`: anything else, of any type, keeps the default.
bool ReadKey(const QJsonObject& o, const char* name, const QStringList& keys, QString& key,
             TIgnoredValues& ignored, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  const QJsonValue v = o.value(QLatin1String(name));
  if (v.isUndefined()) return false;
  if (v.isString() && keys.contains(v.toString(), cs)) {
    key = v.toString();
    return true;
  }
  ignored.Add(QLatin1String(name), v, OneOf(keys));
  return false;
}
}  // namespace

void TCropBoxDict::SaveToJSON(TJsonPrettyWriter& w) const {
  w.BeginObject();
  for (const auto& [path, box] : FKeys.Entries()) {
    w.Key(path);
    WriteBox(w, box);
  }
  w.EndObject();
}

void TCropBoxDict::LoadFromJSON(const QJsonValue& value, QStringList* ignoredLines) {
  Clear();
  QStringList unused;
  TIgnoredValues ignored(ignoredLines ? *ignoredLines : unused);
  const QJsonObject obj = value.toObject();
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const QJsonArray a = it.value().toArray();
    if (it.value().isArray() && a.size() >= 4)
      SetBox(it.key(), ReadBox(a, QuotedPath(it.key())));
    else
      ignored.Add(QStringLiteral("crop_boxes_front"), it.value(),
                  QStringLiteral("une liste de 4 nombres"), it.key());
  }
}

void TBackOverrideDict::SaveToJSON(TJsonPrettyWriter& w) const {
  w.BeginObject();
  for (const auto& [front, back] : FKeys.Entries()) {
    w.Key(front);
    w.String(back);
  }
  w.EndObject();
}

void TBackOverrideDict::LoadFromJSON(const QJsonValue& value, QStringList* ignoredLines) {
  Clear();
  QStringList unused;
  TIgnoredValues ignored(ignoredLines ? *ignoredLines : unused);
  const QJsonObject obj = value.toObject();
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (it.value().isString())
      SetValue(it.key(), it.value().toString());
    else
      ignored.Add(QStringLiteral("back_images_per_card"), it.value(),
                  QStringLiteral("un chemin"), it.key());
  }
}

QString TDeckProject::ToJSONString() const {
  TJsonPrettyWriter w;
  w.BeginObject();
  w.MemberInteger("format_version", PROJECT_FORMAT_VERSION);
  w.MemberString("template_name", TemplateName);
  w.MemberString("card_shape", ShapeToStr(CardShape));
  w.Key("front_images");
  w.BeginArray();
  for (const QString& path : FrontImages) w.String(path);
  w.EndArray();
  w.Key("back_image_path");
  BackImagePath.isEmpty() ? w.Null() : w.String(BackImagePath);
  w.Key("crop_boxes_front");
  CropBoxesFront.SaveToJSON(w);
  w.Key("back_images_per_card");
  BackImagesPerCard.SaveToJSON(w);
  w.Key("crop_box_back");
  CropBoxBack.Defined ? WriteBox(w, CropBoxBack) : w.Null();
  w.MemberDouble("card_width", CardWidth);
  w.MemberDouble("card_height", CardHeight);
  w.MemberDouble("corner_radius", CornerRadius);
  w.MemberDouble("margin_x", MarginX);
  w.MemberDouble("margin_y", MarginY);
  w.MemberDouble("spacing", Spacing);
  w.MemberBool("show_crop_marks", ShowCropMarks);
  w.MemberDouble("paper_width_mm", PaperWidthMM);
  w.MemberDouble("paper_height_mm", PaperHeightMM);
  w.MemberBool("flip_short_edge", FlipShortEdge);
  w.MemberBool("show_card_numbers", ShowCardNumbers);
  w.MemberDouble("number_pos_x", NumberPosX);
  w.MemberString("number_style", NumberStyle);
  w.MemberDouble("number_font_size", NumberFontSize);
  w.MemberString("number_text_color", NumberTextColor);
  w.MemberBool("show_number_bg", ShowNumberBg);
  w.MemberString("number_bg_color", NumberBgColor);
  w.MemberString("hover_zoom_color", HoverZoomColor);
  // Keys of our own come last and only when set, so a project that does not use them
  // keeps the standard text.
  if (BackOffsetXMM != 0) w.MemberDouble("back_offset_x_mm", BackOffsetXMM);
  if (BackOffsetYMM != 0) w.MemberDouble("back_offset_y_mm", BackOffsetYMM);
  if (BleedMM != 0) w.MemberDouble("bleed_mm", BleedMM);
  if (SourceBleedMM != 0) w.MemberDouble("source_bleed_mm", SourceBleedMM);
  if (SpacingYMM >= 0 && SpacingYMM != Spacing) w.MemberDouble("spacing_y_mm", SpacingYMM);
  if (FillWithTurnedCards) w.MemberBool("fill_with_turned_cards", true);
  if (PrintMode != TPrintMode::Duplex) w.MemberString("print_mode", PrintModeToStr(PrintMode));
  if (PrintScaleXPct != 100) w.MemberDouble("print_scale_x_pct", PrintScaleXPct);
  if (PrintScaleYPct != 100) w.MemberDouble("print_scale_y_pct", PrintScaleYPct);
  if (ImageFit == TImageFit::Fill) w.MemberString("image_fit", QStringLiteral("fill"));
  if (RegistrationMarks != TMarkSet::None)
    w.MemberString("registration_marks", MarkSetToStr(RegistrationMarks));
  if (RegistrationInsetMM != MARK_INSET_DEFAULT_MM)
    w.MemberDouble("registration_inset_mm", RegistrationInsetMM);
  if (RegistrationArmMM != MARK_ARM_DEFAULT_MM)
    w.MemberDouble("registration_arm_mm", RegistrationArmMM);
  if (RegistrationLineMM != MARK_LINE_DEFAULT_MM)
    w.MemberDouble("registration_line_mm", RegistrationLineMM);
  if (RegistrationSquareMM != MARK_SQUARE_DEFAULT_MM)
    w.MemberDouble("registration_square_mm", RegistrationSquareMM);
  if (RegistrationSide != TMarkSide::Fronts)
    w.MemberString("registration_side", MarkSideToStr(RegistrationSide));
  if (BackRotationDeg != 0) w.MemberDouble("back_rotation_deg", BackRotationDeg);
  if (CropMarksLengthMM != CROP_MARK_LENGTH_DEFAULT_MM)
    w.MemberDouble("crop_marks_length_mm", CropMarksLengthMM);
  if (CropMarksWidthPt != CROP_MARK_WIDTH_DEFAULT_PT)
    w.MemberDouble("crop_marks_width_pt", CropMarksWidthPt);
  if (!CropMarksColor.isEmpty()) w.MemberString("crop_marks_color", CropMarksColor);
  if (CropMarksToEdge) w.MemberBool("crop_marks_to_edge", true);
  if (CropMarksOnBacks) w.MemberBool("crop_marks_on_backs", true);
  if (HasPaperFit()) {
    w.Key("paper_fit_cards");
    w.BeginObject();
    w.MemberInteger("cols", PaperFitCols);
    w.MemberInteger("rows", PaperFitRows);
    w.EndObject();
  }
  w.EndObject();
  return QString::fromUtf8(w.Text());
}

namespace {
// "paper_fit_cards": {"cols": C, "rows": R}; counts are rounded and clamped to
// 1 ... PAPER_FIT_MAX, null is no fitted paper, anything else is named and ignored.
void ReadPaperFit(const QJsonObject& o, TDeckProject& p, TIgnoredValues& ignored) {
  const QJsonValue fit = o.value(QLatin1String("paper_fit_cards"));
  if (fit.isUndefined() || fit.isNull()) return;
  const QJsonValue cols = fit.toObject().value(QLatin1String("cols"));
  const QJsonValue rows = fit.toObject().value(QLatin1String("rows"));
  if (!cols.isDouble() || !rows.isDouble()) {
    ignored.Add(QStringLiteral("paper_fit_cards"), fit,
                QStringLiteral("{\"cols\": colonnes, \"rows\": rangées}"));
    return;
  }
  const auto count = [](double v) {
    return int(std::lround(std::clamp(v, 1.0, double(PAPER_FIT_MAX))));
  };
  p.PaperFitCols = count(cols.toDouble());
  p.PaperFitRows = count(rows.toDouble());
}
}  // namespace

void TDeckProject::FromJSONString(const QString& json) {
  const QJsonObject o = ParseJsonObject(json, INVALID_PROJECT);

  // Everything is read into a fresh project first, so that a document that fails
  // half-way leaves this one exactly as it was.
  TDeckProject p;
  TIgnoredValues ignored(p.IgnoredValues);
  if (const QJsonValue version = o.value("format_version"); version.isDouble())
    p.LoadedFormatVersion = version.toInt(1);
  else if (!version.isUndefined())
    ignored.Add(QStringLiteral("format_version"), version, EXPECT_NUMBER);
  Read(o, "template_name", p.TemplateName, ignored);
  QStringList shapeKeys;
  for (const char* key : CardShapeKeys) shapeKeys << QLatin1String(key);
  // Shape keys have always been read without regard to ASCII letter case.
  if (QString shape; ReadKey(o, "card_shape", shapeKeys, shape, ignored, Qt::CaseInsensitive))
    p.CardShape = StrToShape(shape, TCardShape::csRectangle);

  const QJsonValue frontsValue = o.value("front_images");
  if (!frontsValue.isArray() && !frontsValue.isUndefined())
    ignored.Add(QStringLiteral("front_images"), frontsValue, QStringLiteral("une liste de chemins"));
  const QJsonArray fronts = frontsValue.toArray();
  for (int i = 0; i < fronts.size(); ++i) {
    if (!fronts[i].isString())
      throw QuilloryError(
          INVALID_PROJECT +
          QStringLiteral(
              " : l'élément %1 de « front_images » n'est pas un chemin")
              .arg(i + 1));
    p.FrontImages << fronts[i].toString();
  }
  // Null means no shared back; so does a member of another type, which is named.
  if (const QJsonValue back = o.value("back_image_path"); back.isString())
    p.BackImagePath = back.toString();
  else if (!back.isNull() && !back.isUndefined())
    ignored.Add(QStringLiteral("back_image_path"), back, QStringLiteral("un chemin ou null"));
  p.CropBoxesFront.LoadFromJSON(o.value("crop_boxes_front"), &p.IgnoredValues);
  p.BackImagesPerCard.LoadFromJSON(o.value("back_images_per_card"), &p.IgnoredValues);
  if (const QJsonValue backBox = o.value("crop_box_back");
      backBox.isArray() && backBox.toArray().size() >= 4)
    p.CropBoxBack = ReadBox(backBox.toArray(), QStringLiteral("« crop_box_back »"));
  else if (!backBox.isNull() && !backBox.isUndefined())
    ignored.Add(QStringLiteral("crop_box_back"), backBox,
                QStringLiteral("une liste de 4 nombres ou null"));

  Read(o, "card_width", p.CardWidth, ignored);
  Read(o, "card_height", p.CardHeight, ignored);
  Read(o, "corner_radius", p.CornerRadius, ignored);
  Read(o, "margin_x", p.MarginX, ignored);
  Read(o, "margin_y", p.MarginY, ignored);
  Read(o, "spacing", p.Spacing, ignored);
  Read(o, "show_crop_marks", p.ShowCropMarks, ignored);
  Read(o, "paper_width_mm", p.PaperWidthMM, ignored);
  Read(o, "paper_height_mm", p.PaperHeightMM, ignored);
  Read(o, "flip_short_edge", p.FlipShortEdge, ignored);
  Read(o, "show_card_numbers", p.ShowCardNumbers, ignored);
  Read(o, "number_pos_x", p.NumberPosX, ignored);
  Read(o, "number_style", p.NumberStyle, ignored);
  Read(o, "number_font_size", p.NumberFontSize, ignored);
  Read(o, "number_text_color", p.NumberTextColor, ignored);
  Read(o, "show_number_bg", p.ShowNumberBg, ignored);
  Read(o, "number_bg_color", p.NumberBgColor, ignored);
  Read(o, "hover_zoom_color", p.HoverZoomColor, ignored);
  ReadInRange(o, "bleed_mm", 0, BLEED_MAX_MM, p.BleedMM, ignored);
  ReadInRange(o, "source_bleed_mm", 0, SOURCE_BLEED_MAX_MM, p.SourceBleedMM, ignored);
  ReadInRange(o, "back_offset_x_mm", -BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, p.BackOffsetXMM,
              ignored);
  ReadInRange(o, "spacing_y_mm", 0, SPACING_Y_MAX_MM, p.SpacingYMM, ignored);
  Read(o, "fill_with_turned_cards", p.FillWithTurnedCards, ignored);
  const QStringList modeKeys = {QStringLiteral("duplex"), QStringLiteral("single"),
                                QStringLiteral("manual"), QStringLiteral("fold")};
  if (QString mode; ReadKey(o, "print_mode", modeKeys, mode, ignored))
    p.PrintMode = StrToPrintMode(mode);
  ReadInRange(o, "print_scale_x_pct", PRINT_SCALE_MIN_PCT, PRINT_SCALE_MAX_PCT, p.PrintScaleXPct,
              ignored);
  ReadInRange(o, "print_scale_y_pct", PRINT_SCALE_MIN_PCT, PRINT_SCALE_MAX_PCT, p.PrintScaleYPct,
              ignored);
  ReadInRange(o, "back_offset_y_mm", -BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, p.BackOffsetYMM,
              ignored);
  // An older file has no key and stretches, as before.
  if (QString fit;
      ReadKey(o, "image_fit", {QStringLiteral("stretch"), QStringLiteral("fill")}, fit, ignored))
    p.ImageFit = fit == QStringLiteral("fill") ? TImageFit::Fill : TImageFit::Stretch;
  QStringList markKeys = {QStringLiteral("none")};
  for (const TMarkSetInfo& info : MARK_SETS) markKeys << QLatin1String(info.Key);
  if (QString marks; ReadKey(o, "registration_marks", markKeys, marks, ignored))
    StrToMarkSet(marks, p.RegistrationMarks);
  ReadInRange(o, "registration_inset_mm", MARK_INSET_MIN_MM, MARK_INSET_MAX_MM,
              p.RegistrationInsetMM, ignored);
  ReadInRange(o, "registration_arm_mm", MARK_ARM_MIN_MM, MARK_ARM_MAX_MM, p.RegistrationArmMM,
              ignored);
  ReadInRange(o, "registration_line_mm", MARK_LINE_MIN_MM, MARK_LINE_MAX_MM, p.RegistrationLineMM,
              ignored);
  ReadInRange(o, "registration_square_mm", MARK_SQUARE_MIN_MM, MARK_SQUARE_MAX_MM,
              p.RegistrationSquareMM, ignored);
  if (QString side;
      ReadKey(o, "registration_side",
              {QStringLiteral("fronts"), QStringLiteral("backs"), QStringLiteral("both")}, side,
              ignored))
    StrToMarkSide(side, p.RegistrationSide);
  ReadInRange(o, "back_rotation_deg", -BACK_ROTATION_MAX_DEG, BACK_ROTATION_MAX_DEG,
              p.BackRotationDeg, ignored);
  ReadInRange(o, "crop_marks_length_mm", CROP_MARK_LENGTH_MIN_MM, CROP_MARK_LENGTH_MAX_MM,
              p.CropMarksLengthMM, ignored);
  ReadInRange(o, "crop_marks_width_pt", CROP_MARK_WIDTH_MIN_PT, CROP_MARK_WIDTH_MAX_PT,
              p.CropMarksWidthPt, ignored);
  // A colour that is none keeps the marks' own grey; null is no colour of its own.
  if (const QJsonValue color = o.value("crop_marks_color");
      color.isString() && IsHexColor(color.toString()))
    p.CropMarksColor = color.toString();
  else if (!color.isUndefined() && !color.isNull())
    ignored.Add(QStringLiteral("crop_marks_color"), color,
                QStringLiteral("une couleur \"#RRGGBB\""));
  Read(o, "crop_marks_to_edge", p.CropMarksToEdge, ignored);
  Read(o, "crop_marks_on_backs", p.CropMarksOnBacks, ignored);
  ReadPaperFit(o, p, ignored);
  // The grid decides the paper, whatever size the file gives it.
  p.FitPaperToCards();

  p.ProjectPath = ProjectPath;
  p.IsDirty = IsDirty;
  *this = std::move(p);
}

void TDeckProject::SaveToFile(const QString& fileName) {
  WriteFileAtomically(fileName, ToJSONString().toUtf8());
  ProjectPath = fileName;
  IsDirty = false;
}

void TDeckProject::LoadFromFile(const QString& fileName) {
  TDeckProject loaded;
  loaded.FromJSONString(DecodeJsonFileText(ReadWholeFile(
      fileName, MAX_READ_FILE_BYTES,
      QStringLiteral("Fichier projet trop volumineux : %1").arg(QuotedPath(fileName)))));
  ResolveRelativeImagePaths(loaded, QFileInfo(fileName).absolutePath());
  loaded.ProjectPath = fileName;
  loaded.IsDirty = false;
  *this = std::move(loaded);
}

void ResolveRelativeImagePaths(TDeckProject& project, const QString& folder) {
  const QDir base(folder);
  // A Windows path ("C:\\…", "\\\\server\\…") names no file under the project's folder
  // either: it is kept as it is, like an absolute one.
  static const QRegularExpression windowsAbsolute(QStringLiteral(R"(^([A-Za-z]:[\\/]|\\\\))"));
  const auto resolved = [&base](const QString& path) {
    return path.isEmpty() || QDir::isAbsolutePath(path) || windowsAbsolute.match(path).hasMatch()
               ? path
               : QDir::cleanPath(base.absoluteFilePath(path));
  };
  for (QString& face : project.FrontImages) face = resolved(face);
  project.BackImagePath = resolved(project.BackImagePath);
  TCropBoxDict boxes;
  for (const auto& [path, box] : project.CropBoxesFront.Entries()) boxes.SetBox(resolved(path), box);
  project.CropBoxesFront = std::move(boxes);
  TBackOverrideDict backs;
  for (const auto& [face, back] : project.BackImagesPerCard.Entries())
    backs.SetValue(resolved(face), resolved(back));
  project.BackImagesPerCard = std::move(backs);
}

bool IsProjectFile(const QString& fileName) {
  try {
    return ParseJsonObject(DecodeJsonFileText(ReadWholeFile(fileName)), INVALID_PROJECT)
        .contains(QStringLiteral("front_images"));
  } catch (const QuilloryError&) {
    return false;
  }
}
