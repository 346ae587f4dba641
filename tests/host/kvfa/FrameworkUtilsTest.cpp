// GetVarValue, Trunc, library names and GetLibProcAddress for missing
// libraries and routines (the present ones are tested with the real
// libraries in test_host_libs), and the wait window's presenters.
#include <gtest/gtest.h>

#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/WaitForm.h"
#include "platform/base/Exceptions.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"

namespace {

// Every row gives a TVarRec built from one kind of value, with the variant type and text
// GetVarValue must answer. A currency carries four decimals in its raw number, so 15000 reads as
// 1.5; the decimal "0.10" loses its trailing zero; a null pointer becomes Null, not an error.
TEST(GetVarValue, GivesEachKindItsVariant) {
  struct TRow {
    const char* Name;
    TVarRec Rec;
    TVarType Type;
    std::string Text;
  } rows[] = {{"integer", TVarRec(42), varInteger, "42"},
              {"int64", TVarRec(std::int64_t(1) << 40), varInt64, "1099511627776"},
              {"Boolean", TVarRec(true), varBoolean, "True"},
              {"char", TVarRec('x'), varString, "x"},
              {"float", TVarRec(2.5), varDouble, "2.5"},
              {"text", TVarRec("费用"), varString, "费用"},
              {"currency", TVarRec(TCurrency::FromRaw(15000)), varCurrency, "1.5"},
              {"variant", TVarRec(Variant(TDecimal::FromString("0.10"))), varDecimal, "0.1"},
              {"null pointer", TVarRec(static_cast<const void*>(nullptr)), varNull, ""}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    Variant v = GetVarValue(r.Rec);
    EXPECT_EQ(v.VarType(), r.Type);
    EXPECT_EQ(VarToStr(v), r.Text);
  }
  // A pointer that is not null has no variant to become, so it must throw. The address of a local
  // is enough, as the pointee plays no part here.
  int x = 0;
  EXPECT_THROW(GetVarValue(TVarRec(static_cast<const void*>(&x))), EVariantTypeCastError);
}

// Day numbers count from 1899-12-30, which makes 2024-03-31 day 45382. At 23:30 the value is about
// 45382.98, so rounding instead of cutting would answer the next day.
TEST(Trunc, DropsTheTimeOfDay) {
  EXPECT_EQ(Trunc(EncodeDate(2024, 3, 31) + EncodeTime(23, 30, 0, 0)), 45382);
  EXPECT_EQ(Trunc(EncodeDate(2024, 3, 31)), 45382);
}

// A .dll ending, in either case, turns into a lib prefix and .so, while the folder and the case of
// the base name stay. A name that is already a host library passes through unchanged.
TEST(GetLibProcAddress, MapsHostLibraryNamesAndAnswersNullForMissingOnes) {
  struct TRow {
    const char* Name;
    const char* File;
  } rows[] = {{"kvCommon.dll", "libkvCommon.so"},
              {"KVSKIN.DLL", "libKVSKIN.so"},
              {"/opt/kv/kvCommon.dll", "/opt/kv/libkvCommon.so"},
              {"libm.so.6", "libm.so.6"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(LibraryFileName(r.Name), r.File);
  }
  // A missing library, an empty name and a missing routine in a present library all answer null,
  // so callers test the pointer and need no handler.
  EXPECT_EQ(GetLibProcAddress("kvNoSuchLibrary.dll", "FillDictionaryToItems"), nullptr);
  EXPECT_EQ(GetLibProcAddress("", "x"), nullptr);
  EXPECT_EQ(GetLibProcAddress("libm.so.6", "NoSuchRoutine"), nullptr);
  EXPECT_NE(GetLibProcAddress("libm.so.6", "cos"), nullptr) << "a system library on the search path";
}

TEST(WaitForm, RecordingPresenterKeepsTextsAndCloses) {
  auto rec = std::make_shared<TRecordingWaitPresenter>();
  // The earlier presenter is kept and put back at the end, so later tests do not report to this
  // recorder.
  auto previous = SetWaitFormPresenter(rec);
  ShowWaitForm("正在努力为您筛选数据，请稍候...");
  ShowWaitForm("筛选数据成功");
  EXPECT_TRUE(rec->Showing());
  CloseWaitForm();
  EXPECT_EQ(rec->Events(), (std::vector<std::string>{"show:正在努力为您筛选数据，请稍候...", "show:筛选数据成功", "close"}));
  EXPECT_FALSE(rec->Showing());
  SetWaitFormPresenter(previous);
}

TEST(WaitForm, DefaultPresenterShowsAFormWithTheText) {
  SetWaitFormPresenter(nullptr);
  // The wait form becomes a component of Application, added last, so the old count is also its
  // index.
  int before = Application()->ComponentCount();
  ShowWaitForm("请稍候");
  ASSERT_EQ(Application()->ComponentCount(), before + 1);
  auto* form = dynamic_cast<TCustomForm*>(Application()->Components(before));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  ShowWaitForm("再等一下");
  EXPECT_EQ(Application()->ComponentCount(), before + 1) << "one window, its text changed";
  CloseWaitForm();
  EXPECT_EQ(Application()->ComponentCount(), before);
  CloseWaitForm();  // nothing shown: nothing happens
}

}  // namespace
