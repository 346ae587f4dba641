// The list export as the module's own units see it: the caller's parameter
// source, passed as code and object, is the list's OnGetParams.
#include <gtest/gtest.h>

#include <memory>

#include "module/feeday/KvQAVIN_PLUS_list.h"
#include "module/shell/kvQAVIN_PLUS.h"
#include "platform/forms/Form.h"

namespace {

struct TSource {
  std::string Seen;
  bool GetParams(std::string& AParams) {
    Seen = AParams;
    AParams = "<param FundID=\"1001\"/>";
    return true;
  }
};

TEST(ListExport, ParameterSourceIsStoredAsGiven) {
  std::unique_ptr<TForm, TObjectDeleter> host(New<TForm>(nullptr));
  TSource source;
  const TGetParamsEvent event = TGetParamsEvent::Bind<&TSource::GetParams>(&source);
  auto* list = dynamic_cast<TFramQAVIN_PLUS_List*>(
      SHOW_QAVIN_PLUS_LIST(host.get(), 1, event.Method().Code, event.Method().Data));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->OnGetParams(), event);
  std::string params = "<param/>";
  EXPECT_TRUE(list->OnGetParams()(params));
  EXPECT_EQ(source.Seen, "<param/>");
  EXPECT_EQ(params, "<param FundID=\"1001\"/>");

  auto* none = dynamic_cast<TFramQAVIN_PLUS_List*>(SHOW_QAVIN_PLUS_LIST(host.get(), 1, nullptr, nullptr));
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(none->OnGetParams().Assigned());
}

}  // namespace
