// Qt's own texts (message box buttons, file and colour dialogs) in French, like
// everything else the program shows.
#pragma once

class QCoreApplication;

// Loads Qt's French translations into the application; false when none are installed
// (Qt's texts then stay in English, nothing else changes).
bool InstallQtFrenchTranslations(QCoreApplication& app);
