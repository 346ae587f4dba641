// The main window as the parameter source of its lists: nothing while no
// account set is chosen, else the chosen account set and the period added to
// the element it is given (a new "<param/>" for an empty text).
#include <memory>

#include "EditorFixture.h"
#include "host/kvfa/ComboBook.h"
#include "module/feeday/KvQAVIN_PLUSFrm.h"

namespace {

TEST_F(EditorTest, TheWindowsParametersAreTheChosenAccountSetAndPeriod) {
  std::unique_ptr<TFrmQAVIN_PLUS, TObjectDeleter> window(New<TFrmQAVIN_PLUS>(nullptr));
  std::string untouched = "<param Extra=\"x\"/>";
  EXPECT_FALSE(window->GetParams(untouched));
  EXPECT_EQ(untouched, "<param Extra=\"x\"/>");

  window->cbztbh->SetValueText("1002");
  const std::vector<std::pair<std::string, std::string>> rows{
      {"", "<param FundID=\"1002\" BeginDate=\"2021-01-01\" EndDate=\"2021-01-01\"/>"},
      {"<param Extra=\"x\" FundID=\"9\"/>",
       "<param Extra=\"x\" FundID=\"1002\" BeginDate=\"2021-01-01\" EndDate=\"2021-01-01\"/>"}};
  for (const auto& [given, expected] : rows) {
    std::string params = given;
    EXPECT_TRUE(window->GetParams(params)) << given;
    EXPECT_EQ(params, expected);
  }
}

}  // namespace
