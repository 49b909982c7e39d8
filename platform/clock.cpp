#include "platform/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

// Time since the machine started, sleeps included, as the millisecond clock promises.
class system_clock_source final : public clock_source {
public:
    std::int64_t now_us() override {
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    }
    void sleep_us(std::int64_t us) override {
        if (us <= 0) return;
        timespec wait{static_cast<std::time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
};

system_clock_source system_clock;
std::atomic<clock_source*> installed{&system_clock};

}  // namespace

void use_clock_source(clock_source* source) {
    installed.store(source ? source : &system_clock);
}

clock_source& current_clock_source() {
    return *installed.load();
}

int clock_ms() {
    std::int64_t ms = installed.load()->now_us() / 1000;
    // Wraps like a 32-bit tick counter: the low 32 bits, read as signed.
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms)));
}

void sleep_ms(int ms) {
    if (ms <= 0) return;
    installed.load()->sleep_us(static_cast<std::int64_t>(ms) * 1000);
}
