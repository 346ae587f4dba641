// The host's report actions for toolbars: TRepExportAction (the base: a
// source control and a title), TRepPrintAction (prints the source's grid
// under the title) and TRepExportExcel (writes the source's rows to an
// .xlsx file). The source is a grid, or a control holding one (a list
// frame). Executing an action with an OnExecute handler runs the handler
// instead. Where the file goes and what becomes of the printout are the
// host's: a save-folder presenter answers the folder of an export, a print
// presenter receives the rendered PDF; both are replaceable, so the host
// program can bring its own preview and tests record what would be shown.
#pragma once
#include <functional>
#include <string>

#include "platform/actions/Action.h"

class TControl;

// Asks where to save: FileName (a bare name such as "费用结算日.xlsx") and
// Folder (the action's default folder) come preset, so a save dialog can
// offer them; true with the chosen folder in Folder (and, when the user
// changed it, the name in FileName), false when the user cancelled.
using TSaveFolderPresenter = std::function<bool(std::string& FileName, std::string& Folder)>;
// Shows (Preview) or prints the PDF at PdfFile, titled Title. Answers true
// when the file must stay where it is (a viewer has it open, or the user was
// told where it lies); false lets the print action remove it (it was printed).
using TPrintPresenter = std::function<bool(const std::string& PdfFile, const std::string& Title, bool Preview)>;

// Install a presenter (empty: the default) and answer the one replaced. The
// default save presenter answers the user's documents folder
// ($XDG_DOCUMENTS_DIR, else $HOME/Documents when it exists, else $HOME); the
// default print presenter is DeliverPrintout.
TSaveFolderPresenter SetSaveFolderPresenter(TSaveFolderPresenter Presenter);
TPrintPresenter SetPrintPresenter(TPrintPresenter Presenter);
// The user's documents folder: $XDG_DOCUMENTS_DIR when it is an existing
// absolute folder, else $HOME/Documents when it exists, else $HOME.
std::string DocumentsFolder();
// Asks the save-folder presenter where FileName (a bare name) goes, as the
// export does, for other files a plug-in saves. Folder comes in as the
// folder to offer ("" for DocumentsFolder()); true with the chosen folder in
// Folder (and, when the user changed it, the name in FileName), false when
// the user cancelled.
bool AskSaveLocation(std::string& FileName, std::string& Folder);

// What a desktop does with a printout. Preview: the desktop's viewer opens it
// ("xdg-open", when a display is set and the command exists) and it stays.
// No preview: it goes to the default printer through "lp" (CUPS) and is no
// longer needed. When neither can be done, or lp fails, a message box tells
// where the PDF lies, and it stays. Answers whether the file stays.
bool DeliverPrintout(const std::string& PdfFile, const std::string& Title, bool Preview);
// Where printouts are rendered: $XDG_CACHE_HOME/kvqavin/printouts
// (~/.cache/kvqavin/printouts without it), created (mode 0700) when missing.
std::string PrintoutFolder();

class TRepExportAction : public TAction {
  KV_CLASS(TRepExportAction, TAction)

 public:
  explicit TRepExportAction(TComponent* AOwner);

  // The grid, or the control holding it, whose rows the action reports (cleared when it is freed).
  TControl* SourceControl() const { return FSourceControl; }
  void SetSourceControl(TControl* Value);
  // The report's title.
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }

  // Runs OnExecute when assigned; otherwise the report (ExecuteReport).
  // False when the action is disabled.
  bool Execute() override;
  // The report itself; the base reports nothing. Errors propagate to the caller.
  virtual void ExecuteReport() {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TControl* FSourceControl = nullptr;
  std::string FTitle;
};

class TRepPrintAction : public TRepExportAction {
  KV_CLASS(TRepPrintAction, TRepExportAction)

 public:
  explicit TRepPrintAction(TComponent* AOwner);

  // True (default): the printout is shown in a preview first; False: it goes
  // to the printer at once. Handed to the print presenter.
  bool Preview() const { return FPreview; }
  void SetPreview(bool Value) { FPreview = Value; }

  // Renders the source's grid under the title (authored by the current
  // user) to a PDF in PrintoutFolder(), named after the title and the time,
  // and hands it to the print presenter; removes it when the presenter
  // answers false or raises. Nothing without a grid. Exception when the PDF
  // cannot be written.
  void ExecuteReport() override;
  // Pages of the last printout (0 before the first).
  int LastPageCount() const { return FLastPageCount; }
  // The PDF of the last printout, "" before the first (it may be removed since).
  const std::string& LastFile() const { return FLastFile; }

 private:
  bool FPreview = true;
  int FLastPageCount = 0;
  std::string FLastFile;
};

class TRepExportExcel : public TRepExportAction {
  KV_CLASS(TRepExportExcel, TRepExportAction)

 public:
  explicit TRepExportExcel(TComponent* AOwner);

  // The file's name without extension; ".xlsx" is added. It is cleaned of
  // path separators and other characters that would change where the file
  // goes (CleanReportFileName); empty: the title.
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  // True (default): the title is written across the first row, above the column titles.
  bool ShowTitle() const { return FShowTitle; }
  void SetShowTitle(bool Value) { FShowTitle = Value; }
  // True (default): the save-folder presenter is asked where the file goes
  // (cancelling writes nothing); False: it goes into DefaultFolder without asking.
  bool AskFolder() const { return FAskFolder; }
  void SetAskFolder(bool Value) { FAskFolder = Value; }
  // The folder used without asking; "" for the default save presenter's answer.
  const std::string& DefaultFolder() const { return FDefaultFolder; }
  void SetDefaultFolder(const std::string& Value) { FDefaultFolder = Value; }

  // Writes the source's grid (authored by the current user) to
  // <folder>/<cleaned file name>.xlsx (a name the save-folder presenter
  // chose is cleaned the same way, ".xlsx" added when it lacks it). Nothing
  // without a grid or when the user cancels. Exception when the file cannot
  // be written.
  void ExecuteReport() override;
  // The full name of the last file written ("" before the first).
  const std::string& LastFile() const { return FLastFile; }

 private:
  std::string FFileName;
  bool FShowTitle = true;
  bool FAskFolder = true;
  std::string FDefaultFolder;
  std::string FLastFile;
};
