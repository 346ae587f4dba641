// A list a description fills that refuses one of its lines: the loader
// reports it as every other error of a description, as EReadError naming the
// source and the line, whichever way the list is written.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/Headless.h"
#include "platform/base/Exceptions.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormLoader.h"
#include "platform/rtl/StringList.h"

// A control whose list takes each line once and refuses a repeat.
class TUniqueLines : public TComponent {
  KV_CLASS(TUniqueLines, TComponent)

 public:
  explicit TUniqueLines(TComponent* AOwner) : TComponent(AOwner) {
    FNames.SetSorted(true);
    FNames.SetDuplicates(dupError);
  }
  TStrings* Names() const { return &FNames; }
  void SetNames(TStrings* Value) { FNames.Assign(Value); }

 private:
  mutable TStringList FNames;  // the property hands out the list itself
};

KV_IMPLEMENT_CLASS(TUniqueLines) { b.Prop("Names", &TUniqueLines::Names, &TUniqueLines::SetNames); }

namespace {

class FormLoaderLists : public ::testing::TestWithParam<const char*> {};

TEST_P(FormLoaderLists, RefusedLineIsAnErrorOfTheDescription) {
  Headless::Reset();
  std::unique_ptr<TForm, TObjectDeleter> form(New<TForm>(nullptr));
  const std::string text =
      std::string("object F: TForm\n  object U: TUniqueLines\n    ") + GetParam() + " = (\n      'a'\n      'a')\n  end\nend\n";
  try {
    LoadFormDescription(form.get(), text, "Lists.form");
    FAIL() << "loaded";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("Lists.form(3): Property " + std::string(GetParam())), std::string::npos)
        << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, FormLoaderLists, ::testing::Values("Names.Strings", "Names"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(i.param) == "Names" ? "List" : "Strings";
                         });

}  // namespace
