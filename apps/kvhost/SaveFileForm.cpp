// The save dialog of exports (see SaveFileForm.h).
#include "apps/kvhost/SaveFileForm.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "apps/kvhost/HostPaths.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Label.h"
#include "platform/controls/TreeView.h"
#include "platform/forms/Application.h"
#include "platform/forms/Backend.h"
#include "platform/forms/ControlTypes.h"
#include "platform/win/Input.h"

// Lets the user choose a folder and a file name, and closes with mrOk only once both pass the
// checks; it writes no file itself. GoTo is the only place that changes FFolder, and it refills
// the folder box and the list with it, so the three agree after each move. Setup, the up button,
// folder rows and a typed folder all go through it. The controls must exist before Setup is
// called, because it fills them.
KV_IMPLEMENT_CLASS(TFrmKvSaveFile) {
  b.Method<&TFrmKvSaveFile::FormShow>("FormShow");
  b.Method<&TFrmKvSaveFile::btnUpClick>("btnUpClick");
  b.Method<&TFrmKvSaveFile::btnSaveClick>("btnSaveClick");
  b.Method<&TFrmKvSaveFile::tvFilesChange>("tvFilesChange");
  b.Method<&TFrmKvSaveFile::tvFilesDblClick>("tvFilesDblClick");
  b.Field("lblFolder", &TFrmKvSaveFile::lblFolder);
  b.Field("edtFolder", &TFrmKvSaveFile::edtFolder);
  b.Field("btnUp", &TFrmKvSaveFile::btnUp);
  b.Field("tvFiles", &TFrmKvSaveFile::tvFiles);
  b.Field("lblName", &TFrmKvSaveFile::lblName);
  b.Field("edtName", &TFrmKvSaveFile::edtName);
  b.Field("btnSave", &TFrmKvSaveFile::btnSave);
  b.Field("btnCancel", &TFrmKvSaveFile::btnCancel);
}

namespace {

namespace fs = std::filesystem;

// What a row stands for (the node's Data).
char kFolderRow;
// Only the addresses of these two matter: they tag a node through its Data, and their values are
// never read.
char kFileRow;

bool isWorkbook(const fs::path& p) { return SameText(p.extension().string(), ".xlsx"); }

std::string normalFolder(const std::string& folder) {
  // Works on the text alone, without touching the disk: "/a/b/../c/" becomes "/a/c/", and the loop
  // below then drops the last slash. The size test keeps the root "/" whole.
  std::string f = fs::path(folder).lexically_normal().string();
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  return f;
}

// Folder and workbook names of the folder, each sorted; hidden entries left out.
void listFolder(const std::string& folder, std::vector<std::string>& folders, std::vector<std::string>& files) {
  std::error_code ec;
  // Errors go into ec instead of being thrown: an unreadable folder gives empty lists, and a
  // failure midway keeps the names found so far.
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // Separate from ec, so an entry whose kind can't be read is merely skipped and does not end
    // the loop.
    std::error_code kind;
    if (it->is_directory(kind))
      folders.push_back(name);
    else if (it->is_regular_file(kind) && isWorkbook(it->path()))
      files.push_back(name);
  }
  // The iterator promises no order. This one is by bytes, so "B" comes before "a".
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
}

}  // namespace

TFrmKvSaveFile::TFrmKvSaveFile(TComponent* AOwner) : TForm(AOwner) {}

void TFrmKvSaveFile::Setup(const std::string& AFolder, const std::string& AFileName) {
  // Falls back one level, then to the root: if "/data/exports" is missing, "/data" is tried, and
  // "/" if that is missing too.
  if (!GoTo(AFolder)) GoTo(DirectoryExists(ExtractFileDir(AFolder)) ? ExtractFileDir(AFolder) : "/");
  edtName->SetText(AFileName);
}

bool TFrmKvSaveFile::GoTo(const std::string& AFolder) {
  const std::string folder = normalFolder(AFolder);
  if (folder.empty() || !DirectoryExists(folder)) return false;
  FFolder = folder;
  edtFolder->SetText(folder);
  std::vector<std::string> folders, files;
  listFolder(folder, folders, files);
  TTreeNodes* items = tvFiles->Items();
  items->BeginUpdate();
  items->Clear();
  if (folder != "/") items->AddObject(nullptr, "..", &kFolderRow);
  for (const std::string& f : folders) items->AddObject(nullptr, f + "/", &kFolderRow);
  for (const std::string& f : files) items->AddObject(nullptr, f, &kFileRow);
  items->EndUpdate();
  return true;
}

std::string TFrmKvSaveFile::FileName() const {
  std::string name = Trim(edtName->Text());
  // Only the workbook extension counts: "report.v2" becomes "report.v2.xlsx". An empty name stays
  // empty so that btnSaveClick can refuse it.
  if (!name.empty() && !isWorkbook(name)) name += ".xlsx";
  return name;
}

std::vector<std::string> TFrmKvSaveFile::Rows() const {
  std::vector<std::string> rows;
  // Walking the top level is enough, since GoTo adds each row without a parent.
  for (TTreeNode* n = tvFiles->Items()->GetFirstNode(); n != nullptr; n = n->GetNextSibling()) rows.push_back(n->Text());
  return rows;
}

void TFrmKvSaveFile::FormShow(TObject*) {
  SetActiveControl(edtName);
  edtName->SelectAll();
}

bool TFrmKvSaveFile::Open(TTreeNode* Node) {
  if (Node == nullptr || Node->Data() != &kFolderRow) return false;
  // From "/data" the row "exports/" gives "/data/exports/"; GoTo drops the trailing slash. At the
  // root no second slash is put in.
  const std::string target =
      Node->Text() == ".." ? ExtractFileDir(FFolder) : FFolder + (FFolder == "/" ? "" : "/") + Node->Text();
  if (!GoTo(target.empty() ? "/" : target)) Say("无法打开文件夹 " + target);
  // True even when the folder could not be opened: the row was a folder and has been dealt with,
  // so Enter must not go on to save.
  return true;
}

void TFrmKvSaveFile::btnUpClick(TObject*) {
  const std::string parent = ExtractFileDir(FFolder);
  GoTo(parent.empty() ? "/" : parent);
}

void TFrmKvSaveFile::tvFilesChange(TObject*, TTreeNode* Node) {
  if (Node != nullptr && Node->Data() == &kFileRow) edtName->SetText(Node->Text());
}

void TFrmKvSaveFile::tvFilesDblClick(TObject*) { Open(tvFiles->Selected()); }

void TFrmKvSaveFile::WndProc(TMessage& Message) {
  // Enter reaches the form as a dialog key, for the default button, before the list sees it.
  if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_RETURN && tvFiles->Focused() && Open(tvFiles->Selected())) {
    Message.Result = 1;
    return;
  }
  TForm::WndProc(Message);
}

void TFrmKvSaveFile::Say(const std::string& Text) { Application()->MessageBox(Text, Caption(), MB_ICONWARNING); }

void TFrmKvSaveFile::btnSaveClick(TObject*) {
  // A folder typed but not yet gone to is gone to first.
  const std::string typed = Trim(edtFolder->Text());
  // Both sides are normalized, so "/data/" typed while in "/data" is no change. After a move the
  // method returns, and saving takes another press with the new list in view.
  if (normalFolder(typed) != FFolder) {
    if (!GoTo(typed)) Say("文件夹“" + typed + "”不存在。");
    return;
  }
  const std::string name = FileName();
  if (name.empty()) {
    Say("请输入文件名。");
    edtName->SetFocus();
    return;
  }
  if (name.find('/') != std::string::npos) {
    Say("文件名不能包含“/”。");
    edtName->SetFocus();
    return;
  }
  if (!FolderWritable(FFolder)) {
    Say("文件夹“" + DisplayPath(FFolder) + "”不可写，请换一个文件夹。");
    return;
  }
  const std::string path = FFolder + (FFolder == "/" ? "" : "/") + name;
  // Tested with the extension already added, so a folder named "old.xlsx" is caught when "old" is
  // typed.
  if (DirectoryExists(path)) {
    Say("“" + name + "”是一个文件夹，请换一个文件名。");
    return;
  }
  // Asked last, so the question comes up only for a choice that is otherwise acceptable. The
  // second button is the default, so a stray Enter does not replace the file.
  if (FileExists(path) &&
      Application()->MessageBox("文件“" + name + "”已经存在。\n要替换它吗？", "确认另存为",
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return;
  SetModalResult(mrOk);
}
