// The host's side of the tests of the real plug-in: the library loaded by
// file name, its main window made through SHOW_QAVIN_PLUS and shown, lists
// found and worked by their published names and injected input, every
// message box recorded and answered from a script, exports and printouts
// caught in a private folder. The module's own classes are out of reach
// here (the library exports only its two entry points), so everything goes
// through the platform's and the host's classes, as a host's would.
//
// WorkspaceTest runs against a recording business server with scripted
// replies; the end-to-end tests install the real embedded server.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/kvfa/RecordingTransport.h"
#include "host/kvfa/RepActions.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/DateTime.h"
#include "platform/base/Variant.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "tests/module/shell/PluginHost.h"

class TAction;
class TDBGridEh;
class TCustomADODataSet;
class TPanel;
class TToolButton;

// A fee settlement day record as "QAVIN_PLUS_LIST" answers it.
struct TFeeDay {
  int ID = 0;
  int FundID = 1001;
  int Fylb = 1;
  int Jsfs = 2;
  TDateTime Date = 0;
  int Txts = 0;
};

// A list of the plug-in as the user sees it and a host reaches it.
class TListDriver {
 public:
  explicit TListDriver(TCustomFrame* AFrame) : Frame(AFrame) {}

  TDBGridEh* Grid() const;
  // The list's action of that name ("acDel", "actExcel").
  TAction* Action(std::string_view Name) const;
  // The dataset the grid shows.
  TCustomADODataSet* Data() const;
  // The L_ID of the current record, 0 for none.
  int CurrentID() const;
  // Clicks (with Shift held) the fee category cell of the record with that ID.
  void Click(int ID, TShiftState Shift = {}) const;
  void DblClick(int ID) const;
  // Right-clicks the fee category cell of the record with that ID, which
  // makes it current and opens the list's popup menu.
  void Popup(int ID) const;
  // The texts of the shown rows as the grid paints them, the selection column left out.
  std::vector<std::vector<std::string>> ShownRows() const;
  // The record IDs whose selection box is painted checked, top to bottom.
  std::vector<int> CheckedIDs() const;
  // What the list's rights handler (its MultiSelectAction) answers for act
  // when Sender (the list itself when null) asks.
  Variant Rights(const std::string& act, TObject* Sender = nullptr) const;

  TCustomFrame* Frame;

 private:
  TPoint CellCentre(const std::string& FieldName, int ID) const;
};

// The parameter source of a host that shows the list alone: it answers
// Params, or False when it has none, and keeps the texts it was asked with.
struct THostSource {
  std::string Params;
  bool Answer = true;
  std::vector<std::string> Asked;
  bool GetParams(std::string& AParams);
};

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A main window made through SHOW_QAVIN_PLUS, shown and its posted messages handled.
  TCustomForm* OpenWindow();
  // A shown form of the host's with a tool bar and a panel for a list alone.
  void MakeHost();
  // A list placed alone in the host's panel through SHOW_QAVIN_PLUS_LIST with
  // the source (none when null), its grid focused and the host's export
  // button bound to its export action.
  TListDriver PlaceList(THostSource* Source);

  // The window's list frames.
  std::vector<TCustomFrame*> Lists() const;
  // The window's only list.
  TListDriver List() const;
  // A component of the window by name (asserting it is there and of that class).
  template <class T>
  T* Find(std::string_view Name) const {
    auto* c = dynamic_cast<T*>(FindIn(Window, Name));
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  TToolButton* Button(std::string_view Name) const;
  // Clicks the tool button.
  void Click(std::string_view Name) const;
  // Whether the tool button is enabled (the idle updates have run).
  bool Enabled(std::string_view Name) const;
  // The user picks the account set of that caption ("1001_示例基金") in the window's picker.
  void ChooseBook(const std::string& Caption) const;
  // The user steps the window's date picker by that many days with Up or Down.
  void StepDate(std::string_view Picker, int Days) const;
  // The files written to the save folder, by name.
  std::vector<std::string> SavedFiles() const;
  // Whether the system's python3 has openpyxl, which reads workbooks back.
  static bool CanReadWorkbooks();
  // What openpyxl reads of the first sheet of the workbook: one line per
  // row, cells separated by "|", dates as yyyy-mm-dd.
  std::string WorkbookRows(const std::string& Path);

  // Texts of the boxes shown, as "text|title|flags".
  std::vector<std::string> BoxLines() const;

  static TComponent* FindIn(TComponent* Root, std::string_view Name);

  TPluginScope Plugin;
  TCustomForm* Window = nullptr;
  TForm* Host = nullptr;
  TPanel* HostPanel = nullptr;
  TToolButton* ExportButton = nullptr;
  std::unique_ptr<TMessageBoxRecorder> Boxes;
  std::string Folder;
  bool SaveAnswer = true;
  // The printouts handed over: title and whether a preview was asked.
  std::vector<std::pair<std::string, bool>> Printouts;

 private:
  TSaveFolderPresenter FSavedFolder;
  TPrintPresenter FSavedPrint;
  std::string FSavedIni;
  std::intptr_t FHostBlock = 0;
  void* FHostView = nullptr;
};

// The window against a recording server. The business date is 2024-01-01;
// the user (ID 1) may change and delete in 1001, only change in 1002 and
// only look at 1003; the common account set 0 grants nothing; the form
// grants everything.
class WorkspaceTest : public PluginTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Scripts the records "QAVIN_PLUS_LIST" answers from now on.
  void ReplyList(const std::vector<TFeeDay>& Rows, bool WithBook = true);
  // Scripts the record "QAVIN_PLUS_VIEW" answers from now on.
  void ReplyView(const TFeeDay& Row);
  // The records 11 … 15 of the examples: 1001, 1002, 1001, 1001 and the common account set.
  static std::vector<TFeeDay> Examples();
  // The requests sent to Method, oldest first.
  std::vector<std::string> Requests(const std::string& Method) const;
  // The window shown with account set 1001 chosen and Examples loaded.
  void OpenWithExamples();

  std::shared_ptr<TRecordingTransport> Server;
};

// Turns a dialog hook's form into the component of that name.
TComponent* DialogPart(TCustomForm* Dialog, std::string_view Name);
