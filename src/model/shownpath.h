// How a path or a value read from a file appears inside a message: one short line,
// whatever the file holds.
#pragma once

#include <QString>

// Longest text a message quotes; a longer one loses its middle to "…".
inline constexpr int SHOWN_TEXT_MAX = 300;

// Control characters escaped ("\n", "\t", "\x1b"…), so a message stays one line, and a
// text longer than SHOWN_TEXT_MAX cut in its middle with "…", so it stays short.
QString ShownText(const QString& text);
// ShownText of the path with the platform's separators.
QString ShownPath(const QString& path);
