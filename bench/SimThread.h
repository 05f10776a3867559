// The simulated instrument on its own thread, as a separate device would be:
// the benchmarks' peer, listening on a free loopback port.
#pragma once

#include "platform/posix/PollEventLoop.h"
#include "simulator/SimServer.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <pthread.h>
#include <time.h>

namespace orv::bench {

class SimThread {
public:
    // Port 0 leaves the choice of a free port to the system, and port() reports it; a failing
    // start throws out of the constructor.
    explicit SimThread(sim::SimOptions o = {})
    {
        o.listenHost = "127.0.0.1";
        o.listenPort = 0;
        o.instrument.device = 132;
        o.instrument.realtime = false;
        server_ = std::make_unique<sim::SimServer>(loop_, o);
        std::string error;
        if (!server_->start(error))
            throw std::runtime_error(error);
        port_ = server_->port();
        thread_ = std::thread([this] {
            // stop_ is read once per wait, so the destructor's join lasts until the current wait
            // returns.
            while (!stop_) {
                loop_.waitForActivity(-1, 20);
                loop_.processMessages();
            }
        });
        // cpu() depends on this clock of the running thread.
        pthread_getcpuclockid(thread_.native_handle(), &cpuClock_);
    }
    ~SimThread()
    {
        // The loop thread is joined before the server is destroyed, and loop_ outlives server_
        // because it is declared first.
        stop_ = true;
        thread_.join();
        server_.reset();
    }
    SimThread(const SimThread&) = delete;
    SimThread& operator=(const SimThread&) = delete;

    std::uint16_t port() const { return port_; }
    // CPU seconds the simulator's thread has used.
    double cpu() const
    {
        timespec ts{};
        clock_gettime(cpuClock_, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }

private:
    PollEventLoop loop_;
    std::unique_ptr<sim::SimServer> server_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    clockid_t cpuClock_{};
};

} // namespace orv::bench
