// The reports shown after a project is opened or recovered: what the program corrected
// in it, image files that are gone, images too coarse for a sharp print, and images a
// stretched deck distorts. They inform; they block nothing.
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <thread>

#include "exportchecks.h"
#include "imagefit.h"
#include "projectcorrections.h"
#include "unit1.h"

namespace {
// What the files of a deck say, read from every image's header: a big deck's thousands of
// files take a while, so a worker reads them.
struct TFileFindings {
  QString Missing;
  QString LowResolution;
  QString Distorted;
};

TFileFindings FindInFiles(const TDeckProject& project) {
  TFileFindings found;
  found.Missing = MissingFilesMessage(GetMissingFiles(project));
  found.LowResolution = LowResolutionMessage(GetLowResolutionWarnings(project));
  found.Distorted = DistortedImagesText(GetDistortedImages(project));
  return found;
}
}  // namespace

bool TForm1::CheckForProjectCorrections() {
  // A newer format has its own box.
  const QString text = ProjectCorrectionsMessage(ProjectCorrections(FProject, false));
  if (text.isEmpty()) return false;
  FDialogs.Show(QStringLiteral("Valeurs corrigées"), text, TMsgIcon::Warning, {TMsgButton::Ok});
  return true;
}

void TForm1::CheckTheFiles() {
  // Meanwhile the window goes on drawing (the list, its thumbnails); what the user
  // types or clicks waits until the reports are out.
  TFileFindings found;
  std::exception_ptr failure;
  QEventLoop loop;
  // A thread of the standard library: joining it is what hands its findings over, in a
  // way ThreadSanitizer sees too. The loop is told to stop by name, a call Qt makes itself.
  std::thread worker([&found, &failure, &loop, copy = FProject] {
    try {
      found = FindInFiles(copy);
    } catch (...) {
      failure = std::current_exception();  // told here, as a failure on this thread would be
    }
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  FCheckingFiles = true;
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  FCheckingFiles = false;
  worker.join();
  if (failure) std::rethrow_exception(failure);
  if (FCloseAskedWhileChecking) {
    FCloseAskedWhileChecking = false;
    QTimer::singleShot(0, this, [this] { close(); });
    return;
  }

  if (!found.Missing.isEmpty())
    FDialogs.Show(QStringLiteral("Fichiers manquants"), found.Missing, TMsgIcon::Warning,
                  {TMsgButton::Ok});
  if (!found.LowResolution.isEmpty())
    FDialogs.Show(QStringLiteral("Résolution insuffisante"), found.LowResolution,
                  TMsgIcon::Warning, {TMsgButton::Ok});
  if (!found.Distorted.isEmpty())
    FDialogs.Show(QStringLiteral("Images déformées"),
                  found.Distorted +
                      QStringLiteral("\r\n\r\nPour les garder sans déformation, choisissez "
                                     "« Remplir (rogner) » dans « Ajustement de l'image »."),
                  TMsgIcon::Warning, {TMsgButton::Ok});
}
