// The record editor driven as the list opens it and as a user fills it:
// each test runs an entry routine (new, edit, view) with its steps done in
// the open dialog, against a recording business server whose replies it
// scripts, with every message box recorded. The business date is 2021-01-01.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/kvfa/RecordingTransport.h"
#include "host/kvlib/kvMsgBox.h"
#include "platform/backend/headless/Headless.h"
#include "module/feeday/KvQAVIN_PLUS_Edit.h"
#include "tests/module/feeday/UserSteps.h"

// Clicks OK.
void ClickOK(TFrmQAVIN_PLUS_Edit* Dialog);

// A stored record as "QAVIN_PLUS_VIEW" and "QAVIN_PLUS_LIST" answer it.
struct TStoredRecord {
  int ID = 42;
  int FundID = 1001;
  int Fylb = 1;
  int Jsfs = 2;
  TDateTime Date = 0;
  Variant Txts = 15;
};

class EditorTest : public ::testing::Test {
 public:
  using TSteps = std::function<void(TFrmQAVIN_PLUS_Edit* Dialog)>;

  void SetUp() override;
  void TearDown() override;

  // The entry routines with Steps done in the open dialog. A dialog still
  // open after them is closed with Cancel, and StayedOpen tells so.
  bool Add(const std::string& FundID, const TSteps& Steps, Variant& NewID);
  bool Edit(int ID, const TSteps& Steps);
  bool View(int ID, const TSteps& Steps);

  // Scripts the reply of "QAVIN_PLUS_VIEW".
  void ReplyRecord(const TStoredRecord& Record);
  // Scripts a reply of one row with one integer field (rCount, iCount).
  void ReplyCount(const std::string& Method, const std::string& Field, int Count);
  // Scripts a valid-day reply ("l_date").
  void ReplyValidDay(const std::string& Method, const std::string& Date);

  // The business methods called so far, in order, leaving out the host's own (KV_…).
  std::vector<std::string> Methods() const;
  // The requests of the business methods called so far, in order, leaving out the host's own.
  std::vector<std::string> Requests() const;
  // The texts of the message boxes shown so far.
  std::vector<std::string> BoxTexts() const;

  std::shared_ptr<TRecordingTransport> Server;
  std::unique_ptr<TMessageBoxRecorder> Boxes;
  bool StayedOpen = false;

 private:
  bool Run(const TSteps& Steps, const std::function<bool()>& Open);
  std::string FSavedIni;
};

// The steps of a complete new monthly entry of 管理费 with reminder 30,
// period 2021-01-01 … 2021-12-31, the days and the date mode given; OK is
// not clicked.
void FillMonthly(TFrmQAVIN_PLUS_Edit* Dialog, const std::vector<std::string>& Days, const std::string& DateMode);
