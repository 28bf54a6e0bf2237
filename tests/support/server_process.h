// rovida-server run as a process of its own for a test: started with the
// given arguments and environment, its standard output and error written
// to a file, killed if the test leaves it running. Include it only from
// test programs that depend on the rovida-server target.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// A port nobody listens on right now.
inline std::int32_t FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(s);
  return ntohs(address.sin_port);
}

class ServerProcess {
 public:
  // Append: Output keeps what earlier runs wrote.
  ServerProcess(const std::vector<std::string>& Args, const std::vector<std::string>& Environment,
                const std::filesystem::path& Output, bool Append = false) {
    std::vector<std::string> args{std::string(BALCORA_TOOLS_DIR) + "/rovida-server/rovida-server"};
    args.insert(args.end(), Args.begin(), Args.end());
    std::vector<std::string> environment = Environment;
    // Its temporary tables go to a folder beside its output, which the
    // test removes: a server the test kills cannot delete them itself.
    const bool has_tmpdir = std::any_of(environment.begin(), environment.end(),
                                        [](const std::string& e) { return e.rfind("TMPDIR=", 0) == 0; });
    if (!has_tmpdir) {
      const std::filesystem::path temp = Output.parent_path() / "server-tmp";
      std::filesystem::create_directories(temp);
      environment.push_back("TMPDIR=" + temp.string());
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    FPid = ::fork();
    if (FPid == 0) {
      const int fd = ::open(Output.c_str(), O_WRONLY | O_CREAT | (Append ? O_APPEND : O_TRUNC), 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~ServerProcess() { Kill(SIGKILL); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The exit code once the program ends within ten seconds, else -1.
  int Wait() {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (FPid > 0 && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(FPid, &status, WNOHANG) == FPid) {
        FPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  // Sends Signal and waits as above.
  int Stop(int Signal) {
    if (FPid <= 0) return -1;
    ::kill(FPid, Signal);
    return Wait();
  }
  // Sends Signal and waits however long the program takes to end.
  void Kill(int Signal) {
    if (FPid <= 0) return;
    ::kill(FPid, Signal);
    ::waitpid(FPid, nullptr, 0);
    FPid = -1;
  }

 private:
  pid_t FPid = -1;
};

}  // namespace test_support
