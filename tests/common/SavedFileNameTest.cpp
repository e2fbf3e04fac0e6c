// The name a save writes is the name picked, with the kind's extension only
// where the picked name lacks it.
#include <gtest/gtest.h>

#include "FileActions.h"

namespace tirm {
namespace {

TEST(SavedFileName, ExtensionAddedOnlyWhenMissing) {
  struct Case {
    const char* chosen;
    const char* extension;
    const char* written;
  };
  const Case cases[] = {
      {"/tmp/CFG.bin", ".bin", "/tmp/CFG.bin"},
      {"/tmp/CFG.BIN", ".bin", "/tmp/CFG.BIN"},
      {"/tmp/CFG", ".bin", "/tmp/CFG.bin"},
      {"/tmp/CFG.bin.txt", ".bin", "/tmp/CFG.bin.txt.bin"},
      {"/tmp/a.bin/CFG", ".bin", "/tmp/a.bin/CFG.bin"},
      {"/tmp/CFGbin", ".bin", "/tmp/CFGbin.bin"},
      {"/tmp/report.txt", ".txt", "/tmp/report.txt"},
      {"/tmp/report", "", "/tmp/report"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(savedFileName(QString::fromUtf8(c.chosen), QString::fromUtf8(c.extension)), QString::fromUtf8(c.written))
        << c.chosen << " " << c.extension;
}

}  // namespace
}  // namespace tirm
