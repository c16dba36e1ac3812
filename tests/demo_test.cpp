// Runs the built demonstration as a separate process and checks what it
// writes, where, and how it exits.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status = -1; // exit status, or -1 if the program did not exit normally
    std::string out;
    std::string err;
};

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A scratch file that is removed again when the test is done with it.
struct ScratchFile {
    std::string path;
    int fd;
    ScratchFile()
    {
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir != nullptr ? dir : "/tmp") + "/red-black-test-XXXXXX";
        fd = mkstemp(path.data());
    }
    ~ScratchFile()
    {
        close(fd);
        unlink(path.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
};

// Runs the demonstration with the given arguments, standard input from
// /dev/null, and standard output sent to `out_path` (a scratch file when
// empty). No shell is involved.
Outcome run_demo(const std::vector<std::string>& args, const std::string& out_path = "")
{
    ScratchFile out;
    ScratchFile err;
    const std::string target = out_path.empty() ? out.path : out_path;

    std::vector<char*> argv{const_cast<char*>(DEMO_PATH)};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int in_fd = open("/dev/null", O_RDONLY);
        const int out_fd = open(target.c_str(), O_WRONLY | O_TRUNC);
        if (in_fd < 0 || out_fd < 0 || dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 ||
            dup2(err.fd, 2) < 0) {
            _exit(127);
        }
        execv(DEMO_PATH, argv.data());
        _exit(127);
    }
    Outcome run;
    int wstatus = 0;
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
        run.status = WEXITSTATUS(wstatus);
    }
    if (out_path.empty()) {
        run.out = read_file(out.path);
    }
    run.err = read_file(err.path);
    return run;
}

TEST(Demo, WritesTheWholeTranscriptAndNothingElse)
{
    const std::string transcript = read_file(TRANSCRIPT_PATH);
    ASSERT_EQ(std::count(transcript.begin(), transcript.end(), '\n'), 128)
        << "bad fixture " << TRANSCRIPT_PATH;

    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"--help", "x"}}) {
        const Outcome run = run_demo(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, transcript) << "with " << args.size() << " argument(s)";
    }
}

TEST(Demo, FailedWriteIsReportedAndFails)
{
    const Outcome run = run_demo({}, "/dev/full");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.status, -1) << "the program should exit, not crash";
    EXPECT_EQ(run.err, "red-black: cannot write standard output: No space left on device\n");
}

// Every line is flushed as it is printed, so it reaches standard output in
// a write of its own. A sequenced-packet socket keeps each write apart as
// one message, where a pipe would run them together.
TEST(Demo, WritesEachLineAsItIsPrinted)
{
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sockets), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in_fd = open("/dev/null", O_RDONLY);
        if (in_fd < 0 || dup2(in_fd, 0) < 0 || dup2(sockets[1], 1) < 0) {
            _exit(127);
        }
        close(sockets[0]);
        close(sockets[1]);
        execl(DEMO_PATH, DEMO_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(sockets[1]);
    ASSERT_GT(pid, 0);

    std::vector<std::string> writes;
    std::vector<char> message(1 << 16);
    for (;;) {
        const ssize_t got = recv(sockets[0], message.data(), message.size(), 0);
        if (got <= 0) {
            break;
        }
        writes.emplace_back(message.data(), static_cast<std::size_t>(got));
    }
    close(sockets[0]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0);

    std::vector<std::string> lines;
    std::istringstream transcript(read_file(TRANSCRIPT_PATH));
    for (std::string line; std::getline(transcript, line);) {
        lines.push_back(line + "\n");
    }
    ASSERT_EQ(lines.size(), 128U);
    EXPECT_EQ(writes, lines);
}

} // namespace
