// The "Profils d'imprimante" window: the saved printer profiles listed, renamed or deleted.
#pragma once

#include <QList>
#include <QStringList>
#include <optional>

#include "dialogs.h"

class QWidget;

// What is kept of `names`, in order, with the names given; nothing when cancelled. A
// new name is refused in the window when it is not a valid profile name or is taken.
std::optional<QList<TProfileRename>> ManagePrinterProfileNames(QWidget* owner,
                                                              const QStringList& names);
