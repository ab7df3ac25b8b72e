// One Qt application for a whole test run, made before the first test, on the offscreen
// platform unless the run names one. Widgets may outlive the tests, so it is never deleted.
#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <functional>
#include <utility>

template <class TApp>
class TestAppEnvironment : public testing::Environment {
 public:
  using TStep = std::function<void(TApp&)>;
  explicit TestAppEnvironment(TStep afterCreate = {}) : FAfterCreate(std::move(afterCreate)) {}

  void SetUp() override {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;  // Qt keeps both for the application's life
    static char name[] = "quillory-tests";
    static char* argv[] = {name, nullptr};
    TApp* app = new TApp(argc, argv);
    if (FAfterCreate) FAfterCreate(*app);
  }

 private:
  TStep FAfterCreate;
};

// Registers the run's application; once per test program, from a namespace-scope constant:
//   const auto* const gApp = AddTestApp<QGuiApplication>();
// `afterCreate` runs once, right after the application is made (translations, settings).
template <class TApp>
testing::Environment* AddTestApp(typename TestAppEnvironment<TApp>::TStep afterCreate = {}) {
  return testing::AddGlobalTestEnvironment(new TestAppEnvironment<TApp>(std::move(afterCreate)));
}
