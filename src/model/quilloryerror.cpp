#include "quilloryerror.h"

#include <new>

QString CurrentErrorMessage() {
  try {
    throw;
  } catch (const QuilloryError& e) {
    return e.Message();
  } catch (const std::bad_alloc&) {
    return QStringLiteral(
        "Mémoire insuffisante : l'opération a été abandonnée. Fermez d'autres programmes ou "
        "réduisez la taille des cartes, puis réessayez.");
  } catch (...) {
    // Other errors carry texts in English from libraries; the user gets a French line.
    return QStringLiteral("Erreur inattendue : l'opération a été abandonnée.");
  }
}
