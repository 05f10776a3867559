// Running the real programs for the end-to-end tests: orvento-sim on a free
// loopback port (its chosen port read from its first line of output) and
// orvento-cli with its output and status collected.
#pragma once

#include "tests/support/LoopbackPort.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orv::clitest {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A temporary folder removed with its files at the end of the test.
struct TempDir {
    TempDir()
    {
        char templ[] = "/tmp/orv-cli-test-XXXXXX";
        path = ::mkdtemp(templ);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

inline std::vector<char*> argvOf(const std::string& program, std::vector<std::string>& args)
{
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Waits for a child, killing it after `limitMs`; returns the raw wait status.
inline int waitFor(pid_t pid, int limitMs = 60000)
{
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return status;
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "child " << pid << " did not finish in time";
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

struct CliResult {
    int status = -1; // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

inline CliResult runCli(std::vector<std::string> args)
{
    TempDir dir;
    const std::string out = dir.file("out"), err = dir.file("err");
    auto argv = argvOf(ORV_CLI_PATH, args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execv(ORV_CLI_PATH, argv.data());
        ::_exit(127);
    }
    CliResult r;
    const int status = waitFor(pid);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args, const std::string& traceFile = "")
    {
        args.insert(args.begin(), "--listen=127.0.0.1:0");
        if (!traceFile.empty())
            args.push_back("--trace");
        auto argv = argvOf(ORV_SIM_PATH, args);
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            const int e = traceFile.empty() ? ::open("/dev/null", O_WRONLY)
                                            : ::open(traceFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(e, 2);
            ::close(fds[0]);
            ::execv(ORV_SIM_PATH, argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
        // "orvento-sim listening on 127.0.0.1:PORT"
        std::string line;
        char c;
        pollfd p{out_, POLLIN, 0};
        while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0 && ::read(out_, &c, 1) == 1)
            line.push_back(c);
        const std::size_t colon = line.rfind(':');
        if (colon != std::string::npos)
            port = static_cast<std::uint16_t>(std::atoi(line.c_str() + colon + 1));
        EXPECT_NE(port, 0) << "orvento-sim did not start: " << line;
    }
    ~SimProcess()
    {
        if (pid_ > 0)
            stop(SIGKILL);
        ::close(out_);
    }
    // Sends the signal and returns the exit status (-1 when killed by it).
    int stop(int sig = SIGTERM)
    {
        ::kill(pid_, sig);
        const int status = waitFor(pid_, 10000);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> at() const { return {"--host", "127.0.0.1", "--port", std::to_string(port)}; }

    std::uint16_t port = 0;

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// A loopback port where nobody listens.
// A command line put together from parts.
inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The lines of a program's output.
inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}

// The comma-separated fields of a CSV line.
inline std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> v;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ',');)
        v.push_back(f);
    return v;
}

inline std::uint16_t deadPort() { return orv::testing::unusedLoopbackPort(); }

} // namespace orv::clitest
