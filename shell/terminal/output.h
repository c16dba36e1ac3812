// Standard output as the terminal program writes it: in large blocks, and
// at a terminal cut short by Ctrl-C.

#ifndef RED_BLACK_SHELL_TERMINAL_OUTPUT_H
#define RED_BLACK_SHELL_TERMINAL_OUTPUT_H

#include <csignal>
#include <string>
#include <string_view>

namespace rbterm {

// Standard output, written in large blocks; a failed write ends the run.
class Output {
public:
    // From now on, once *flag is non-zero (a Ctrl-C), what is still to be
    // written is dropped.
    void cut_by(const volatile std::sig_atomic_t* flag) { cut = flag; }

    void add(std::string_view text);

    // Writes `text` at once, with what is pending; false if a Ctrl-C cut it
    // short.
    bool write(std::string_view text);

    // False if a Ctrl-C cut it short. A write blocked on a slow terminal
    // is broken off by the signal.
    bool flush();

private:
    std::string pending;
    const volatile std::sig_atomic_t* cut = nullptr;
};

// The program's one standard output.
extern Output output;

} // namespace rbterm

#endif
