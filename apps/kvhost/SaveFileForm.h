// TFrmKvSaveFile: the host's own "保存为" dialog for exports. It shows a
// folder (typed, or walked through its list of subfolders and of the
// workbooks already there) and a file name, both prefilled by the caller.
// 保存 checks the name (not empty, no "/"; ".xlsx" added when missing), that
// the folder exists and takes files, and asks before replacing a file that
// exists; the dialog then ends with mrOk and FileName/Folder answer the
// choice. A folder typed into the folder box is gone to by Enter (or 保存)
// before anything is saved.
#pragma once
#include <string>

#include "platform/forms/Form.h"

class TButton;
class TEdit;
class TLabel;
class TTreeNode;
class TTreeView;

class TFrmKvSaveFile : public TForm {
  KV_CLASS(TFrmKvSaveFile, TForm)

 public:
  explicit TFrmKvSaveFile(TComponent* AOwner);

  // Prefills the folder (listed at once) and the file name.
  void Setup(const std::string& AFolder, const std::string& AFileName);
  // Lists AFolder; false (nothing changed) when it is not an existing folder.
  bool GoTo(const std::string& AFolder);
  // The folder listed and the file name chosen (after mrOk).
  const std::string& Folder() const { return FFolder; }
  std::string FileName() const;
  // The rows listed, as shown ("name/" for folders, ".." first below the root).
  std::vector<std::string> Rows() const;

  // --- published handlers ---
  void FormShow(TObject* Sender);
  void btnUpClick(TObject* Sender);
  void btnSaveClick(TObject* Sender);
  // A workbook picked in the list puts its name into the name box.
  void tvFilesChange(TObject* Sender, TTreeNode* Node);
  // A folder row double-clicked is gone to.
  void tvFilesDblClick(TObject* Sender);
  // Enter on a folder row of the list goes into the folder instead of saving.
  void WndProc(TMessage& Message) override;

  TLabel* lblFolder = nullptr;
  TEdit* edtFolder = nullptr;
  TButton* btnUp = nullptr;
  TTreeView* tvFiles = nullptr;
  TLabel* lblName = nullptr;
  TEdit* edtName = nullptr;
  TButton* btnSave = nullptr;
  TButton* btnCancel = nullptr;

 private:
  // Goes to the folder row Node stands for; false when it is a file.
  bool Open(TTreeNode* Node);
  void Say(const std::string& Text);

  std::string FFolder;
};
