// The installed backend and the default factory.
#include "platform/forms/Backend.h"

#include <stdexcept>

namespace {

struct TBackendSlot {
  std::unique_ptr<TBackend> Installed;
  std::function<std::unique_ptr<TBackend>()> Factory;
};

TBackendSlot& slot() {
  // Kept for the life of the process: controls may still ask for it while statics go away.
  static TBackendSlot* s = new TBackendSlot;
  return *s;
}

}  // namespace

TBackend* Backend() {
  TBackendSlot& s = slot();
  if (!s.Installed) {
    if (!s.Factory) throw std::logic_error("No backend is registered");
    s.Installed = s.Factory();
  }
  return s.Installed.get();
}

void SetBackend(std::unique_ptr<TBackend> Value) { slot().Installed = std::move(Value); }

void RegisterDefaultBackend(std::function<std::unique_ptr<TBackend>()> Factory) {
  slot().Factory = std::move(Factory);
}
