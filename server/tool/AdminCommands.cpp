// kvsrv commands that administer who may do what: users, account sets,
// forms, and the rights that join them. Names that do not exist are refused
// by the server with a message naming them; each command prints what it did.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "server/BusinessServer.h"
#include "server/tool/PasswordInput.h"
#include "server/tool/ToolCommands.h"

namespace {

// Joins each administrative command to the business server. A Define function binds the positional
// arguments to fields of TToolArgs, and the Run function paired with it in the table at the end
// reads those fields, opens the existing database and acts. Commands that only change something go
// through Change; the listings, user-add and passwd open the server themselves, because they need
// something back from it. Numbers arrive as text and are converted before the database is opened.
// Nothing is kept between commands: each run has a server object of its own.
const char* const kBitsHelp = "权限位 0–7：1 编辑与撤回，2 删除，4 复核，相加组合";

// The bits add up: 5 is 1 + 4, editing and review without deletion, 7 is all three, and 8 is
// refused. 0 passes as well and reaches the server as a grant without bits, not as a revoke.
int Bits(const std::string& text) {
  const int bits = WholeNumber(text, "权限位");
  if (bits < 0 || bits > 7) throw EToolUsage("权限位应为0到7的数字：" + text);
  return bits;
}

// Unlike Bits this checks no range of its own. Callers convert before calling Change, so the
// number is settled before the database is opened.
int BookNumber(const std::string& text) { return WholeNumber(text, "账套编号"); }

// Runs Change on the opened file and prints Done.
template <class F>
int Change(const TToolArgs& a, F change, const std::string& done) {
  // The caller builds the text in done before the change runs, so it can name only the arguments,
  // not something the server returns.
  TBusinessServer server;
  OpenExisting(server, a);
  change(server);
  // Reached only when neither the opening nor the change threw, so a refused change does not print
  // a success line.
  std::cout << done << "\n";
  return kExitDone;
}

void DefineUser(CLI::App& c, TToolArgs& a) { AddArgument(c, "USER", a.UserCode, "用户代码"); }
// Positionals are filled in the order they are added, so USER has to be registered before NAME.
// The combined Define functions below keep their order the same way, by calling the shorter ones
// first.
void DefineUserName(CLI::App& c, TToolArgs& a) {
  DefineUser(c, a);
  AddArgument(c, "NAME", a.Name, "用户名称");
}
void DefineBook(CLI::App& c, TToolArgs& a) { AddArgument(c, "BOOK", a.Book, "账套编号"); }
void DefineBookName(CLI::App& c, TToolArgs& a) {
  DefineBook(c, a);
  AddArgument(c, "NAME", a.Name, "账套名称");
  // Each --type adds one entry to a.Types. Without the option the list stays empty, and
  // RunBookRename depends on that to tell a plain rename from a change of types.
  c.add_option("--type", a.Types, "账套类型：基金账套 或 管理账套；可重复")
      ->type_name("TYPE")
      ->allow_extra_args(false);  // one type per --type, so positionals may follow
}
void DefineForm(CLI::App& c, TToolArgs& a) { AddArgument(c, "FORM", a.Form, "窗体类名，如 TFrmQAVIN_PLUS"); }
void DefineUserBook(CLI::App& c, TToolArgs& a) {
  DefineUser(c, a);
  DefineBook(c, a);
}
void DefineUserForm(CLI::App& c, TToolArgs& a) {
  DefineUser(c, a);
  DefineForm(c, a);
}
// BITS is bound as text and comes last, giving USER BOOK BITS. Its range is checked by Bits when
// the command runs, not by the parser.
void DefineGrant(CLI::App& c, TToolArgs& a) {
  DefineUserBook(c, a);
  AddArgument(c, "BITS", a.Bits, kBitsHelp);
}
void DefineGrantForm(CLI::App& c, TToolArgs& a) {
  DefineUserForm(c, a);
  AddArgument(c, "BITS", a.Bits, kBitsHelp);
}

// ---- users

int RunUsers(TToolArgs& a) {
  TBusinessServer server;
  OpenExisting(server, a);
  for (const TUserInfo& u : server.Users()) {
    std::cout << u.ID << '\t' << u.Code << '\t' << u.Name << '\t' << (u.HasPassword ? "有密码" : "无密码") << "\n";
    // Rights follow their user on lines that begin with a tab, so a script can tell user lines by
    // their non-empty first field.
    for (const auto& [book, bits] : u.BookRights) std::cout << "\t账套 " << book << " 权限 " << bits << "\n";
    for (const auto& [form, bits] : u.FormRights) std::cout << "\t窗体 " << form << " 权限 " << bits << "\n";
  }
  return kExitDone;
}

// Does not use Change, because the message needs the ID that AddUser returns.
int RunUserAdd(TToolArgs& a) {
  TBusinessServer server;
  OpenExisting(server, a);
  const int id = server.AddUser(a.UserCode, a.Name, "");
  std::cout << "已添加用户 " << a.UserCode << "（" << a.Name << "），ID " << id << "；用 kvsrv passwd " << a.UserCode
            << " 设置密码\n";
  return kExitDone;
}

int RunUserRename(TToolArgs& a) {
  // Capturing by reference works because Change calls the lambda before it returns and keeps no
  // copy of it.
  return Change(a, [&](TBusinessServer& s) { s.RenameUser(a.UserCode, a.Name); },
                "已将用户 " + a.UserCode + " 改名为 " + a.Name);
}

int RunUserRemove(TToolArgs& a) {
  return Change(a, [&](TBusinessServer& s) { s.RemoveUser(a.UserCode); }, "已删除用户 " + a.UserCode + " 及其权限");
}

int RunPasswd(TToolArgs& a) {
  TBusinessServer server;
  OpenExisting(server, a);
  // An unknown user is refused before the password is asked for.
  const std::vector<TUserInfo> users = server.Users();
  if (std::none_of(users.begin(), users.end(), [&](const TUserInfo& u) { return u.Code == a.UserCode; }))
    throw std::runtime_error("用户不存在：" + a.UserCode);
  // ReadNewPassword throws on an empty entry or two that differ. SetPassword is then not reached,
  // and the old password stays.
  server.SetPassword(a.UserCode, ReadNewPassword());
  std::cout << "已设置用户 " << a.UserCode << " 的密码\n";
  return kExitDone;
}

// ---- account sets

int RunBooks(TToolArgs& a) {
  TBusinessServer server;
  OpenExisting(server, a);
  for (const TAccountSetInfo& b : server.AccountSets()) {
    std::cout << b.Number << '\t' << b.Name;
    // A tab sets off the first type and 、 joins the later ones. An account set without types ends
    // after its name, with no third field.
    for (std::size_t i = 0; i < b.BookTypes.size(); ++i) std::cout << (i ? "、" : "\t") << b.BookTypes[i];
    std::cout << "\n";
  }
  return kExitDone;
}

int RunBookAdd(TToolArgs& a) {
  const int number = BookNumber(a.Book);
  return Change(a, [&](TBusinessServer& s) { s.AddAccountSet(number, a.Name, a.Types); },
                "已添加账套 " + a.Book + " " + a.Name);
}

int RunBookRename(TToolArgs& a) {
  const int number = BookNumber(a.Book);
  // The null pointer stands for "no --type given". Passing &a.Types every time would hand the
  // server an empty list on a plain rename.
  return Change(a, [&](TBusinessServer& s) { s.RenameAccountSet(number, a.Name, a.Types.empty() ? nullptr : &a.Types); },
                "已将账套 " + a.Book + " 改名为 " + a.Name);
}

int RunBookRemove(TToolArgs& a) {
  const int number = BookNumber(a.Book);
  return Change(a, [&](TBusinessServer& s) { s.RemoveAccountSet(number); }, "已删除账套 " + a.Book + " 及其权限");
}

// ---- forms

int RunForms(TToolArgs& a) {
  TBusinessServer server;
  OpenExisting(server, a);
  for (const std::string& f : server.Forms()) std::cout << f << "\n";
  return kExitDone;
}

int RunFormAdd(TToolArgs& a) {
  return Change(a, [&](TBusinessServer& s) { s.AddForm(a.Form); }, "已添加窗体 " + a.Form);
}

int RunFormRemove(TToolArgs& a) {
  return Change(a, [&](TBusinessServer& s) { s.RemoveForm(a.Form); }, "已删除窗体 " + a.Form + " 及其权限");
}

// ---- rights

int RunGrant(TToolArgs& a) {
  // Both values are converted, the account set first, before Change opens the database, so BITS of
  // 9 is refused without touching it.
  const int number = BookNumber(a.Book), bits = Bits(a.Bits);
  return Change(a, [&](TBusinessServer& s) { s.Grant(a.UserCode, number, bits); },
                "已设置用户 " + a.UserCode + " 在账套 " + a.Book + " 的权限为 " + a.Bits);
}

int RunRevoke(TToolArgs& a) {
  const int number = BookNumber(a.Book);
  // Differs from a grant of 0: by the help texts, a grant makes the account set visible to the
  // user and a revoke hides it again.
  return Change(a, [&](TBusinessServer& s) { s.Revoke(a.UserCode, number); },
                "已取消用户 " + a.UserCode + " 在账套 " + a.Book + " 的权限");
}

int RunGrantForm(TToolArgs& a) {
  const int bits = Bits(a.Bits);
  return Change(a, [&](TBusinessServer& s) { s.GrantForm(a.UserCode, a.Form, bits); },
                "已设置用户 " + a.UserCode + " 在窗体 " + a.Form + " 的权限为 " + a.Bits);
}

int RunRevokeForm(TToolArgs& a) {
  return Change(a, [&](TBusinessServer& s) { s.RevokeForm(a.UserCode, a.Form); },
                "已取消用户 " + a.UserCode + " 在窗体 " + a.Form + " 的权限");
}

}  // namespace

// The compiler does not check that Define and Run fit together. Pairing user-add with DefineUser,
// say, would still build, but NAME would not be bound and a.Name would reach AddUser unfilled.
std::vector<TToolCommand> AdminCommands() {
  return {
      {"users", "列出用户及其账套与窗体权限", true, DefineNoArguments, RunUsers},
      {"user-add", "添加用户（没有密码，用 passwd 设置）", true, DefineUserName, RunUserAdd},
      {"user-rename", "修改用户名称", true, DefineUserName, RunUserRename},
      {"user-remove", "删除用户及其权限", true, DefineUser, RunUserRemove},
      {"passwd", "设置用户密码：终端上输入两次（不回显），否则读取标准输入的第一行", true, DefineUser, RunPasswd},
      {"books", "列出账套及其类型", true, DefineNoArguments, RunBooks},
      {"book-add", "添加账套", true, DefineBookName, RunBookAdd},
      {"book-rename", "修改账套名称（给出 --type 时同时替换类型）", true, DefineBookName, RunBookRename},
      {"book-remove", "删除没有记录与业务数据的账套及其权限", true, DefineBook, RunBookRemove},
      {"forms", "列出可授权的窗体", true, DefineNoArguments, RunForms},
      {"form-add", "添加可授权的窗体", true, DefineForm, RunFormAdd},
      {"form-remove", "删除窗体及其权限", true, DefineForm, RunFormRemove},
      {"grant", "设置用户在账套上的权限（使账套对其可见）", true, DefineGrant, RunGrant},
      {"revoke", "取消用户在账套上的权限（账套对其不再可见）", true, DefineUserBook, RunRevoke},
      {"grant-form", "设置用户在窗体上的权限", true, DefineGrantForm, RunGrantForm},
      {"revoke-form", "取消用户在窗体上的权限", true, DefineUserForm, RunRevokeForm},
  };
}
