// The export's save dialog alone: what it lists of a folder and how the
// user walks folders in it, and what 保存 does with what was typed (a table:
// the folder and name typed, the answer to a question, whether the dialog
// closes, the message shown and the file name it answers).
#include <filesystem>
#include <fstream>

#include "apps/kvhost/SaveFileForm.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/TreeView.h"
#include "platform/win/Input.h"
#include "tests/apps/kvhost/HostFixture.h"

namespace {

namespace fs = std::filesystem;

class SaveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless::Reset();
    Folder = World.Root() + "/exports";
    for (const char* dir : {"b", "a/inner", ".hidden"}) fs::create_directories(Folder + "/" + dir);
    for (const char* file : {"x.xlsx", "notes.txt", "Z.XLSX", ".old.xlsx"}) std::ofstream(Folder + "/" + file) << "x";
    Dialog.reset(New<TFrmKvSaveFile>(nullptr));
    Dialog->Setup(Folder, "费用结算日.xlsx");
  }
  void TearDown() override {
    Dialog.reset();
    Headless::Reset();
  }
  // The row's node in the list.
  TTreeNode* Row(const std::string& Text) const {
    for (TTreeNode* n = Dialog->tvFiles->Items()->GetFirstNode(); n != nullptr; n = n->GetNextSibling())
      if (n->Text() == Text) return n;
    ADD_FAILURE() << "no row " << Text;
    return nullptr;
  }

  THostWorld World;
  std::string Folder;
  std::unique_ptr<TFrmKvSaveFile, TObjectDeleter> Dialog;
  TMessageBoxRecorder Boxes;
};

TEST_F(SaveDialogTest, ListsFoldersThenWorkbooksAndWalksThem) {
  Dialog->Show();
  SnapshotForTest(Dialog.get(), "kvhost_SaveDialog");
  EXPECT_EQ(Dialog->edtFolder->Text(), Folder);
  EXPECT_EQ(Dialog->Rows(), (std::vector<std::string>{"..", "a/", "b/", "Z.XLSX", "x.xlsx"}));
  // A workbook picked puts its name in the name box.
  Dialog->tvFiles->SetSelected(Row("x.xlsx"));
  EXPECT_EQ(Dialog->edtName->Text(), "x.xlsx");
  // A double click goes into a folder, Enter on ".." back out, 上一级 further up.
  Dialog->tvFiles->SetSelected(Row("a/"));
  Dialog->tvFilesDblClick(Dialog->tvFiles);
  EXPECT_EQ(Dialog->Folder(), Folder + "/a");
  EXPECT_EQ(Dialog->Rows(), (std::vector<std::string>{"..", "inner/"}));
  Dialog->tvFiles->SetFocus();
  Dialog->tvFiles->SetSelected(Row(".."));
  ASSERT_TRUE(Headless::PressKey(VK_RETURN));
  EXPECT_EQ(Dialog->Folder(), Folder);
  EXPECT_EQ(Dialog->ModalResult(), mrNone) << "Enter on a folder row does not save";
  ASSERT_TRUE(Headless::Click(Dialog->btnUp));
  EXPECT_EQ(Dialog->Folder(), World.Root());
  EXPECT_EQ(Dialog->edtName->Text(), "x.xlsx");
}

struct TSaveCase {
  const char* Name;
  const char* TypedFolder;  // relative to the exports folder; nullptr: left as listed
  const char* TypedName;
  int Answer;               // to a question, 0: none expected
  bool Closes;
  const char* Box;       // the box shown ("" : none; "{}" stands for the exports folder)
  const char* Listed;    // the folder listed afterwards, relative to the exports folder
  const char* FileName;  // answered when it closes
};

class SaveCheckTest : public SaveDialogTest, public ::testing::WithParamInterface<TSaveCase> {};

TEST_P(SaveCheckTest, SaveChecksWhatWasTyped) {
  const TSaveCase& c = GetParam();
  bool closed = false;
  TModalHookScope hook([&](TCustomForm*) {
    if (c.TypedFolder != nullptr) Dialog->edtFolder->SetText(Folder + c.TypedFolder);
    Dialog->edtName->SetText(c.TypedName);
    if (c.Answer != 0) Boxes.PushAnswer(c.Answer);
    ASSERT_TRUE(Headless::Click(Dialog->btnSave));
    closed = Dialog->ModalResult() != mrNone;
    if (!closed) {
      ASSERT_TRUE(Headless::Click(Dialog->btnCancel));
    }
  });
  const int result = Dialog->ShowModal();
  EXPECT_EQ(closed, c.Closes);
  EXPECT_EQ(result, c.Closes ? mrOk : mrCancel);
  std::vector<std::string> boxes;
  for (const TMessageBoxRecord& b : Boxes.Boxes()) boxes.push_back(b.Text);
  std::string box = c.Box;
  if (const std::size_t at = box.find("{}"); at != std::string::npos) box.replace(at, 2, Folder);
  EXPECT_EQ(boxes, !box.empty() ? std::vector<std::string>{box} : std::vector<std::string>{});
  EXPECT_EQ(Dialog->Folder(), Folder + c.Listed);
  if (c.Closes) {
    EXPECT_EQ(Dialog->FileName(), c.FileName);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kvhost, SaveCheckTest,
    ::testing::Values(
        TSaveCase{"NameGetsTheWorkbookExtension", nullptr, " 新文件 ", 0, true, "", "", "新文件.xlsx"},
        TSaveCase{"EmptyNameIsAskedFor", nullptr, "  ", 0, false, "请输入文件名。", "", ""},
        TSaveCase{"NameCannotNameAnotherFolder", nullptr, "a/x", 0, false, "文件名不能包含“/”。", "", ""},
        TSaveCase{"TypedFolderIsGoneToFirst", "/b", "y", 0, false, "", "/b", ""},
        TSaveCase{"TypedFolderMustExist", "/nowhere", "y", 0, false, "文件夹“{}/nowhere”不存在。", "", ""},
        TSaveCase{"ReplacingAnsweredNoKeepsTheDialog", nullptr, "x.xlsx", IDNO, false,
                  "文件“x.xlsx”已经存在。\n要替换它吗？", "", ""},
        TSaveCase{"ReplacingAnsweredYesSaves", nullptr, "x", IDYES, true, "文件“x.xlsx”已经存在。\n要替换它吗？", "",
                  "x.xlsx"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
