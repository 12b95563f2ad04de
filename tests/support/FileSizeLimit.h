#pragma once
// A nearly full disk without a file system of its own: while it lives, no file of this process
// may grow past the given size (RLIMIT_FSIZE). A write that crosses the limit writes what fits
// and gives the shorter count, as a write onto a full disk does; the next one fails with EFBIG.
// SIGXFSZ, which would end the process, is ignored meanwhile. POSIX only; any thread's writes
// are bound, so keep it short and around one writer.

#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

namespace tovrel::test {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
        : m_handler(std::signal(SIGXFSZ, SIG_IGN))
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        rlimit limited = m_old;
        limited.rlim_cur = rlim_t(bytes);
        m_set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    void (*m_handler)(int);
    rlimit m_old{};
    bool m_set = false;
};

} // namespace tovrel::test
