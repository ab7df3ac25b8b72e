/*
 * Draws a labelled 30-character bar on standard error, rewritten in place by each carriage return;
 * the destructor ends that line once anything was drawn.
 */
#include "cli_progress.h"

#include <unistd.h>
#include <cstdio>

TCliProgress::TCliProgress(QString label)
    : FLabel(std::move(label)), FTerminal(isatty(STDERR_FILENO)) {}

TCliProgress::~TCliProgress() {
  if (FDrawn) std::fputc('\n', stderr);
}

void TCliProgress::Update(int done, int total) {
  if (!FTerminal || total <= 0) return;
  constexpr int WIDTH = 30;
  // The product is taken in 64 bits so it cannot overflow int; for example, 7 of 20 gives 210 / 20
  // = 10 marks.
  const int filled = int(qint64(done) * WIDTH / total);
  std::fprintf(stderr, "\r%s [%s%s] %d/%d", FLabel.toUtf8().constData(),
               QByteArray(filled, '#').constData(), QByteArray(WIDTH - filled, ' ').constData(),
               done, total);
  std::fflush(stderr);
  FDrawn = true;
}
