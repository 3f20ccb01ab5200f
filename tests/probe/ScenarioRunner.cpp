// SPDX-License-Identifier: MIT
// Runs a scenario file through lorvo-probe and compares what it prints with
// the lines the scenario expects.
//
// A scenario is one JSON object:
//   "command"     the probe command;
//   "input"       the JSON document handed to it, or "inputText" for raw text;
//   "expected"    the lines it must print, in order, each a JSON value;
//   "exitStatus"  the status it must exit with (0 when absent).
#include "base/Json.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Control runs straight through main: it parses the scenario, writes the input to a temporary
// file, starts the probe on that file, collects its standard output and exit status, and compares
// them line by line. Every mismatch is reported on standard error before the result is decided.
// The runner returns 0 when all matches, 1 on a mismatch or an exception, and 2 when called with
// the wrong number of arguments.
extern char** environ;

namespace {

// Reads in binary mode so that the bytes arrive unchanged. A file that cannot be opened throws,
// and main turns that into a message and status 1.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Run {
    int status = -1;
    std::string output;
};

Run runProbe(const std::string& probe, const std::string& command, const std::string& inputPath) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they were added, so standard output is joined to
    // the pipe before the original descriptors are closed. Standard error is not redirected, so
    // the probe's messages appear beside the runner's own.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    // posix_spawn wants pointers to non-const char and a null pointer at the end. The pointers
    // borrow from the parameters, which outlive the call.
    std::vector<char*> argv = {const_cast<char*>(probe.c_str()), const_cast<char*>(command.c_str()),
                               const_cast<char*>(inputPath.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the write end, or the read loop below would never see
    // the end of the output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        throw std::runtime_error("cannot start " + probe);
    }
    Run run;
    char buffer[65536];
    for (;;) {
        // The output is drained to its end before waitpid. Waiting first could hang both sides, as
        // a child that fills the pipe blocks until somebody reads.
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gets 128 plus the signal number, as shells report it: signal 9
    // gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// A final newline adds no extra line, so "a\nb\n" gives two lines, but an empty line in the middle
// is kept and compared.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lorvo-scenario-runner PROBE SCENARIO\n";
        return 2;
    }
    const std::string probe = argv[1];
    const std::string scenarioPath = argv[2];
    try {
        const lorvo::Json scenario = lorvo::JsonText::parse(readFile(scenarioPath));
        const std::string command = scenario.at("command").get<std::string>();
        // "inputText" wins when both members are present. It is passed on unencoded, which allows
        // inputs that are not valid JSON.
        const std::string input = scenario.contains("inputText") ? scenario.at("inputText").get<std::string>()
                                                                 : lorvo::JsonText::encode(scenario.at("input"));
        const int expectedStatus = scenario.contains("exitStatus") ? scenario.at("exitStatus").get<int>() : 0;
        const lorvo::Json& expected = scenario.at("expected");

        // mkstemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char inputPath[] = "/tmp/lorvo-scenario-XXXXXX";
        const int fd = mkstemp(inputPath);
        if (fd < 0) throw std::runtime_error("cannot make a temporary file");
        if (write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
            throw std::runtime_error("cannot write the input");
        }
        close(fd);
        const Run run = runProbe(probe, command, inputPath);
        unlink(inputPath);

        bool ok = true;
        if (run.status != expectedStatus) {
            std::cerr << "exit status " << run.status << ", expected " << expectedStatus << "\n";
            ok = false;
        }
        const auto lines = splitLines(run.output);
        // Going up to the longer of the two reports missing and surplus lines alike. With three
        // lines printed and two expected, the third is shown against "(nothing)".
        const std::size_t count = std::max(lines.size(), expected.size());
        for (std::size_t i = 0; i < count; ++i) {
            const std::string want = i < expected.size() ? lorvo::JsonText::encodeCompact(expected[i]) : "(nothing)";
            std::string got = i < lines.size() ? lines[i] : "(nothing)";
            bool same = false;
            if (i < lines.size() && i < expected.size()) {
                // A line that fails to decode counts as a mismatch. Catching the error here, and
                // not in the outer handler, lets the remaining lines still be compared.
                try {
                    const auto parsed = lorvo::JsonText::parse(lines[i]);
                    // Lines must already be in the compact sorted form.
                    same = parsed == expected[i] && lorvo::JsonText::encodeCompact(parsed) == lines[i];
                } catch (const lorvo::DecodingError&) {
                    same = false;
                }
            }
            if (!same) {
                ok = false;
                std::cerr << "line " << i + 1 << ":\n  expected " << want << "\n  actual   " << got << "\n";
            }
        }
        if (!ok) std::cerr << "scenario " << scenarioPath << " failed\n";
        return ok ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << scenarioPath << ": " << error.what() << "\n";
        return 1;
    }
}
