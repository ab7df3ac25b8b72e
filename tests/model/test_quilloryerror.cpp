// Whatever an operation raises becomes one French line for the user, never a crash.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "quilloryerror.h"

namespace {
QString MessageOf(const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    return CurrentErrorMessage();
  }
  return QStringLiteral("(nothing raised)");
}
}  // namespace

TEST(CurrentErrorMessage, EveryKindOfErrorGivesAFrenchLine) {
  EXPECT_EQ(MessageOf([] { throw QuilloryError("Export annulé."); }), "Export annulé.");
  const QString memory = MessageOf([] {
#ifdef __SANITIZE_ADDRESS__
    throw std::bad_alloc();  // AddressSanitizer ends the process on a failed new
#else
    std::vector<char> huge;  // a real failed allocation
    huge.reserve(std::size_t(1) << 62);
#endif
  });
  EXPECT_TRUE(memory.startsWith("Mémoire insuffisante")) << memory.toStdString();
  for (const QString& other : {MessageOf([] { throw std::runtime_error("vector::_M_range"); }),
                               MessageOf([] { throw 42; })}) {
    EXPECT_TRUE(other.startsWith("Erreur inattendue")) << other.toStdString();
    EXPECT_FALSE(other.contains("vector"));
  }
}
