// Signing in at start. On the embedded server the user of this machine holds
// the database file and so its data (as `kvsrv call --user` assumes): where
// the file has no password at all, and for --snapshot (nobody is there to
// type), he is signed in as the demo administrator "admin" without a dialog.
// Where users have passwords, or with --login, or on the network service, the
// login dialog asks and the server checks; three refusals end the program.
#pragma once

struct THostOptions;
struct THostSettings;
struct THostConnection;

// The user the machine's user is signed in as without a password.
constexpr const char* kTrustedUser = "admin";

// Signs in for the run, through the transport of Connection; Settings'
// LastUser is offered in the dialog and becomes the user who signed in.
// EHostError hxLoginCancelled when the user cancels, hxLoginFailed after
// three refusals, when "admin" cannot be signed in without a password, or
// for --snapshot on the network service (nobody can type a password).
void SignIn(THostConnection& Connection, const THostOptions& Options, THostSettings& Settings);
