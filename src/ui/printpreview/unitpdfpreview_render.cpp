#include "unitpdfpreview_render.h"

#include "cardbleed.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include "pdfexport.h"
#include "quilloryerror.h"

TPreviewRenderer::TPreviewRenderer() : FShared(std::make_shared<TShared>()) {}

TPreviewRenderer::~TPreviewRenderer() { FShared->Cancelled = true; }

void TPreviewRenderer::CancelAll() {
  FShared->Cancelled = true;
  FShared = std::make_shared<TShared>();
}

void TPreviewRenderer::Render(std::shared_ptr<const TDeckProject> project,
                              const TPreviewCardJob& job, int dpi, TDone done) {
  ++FStarted;
  std::shared_ptr<TShared> shared = FShared;
  QThreadPool::globalInstance()->start([shared, project = std::move(project), job, dpi,
                                        done = std::move(done)]() mutable {
    if (shared->Cancelled) return;
    QImage bitmap;
    QString error;
    try {
      // With bleed the card comes with its band, as the PDF prints it.
      bitmap = HasBleed(*project)
                   ? BuildBleedCardBitmap(*project, job.Path, job.IsBack, job.CardIndex,
                                          job.TotalCards, dpi, true)
                   : BuildHiResCardBitmap(*project, job.Path, job.IsBack, job.CardIndex,
                                          job.TotalCards, dpi, true);
    } catch (...) {
      error = CurrentErrorMessage();
      bitmap = QImage();
    }
    // The application object outlives every window, so the result always has somewhere
    // to go; the flag, set and read only on the user-interface thread, says whether
    // anyone still wants it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [shared, bitmap = std::move(bitmap), error = std::move(error), done = std::move(done)] {
          if (!shared->Cancelled) done(bitmap, error);
        },
        Qt::QueuedConnection);
  });
}
