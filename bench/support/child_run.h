#pragma once

// A benchmark's child process, run as a user runs it: its wall time, and its peak resident
// memory from wait4 (the largest of it and the children it waited for).

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

struct ChildRun {
    double seconds = 0;
    long peakKb = 0;
    int status = -1; // the exit code; -1 when killed by a signal
};

struct ChildOptions {
    QByteArray folder;   // the working folder; empty: the bench's own
    QByteArray stdoutTo; // a file for the standard output; empty: the bench's own
    QByteArray stderrTo; // a file for the standard error; empty: the bench's own
};

inline ChildRun runChild(const std::vector<QByteArray>& args, const ChildOptions& options = {}) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "fork failed\n");
        std::exit(1);
    }
    if (pid == 0) {
        auto redirect = [](const QByteArray& path, int to) {
            if (path.isEmpty())
                return;
            const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, to) < 0)
                _exit(126);
            close(fd);
        };
        redirect(options.stdoutTo, STDOUT_FILENO);
        redirect(options.stderrTo, STDERR_FILENO);
        if (!options.folder.isEmpty() && chdir(options.folder.constData()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::fprintf(stderr, "wait4 failed\n");
        std::exit(1);
    }
    ChildRun r;
    r.seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    r.peakKb = usage.ru_maxrss;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace bench
