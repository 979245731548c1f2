#pragma once
// A full disk for a test: a file write of this process fails beyond a size
// while the object lives.

#include <csignal>

#include <sys/resource.h>

namespace na::platform {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not the end of the process
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    // Whether the limit could be set.
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    bool m_active = false;
};

}  // namespace na::platform
