// The watchdog of the stress checks: ends the process when the UI thread has not come back from a step
// within its bound. A wait that never ends leaves the thread inside GStreamer for good, so the check can
// only say so from another thread. CW_STRESS_HOLD keeps the frozen process (for a debugger) instead.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include <QtGlobal>

class StressWatchdog
{
public:
    // Bound: how long a step may take; Prefix: what the message names before the step ("seed 12, ").
    explicit StressWatchdog(std::chrono::milliseconds Bound, std::string Prefix = {})
        : m_bound(Bound), m_prefix(std::move(Prefix)), m_thread([this] { watch(); })
    {
    }
    ~StressWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    StressWatchdog(const StressWatchdog &) = delete;
    StressWatchdog &operator=(const StressWatchdog &) = delete;

    // Step Step (What it does, for the message) starts.
    void start(int Step, const char *What)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_step = Step;
        m_what = What;
        m_since = std::chrono::steady_clock::now();
        m_wake.notify_all();
    }
    // The step has come back.
    void end()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_step = -1;
        m_wake.notify_all();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (m_step < 0) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, m_since + m_bound) == std::cv_status::timeout && m_step >= 0
                && std::chrono::steady_clock::now() >= m_since + m_bound) {
                fprintf(stderr, "FAILED: %sstep %d (%s) did not come back in %lld s: the player froze (pid %d)\n",
                        m_prefix.c_str(), m_step, m_what, static_cast<long long>(m_bound.count() / 1000), int(getpid()));
                fflush(stderr);
                if (qEnvironmentVariableIsSet("CW_STRESS_HOLD"))
                    for (;;)
                        pause();
                _exit(3);
            }
        }
    }

    const std::chrono::milliseconds m_bound;
    const std::string m_prefix;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    int m_step = -1;
    const char *m_what = "";
    std::chrono::steady_clock::time_point m_since;
    std::thread m_thread;
};
