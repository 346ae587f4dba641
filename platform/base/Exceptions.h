// The platform's exception classes. Every error the platform raises derives
// from Exception and carries the message the host shows to the user.
#pragma once
#include <stdexcept>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  ~Exception() override = default;
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const { return FMessage; }
  void SetMessage(std::string m) { FMessage = std::move(m); }
  // Class name as the platform reports it ("EConvertError"), for messages and tests.
  virtual const char* ClassName() const { return "Exception"; }

 private:
  std::string FMessage;
};

#define KV_DECLARE_EXCEPTION(Name, Base)                                \
  class Name : public Base {                                            \
   public:                                                              \
    using Base::Base;                                                   \
    const char* ClassName() const override { return #Name; }            \
  }

KV_DECLARE_EXCEPTION(EConvertError, Exception);      // text that is not a number or date
KV_DECLARE_EXCEPTION(EVariantError, Exception);      // variant operation not possible
KV_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);  // variant conversion failed
KV_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);  // value does not fit the target type
KV_DECLARE_EXCEPTION(EListError, Exception);         // list index out of bounds
KV_DECLARE_EXCEPTION(EStringListError, EListError);
KV_DECLARE_EXCEPTION(EDatabaseError, Exception);     // dataset and field errors
KV_DECLARE_EXCEPTION(EInvalidOperation, Exception);  // control or form in the wrong state
KV_DECLARE_EXCEPTION(EComponentError, Exception);    // component naming and ownership
KV_DECLARE_EXCEPTION(EClassNotFound, Exception);     // class registry lookup failed
KV_DECLARE_EXCEPTION(EPropertyError, Exception);     // unknown or unsuitable published property
KV_DECLARE_EXCEPTION(EReadError, Exception);         // form description that cannot be read
KV_DECLARE_EXCEPTION(EAbort, Exception);             // silent abort: handlers show nothing
KV_DECLARE_EXCEPTION(EXmlError, Exception);          // XML text that cannot be parsed

// An operating-system call failed; ErrorCode is the system error (errno).
class EOSError : public Exception {
 public:
  EOSError(std::string message, int errorCode) : Exception(std::move(message)), FErrorCode(errorCode) {}
  const char* ClassName() const override { return "EOSError"; }
  int ErrorCode() const { return FErrorCode; }

 private:
  int FErrorCode;
};

// Raises EOSError for the calling thread's last system error (errno), with
// the system's text for it, as the platform's RaiseLastOSError does.
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(int errorCode);
