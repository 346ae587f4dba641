// A small descendant of the list frame over an in-memory "server" table of
// records (L_ID, VC_NAME, D_JSRQ, L_FYLB), shown on a form of its own, and
// the fixture that makes one for each test. The frame's OnRefresh rebuilds
// its dataset from the table, so a test changes the table and reloads.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "module/listframe/Base_ListFrame.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"

struct TServerRow {
  int ID;
  std::string Name;
  TDateTime Date;
  int Kind;
};

class TTestListFrame : public TBaseListFrame {
  KV_CLASS(TTestListFrame, TBaseListFrame)

 public:
  explicit TTestListFrame(TComponent* AOwner);
  void Create() override;

  // OnRefresh: the table as a fresh recordset of Data (or the hook's doing when set).
  void LoadRows(TDataSet*& ADataSet);
  // The key of the record the dataset stands on (its L_ID), 0 when none.
  int CurrentID() const;

  TADODataSet* Data = nullptr;
  std::vector<TServerRow> Rows;
  int RefreshCount = 0;
  // Runs inside OnRefresh before the rows are loaded; may throw.
  std::function<void(TDataSet*& ADataSet)> OnLoad;
};

// Records the calls of a node event (the keys it got) and answers as told.
struct TNodeRecorder {
  std::vector<Variant> Keys;
  bool Answer = true;
  bool Edit(const Variant& NodeID) {
    Keys.push_back(NodeID);
    return Answer;
  }
};

class ListFrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The table with records 1 … n (names "n1" …, dates 2024-03-01 + i, kinds 1/2 alternating).
  static std::vector<TServerRow> Table(int n);
  // A second frame on the same form.
  TTestListFrame* AddFrame();

  TForm* Form = nullptr;
  TTestListFrame* Frame = nullptr;
};
