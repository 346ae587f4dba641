// The report actions and their presenters.
#include "host/kvfa/RepActions.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "host/kvfa/GridReport.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/forms/Control.h"

KV_IMPLEMENT_CLASS(TRepExportAction) {
  b.Prop("SourceControl", &TRepExportAction::SourceControl, &TRepExportAction::SetSourceControl);
  b.Prop("Title", &TRepExportAction::Title, &TRepExportAction::SetTitle);
}
KV_IMPLEMENT_CLASS(TRepPrintAction) { b.Prop("Preview", &TRepPrintAction::Preview, &TRepPrintAction::SetPreview); }
KV_IMPLEMENT_CLASS(TRepExportExcel) {
  b.Prop("FileName", &TRepExportExcel::FileName, &TRepExportExcel::SetFileName);
  b.Prop("ShowTitle", &TRepExportExcel::ShowTitle, &TRepExportExcel::SetShowTitle);
  b.Prop("AskFolder", &TRepExportExcel::AskFolder, &TRepExportExcel::SetAskFolder);
  b.Prop("DefaultFolder", &TRepExportExcel::DefaultFolder, &TRepExportExcel::SetDefaultFolder);
}

namespace {

std::string documentsFolder() {
  const char* docs = std::getenv("XDG_DOCUMENTS_DIR");
  if (docs != nullptr && *docs == '/' && DirectoryExists(docs)) return docs;
  const char* home = std::getenv("HOME");
  std::string h = home != nullptr && *home != '\0' ? home : ".";
  return DirectoryExists(h + "/Documents") ? h + "/Documents" : h;
}

TSaveFolderPresenter& savePresenter() {
  static TSaveFolderPresenter current;
  return current;
}

TPrintPresenter& printPresenter() {
  static TPrintPresenter current;
  return current;
}

bool askFolder(const std::string& fileName, std::string& folder) {
  TSaveFolderPresenter p = savePresenter();
  if (p) return p(fileName, folder);
  folder = documentsFolder();
  return true;
}

void defaultPrint(const std::string& pdf, const std::string&, bool) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return;
  // The viewer gets its own copy: the rendered file goes when this returns.
  std::string keep = pdf + ".view.pdf";
  if (std::rename(pdf.c_str(), keep.c_str()) != 0) return;
  // Started through an intermediate child that is waited for, so no zombie is left behind.
  pid_t pid = fork();
  if (pid == 0) {
    if (fork() == 0) {
      execlp("xdg-open", "xdg-open", keep.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    _exit(0);
  }
  if (pid > 0) waitpid(pid, nullptr, 0);
}

}  // namespace

TSaveFolderPresenter SetSaveFolderPresenter(TSaveFolderPresenter Presenter) {
  TSaveFolderPresenter previous = std::move(savePresenter());
  savePresenter() = std::move(Presenter);
  return previous;
}

TPrintPresenter SetPrintPresenter(TPrintPresenter Presenter) {
  TPrintPresenter previous = std::move(printPresenter());
  printPresenter() = std::move(Presenter);
  return previous;
}

// --- TRepExportAction --------------------------------------------------------------------

TRepExportAction::TRepExportAction(TComponent* AOwner) : TAction(AOwner) {}

void TRepExportAction::SetSourceControl(TControl* Value) {
  if (FSourceControl == Value) return;
  if (FSourceControl != nullptr) FSourceControl->RemoveFreeNotification(this);
  FSourceControl = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TRepExportAction::Notification(TComponent* AComponent, TOperation Operation) {
  TAction::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSourceControl) FSourceControl = nullptr;
}

bool TRepExportAction::Execute() {
  if (TAction::Execute()) return true;  // an assigned handler replaces the report
  if (!Enabled()) return false;
  ExecuteReport();
  return true;
}

// --- TRepPrintAction ------------------------------------------------------------------------

TRepPrintAction::TRepPrintAction(TComponent* AOwner) : TRepExportAction(AOwner) {}

void TRepPrintAction::ExecuteReport() {
  TCustomDBGridEh* grid = FindReportGrid(SourceControl());
  if (grid == nullptr) return;
  TGridReport report = ReadGridReport(grid, Title());
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kvprint-XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) RaiseLastOSError();
  close(fd);
  TScopeGuard removeFile([&tmpl] { std::remove(tmpl.c_str()); });
  FLastPageCount = WritePdfReport(report, tmpl);
  TPrintPresenter p = printPresenter();
  if (p)
    p(tmpl, Title(), FPreview);
  else
    defaultPrint(tmpl, Title(), FPreview);
}

// --- TRepExportExcel ------------------------------------------------------------------------

TRepExportExcel::TRepExportExcel(TComponent* AOwner) : TRepExportAction(AOwner) {}

void TRepExportExcel::ExecuteReport() {
  TCustomDBGridEh* grid = FindReportGrid(SourceControl());
  if (grid == nullptr) return;
  std::string name = CleanReportFileName(FFileName.empty() ? Title() : FFileName) + ".xlsx";
  std::string folder = FDefaultFolder;
  if (FAskFolder) {
    if (!askFolder(name, folder)) return;
  } else if (folder.empty()) {
    folder = documentsFolder();
  }
  std::string path = IncludeTrailingPathDelimiter(folder.empty() ? std::string(".") : folder) + name;
  WriteXlsxReport(ReadGridReport(grid, Title()), path, FShowTitle);
  FLastFile = path;
}
