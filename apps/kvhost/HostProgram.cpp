// One run of the host program (see HostProgram.h).
#include "apps/kvhost/HostProgram.h"

#include <cstdio>

#include "apps/kvhost/HostBackend.h"
#include "apps/kvhost/HostConnection.h"
#include "apps/kvhost/HostError.h"
#include "apps/kvhost/HostLogin.h"
#include "apps/kvhost/HostPaths.h"
#include "apps/kvhost/HostSharedBlock.h"
#include "apps/kvhost/HostSnapshot.h"
#include "apps/kvhost/MainForm.h"
#include "apps/kvhost/SaveFileForm.h"
#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/RepActions.h"
#include "host/kvfa/Session.h"
#include "host/kvfa/XmlOperator.h"
#include "host/kvlib/kvIniFile.h"
#include "host/kvremind/DueReminderForm.h"
#include "platform/base/DateTime.h"
#include "platform/base/SysUtils.h"
#include "platform/forms/Application.h"

namespace {

// Takes the program from settings to a main window, then either runs the message loop, paints
// once, or writes pictures. Start fills the members step by step, and Run turns an exception from
// any of them into a message and an exit status. The destructor undoes whatever was reached, so a
// start that stopped halfway is cleaned up by the same code as a full run. Business data comes
// through query, which needs the transport and the login of the earlier steps.
constexpr const char* kPlugin = "libkvQAVIN_PLUS.so";
// Libraries the plug-in loads by name; it works without them, with less.
constexpr const char* kByName[][2] = {{"libkvCommon.so", "账套名称、字典和数据库日期"},
                                      {"libkvSkin.so", "对话框外观"}};

// The first row of a query's reply, or null.
TRecordsetPtr query(const std::string& method, const std::string& request) {
  Variant data;
  std::string message;
  // A refused call and an empty reply both give null, so callers need one test and then use their
  // own fallback.
  if (BussinessMethod(method, request, data, message) < 0) return nullptr;
  TRecordsetPtr rows = XmlToRecordSet(data);
  if (rows == nullptr || rows->RecordCount() == 0) return nullptr;
  rows->MoveFirst();
  return rows;
}

// The export's save dialog: folder and name prefilled, an overwrite question.
bool askSaveFile(std::string& FileName, std::string& Folder) {
  std::unique_ptr<TFrmKvSaveFile, TObjectDeleter> dialog(New<TFrmKvSaveFile>(Application()));
  dialog->Setup(Folder, FileName);
  // On cancel both strings keep the values they came in with.
  if (dialog->ShowModal() != mrOk) return false;
  FileName = dialog->FileName();
  Folder = dialog->Folder();
  return true;
}

}  // namespace

THostProgram::THostProgram(THostOptions Options) : FOptions(std::move(Options)) {}

THostProgram::~THostProgram() {
  // The windows first: the plug-in made its window, which must go before its code does.
  FreeObject(FMain);
  // FMain may still be null here if the start stopped early; the members after it are tested or
  // reset in the same tolerant way.
  FMain = nullptr;
  SetSaveFolderPresenter(nullptr);
  // Unloaded only after the window is gone and the save dialog hook is cleared.
  if (FPlugin != nullptr) FreeLibrary(FPlugin);
  FBlock.reset();
  // The connection goes last because its destructor signs out and closes the server, which
  // everything above may still use.
  FConnection.reset();
}

void THostProgram::OpenSettings() {
  FSettingsFile = HostSettingsFile();
  // A settings file that cannot be made does not stop the run; the person is told on standard
  // error only, as no backend is installed yet.
  std::string why;
  if (!EnsureSettingsFile(FSettingsFile, why))
    ReportHostMessage(why + "。本次使用默认设置。", false, true);
  // The host's settings file for the host and every plug-in.
  IniFilename = FSettingsFile;
  FSettings = LoadSettings(FSettingsFile);
}

void THostProgram::WarnAboutMissingLibraries() const {
  for (const auto& [file, what] : kByName)
    if (!FileExists(ExecutableDir() + "/" + file))
      ReportHostMessage(std::string("缺少程序库 ") + file + "（应在 " + ExecutableDir() + "）：插件照常运行，但没有" + what +
                            "。请重新构建或安装程序（scripts/run）。",
                        FDesktop, true);
}

void THostProgram::LoadPlugin() {
  // The file is looked for by path first so that a missing plug-in gets its own message. The load
  // below goes by bare name, and its failure carries the loader's reason.
  const std::string path = ExecutableDir() + "/" + kPlugin;
  if (!FileExists(path))
    throw EHostError(hxPluginMissing, std::string("找不到插件 ") + kPlugin + "（应在 " + ExecutableDir() +
                                          "）。请重新构建或安装程序（scripts/run）。");
  FPlugin = LoadLibrary(kPlugin);
  if (FPlugin == nullptr)
    throw EHostError(hxPluginMissing, std::string("无法加载插件 ") + kPlugin + "：" + LastLibraryError().Message);
  // Tested here so that MakeMainWindow can fetch the same entry again and use it without a test.
  if (GetProcAddress(FPlugin, "SHOW_QAVIN_PLUS") == nullptr)
    throw EHostError(hxPluginMissing, std::string("插件 ") + kPlugin + " 缺少入口 SHOW_QAVIN_PLUS，无法打开它的窗口。");
}

int THostProgram::StartingAccountSet() const {
  TXMLOperator request("<param/>");
  request.SetElement("", {"BookType"}, {std::string("基金账套")});
  TRecordsetPtr books = query("KV_GetBookList", request.XML());
  if (books == nullptr) return 0;
  // Read before the loop moves the cursor. With sets 3, 7 and 9, a kept 7 is answered as 7, while
  // a kept 5 is not in the list and gives 3.
  const int first = books->Value("L_ZTBH").AsInteger();
  for (; !books->Eof(); books->MoveNext())
    if (books->Value("L_ZTBH").AsInteger() == FSettings.AccountSet) return FSettings.AccountSet;
  return first;
}

TDateTime THostProgram::BusinessDate() const {
  // The machine's clock stands in when the query gives no row or the date is null or empty.
  TDateTime date = Now();
  if (TRecordsetPtr rows = query("KV_GetDatabaseDate", "")) {
    const Variant v = rows->Value("D_DATE");
    if (!v.IsNull() && !v.IsEmpty()) date = v.AsDateTime();
  }
  int step = 0;
  ReadIniValue(IniFilename, "SysInfo", "AccountDateStep", step);
  // The cast drops the time of day before the step is added: 45000.75 with a step of -1 gives
  // 44999.
  return static_cast<TDateTime>(static_cast<long long>(date) + step);
}

void THostProgram::MakeMainWindow() {
  FMain = New<TFrmKvHost>(Application());
  Application()->SetMainForm(FMain);
  Application()->SetTitle(FMain->Caption());
  FMain->SetBounds(FMain->Left(), FMain->Top(), FSettings.WindowWidth, FSettings.WindowHeight);
  const TDateTime today = BusinessDate();
  TDateTime from = FSettings.BeginDate, to = FSettings.EndDate;
  // A begin date of 0 means no period was kept. Only a snapshot run replaces it here; a normal run
  // passes the 0 on to SetModule.
  if (from == 0 && !FOptions.SnapshotDir.empty()) {
    // A picture of the first run shows the business date's year rather than one day.
    int year = 0, month = 0, day = 0;
    DecodeDate(today, year, month, day);
    // For a business date of 2024-05-17 the period becomes 2024-01-01 to 2024-12-31.
    from = EncodeDate(year, 1, 1);
    to = EncodeDate(year, 12, 31);
  }
  // The function type is not checked by the cast, so the plug-in's entry must match
  // TShowQavinPlusProc exactly.
  FMain->SetModule(reinterpret_cast<TShowQavinPlusProc>(GetProcAddress(FPlugin, "SHOW_QAVIN_PLUS")),
                   StartingAccountSet(), from, to);
  FMain->SetStatus(CurrentUserName() + "（" + CurrentUserCode() + "）", FConnection->Location,
                   FormatDateTime("yyyy-mm-dd", today));
  FMain->SetAbout({FConnection->Location, DisplayPath(FSettingsFile), ExecutableDir() + "/" + kPlugin});
  FMain->SetBusinessDate(today);
  FMain->Show();
  // Called after the module, status and business date are set and the window is shown.
  FMain->OpenModule();
  // The pictures show the main window as it opens; the reminder is a picture of its own.
  if (FSettings.RemindAtStartup && FOptions.SnapshotDir.empty() && !FOptions.FirstPaint) ShowDueReminder(today, true, FMain);
}

void THostProgram::Start() {
  OpenSettings();
  // FDesktop stays false if this throws, so Run then reports the error on standard error without
  // trying a message box.
  FDesktop = InstallHostBackend(FOptions);
  FConnection = ConnectBusinessServer(FOptions, FSettingsFile);
  // Changes LastUser in FSettings, which reaches the file only when Stop saves it.
  SignIn(*FConnection, FOptions, FSettings);
  FBlock = std::make_unique<THostSharedBlock>();
  FBlock->Create(Application()->Handle());
  FBlock->WriteColors(FSettings);
  WarnAboutMissingLibraries();
  LoadPlugin();
  // Installed before the main window opens the plug-in's module, and taken out again in the
  // destructor.
  SetSaveFolderPresenter(askSaveFile);
  MakeMainWindow();
}

void THostProgram::Stop() {
  // Does nothing when no main window was made, and a snapshot run leaves the kept settings alone.
  if (FMain == nullptr || !FOptions.SnapshotDir.empty()) return;
  FSettings.WindowWidth = FMain->Width();
  FSettings.WindowHeight = FMain->Height();
  // With no account set chosen, the one kept from before stays.
  if (const int book = FMain->ChosenAccountSet(); book > 0) FSettings.AccountSet = book;
  FMain->ChosenPeriod(FSettings.BeginDate, FSettings.EndDate);
  if (!SaveSessionSettings(FSettingsFile, FSettings))
    ReportHostMessage("无法保存设置文件 " + DisplayPath(FSettingsFile), false, true);
}

int THostProgram::Run() {
  try {
    Start();
    if (!FOptions.SnapshotDir.empty()) {
      // The same font choice that InstallHostBackend used for layout goes to the painting, so text
      // fits the measured space.
      FSnapshots = PaintSnapshots(FMain, FOptions.SnapshotDir, HostFonts(FOptions), FOptions.FirstPaint);
      for (const std::string& path : FSnapshots) std::printf("%s\n", path.c_str());
      std::fflush(stdout);
      return hxDone;
    }
    // This way out skips Stop, so the window size, account set and user of a timing run are not
    // saved.
    if (FOptions.FirstPaint) {
      // Pending messages are handled first, then what they left to be painted is drawn before the
      // run ends.
      Application()->ProcessMessages();
      PaintHostWindows();
      return hxDone;
    }
    Application()->Run();
    Stop();
    return hxDone;
  } catch (const EHostError& e) {
    // FDesktop tells whether a message box can be shown; without a desktop the text goes to
    // standard error alone.
    ReportHostMessage(e.Message(), FDesktop);
    return e.Code();
  } catch (const std::exception& e) {
    ReportHostMessage(std::string("意外的错误：") + e.what(), FDesktop);
    return hxFailed;
  }
}
