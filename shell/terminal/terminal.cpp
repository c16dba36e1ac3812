#include "terminal/terminal.h"

#include <unistd.h>

#include <string>

#include "terminal/errors.h"
#include "terminal/keys.h"
#include "terminal/line_reader.h"
#include "terminal/options.h"
#include "terminal/output.h"
#include "terminal/record.h"

namespace rbterm {

namespace {

constexpr const char* PROMPT = "rb> ";
// While a quiz asks, and while a try goes on, the prompt says that the line
// is an answer or a move, not a command.
constexpr const char* ANSWER_PROMPT = "answer> ";
constexpr const char* TRY_PROMPT = "try> ";
constexpr const char* CONFIRM_PROMPT = "y or n> ";

const char* prompt_for(rbshell::Awaiting awaiting)
{
    switch (awaiting) {
    case rbshell::Awaiting::answer:
        return ANSWER_PROMPT;
    case rbshell::Awaiting::move:
        return TRY_PROMPT;
    case rbshell::Awaiting::confirm:
        return CONFIRM_PROMPT;
    case rbshell::Awaiting::command:
        break;
    }
    return PROMPT;
}

// Reads one line at the prompt. After a Ctrl-C the line comes back empty,
// and the next prompt starts a line of its own.
Typed prompt_line(std::string& line, const char* shown)
{
    hold_signals();
    interrupted = 0;
    const Typed typed = read_line(line, shown);
    release_signals();
    if (typed == Typed::dropped || typed == Typed::interrupted) {
        interrupted = 0; // answered: the line is given up
        line.clear();
        output.add("\n");
        output.flush();
    }
    return typed;
}

// Writes what a command printed. A stopped command has answered its Ctrl-C
// with its one line; a Ctrl-C during the writing, or during a command that
// ran to its end, cuts the rest of the output, saying so.
void show(const rbshell::Result& result)
{
    if (result.stopped) {
        interrupted = 0;
        output.add(UNECHOED_INTERRUPT);
        output.add("\n");
    }
    output.cut_by(&interrupted);
    const bool whole = output.write(result.output);
    output.cut_by(nullptr);
    if (!whole) {
        interrupted = 0;
        output.add(UNECHOED_INTERRUPT);
        output.add("\ninterrupted: the rest of the output is left out\n");
        output.flush();
    }
}

// What the shell shows for a quiz or a try broken off: Ctrl-C stops a quiz
// and gives a try up; so does the end of the input, before the shell leaves.
void break_off(rbshell::Session& session, rbshell::Result& result, rbshell::Abandon why)
{
    session.abandon(result, why);
    show(result);
    keep_record(session, result);
}

} // namespace

void greet()
{
    output.add(std::string(PROGRAM) + ": type help for the commands, Ctrl-D to leave\n");
    output.flush();
}

int run_terminal(rbshell::Session& session)
{
    catch_terminal_signals();
    start_line_reader();
    rbshell::Result result;
    rbshell::RunOptions how;
    how.stop = &interrupted;
    std::string line;
    for (;;) {
        const rbshell::Awaiting awaiting = session.awaiting();
        const Typed typed = prompt_line(line, prompt_for(awaiting));
        if (typed == Typed::ended) {
            break;
        }
        if (typed == Typed::dropped) {
            continue;
        }
        if (typed == Typed::interrupted) {
            if (awaiting != rbshell::Awaiting::command) {
                break_off(session, result, rbshell::Abandon::interrupted);
            }
            continue;
        }
        how.width = terminal_width();
        session.run(line, result, how);
        show(result);
        keep_record(session, result);
        for (const std::string& message : result.errors) {
            report_error(nullptr, message);
        }
        if (result.quit) {
            return 0;
        }
    }
    output.add("\n");
    output.flush();
    break_off(session, result, rbshell::Abandon::input_ended);
    return 0;
}

} // namespace rbterm
