// TControlActionLink: how a control follows its action. The action pushes
// each change of caption, enabled state, hint, visibility and handler
// through the link before storing it; the link passes it on only while the
// control still shows the action's current value, so a control whose own
// caption was set apart from the action keeps it. Descendant links (buttons,
// tool buttons) follow more properties.
#pragma once
#include "platform/actions/Action.h"

class TControl;

class TControlActionLink : public TBasicActionLink {
  KV_CLASS(TControlActionLink, TBasicActionLink)

 public:
  explicit TControlActionLink(TControl* AClient);

  TControl* Control() const { return FClient; }

  // The base's answer, and the control's value equals the action's.
  bool IsCaptionLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;
  bool IsOnExecuteLinked() const override;

  // Set the control's property when it is linked.
  void SetCaption(const std::string& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const std::string& Value) override;
  void SetVisible(bool Value) override;
  void SetOnExecute(TNotifyEvent Value) override;

 protected:
  void AssignClient(TObject* AClient) override;
  // The linked action as a TCustomAction, or null.
  TCustomAction* CustomAction() const;

  TControl* FClient = nullptr;
};
