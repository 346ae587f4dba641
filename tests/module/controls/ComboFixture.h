// The fixture of the value combo box tests: a fresh headless state, a form
// to put a box on, a few fund records to search, and a recording owner that
// answers the searchable box's queries and logs them with the box's
// notifications, in order.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "module/controls/kvComboBoxValueEn.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/CodePage.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"

namespace kv_test {

// Funds: L_ID key, VC_DM code, VC_MC name. Two hold "ab" (one in each
// field); the last two hold a wildcard and a quote of the filter syntax.
inline TRecordsetPtr Funds() {
  auto rs = TRecordset::Create({{"L_ID", adInteger}, {"VC_DM", adVarWChar, 20}, {"VC_MC", adVarWChar, 40}});
  rs->AddRow({1, "ab01", "南方基金"});
  rs->AddRow({2, "cd02", "华夏ab成长"});
  rs->AddRow({3, "ef03", "易方达"});
  rs->AddRow({4, "50%", "百分比"});
  rs->AddRow({5, "O'Neil", "引号"});
  return rs;
}

// N funds whose codes all hold "ab".
inline TRecordsetPtr ManyFunds(int N) {
  auto rs = TRecordset::Create({{"L_ID", adInteger}, {"VC_DM", adVarWChar, 20}, {"VC_MC", adVarWChar, 40}});
  for (int i = 1; i <= N; ++i) rs->AddRow({i, "ab" + std::to_string(i), "基金" + std::to_string(i)});
  return rs;
}

// Makes the code page the active one for its life (GBK tests).
class TCodePageScope {
 public:
  explicit TCodePageScope(int CodePage) : FSaved(GetACP()) { SetACP(CodePage); }
  ~TCodePageScope() { SetACP(FSaved); }
  TCodePageScope(const TCodePageScope&) = delete;
  TCodePageScope& operator=(const TCodePageScope&) = delete;

 private:
  int FSaved;
};

class ComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless::Reset();
    ClearClipboard();
    Form.reset(New<TForm>(nullptr));
    Form->SetBounds(100, 100, 420, 320);
  }
  void TearDown() override {
    Form.reset();
    Headless::Reset();
    ClearClipboard();
  }

  // A box of class T on the form, 200 pixels wide, with the owner's handlers bound.
  template <class T>
  T* Add(TComboBoxStyle Style = csDropDown) {
    auto* box = new T(Form.get());
    box->SetParent(Form.get());
    box->SetBounds(20, 20, 200, 21);
    box->SetStyle(Style);
    box->SetOnChange(TNotifyEvent::Bind<&ComboTest::BoxChange>(this));
    box->SetOnClick(TNotifyEvent::Bind<&ComboTest::BoxClick>(this));
    return box;
  }
  // A searchable box keyed by L_ID, captions from code and name.
  TkvComboBoxValueEn* AddSearch(TComboBoxStyle Style = csDropDown) {
    auto* box = Add<TkvComboBoxValueEn>(Style);
    box->SetKeyField("L_ID");
    box->SetDisplayFields({"VC_DM", "VC_MC"});
    return box;
  }
  // Local mode over the records.
  TkvComboBoxValueEn* AddLocal(TRecordsetPtr Records, TComboBoxStyle Style = csDropDown) {
    TkvComboBoxValueEn* box = AddSearch(Style);
    box->SetConnecttDBQuery(false);
    box->SetLocalRecordset(std::move(Records));
    return box;
  }
  // Query mode: the owner answers every query with Answer (the records all, unfiltered by the box).
  TkvComboBoxValueEn* AddQuery(TRecordsetPtr Records, TComboBoxStyle Style = csDropDown) {
    TkvComboBoxValueEn* box = AddSearch(Style);
    Answer = std::move(Records);
    box->SetOnQueryRecordset(TQueryRecordsetEvent::Bind<&ComboTest::QueryRecordset>(this));
    return box;
  }
  // Shows the form and gives the box the focus (its edit part when it has one).
  void Focus(TWinControl* Box) {
    if (!Form->Showing()) Form->Show();
    Box->SetFocus();
  }
  // The bytes of one character of the active code page, posted to the
  // window with the focus as the keyboard brings them, then handled.
  static void TypeBytes(const std::string& Bytes) {
    for (unsigned char b : Bytes) PostMessage(GetFocus(), WM_CHAR, b, 1);
    Headless::Pump();
  }
  // The log since the last call, then empty.
  std::vector<std::string> TakeLog() { return std::exchange(Log, {}); }

  void BoxChange(TObject*) { Log.push_back("Change"); }
  void BoxClick(TObject*) { Log.push_back("Click"); }
  void QueryRecordset(const std::string& Text, int Mode, TRecordsetPtr& Recordset) {
    Log.push_back("Query " + std::to_string(Mode) + " " + Text);
    Recordset = Answer != nullptr ? Answer->Clone(false) : nullptr;
  }

  std::unique_ptr<TForm> Form;
  std::vector<std::string> Log;
  TRecordsetPtr Answer;  // what the owner answers a query with (a new copy each time)
};

}  // namespace kv_test
