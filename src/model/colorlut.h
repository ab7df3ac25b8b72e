// Colour tables in the .cube text format (1D or 3D, with their input domain), read once
// per version of a file and shared by every render. QtCore only: the pixels are changed
// by the imaging layer.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// Entries per axis a 3D table may have; a 1D table may have up to COLOR_LUT_1D_MAX.
inline constexpr int COLOR_LUT_3D_MAX = 65;
inline constexpr int COLOR_LUT_1D_MAX = 65536;

struct TColorLut {
  bool Is3D = false;
  int Size = 0;  // entries per axis (3D) or per channel (1D)
  float DomainMin[3] = {0, 0, 0};
  float DomainMax[3] = {1, 1, 1};
  // Output triples, red green blue, 0 ... 1 meaning black ... full (values beyond are
  // clamped when applied). 3D: red changes fastest, then green, then blue.
  std::vector<float> Values;
};

// The table a .cube text holds. Comments (#), blank lines, TITLE, LUT_1D_SIZE,
// LUT_3D_SIZE, DOMAIN_MIN, DOMAIN_MAX and the LUT_1D/3D_INPUT_RANGE variant are read;
// anything else is refused: QuilloryError "Table de couleurs invalide : « name », ligne
// N : reason", naming the first line that is wrong.
TColorLut ParseCubeLut(const QByteArray& text, const QString& shownName);

// The table in a file, read once for each version of it (path, modification time, size)
// and shared. Throws QuilloryError "Table de couleurs introuvable : « path »" when no
// regular file is there, or the parse error.
std::shared_ptr<const TColorLut> LoadColorLut(const QString& path);

// What keeps the project's table from printing, as one French line ending in
// "; impression sans table", or empty when the path is empty or the table reads.
QString ColorLutProblem(const QString& path);
