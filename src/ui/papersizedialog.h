// The small "Format personnalisé" window: a paper's width and height in millimetres.
#pragma once

#include <QSizeF>
#include <optional>

class QWidget;

inline constexpr double CUSTOM_PAPER_MIN_MM = 50;
inline constexpr double CUSTOM_PAPER_MAX_MM = 1500;

// The size typed, or nothing when the window is cancelled.
std::optional<QSizeF> AskCustomPaperSize(QWidget* owner, QSizeF initial);
