// The small "Exporter pour imprimeur" window: the bleed a print shop asks for, with the
// common presets, the order of the pages and whether the backs go with the cards.
#pragma once

#include <optional>

#include "printshop.h"

class QWidget;

// The choices made, starting from `initial`; nothing when the window is cancelled.
// Without `withOrder` (files rather than one PDF) the order is not asked and stays
// `initial`'s.
std::optional<TPrintShopOptions> AskPrintShopOptions(QWidget* owner,
                                                     const TPrintShopOptions& initial,
                                                     bool withOrder);
