// main() of test programs with pixel tests: GoogleTest's flags, and --gles for a GLES 3.0 context.

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/offscreen_gl.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--gles") testgl::setGles(true);
  return RUN_ALL_TESTS();
}
