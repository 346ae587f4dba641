// The find command and its filter-condition dialog driven as a user meets
// them: a list frame of fee settlement day records (the coded fee category
// and state, the settlement date, the reminder days, the clerk as plain
// text, a hidden key column, the serial-number and selection columns) shown
// on a form; Ctrl+F opens the real dialog, whose rows the test fills through
// the keyboard before it presses OK or Cancel. The host's settings file is a
// file of the test's own, the business date 2024-06-15, and the wait window
// records its texts.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/kvfa/RecordingTransport.h"
#include "host/kvfa/WaitForm.h"
#include "module/listframe/BaseListFrame_Select.h"
#include "module/listframe/Base_ListFrame.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"

class TCustomComboBox;

// One fee settlement day record; Null values for the unset optionals.
struct TFeeDay {
  int ID;
  int Fylb;
  std::optional<TDateTime> Jsrq;
  std::optional<int> Txts;
  int State;
  std::string Llr;
};

class TFeeDayListFrame : public TBaseListFrame {
  KV_CLASS(TFeeDayListFrame, TBaseListFrame)

 public:
  explicit TFeeDayListFrame(TComponent* AOwner);
  void Create() override;
  // OnRefresh: Rows as a fresh recordset of Data.
  void LoadRows(TDataSet*& ADataSet);

  TADODataSet* Data = nullptr;
  std::vector<TFeeDay> Rows;
};

// One condition as the user enters it: the field's title, the operator's
// caption ("" for the blank entry) and the value typed or picked; a date
// row's value "" clears the date editor's check box.
struct TConditionInput {
  std::string Field;
  std::string Op;
  std::string Value;
};

class FindTest : public ::testing::Test {
 public:
  using TSteps = std::function<void(TSelectForm* Dialog)>;

  void SetUp() override;
  void TearDown() override;

  // Ctrl+F on the grid with Steps done in the open dialog (a dialog still
  // open after them is cancelled); answers whether a dialog opened.
  bool Find(const TSteps& Steps);
  // Find with the conditions entered in rows 1, 2, … (adding rows as
  // needed) and OK pressed.
  void FindWith(const std::vector<TConditionInput>& Conditions);
  // The L_ID values left in the dataset, in its order.
  std::vector<int> IDs() const;
  // The settings file with that content (written as bytes).
  void WriteIni(const std::string& Bytes);
  std::string ReadIni() const;

  TForm* Form = nullptr;
  TFeeDayListFrame* Frame = nullptr;
  std::shared_ptr<TRecordingTransport> Server;
  std::shared_ptr<TRecordingWaitPresenter> Wait;
  std::string IniPath;

 private:
  std::string FSavedIni;
  std::shared_ptr<IWaitFormPresenter> FSavedWait;
};

// --- what a user does in the dialog ---

// Focuses the box and moves its selection with Up and Down to the entry of that caption.
void Choose(TCustomComboBox* Box, const std::string& Caption);
// Enters one condition in row Row (which must be shown).
void EnterCondition(TSelectForm* Dialog, int Row, const TConditionInput& Condition);
void ClickOK(TSelectForm* Dialog);
void ClickAdd(TSelectForm* Dialog);
// The captions of a row's operator box, in list order.
std::vector<std::string> OperatorCaptions(TSelectForm* Dialog, int Row);
// The names of the row's value editors that are visible ("Edit", "cEdit", "dEdit").
std::string VisibleEditor(TSelectForm* Dialog, int Row);
// How many rows show their field box.
int ShownRows(TSelectForm* Dialog);
