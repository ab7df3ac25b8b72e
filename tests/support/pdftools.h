// The outside tools the tests check files with: any program's exit code and output,
// qpdf's verdict on a PDF, and a page of a PDF rendered by pdftoppm.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// Runs a program and returns its exit code; -1 if it could not run or crashed.
int RunTool(const QString& program, const QStringList& args, QByteArray* out = nullptr);
// `qpdf --check` accepts the file.
bool QpdfAccepts(const QString& pdf);
// The page of the PDF rendered by pdftoppm at `dpi`; null when it could not be.
QImage RenderPdfPage(const QString& pdf, int page, int dpi);
