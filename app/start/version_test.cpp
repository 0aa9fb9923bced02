// One version everywhere: the manual pages name the version that krondal --version,
// krondal-tbl --version and the title screen take from the build.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(VersionTest, BothManualPagesNameTheProjectsVersion) {
  for (const char* page : {"app/krondal.1", "tool/krondal-tbl.1"}) {
    SCOPED_TRACE(page);
    std::ifstream file(std::string(KRONDAL_SOURCE_DIR) + "/" + page);
    std::string title;
    ASSERT_TRUE(std::getline(file, title));
    EXPECT_EQ(title.rfind(".TH ", 0), 0u) << title;
    EXPECT_NE(title.find(" \"KRONDAL " KRONDAL_VERSION "\" "), std::string::npos) << title;
  }
}

}  // namespace
