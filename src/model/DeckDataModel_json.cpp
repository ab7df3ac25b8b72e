// The project's JSON document: writing it member by member in a fixed order, and
// reading it back with strict member types and the defaults of a reset project.
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

#include "DeckDataModel.h"
#include "fileio.h"
#include "jsontext.h"
#include "quilloryerror.h"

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

void Read(const QJsonObject& o, const char* name, double& field) {
  const QJsonValue v = o.value(QLatin1String(name));
  if (v.isDouble()) field = v.toDouble();
}
// A length with a range: a number beyond it is brought to the nearest limit (the
// value was meant to be large or small); a member of the wrong type is ignored.
void ReadInRange(const QJsonObject& o, const char* name, double low, double high, double& field) {
  const QJsonValue v = o.value(QLatin1String(name));
  if (v.isDouble()) field = std::clamp(v.toDouble(), low, high);
}
void Read(const QJsonObject& o, const char* name, bool& field) {
  const QJsonValue v = o.value(QLatin1String(name));
  if (v.isBool()) field = v.toBool();
}
void Read(const QJsonObject& o, const char* name, QString& field) {
  const QJsonValue v = o.value(QLatin1String(name));
  if (v.isString()) field = v.toString();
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

void TCropBoxDict::LoadFromJSON(const QJsonValue& value) {
  Clear();
  const QJsonObject obj = value.toObject();
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const QJsonArray a = it.value().toArray();
    if (it.value().isArray() && a.size() >= 4)
      SetBox(it.key(), ReadBox(a, QStringLiteral("« %1 »").arg(it.key())));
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

void TBackOverrideDict::LoadFromJSON(const QJsonValue& value) {
  Clear();
  const QJsonObject obj = value.toObject();
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (it.value().isString()) SetValue(it.key(), it.value().toString());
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
  w.EndObject();
  return QString::fromUtf8(w.Text());
}

void TDeckProject::FromJSONString(const QString& json) {
  const QJsonObject o = ParseJsonObject(json, INVALID_PROJECT);

  // Everything is read into a fresh project first, so that a document that fails
  // half-way leaves this one exactly as it was.
  TDeckProject p;
  p.LoadedFormatVersion = o.value("format_version").toInt(1);
  Read(o, "template_name", p.TemplateName);
  p.CardShape = StrToShape(o.value("card_shape").toString("rectangle"), TCardShape::csRectangle);

  const QJsonArray fronts = o.value("front_images").toArray();
  for (int i = 0; i < fronts.size(); ++i) {
    if (!fronts[i].isString())
      throw QuilloryError(
          INVALID_PROJECT +
          QStringLiteral(
              " : l'élément %1 de « front_images » n'est pas un chemin")
              .arg(i + 1));
    p.FrontImages << fronts[i].toString();
  }
  // Null, a number or a boolean mean no shared back.
  p.BackImagePath = o.value("back_image_path").toString();
  p.CropBoxesFront.LoadFromJSON(o.value("crop_boxes_front"));
  p.BackImagesPerCard.LoadFromJSON(o.value("back_images_per_card"));
  const QJsonArray backBox = o.value("crop_box_back").toArray();
  if (backBox.size() >= 4)
    p.CropBoxBack = ReadBox(backBox, QStringLiteral("« crop_box_back »"));

  Read(o, "card_width", p.CardWidth);
  Read(o, "card_height", p.CardHeight);
  Read(o, "corner_radius", p.CornerRadius);
  Read(o, "margin_x", p.MarginX);
  Read(o, "margin_y", p.MarginY);
  Read(o, "spacing", p.Spacing);
  Read(o, "show_crop_marks", p.ShowCropMarks);
  Read(o, "paper_width_mm", p.PaperWidthMM);
  Read(o, "paper_height_mm", p.PaperHeightMM);
  Read(o, "flip_short_edge", p.FlipShortEdge);
  Read(o, "show_card_numbers", p.ShowCardNumbers);
  Read(o, "number_pos_x", p.NumberPosX);
  Read(o, "number_style", p.NumberStyle);
  Read(o, "number_font_size", p.NumberFontSize);
  Read(o, "number_text_color", p.NumberTextColor);
  Read(o, "show_number_bg", p.ShowNumberBg);
  Read(o, "number_bg_color", p.NumberBgColor);
  Read(o, "hover_zoom_color", p.HoverZoomColor);
  ReadInRange(o, "bleed_mm", 0, BLEED_MAX_MM, p.BleedMM);
  ReadInRange(o, "source_bleed_mm", 0, SOURCE_BLEED_MAX_MM, p.SourceBleedMM);
  ReadInRange(o, "back_offset_x_mm", -BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, p.BackOffsetXMM);
  ReadInRange(o, "spacing_y_mm", 0, SPACING_Y_MAX_MM, p.SpacingYMM);
  Read(o, "fill_with_turned_cards", p.FillWithTurnedCards);
  if (const QJsonValue mode = o.value(QLatin1String("print_mode")); mode.isString())
    p.PrintMode = StrToPrintMode(mode.toString());
  ReadInRange(o, "print_scale_x_pct", PRINT_SCALE_MIN_PCT, PRINT_SCALE_MAX_PCT, p.PrintScaleXPct);
  ReadInRange(o, "print_scale_y_pct", PRINT_SCALE_MIN_PCT, PRINT_SCALE_MAX_PCT, p.PrintScaleYPct);
  ReadInRange(o, "back_offset_y_mm", -BACK_OFFSET_MAX_MM, BACK_OFFSET_MAX_MM, p.BackOffsetYMM);
  // Anything but "fill" (an older file has no key) stretches, as before.
  if (o.value("image_fit").toString() == QStringLiteral("fill")) p.ImageFit = TImageFit::Fill;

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
  FromJSONString(DecodeJsonFileText(ReadWholeFile(
      fileName, MAX_READ_FILE_BYTES,
      QStringLiteral("Fichier projet trop volumineux : %1").arg(QuotedPath(fileName)))));
  ProjectPath = fileName;
  IsDirty = false;
}

bool IsProjectFile(const QString& fileName) {
  try {
    return ParseJsonObject(DecodeJsonFileText(ReadWholeFile(fileName)), INVALID_PROJECT)
        .contains(QStringLiteral("front_images"));
  } catch (const QuilloryError&) {
    return false;
  }
}
