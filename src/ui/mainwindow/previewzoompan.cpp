/*
 * Holds the preview's zoom and pan: each wheel notch multiplies or divides zoom by STEP within the
 * limits, so from 1.0 one notch in gives 1.15.
 */
#include "previewzoompan.h"

#include <algorithm>

void TPreviewZoomPan::Wheel(int delta) {
  FZoom = delta > 0 ? std::min(FZoom * STEP, MAX_ZOOM) : std::max(FZoom / STEP, MIN_ZOOM);
}

void TPreviewZoomPan::BeginDrag(QPoint at) {
  FDragging = true;
  FDragStart = at;
  FDragStartPan = FPan;
}

bool TPreviewZoomPan::DragTo(QPoint at) {
  if (!FDragging) return false;
  // Measured from where the drag began, not from the last move.
  FPan = FDragStartPan + (at - FDragStart);
  return true;
}

void TPreviewZoomPan::Reset() {
  FZoom = 1.0;
  FPan = {};
}
