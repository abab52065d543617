#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <sys/epoll.h>

#include "LoadClient.h"

// One streaming thread's share of the load: its clients send on their own schedules and
// are serviced when their sockets have data (one epoll wait for all of them), with a sweep
// over every client now and then for ENet's own timers. A loop that serviced every client
// each pass spent its time in empty receives, and 4000 clients then lagged behind their
// send times and read their samples late.
class StreamSlice {
public:
    using NextSend = std::function<double(LoadClient&, double planned, double now)>;
    // `next(client, planned, now)`: the client's next send time after the one planned, sent at `now`.
    StreamSlice(std::vector<LoadClient*> clients, std::vector<double> firstSend, size_t payloadBytes,
                NextSend next, std::function<double()> clock);
    ~StreamSlice();
    StreamSlice(const StreamSlice&) = delete;
    StreamSlice& operator=(const StreamSlice&) = delete;

    // Streams until `end` on the clock.
    void Run(double end);

private:
    void ServiceReadable(double waitSeconds);

    std::vector<LoadClient*> clients_;
    std::vector<double> nextSend_;
    size_t payloadBytes_;
    NextSend next_;
    std::function<double()> clock_;
    int epoll_ = -1;
    std::vector<epoll_event> events_;
};
