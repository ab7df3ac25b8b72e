// The card's shape and size fields, as the main window's settings column and the
// template manager show them: a shape list, width, height and corner radius, each under
// its caption. The fields follow the shape's rules themselves: the width's caption names
// what the shape measures, and height and radius are editable only for shapes that use
// them. The window connects to the controls for what a change means to it.
#pragma once

#include <QWidget>

#include "DeckDataModel.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;

class TCardSizeFields : public QWidget {
 public:
  enum class TShapeRow { First, Last };

  // Width and height run from `minSideMM` to 300 mm, the radius from 0 to 50 mm.
  TCardSizeFields(double minSideMM, TShapeRow shapeRow, QWidget* parent = nullptr);

  QLabel* LblShape = nullptr;
  QComboBox* CmbShape = nullptr;
  QLabel* LblWidth = nullptr;
  QDoubleSpinBox* SpnWidth = nullptr;
  QLabel* LblHeight = nullptr;
  QDoubleSpinBox* SpnHeight = nullptr;
  QLabel* LblRadius = nullptr;
  QDoubleSpinBox* SpnRadius = nullptr;

  // The shape chosen in the list (a rectangle while none is).
  TCardShape Shape() const;
  // Shows a card's shape and sizes without raising any change signal.
  void ShowCard(TCardShape shape, double widthMM, double heightMM, double radiusMM);
  // Off: no field can be edited. On: each field the shape uses can.
  void SetEditable(bool editable);

 private:
  bool FEditable = true;
  // The caption and the enabled fields after a change of shape.
  void FollowShape();
};
