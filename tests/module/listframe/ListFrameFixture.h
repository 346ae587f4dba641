// A small descendant of the list frame over an in-memory "server" table of
// records (L_ID, VC_NAME, D_JSRQ, L_FYLB, and on request the verification
// fields state, VC_LLR, VC_FHR), shown on a form of its own, and the
// fixtures that make one for each test. The frame's OnRefresh rebuilds its
// dataset from the table, so a test changes the table and reloads. The
// dataset is a recordset dataset, or on request a plain dataset of another
// kind. The shown fixture adds clicks at cells, painting onto the recording
// canvas, the host's side of the shared settings block and a scripted user
// dictionary.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/kvfa/RecordingTransport.h"
#include "module/listframe/Base_ListFrame.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/graphics/RecordingCanvas.h"

struct TServerRow {
  int ID;
  std::string Name;
  TDateTime Date;
  int Kind;
  int State = 1;
  std::string Modifier = "u1";
  std::string Verifier = "u2";
};

// A dataset that is not a recordset dataset (the frame walks it by its own cursor).
class TPlainDataSet : public TDataSet {
  KV_CLASS(TPlainDataSet, TDataSet)

 public:
  explicit TPlainDataSet(TComponent* AOwner) : TDataSet(AOwner) {}
  // Closes, binds the recordset and opens on it.
  void Load(TRecordsetPtr Rows);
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
  TPlainDataSet* PlainData = nullptr;
  std::vector<TServerRow> Rows;
  int RefreshCount = 0;
  // Whether the rows carry state, VC_LLR and VC_FHR.
  bool VerifyFields = false;
  // Whether OnRefresh shows PlainData instead of Data.
  bool Plain = false;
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

// A shown form with the records loaded and the grid focused, for input and painting.
class ShownListFrameTest : public ListFrameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The centre of a grid cell (coordinates as MouseCoord counts them).
  TPoint CellCentre(int col, int row) const;
  // The grid coordinate of the column showing that field (the indicator counted).
  int ColOf(const std::string& FieldName) const;
  // The grid row showing that record number.
  int RowOf(int RecNo) const;
  // The cell of that field in the row of that record, and its centre.
  TRect Cell(const std::string& FieldName, int RecNo) const;
  TPoint Centre(const std::string& FieldName, int RecNo) const;
  // Presses and releases a mouse button over that cell.
  void ClickCell(const std::string& FieldName, int RecNo, TShiftState Shift = {}, TMouseButton Button = mbLeft);
  // Clicks the title of the column showing that field.
  void ClickTitle(const std::string& FieldName);
  // Right-clicks a data cell and answers the menu that popped up (null when none).
  TPopupMenu* OpenPopup();
  // Paints the grid onto Canvas (cleared first).
  void Paint();
  // The last call of the kind drawn inside the rectangle (by its position), or null.
  const TDrawCall* LastIn(TDrawKind Kind, const TRect& R) const;
  // The keys selected, in their order (L_ID values).
  std::vector<int> Selected() const;
  // The host writes a colour into the shared settings block at that offset.
  void HostWritesColor(std::size_t Offset, TColor Color);
  // Scripts the user dictionary "用户列表" (u1 张三, u2 李四) that the verification columns read.
  void ScriptUsers();

  TRecordingCanvas Canvas;
  std::shared_ptr<TRecordingTransport> Transport;

 private:
  void* FHostView = nullptr;
  std::intptr_t FHostBlock = 0;
};
