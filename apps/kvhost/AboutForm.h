// TFrmKvAbout: the about box of the host program ("关于"): what the program
// is, its version, and where its database, settings and plug-in are.
#pragma once
#include "apps/kvhost/MainForm.h"

class TButton;
class TLabel;

class TFrmKvAbout : public TForm {
  KV_CLASS(TFrmKvAbout, TForm)

 public:
  explicit TFrmKvAbout(TComponent* AOwner);
  // Fills the lines of the box.
  void Setup(const THostAbout& About);

  TLabel* lblTitle = nullptr;
  TLabel* lblVersion = nullptr;
  TLabel* lblDatabase = nullptr;
  TLabel* lblSettings = nullptr;
  TLabel* lblPlugin = nullptr;
  TButton* btnOK = nullptr;
};
