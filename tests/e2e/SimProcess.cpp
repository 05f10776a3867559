/*
 * Runs the simulator as a child process on a loopback port it picks itself and gathers its trace
 * for end-to-end tests. The constructor forks and execs it, then reads the first stdout line to
 * learn the port. A background thread reads stderr, splits it into lines stamped with their
 * arrival time, and appends them under the mutex. The query methods copy that list and parse it
 * into commands or counts. The destructor must call stop() before joining the reader, because the
 * reader only ends when the child's stderr closes.
 */
#include "tests/e2e/SimProcess.h"

#include "tests/support/LoopbackPort.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orv::e2e {

namespace {
// Stripped from the start of each trace line when present, so stored text begins with the command
// code.
constexpr const char* kPrefix = "orvento-sim: ";

// Splits on whitespace runs, so leading, trailing or repeated spaces produce no empty words.
std::vector<std::string> splitWords(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}
} // namespace

SimProcess::SimProcess(std::vector<std::string> args)
{
    // Port 0 lets the simulator choose a free port, which it reports on stdout. Each `a.data()`
    // points into `args`, which stays alive until execv.
    args.insert(args.begin(), {ORV_SIM_PATH, "--listen", "127.0.0.1:0", "--trace"});
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int outPipe[2], errPipe[2];
    // On failure the constructor returns with port_ still 0, so started() reports false and stop()
    // returns -1.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        return;
    pid_ = ::fork();
    // O_CLOEXEC closes the original pipe ends on exec, but dup2 leaves fds 1 and 2 open. The
    // exec'd child is then the only writer, and the reader sees EOF once it exits. If execv fails,
    // _exit(127) ends the child before it prints a port.
    if (pid_ == 0) {
        // A test run that is killed takes its simulator with it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::execv(ORV_SIM_PATH, argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    out_ = outPipe[0];
    // The thread owns errPipe[0] and closes it when it reaches EOF.
    reader_ = std::thread([this, fd = errPipe[0]] { readTrace(fd); });

    // "orvento-sim listening on 127.0.0.1:PORT"
    std::string line;
    char c = 0;
    pollfd p{out_, POLLIN, 0};
    // Reading one byte at a time stops exactly at the first newline. Each byte waits up to 10 s,
    // and the loop also ends on timeout, EOF or a read error.
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0 && ::read(out_, &c, 1) == 1)
        line.push_back(c);
    const std::size_t colon = line.rfind(':');
    if (line.find("listening") != std::string::npos && colon != std::string::npos)
        port_ = static_cast<std::uint16_t>(std::atoi(line.c_str() + colon + 1));
}

// Stopping first is required: join would block forever while the child still holds stderr open.
SimProcess::~SimProcess()
{
    stop();
    if (reader_.joinable())
        reader_.join();
    if (out_ >= 0)
        ::close(out_);
}

// Polls up to 500 times at 10 ms, about 5 s, then sends SIGKILL and waits without a limit. Setting
// pid_ to -1 makes later calls return -1 without signalling. Death by a signal also yields -1.
int SimProcess::stop()
{
    if (pid_ <= 0)
        return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // The simulator ends on SIGTERM within one turn of its loop; a hung one is killed.
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ::usleep(10000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}

// Every line completed by one read gets the same timestamp, taken when that read returned. Text
// after the last newline waits in `pending` and is dropped if EOF comes first.
void SimProcess::readTrace(int fd)
{
    std::string pending;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        const auto now = Clock::now();
        pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            std::string text = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (text.rfind(kPrefix, 0) == 0)
                text.erase(0, std::char_traits<char>::length(kPrefix));
            std::lock_guard lock(mutex_);
            lines_.push_back({now, std::move(text)});
        }
    }
    ::close(fd);
}

// Returns a copy so that parsing runs without holding the lock while the reader appends.
std::vector<SimProcess::Line> SimProcess::lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

std::size_t SimProcess::lineCount() const
{
    std::lock_guard lock(mutex_);
    return lines_.size();
}

// "GC -> GC 3F ..." gives code GC, no params and reply GC. Lines are skipped when there is no
// "->", when it comes first or last, or when the first word is not two characters. Params are read
// as hex, so a non-hex word gives 0 and values above 255 wrap in the cast.
std::vector<SimProcess::Command> SimProcess::commands(std::size_t fromLine) const
{
    std::vector<Command> out;
    const auto all = lines();
    for (std::size_t i = fromLine; i < all.size(); ++i) {
        // "SD 07 07 07 07 -> SD 07 07 07 07" or "GC -> GC 3F 84 ... (386 bytes)"
        const std::vector<std::string> w = splitWords(all[i].text);
        std::size_t arrow = 0;
        while (arrow < w.size() && w[arrow] != "->")
            ++arrow;
        if (arrow == 0 || arrow + 1 >= w.size() || w[0].size() != 2)
            continue;
        Command c;
        c.at = all[i].at;
        c.code = w[0];
        for (std::size_t k = 1; k < arrow; ++k)
            c.params.push_back(static_cast<std::uint8_t>(std::strtoul(w[k].c_str(), nullptr, 16)));
        c.reply = w[arrow + 1];
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<std::string> SimProcess::codes(std::size_t fromLine) const
{
    std::vector<std::string> out;
    for (const Command& c : commands(fromLine))
        out.push_back(c.code);
    return out;
}

int SimProcess::count(const std::string& code, std::size_t fromLine) const
{
    int n = 0;
    for (const Command& c : commands(fromLine))
        n += c.code == code;
    return n;
}

// rfind(prefix, 0) == 0 is a starts-with test.
int SimProcess::countLines(const std::string& prefix, std::size_t fromLine) const
{
    int n = 0;
    const auto all = lines();
    for (std::size_t i = fromLine; i < all.size(); ++i)
        n += all[i].text.rfind(prefix, 0) == 0;
    return n;
}

std::string SimProcess::text(std::size_t fromLine) const
{
    std::string s;
    const auto all = lines();
    for (std::size_t i = fromLine; i < all.size(); ++i)
        s += all[i].text + "\n";
    return s;
}

std::uint16_t deadPort() { return testing::unusedLoopbackPort(); }

} // namespace orv::e2e
