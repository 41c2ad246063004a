/*
 * Tests the daily program's entry steps against a scratch directory: choosing the day's house, the
 * master file names, reading the case limit and writing a day of cases. The fixture gives each
 * test its own directory under the system temp path. It writes files in binary so CR LF endings
 * reach the reader unchanged, and removes the directory afterwards.
 */
#include "daily/daily_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "daily/house.h"
#include "house_fixture.h"

namespace quill {
namespace {

class DailyDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gtest random seed and the test name keep parallel or repeated runs from sharing a
    // directory.
    directory_ =
        std::filesystem::temp_directory_path() /
        ("quill-daily-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }
  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps "\r\n" as written on every platform.
    std::ofstream(directory_ / name, std::ios::binary) << text;
  }
  GameDirectory Dir() const {
    GameDirectory directory;
    // The result of Open is not checked here.
    GameDirectory::Open(directory_.string(), directory);
    return directory;
  }

  std::filesystem::path directory_;
};

TEST(HouseOfTheDay, EvenDaysShowHouseOneOddDaysHouseTwo) {
  struct Case {
    int day;
    int house;
  };
  // Odd days give house 2 and even days house 1: day 1 gives 2, day 30 gives 1.
  for (const Case& c : {Case{1, 2}, Case{2, 1}, Case{15, 2}, Case{30, 1}, Case{31, 2}}) {
    ClockReading reading;
    reading.day = c.day;
    EXPECT_EQ(HouseNumberOfDay(reading), c.house) << c.day;
  }
}

TEST(HouseOfTheDay, MasterNamesTakeTheLastDigit) {
  EXPECT_EQ(MasterCaseName(1), "case1.mas");
  EXPECT_EQ(MasterMapName(3), "cord3.mas");
  // Only the last digit is used, so case 10 shares the name case0.mas with case 0.
  EXPECT_EQ(MasterCaseName(10), "case0.mas");
}

TEST_F(DailyDirectory, CaseLimitIsReadWithItsBlanks) {
  struct Case {
    const char* text;
    int error;
    int cases;
  };
  // Blanks and CR LF around the number are allowed. An empty file, 0 or text gives error 5.
  const Case cases[] = {{" 3 \r\n", 0, 3}, {"5", 0, 5},      {"  8\n", 0, 8},
                        {"", 5, 0},        {"0 \r\n", 5, 0}, {"three\r\n", 5, 0}};
  for (const Case& c : cases) {
    Write("caselim.fil", c.text);
    int count = 0;
    std::string message;
    EXPECT_EQ(ReadCaseLimit(Dir(), count, message), c.error) << c.text;
    if (c.error == 0) {
      EXPECT_EQ(count, c.cases) << c.text;
    }
  }
  std::filesystem::remove(directory_ / "caselim.fil");
  int count = 0;
  std::string message;
  // A missing caselim.fil gives error 53, and the message names the file.
  EXPECT_EQ(ReadCaseLimit(Dir(), count, message), 53);
  EXPECT_NE(message.find("caselim.fil"), std::string::npos);
}

TEST_F(DailyDirectory, ADayOfCasesIsWrittenAndSound) {
  for (int house : {1, 2}) {
    const HouseLegend legend = testing::LoadLegend(house);
    // WriteDayOfCases reads the house's legend as murder<house>.leg, so the test writes it there
    // first.
    Write("murder" + std::to_string(house) + ".leg", FormatLegend(legend));
    std::string message;
    ASSERT_EQ(WriteDayOfCases(Dir(), house, 4, 11, message), 0) << message;
    for (int n = 1; n <= 4; ++n) {
      // The fourth argument asks for 4 cases; each must pass CheckMasterCase.
      EXPECT_EQ(CheckMasterCase(Dir(), house, n), std::vector<std::string>{}) << n;
    }
    // No case past the requested count is written.
    EXPECT_FALSE(std::filesystem::exists(directory_ / "case5.mas"));
  }
}

TEST_F(DailyDirectory, AMissingLegendIsReported) {
  std::string message;
  // Without murder2.leg the run fails with 53 before writing any case file.
  EXPECT_EQ(WriteDayOfCases(Dir(), 2, 3, 1, message), 53);
  EXPECT_NE(message.find("murder2.leg"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(directory_ / "case1.mas"));
}

}  // namespace
}  // namespace quill
