// The card preview's zoom and pan: the wheel zooms in steps between two limits, a
// left-button drag moves both cards, a double-click puts them back. QtCore only: the
// pane draws from Zoom() and Pan().
#pragma once

#include <QPoint>

class TPreviewZoomPan {
 public:
  static constexpr double STEP = 1.15;
  static constexpr double MIN_ZOOM = 0.2;
  static constexpr double MAX_ZOOM = 6.0;

  double Zoom() const { return FZoom; }
  QPoint Pan() const { return FPan; }
  bool Dragging() const { return FDragging; }

  // One wheel notch: in when `delta` is positive, else out. The cards stay centred in
  // their halves, wherever the mouse is.
  void Wheel(int delta);
  // A drag from `at`; each DragTo moves the cards by what the mouse moved since.
  void BeginDrag(QPoint at);
  // False when no drag is under way (nothing moved).
  bool DragTo(QPoint at);
  void EndDrag() { FDragging = false; }
  // Zoom 1, no pan.
  void Reset();

 private:
  double FZoom = 1.0;
  QPoint FPan;
  bool FDragging = false;
  QPoint FDragStart;
  QPoint FDragStartPan;
};
