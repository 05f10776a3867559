// orvento-sim: the instrument simulator as a program, on the poll() event loop.
#include "platform/posix/PollEventLoop.h"
#include "simulator/SimOptions.h"
#include "simulator/SimServer.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {
int stopPipe[2] = {-1, -1};

// SIGINT and SIGTERM only write a byte; the loop sees the pipe become readable
// and ends cleanly, closing the sockets on the way out.
void onSignal(int)
{
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &b, 1);
}
} // namespace

int main(int argc, char** argv)
{
    orv::sim::SimOptions options;
    std::string error;
    switch (orv::sim::parseSimOptions(argc, argv, options, error)) {
    case orv::sim::ParseOutcome::Help:
        std::cout << orv::sim::simUsage();
        return 0;
    case orv::sim::ParseOutcome::Error:
        std::cerr << "orvento-sim: " << error << "\n" << "Try 'orvento-sim --help'.\n";
        return 2;
    case orv::sim::ParseOutcome::Run:
        break;
    }

    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("orvento-sim: pipe");
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    orv::PollEventLoop loop;
    orv::sim::SimServer server(loop, options);
    if (!server.start(error)) {
        std::cerr << "orvento-sim: " << error << "\n";
        return 1;
    }
    bool running = true;
    loop.watchReadable(stopPipe[0], [&] { running = false; });
    // Tests start the simulator on port 0 and read the chosen port from here.
    std::cout << "orvento-sim listening on " << options.listenHost << ":" << server.port() << std::endl;

    while (running) {
        loop.waitForActivity(-1, 1000);
        loop.processMessages();
    }
    server.stop();
    if (options.trace)
        std::cerr << "orvento-sim: stopped\n";
    return 0;
}
