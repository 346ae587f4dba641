// The desktop's services to the platform. Installing its font metrics is
// kept in one place so that the desktop backend and the snapshot routine
// install them alike; TDesktopServices is what the desktop backend supplies
// (see Backend.h): SDL's clipboard, the pango metrics, message boxes as
// modal forms, the screen cursor, popup menus in a window of their own.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/forms/Backend.h"
#include "platform/rtl/Object.h"
#include "platform/win/Clipboard.h"

class TDesktopBackend;
class TFontMetrics;
class TPangoFontMetrics;
class TPopupMenuWindow;

// Makes layout measure with Metrics (null: DesktopFontMetrics()) and answers
// the metrics installed before (null when they were the headless ones).
const TFontMetrics* InstallFontMetrics(const TPangoFontMetrics* Metrics = nullptr);

// Installs metrics for the life of the scope and puts the previous ones back.
class TFontMetricsScope {
 public:
  explicit TFontMetricsScope(const TPangoFontMetrics* Metrics = nullptr);
  ~TFontMetricsScope();
  TFontMetricsScope(const TFontMetricsScope&) = delete;
  TFontMetricsScope& operator=(const TFontMetricsScope&) = delete;

 private:
  const TFontMetrics* FPrevious;
};

// SDL's clipboard, UTF-8 text. SDL may be called on the user-interface
// thread only: another thread reads the text as that thread last saw it,
// and what it writes reaches SDL when the backend next handles an event.
class TSdlClipboard : public TClipboardBackend {
 public:
  TSdlClipboard();
  bool HasText() const override;
  std::string GetText() const override;
  void SetText(std::string_view Text) override;
  void Clear() override { SetText(""); }
  // On the user-interface thread: hands text written by another thread to SDL.
  void Flush();

 private:
  bool OnOwnThread() const { return std::this_thread::get_id() == FThread; }

  std::thread::id FThread;
  mutable std::mutex FLock;
  mutable std::string FSeen;  // the text as last seen or written
  bool FPending = false;      // FSeen waits to reach SDL
};

class TDesktopServices : public TBackendServices {
 public:
  TDesktopServices(TDesktopBackend& Backend, const TPangoFontMetrics& Metrics);
  ~TDesktopServices() override;
  TDesktopServices(const TDesktopServices&) = delete;
  TDesktopServices& operator=(const TDesktopServices&) = delete;

  TSdlClipboard& Clipboard() override { return FClipboard; }
  const TFontMetrics& Metrics() const override;
  // A modal message box form (see MessageBoxForm.h); answers the button pressed.
  int MessageBox(const std::string& Text, const std::string& Caption, int Flags) override;
  // The backend shows the cursor over whatever the mouse is on.
  void CursorChanged(TCursor Cursor) override;
  // Shows the menu in the menu window (made on first use).
  void PopupMenu(TPopupMenu* Menu, int X, int Y) override;
  // The window popped-up menus show in (null before the first).
  TPopupMenuWindow* MenuWindow() const { return FMenuWindow.get(); }

 private:
  TDesktopBackend& FBackend;
  const TPangoFontMetrics& FMetrics;
  TSdlClipboard FClipboard;
  std::unique_ptr<TPopupMenuWindow, TObjectDeleter> FMenuWindow;
};
