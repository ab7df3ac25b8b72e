// Test executables that decode or draw need a QGuiApplication (image plug-ins, fonts).
// Including this header in one source file of the executable creates it for the run.
#pragma once

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

class GuiAppEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quillory-tests";
    static char* argv[] = {name, nullptr};
    FApp = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { FApp.reset(); }

 private:
  std::unique_ptr<QGuiApplication> FApp;
};

inline testing::Environment* const gGuiAppEnvironment = testing::AddGlobalTestEnvironment(new GuiAppEnvironment);
