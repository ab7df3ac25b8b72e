// Linked into the test programs that decode or draw: they need a QGuiApplication for
// image plug-ins and fonts.
#include <QGuiApplication>

#include "testapp.h"

namespace {
const auto* const gApp = AddTestApp<QGuiApplication>();
}  // namespace
