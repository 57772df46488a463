#pragma once
// For GoogleTest suites that drive dialogs headless: derive the fixture
// from HeadlessTest. Each test starts from a clean script; anything left
// unscripted or refused fails the test, and so do steps and answers left
// unused.
#include <gtest/gtest.h>

#include "ui/headless/headless_backend.h"

namespace ui::headless {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    SetUnscriptedHandler([](const std::string& what) { ADD_FAILURE() << "headless: " << what; });
  }
  void TearDown() override {
    EXPECT_EQ(PendingSteps(), 0u) << "scripted steps were never used";
    EXPECT_EQ(PendingAnswers(), 0u) << "scripted answers were never used";
    SetUnscriptedHandler(nullptr);
    Reset();
  }
};

}  // namespace ui::headless
