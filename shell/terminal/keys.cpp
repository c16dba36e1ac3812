#include "terminal/keys.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace rbterm {

volatile std::sig_atomic_t interrupted = 0;

namespace {

// Set when the shell goes on after Ctrl-Z and fg: the prompt is drawn again.
volatile std::sig_atomic_t continued = 0;

void on_interrupt(int /*signal*/) { interrupted = 1; }

void on_continue(int /*signal*/) { continued = 1; }

// The signals blocked while waiting for input, while signals are held:
// all that were blocked before, but the held ones.
sigset_t waiting_mask;

sigset_t held_signals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGCONT);
    return set;
}

// A Ctrl-C flushes what was typed so far, so input that was there when the
// wait ended may be gone by the time it is read: the read must not wait.
// The terminal is set not to block for that one read only, as it is shared
// with the shell that started this program.
ssize_t read_now(char* into, std::size_t size)
{
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags < 0 || fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) < 0) {
        return -1;
    }
    const ssize_t got = read(STDIN_FILENO, into, size);
    const int reason = errno;
    fcntl(STDIN_FILENO, F_SETFL, flags);
    errno = reason;
    return got;
}

} // namespace

void catch_terminal_signals()
{
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    action.sa_handler = on_continue;
    sigaction(SIGCONT, &action, nullptr);
}

void hold_signals()
{
    const sigset_t blocked = held_signals();
    sigprocmask(SIG_BLOCK, &blocked, &waiting_mask);
    sigdelset(&waiting_mask, SIGINT);
    sigdelset(&waiting_mask, SIGCONT);
    continued = 0; // a prompt is drawn anyway
}

void release_signals()
{
    const sigset_t blocked = held_signals();
    sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
}

ssize_t read_typed(char* into, std::size_t size, void (*redraw)())
{
    for (;;) {
        if (interrupted != 0) {
            return -1;
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (ppoll(&input, 1, nullptr, &waiting_mask) < 0) {
            if (errno != EINTR) {
                return -1;
            }
            if (continued != 0) {
                continued = 0;
                redraw();
            }
            continue;
        }
        const ssize_t got = read_now(into, size);
        if (got >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return got;
        }
    }
}

} // namespace rbterm
