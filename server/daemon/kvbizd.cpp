// kvbizd: the network business service. `kvbizd --config FILE` serves the
// business calls of many desks on the database of its settings until
// SIGTERM (or SIGINT), then takes no new connections, lets the calls that
// are running answer, and exits 0. `kvbizd --check --config FILE` only reads
// and checks the settings. Exit status: 0 done, 1 could not serve (database,
// address, certificate), 2 bad usage or settings.
#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>

#include <iostream>
#include <thread>

#include "server/daemon/BizService.h"

namespace {

int SettingsErrors(const std::string& file, const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::cerr << "kvbizd：" << file << "：" << e << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  bool check = false;
  CLI::App app("kvbizd：业务服务（HTTP/HTTPS），为多个客户端提供业务调用", "kvbizd");
  app.set_help_flag("-h,--help", "显示帮助并退出");
  app.set_version_flag("--version", std::string("kvbizd ") + KV_VERSION, "显示版本并退出");
  app.add_option("--config", file, "设置文件")->required()->type_name("FILE");
  app.add_flag("--check", check, "只检查设置文件，不启动服务");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "kvbizd：命令行有误：" << e.what() << "（参见 kvbizd --help）\n";
    return 2;
  }

  TDaemonConfig config;
  std::vector<std::string> errors;
  if (!ReadDaemonConfig(file, config, errors) || !CheckDaemonConfig(config, errors)) {
    return SettingsErrors(file, errors);
  }
  const std::string where = config.Address + ":" + std::to_string(config.Port);
  if (check) {
    std::cout << "kvbizd：设置有效：" << config.Storage.Description() << "，监听 " << where
              << (config.UsesTls() ? "（TLS）" : "（仅本机，HTTP）") << "\n";
    return 0;
  }

  // Signals are taken by one thread of their own; every other thread,
  // started after this, has them blocked.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGUSR2);  // wakes the signal thread when serving ends by itself
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a client that went away is an error of that write, not the end

  TDaemonLog log;
  std::string message;
  if (!config.LogFile.empty() && !log.OpenFile(config.LogFile, message)) {
    std::cerr << "kvbizd：" << message << "\n";
    return 1;
  }
  TBizService service(config, log);
  if (!service.Start(message)) {
    log.Write("error", "start", {{"message", message}});
    std::cerr << "kvbizd：" << message << "\n";
    return 1;
  }
  log.Write("info", "listening",
            {{"address", config.Address},
             {"port", service.Port()},
             {"tls", config.UsesTls() ? "yes" : "no"},
             {"database", config.Storage.Description()},
             {"threads", config.Threads},
             {"connections", config.Connections}});
  std::thread waiter([&] {
    int signal = 0;
    sigwait(&signals, &signal);
    if (signal == SIGUSR2) return;
    log.Write("info", "stopping", {{"signal", signal == SIGTERM ? "SIGTERM" : "SIGINT"},
                                   {"running", service.RunningCalls()}});
    service.Stop();
  });
  service.Run();
  pthread_kill(waiter.native_handle(), SIGUSR2);
  waiter.join();
  log.Write("info", "stopped");
  return 0;
}
