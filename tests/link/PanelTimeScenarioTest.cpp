// The virtual panel's time keys as the README names them.
#include <gtest/gtest.h>

#include "Scenario.h"

namespace tirm::sim {
namespace {

TEST(PanelTimeScenario, LatencyAndWorkTimesAreSetFromTheirKeys) {
  PanelModel panel;
  std::string error;
  ASSERT_TRUE(applyScenario(parseSettings("LATENCY=1\nWORK=6:1:20,9:*:15,7:8\nLOADER_WORK=7:20,5:5\n"), panel, error))
      << error;
  EXPECT_EQ(panel.latency.count(), 1);
  struct Expected {
    Mode mode;
    int command, index, ms;
  };
  const Expected expected[] = {{Mode::Application, 6, 1, 20}, {Mode::Application, 9, -1, 15},
                               {Mode::Application, 7, -1, 8},  {Mode::Loader, 7, -1, 20},
                               {Mode::Loader, 5, -1, 5}};
  ASSERT_EQ(panel.workTimes.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    // The settings map orders LOADER_WORK before WORK.
    const WorkTime& w = panel.workTimes[(i + 2) % std::size(expected)];
    EXPECT_EQ(w.mode, expected[i].mode);
    EXPECT_EQ(w.command, expected[i].command);
    EXPECT_EQ(w.index, expected[i].index);
    EXPECT_EQ(w.time.count(), expected[i].ms);
  }

  PanelModel plain;
  ASSERT_TRUE(applyScenario({}, plain, error));
  EXPECT_EQ(plain.latency.count(), 0) << "without the keys the panel answers at once";
  EXPECT_TRUE(plain.workTimes.empty());
}

TEST(PanelTimeScenario, UnreadableValuesAreRefusedByName) {
  struct Case {
    const char* text;
    const char* key;
  };
  const Case cases[] = {{"LATENCY=-1", "LATENCY"},      {"LATENCY=soon", "number"}, {"WORK=6", "WORK"},
                        {"WORK=6:1:2:3", "WORK"},       {"WORK=6:-5", "WORK"},      {"LOADER_WORK=7", "LOADER_WORK"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PanelModel panel;
    std::string error;
    EXPECT_FALSE(applyScenario(parseSettings(c.text), panel, error));
    EXPECT_NE(error.find(c.key), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tirm::sim
