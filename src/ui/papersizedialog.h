// The small paper windows: "Format personnalisé" (a paper's width and height in
// millimetres) and "Ajusté aux cartes" (the grid of cards a page holds).
#pragma once

#include <QSize>
#include <QSizeF>
#include <optional>

class QWidget;

inline constexpr double CUSTOM_PAPER_MIN_MM = 50;
inline constexpr double CUSTOM_PAPER_MAX_MM = 1500;

// The size typed, or nothing when the window is cancelled.
std::optional<QSizeF> AskCustomPaperSize(QWidget* owner, QSizeF initial);

// The columns and rows typed (1 to PAPER_FIT_MAX each), or nothing when cancelled.
std::optional<QSize> AskPaperCardGrid(QWidget* owner, QSize initial);
