// The crop editor: a modal window in which the user sets the crop box of one face or
// back image by dragging four red lines over a copy of the image scaled for display.
#pragma once

#include <QDialog>
#include <QImage>
#include <QStringList>

#include "DeckDataModel.h"

class QLabel;
class QPushButton;
class QWidget;
class TPaintBox;

enum class TCropHitLine { chNone = 0, chTop = 1, chBottom = 2, chLeft = 3, chRight = 4 };

class TFormCropEditor : public QDialog {
 public:
  // The display area and the rules of the lines, in display pixels.
  static constexpr int MAX_DISPLAY_W = 550;
  static constexpr int MAX_DISPLAY_H = 500;
  static constexpr int HIT_TOLERANCE = 8;
  static constexpr int MIN_BOX_SIZE = 20;

  // `selectedPaths` is read, not kept: it is copied for a face when it holds more than
  // one path. The project is not owned; it is written only by the apply buttons.
  TFormCropEditor(QWidget* owner, TDeckProject& project, const QString& imagePath, bool isBack,
                  const QStringList& selectedPaths = {});

  // Read after the modal run: a box was written, and it was written for more than the
  // edited image (the selection, all cards or all backs).
  bool Applied() const { return FApplied; }
  bool AppliedToAll() const { return FAppliedToAll; }

  // --- State -------------------------------------------------------------------
  QString FImagePath;
  bool FIsBack = false;
  TDeckProject& FProject;
  QStringList FSelectedPaths;
  QImage FDispBitmap;  // the image at display size, every pixel opaque
  int FDispW = 0;
  int FDispH = 0;
  // The largest display size the screen leaves room for, and the room's width.
  int FMaxDispW = MAX_DISPLAY_W;
  int FMaxDispH = MAX_DISPLAY_H;
  int FRoomWidth = 4096;
  // The box edges in display pixels from the image's top-left corner.
  int FMarginLeft = 0;
  int FMarginTop = 0;
  int FMarginRight = 0;
  int FMarginBottom = 0;
  TCropHitLine FActiveLine = TCropHitLine::chNone;  // the line being dragged
  TCropHitLine FKeyLine = TCropHitLine::chNone;     // the line the arrow keys move
  bool FApplied = false;
  bool FAppliedToAll = false;

  // --- Controls (built by BuildUI) -----------------------------------------------
  QLabel* LblHint = nullptr;
  TPaintBox* PbCanvas = nullptr;
  QWidget* PnlButtons = nullptr;
  QPushButton* BtnReset = nullptr;
  QPushButton* BtnApplySingle = nullptr;
  QPushButton* BtnApplySelection = nullptr;  // only for a face with 2+ selected cards
  QPushButton* BtnApplyAll = nullptr;
  QPushButton* BtnCancel = nullptr;

  TCropHitLine HitTestLine(int x, int y) const;
  TCropBox GetNormalizedCropBox() const;
  bool IsSharedBackPath() const;

 private:
  void LoadDisplayBitmap();
  void BuildUI();
  void BuildKeyboard();
  // The width over the height the frame keeps while dragged: the card's when the deck
  // fills its cards, 1 for a square shape, 0 when free.
  double FrameAspect() const;
  void DrawShapeOutlineOnCanvas(QPainter& canvas, int x0, int y0, int x1, int y1) const;
  // Moves a line to `pos` (x for left and right, y for top and bottom) under the rules
  // of a drag: inside the image, 20 pixels from the opposite line, in FrameAspect's
  // proportions when it has some.
  void MoveLine(TCropHitLine line, int pos);
  void NudgeKeyLine(int dx, int dy);

  void PbCanvasPaint(QPainter& canvas);
  void PbCanvasMouseDown(QMouseEvent* e);
  void PbCanvasMouseMove(QMouseEvent* e);
  void PbCanvasMouseUp(QMouseEvent* e);
  void ResetClick();
  void ApplySingleClick();
  void ApplySelectionClick();
  void ApplyAllClick();
  void CancelClick();
};
