// The template manager: a modal window in which the user browses the saved card
// templates, edits or creates one with a live preview of its shape, saves or deletes it,
// or picks one for the main window to apply to the project.
#pragma once

#include <QDialog>
#include <QString>

#include "DeckDataModel_templates.h"

class QDoubleSpinBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class TCardSizeFields;
class TDialogs;
class TPaintBox;

class TFormTemplateManager : public QDialog {
 public:
  // The preview's largest sides in pixels, and its scale (96 dpi, in single precision).
  static constexpr int MAX_W = 200;
  static constexpr int MAX_H = 310;
  static constexpr float PxPerMM = 4.0f / 3.0f;

  // Message boxes go through `dialogs` (the main window's); templates are read from,
  // saved to and deleted from `templatesFolder`.
  TFormTemplateManager(QWidget* owner, TDialogs& dialogs, const QString& templatesFolder);

  // Read after the modal run: the user chose a template to apply, and its name.
  bool Applied = false;
  QString ResultName;

  // --- State -------------------------------------------------------------------
  TCardTemplateList FTemplates;
  // The template being edited (last loaded from the list or saved); empty for a new one.
  QString FSelectedName;
  TCardShape FPrevShape = TCardShape::csRectangle;
  int FPrevW = 0;  // 0: nothing to show
  int FPrevH = 0;
  float FPrevRadPx = 0;

  // --- Controls (built by BuildUI) -----------------------------------------------
  QListWidget* LstTemplates = nullptr;
  QPushButton* BtnApply = nullptr;
  QPushButton* BtnSaveTpl = nullptr;
  QPushButton* BtnDelete = nullptr;
  QPushButton* BtnClearForm = nullptr;
  QLineEdit* EdtName = nullptr;
  // Shape, width, height and corner radius, with their captions.
  TCardSizeFields* CardSize = nullptr;
  TPaintBox* PbPreview = nullptr;
  QLabel* LblPreviewInfo = nullptr;
  QPushButton* BtnClose = nullptr;  // "Fermer"

  void RefreshTemplateList();
  void RefreshPreview();

  void LstTemplatesClick();
  void PbPreviewPaint(QPainter& canvas);
  void ClearFormClick();
  void ApplyClick();
  void SaveTplClick();
  void DeleteClick();

 private:
  // The form on `page`; "Fermer" on `footer`, which stays on screen under the page.
  void BuildUI(QWidget* page, QWidget* footer);
  TDialogs& FDialogs;
  QString FFolder;
};
