// Card renders of the print preview, off the user-interface thread: each render runs
// on the global thread pool and its result comes back on the user-interface thread.
#pragma once

#include <QImage>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "DeckDataModel.h"

struct TPreviewCardJob {
  QString Path;
  bool IsBack = false;
  int CardIndex = -1;  // faces: for the number; backs: -1
  int TotalCards = 0;
};

class TPreviewRenderer {
 public:
  // The rendered card, or a null image and the French message of the failure.
  using TDone = std::function<void(const QImage& bitmap, const QString& error)>;

  TPreviewRenderer();
  // Renders not started yet never start; running ones finish and their results are
  // dropped. Nothing waits.
  ~TPreviewRenderer();
  TPreviewRenderer(const TPreviewRenderer&) = delete;
  TPreviewRenderer& operator=(const TPreviewRenderer&) = delete;

  // Must be called on the user-interface thread; `done` runs there later, unless this
  // renderer is gone by then. The project is a copy the caller no longer changes.
  void Render(std::shared_ptr<const TDeckProject> project, const TPreviewCardJob& job, int dpi,
              TDone done);

  // Drops every render asked for so far: those not started never start, and the
  // results of running ones are thrown away. Later renders are not affected.
  void CancelAll();

  // Renders asked for since this renderer was made.
  int RendersStarted() const { return FStarted; }

 private:
  struct TShared {
    std::atomic_bool Cancelled{false};
  };
  std::shared_ptr<TShared> FShared;
  int FStarted = 0;
};
