// The grid the report tests export and print: a form with a dataset of
// settlement days (a coded fee category, a date, a number, a hidden column),
// a private folder that the save presenter answers and that holds the
// printouts, and small helpers that run the programs the tests read files
// back with.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/kvfa/RepActions.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/grid/Columns.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

// Sets an environment variable (unsets it for null) for the scope.
class TEnvVar {
 public:
  TEnvVar(const char* Name, const char* Value) : FName(Name) {
    if (const char* old = std::getenv(Name)) FOld = old, FHad = true;
    if (Value) setenv(Name, Value, 1);
    else unsetenv(Name);
  }
  ~TEnvVar() {
    if (FHad) setenv(FName, FOld.c_str(), 1);
    else unsetenv(FName);
  }
  TEnvVar(const TEnvVar&) = delete;
  TEnvVar& operator=(const TEnvVar&) = delete;

 private:
  const char* FName;
  std::string FOld;
  bool FHad = false;
};

// The file's bytes, "" when it cannot be read.
std::string ReadFileText(const std::string& Path);
// Runs the shell command; its standard output, and its exit status in *Status.
std::string RunCommand(const std::string& Command, int* Status = nullptr);
// Whether the shell finds the command.
bool HaveCommand(const std::string& Name);

class ReportActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kvreport-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    FFolder = tmpl;
    FCache = std::make_unique<TEnvVar>("XDG_CACHE_HOME", (FFolder + "/cache").c_str());
    FForm.reset(New<TForm>(nullptr));
    FData = new TADODataSet(FForm.get());
    FData->SetEnableBCD(false);
    FSource = new TDataSource(FForm.get());
    FSource->SetDataSet(FData);
    FGrid = new TDBGridEh(FForm.get());
    FGrid->SetParent(FForm.get());
    FGrid->SetDataSource(FSource);
    AddColumn("L_FYLB", "费用类别", {"1", "2", "99"}, {"管理费", "托管费", "其他费用"});
    AddColumn("D_JSRQ", "结算日期");
    AddColumn("L_TXTS", "提前提醒天数");
    AddColumn("VC_LLR", "录入人")->SetVisible(false);
    FSaved = SetSaveFolderPresenter([this](const std::string& name, std::string& folder) {
      FAskedName = name;
      folder = FFolder;
      return FAnswer;
    });
  }
  void TearDown() override {
    SetSaveFolderPresenter(FSaved);
    FForm->BeforeDestruction();
    FForm.reset();
    std::filesystem::remove_all(FFolder);
  }
  TColumnEh* AddColumn(const char* field, const char* title, std::vector<std::string> keys = {},
                       std::vector<std::string> picks = {}) {
    TColumnEh* c = FGrid->Columns()->Add();
    c->SetFieldName(field);
    c->Title()->SetCaption(title);
    c->SetWidth(80);
    for (auto& k : keys) c->KeyList()->Add(k);
    for (auto& p : picks) c->PickList()->Add(p);
    return c;
  }
  void Load(int rows) {
    TRecordsetPtr rs = TRecordset::Create(
        {{"L_FYLB", adInteger}, {"D_JSRQ", adDBDate}, {"L_TXTS", adInteger}, {"VC_LLR", adVarWChar, 20}});
    for (int i = 0; i < rows; ++i)
      rs->AddRow({i % 3 == 2 ? 99 : i % 3 + 1, Variant::FromDate(EncodeDate(2024, 1, 1) + i), i, "7"});
    FData->SetRecordset(rs);
  }

  // The files in the printout folder.
  std::vector<std::string> Printouts() const {
    std::vector<std::string> files;
    if (std::filesystem::exists(PrintoutFolder()))
      for (const auto& e : std::filesystem::directory_iterator(PrintoutFolder())) files.push_back(e.path().string());
    return files;
  }

  std::string FFolder;
  std::unique_ptr<TEnvVar> FCache;
  std::unique_ptr<TForm> FForm;
  TADODataSet* FData = nullptr;
  TDataSource* FSource = nullptr;
  TDBGridEh* FGrid = nullptr;
  TSaveFolderPresenter FSaved;
  std::string FAskedName;
  bool FAnswer = true;
};

