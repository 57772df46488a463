// Linked into every test that links the Qt backend (tests/CMakeLists.txt).
//
// The tests start Qt themselves (UseQtBackend), each when it needs it, and
// GoogleTest's own main runs them. Qt has to go before that main returns:
// a window a test destroyed during input waits for a deferred delete no
// event loop ran, and deleting it, or the application object, after the
// program's end has taken the window system away crashes. So the last step
// of the test run ends the Qt backend, as the program's own main does.
#include <gtest/gtest.h>

#include "ui/qt/qt_backend.h"

namespace {

class EndQtAfterTheLastTest : public ::testing::Environment {
  void TearDown() override { ui::EndQtBackend(); }
};

// Once per program, before main runs the tests; GoogleTest owns the environment.
const bool registered = [] {
  ::testing::AddGlobalTestEnvironment(new EndQtAfterTheLastTest);
  return true;
}();

}  // namespace
