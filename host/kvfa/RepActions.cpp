// The report actions and their presenters: where exports go, and what a
// desktop does with a printout.
#include "host/kvfa/RepActions.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/kvfa/GridReport.h"
#include "host/kvfa/Session.h"
#include "host/kvlib/kvMsgBox.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/forms/Control.h"

// Carries a report action from the click to a file or a printer. Executing an action without its
// own handler finds the grid behind the source control, reads its rows into a report, stamps the
// current user as author and hands it to the PDF or workbook writer. Two presenters, shared by the
// whole process, decide where an export is saved and what happens to a printout. The property
// tables here publish the actions' settings by name.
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

}  // namespace

// A relative XDG_DOCUMENTS_DIR is ignored. Without HOME the current directory "." stands in, so
// the result is never empty.
std::string DocumentsFolder() {
  const char* docs = std::getenv("XDG_DOCUMENTS_DIR");
  if (docs != nullptr && *docs == '/' && DirectoryExists(docs)) return docs;
  const char* home = std::getenv("HOME");
  std::string h = home != nullptr && *home != '\0' ? home : ".";
  return DirectoryExists(h + "/Documents") ? h + "/Documents" : h;
}

namespace {

// Held in a function-local static, so it exists on first use whatever the order of static
// initialization; the reference lets the setter replace it.
TSaveFolderPresenter& savePresenter() {
  static TSaveFolderPresenter current;
  return current;
}

TPrintPresenter& printPresenter() {
  static TPrintPresenter current;
  return current;
}

bool askFolder(std::string& fileName, std::string& folder) {
  // Called through a copy, so a presenter that installs another one while it runs does not destroy
  // itself. With none installed, name and folder stay as they came and the answer is true.
  TSaveFolderPresenter p = savePresenter();
  return !p || p(fileName, folder);
}

// The name a user chose for an export: cleaned of what would change its folder, ending in ".xlsx".
std::string workbookName(std::string name) {
  // The extension comes off before cleaning and goes back on after it, so "Q1.XLSX" becomes
  // "Q1.xlsx", not "Q1.XLSX.xlsx".
  if (name.size() >= 5 && SameText(name.substr(name.size() - 5), ".xlsx")) name.resize(name.size() - 5);
  return CleanReportFileName(name) + ".xlsx";
}

}  // namespace

// FileName comes back as the presenter left it; unlike the Excel export, this does not clean it.
bool AskSaveLocation(std::string& FileName, std::string& Folder) {
  if (Folder.empty()) Folder = DocumentsFolder();
  return askFolder(FileName, Folder);
}

namespace {

bool hasDesktop() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

// The program's path found along $PATH, "" when there is none.
std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  // The <= lets an empty last entry count: "/usr/bin:" gives "/usr/bin" and then "", which stands
  // for the current directory.
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// The pointers lead into the strings of args, so args must outlive the result and stay unchanged.
// The closing null is what exec expects.
std::vector<char*> argvOf(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Starts the program and does not wait for it: the viewer lives on after the
// action. Through an intermediate child that is waited for, so no zombie is left.
bool startDetached(std::vector<std::string> args) {
  // Built before the fork: in a program with threads, the child may not safely allocate memory
  // until it calls exec.
  std::vector<char*> argv = argvOf(args);
  pid_t pid = fork();
  if (pid == 0) {
    // A session of its own keeps the viewer clear of signals sent to the host's terminal.
    setsid();
    if (fork() == 0) {
      execv(argv[0], argv.data());
      // _exit skips the exit handlers and stdio buffers copied from the host, which must not run
      // or be flushed twice.
      _exit(127);
    }
    _exit(0);
  }
  if (pid < 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the program to its end; its exit status, -1 when it could not run.
int runToEnd(std::vector<std::string> args) {
  std::vector<char*> argv = argvOf(args);
  pid_t pid = 0;
  // posix_spawn does not search $PATH, so argv[0] must be a path, as findProgram gives it.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal also answers -1, as it has no exit status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A new, empty file for the printout titled Title: "<title>-<time>.pdf", with a number added when taken.
std::string newPrintoutFile(const std::string& title) {
  // In this format "nn" is the minutes, as "mm" is the month.
  const std::string base = PrintoutFolder() + "/" + CleanReportFileName(title) + "-" + FormatDateTime("yyyymmdd-hhnnss", Now());
  for (int n = 1; n < 1000; ++n) {
    std::string path = base + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".pdf";
    // O_EXCL makes the check and the creation one step, so two printouts of one title in the same
    // second get different files, the second ending in "-2". The empty file holds the name until
    // the PDF is written.
    int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    // Another number helps only when the name is taken; any other error would just repeat.
    if (errno != EEXIST) break;
  }
  RaiseLastOSError();
}

}  // namespace

TSaveFolderPresenter SetSaveFolderPresenter(TSaveFolderPresenter Presenter) {
  // The old presenter is moved out and its slot refilled at once; the caller can pass the returned
  // one back to restore it.
  TSaveFolderPresenter previous = std::move(savePresenter());
  savePresenter() = std::move(Presenter);
  return previous;
}

TPrintPresenter SetPrintPresenter(TPrintPresenter Presenter) {
  TPrintPresenter previous = std::move(printPresenter());
  printPresenter() = std::move(Presenter);
  return previous;
}

std::string PrintoutFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string dir;
  if (cache != nullptr && *cache == '/') {
    dir = cache;
  } else {
    const char* home = std::getenv("HOME");
    dir = std::string(home != nullptr && *home != '\0' ? home : ".") + "/.cache";
  }
  dir += "/kvqavin/printouts";
  // Creates each parent in turn, starting past the root slash. Failures are ignored here, since
  // parents mostly exist already; a real problem shows when the last folder is made below.
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1))
    mkdir(dir.substr(0, slash).c_str(), 0700);
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) RaiseLastOSError();
  return dir;
}

bool DeliverPrintout(const std::string& PdfFile, const std::string& Title, bool Preview) {
  std::string why;
  if (Preview) {
    const std::string viewer = findProgram("xdg-open");
    if (hasDesktop() && !viewer.empty() && startDetached({viewer, PdfFile})) return true;
    why = hasDesktop() ? "没有找到查看程序 xdg-open，无法预览" : "没有桌面环境，无法预览";
  } else {
    const std::string lp = findProgram("lp");
    if (lp.empty()) {
      why = "没有找到打印命令 lp，无法打印";
    } else {
      // "--" ends the options, so the file name is never taken for one. Waiting for lp matters,
      // because the caller removes the file on a false answer.
      const int status = runToEnd({lp, "-t", Title, "--", PdfFile});
      if (status == 0) return false;  // the print spooler has its own copy
      why = "打印失败（lp 退出状态 " + std::to_string(status) + "）";
    }
  }
  kvMsgBox(why + "。打印文件已保存到：\n" + PdfFile, Title.empty() ? "打印" : Title, Preview ? 64 : 48);
  return true;
}

// --- TRepExportAction --------------------------------------------------------------------

TRepExportAction::TRepExportAction(TComponent* AOwner) : TAction(AOwner) {}

void TRepExportAction::SetSourceControl(TControl* Value) {
  if (FSourceControl == Value) return;
  // Each control set here is asked to report its destruction, and the old one is released first,
  // so only the current source notifies this action.
  if (FSourceControl != nullptr) FSourceControl->RemoveFreeNotification(this);
  FSourceControl = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TRepExportAction::Notification(TComponent* AComponent, TOperation Operation) {
  TAction::Notification(AComponent, Operation);
  // Without this the pointer would dangle once the control is freed.
  if (Operation == opRemove && AComponent == FSourceControl) FSourceControl = nullptr;
}

bool TRepExportAction::Execute() {
  if (TAction::Execute()) return true;  // an assigned handler replaces the report
  if (!Enabled()) return false;
  // The answer is true even when the report finds no grid and does nothing.
  ExecuteReport();
  return true;
}

// --- TRepPrintAction ------------------------------------------------------------------------

TRepPrintAction::TRepPrintAction(TComponent* AOwner) : TRepExportAction(AOwner) {}

void TRepPrintAction::ExecuteReport() {
  TCustomDBGridEh* grid = FindReportGrid(SourceControl());
  if (grid == nullptr) return;
  TGridReport report = ReadGridReport(grid, Title());
  report.Author = CurrentUserName();
  const std::string pdf = newPrintoutFile(Title());
  // Set before rendering, so it names the file even when writing fails and the guard removes it.
  FLastFile = pdf;
  // Nothing is left behind unless the presenter keeps it (and so says where it is).
  TScopeGuard remove([&pdf] { std::remove(pdf.c_str()); });
  FLastPageCount = WritePdfReport(report, pdf);
  TPrintPresenter p = printPresenter();
  if (p ? p(pdf, Title(), FPreview) : DeliverPrintout(pdf, Title(), FPreview)) remove.Dismiss();
}

// --- TRepExportExcel ------------------------------------------------------------------------

TRepExportExcel::TRepExportExcel(TComponent* AOwner) : TRepExportAction(AOwner) {}

void TRepExportExcel::ExecuteReport() {
  TCustomDBGridEh* grid = FindReportGrid(SourceControl());
  if (grid == nullptr) return;
  std::string name = CleanReportFileName(FFileName.empty() ? Title() : FFileName) + ".xlsx";
  std::string folder = FDefaultFolder.empty() ? DocumentsFolder() : FDefaultFolder;
  if (FAskFolder) {
    // Cancelling leaves before the rows are read, and LastFile keeps its earlier value.
    if (!askFolder(name, folder)) return;
    // The presenter may have returned a name with separators or without an extension, so it is
    // cleaned again.
    name = workbookName(name);
  }
  std::string path = IncludeTrailingPathDelimiter(folder.empty() ? std::string(".") : folder) + name;
  TGridReport report = ReadGridReport(grid, Title());
  report.Author = CurrentUserName();
  WriteXlsxReport(report, path, FShowTitle);
  // Reached only after a successful write, unlike the print action's LastFile.
  FLastFile = path;
}
