#include "StreamSlice.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr double kSweepSeconds = 0.02;   // every client serviced at least this often
constexpr double kMaxWaitSeconds = 0.001;

}  // namespace

StreamSlice::StreamSlice(std::vector<LoadClient*> clients, std::vector<double> firstSend, size_t payloadBytes,
                         NextSend next, std::function<double()> clock)
    : clients_(std::move(clients)),
      nextSend_(std::move(firstSend)),
      payloadBytes_(payloadBytes),
      next_(std::move(next)),
      clock_(std::move(clock)) {
    epoll_ = epoll_create1(0);
    events_.resize(std::max<size_t>(clients_.size(), 1));
    for (size_t i = 0; i < clients_.size(); ++i) {
        const int fd = clients_[i]->socket();
        if (fd < 0 || epoll_ < 0) continue;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = i;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
    }
}

StreamSlice::~StreamSlice() {
    if (epoll_ >= 0) close(epoll_);
}

void StreamSlice::Run(double end) {
    double nextSweep = 0;
    while (clock_() < end) {
        double now = clock_();
        if (now >= nextSweep || epoll_ < 0) {
            for (LoadClient* c : clients_) c->session().Service();
            nextSweep = now + kSweepSeconds;
        }
        now = clock_();
        double soonest = std::min(end, nextSweep);
        for (size_t i = 0; i < clients_.size(); ++i) {
            if (now >= nextSend_[i]) {
                clients_[i]->SendSample(payloadBytes_);
                clients_[i]->session().Flush();
                nextSend_[i] = next_(*clients_[i], nextSend_[i], now);
            }
            soonest = std::min(soonest, nextSend_[i]);
        }
        ServiceReadable(std::clamp(soonest - clock_(), 0.0, kMaxWaitSeconds));
    }
}

void StreamSlice::ServiceReadable(double waitSeconds) {
    if (epoll_ < 0) return;
    const timespec timeout{0, static_cast<long>(waitSeconds * 1e9)};
    const int n = epoll_pwait2(epoll_, events_.data(), static_cast<int>(events_.size()), &timeout, nullptr);
    for (int k = 0; k < n; ++k) clients_[events_[static_cast<size_t>(k)].data.u64]->session().Service();
}
