#pragma once
#include <cstddef>
#include <deque>

namespace game {

// The last few samples of a stream, oldest first, each with the server time it belongs
// to. Copies are shown a little in the past, between the two samples around that time.
template <class Record>
class StreamBuffer {
public:
    static constexpr size_t kCapacity = 4;

    void Add(const Record& record) {
        records_.push_back(record);
        if (records_.size() > kCapacity) records_.pop_front();
    }
    void Clear() { records_.clear(); }

    // The last record whose time is before `renderTime`, or -1 when none is.
    int LastBefore(double renderTime) const {
        int index = -1;
        for (size_t i = 0; i < records_.size(); ++i)
            if (records_[i].time < renderTime) index = int(i);
        return index;
    }

    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const Record& operator[](size_t i) const { return records_[i]; }
    const Record& front() const { return records_.front(); }
    const Record& back() const { return records_.back(); }

private:
    std::deque<Record> records_;
};

}  // namespace game
