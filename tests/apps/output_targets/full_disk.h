#pragma once

// Runs a program with a full disk under a folder: a small tmpfs mounted there in a mount
// namespace of the run's own (unshare -m), so nothing of it outlives the run. Needs the right
// to mount (root, or a user namespace allowed to); where there is none the caller skips.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace full_disk {

struct Run {
    int status = -1; // the program's exit status; -1 when it did not end by itself
    QString err;
    QStringList left;   // what the disk held after the run, the filler left out
    bool kept = false;  // the file there before the run holds what it held
    bool ended = false; // the run ended (a full disk never hangs a program)
};

// What a run does in its namespace: mount, copy a folder in, put the earlier file in place,
// fill the disk up to `free` KiB, run, then look at what is left before the mount goes.
inline const char* kScript = R"sh(
m=$1; copy=$2; previous=$3; target=$4; free=$5; out=$6; shift 6
mount -t tmpfs -o size=16m tmpfs "$m" || exit 97
if [ -n "$copy" ]; then cp -a "$copy"/. "$m"/ || exit 98; fi
if [ -n "$previous" ]; then
    mkdir -p "$(dirname "$target")" && cp "$previous" "$target" || exit 98
fi
cat /dev/zero > "$m/.filler" 2>/dev/null
truncate -s "-${free}K" "$m/.filler"
"$@" 2> "$out/err"
status=$?
if [ -n "$previous" ] && cmp -s "$previous" "$target"; then echo kept > "$out/kept"; fi
rm -f "$m/.filler"
(cd "$m" && find . -mindepth 1 | sort) > "$out/left"
exit $status
)sh";

// True when this machine lets a test mount a tmpfs of its own.
inline bool possible() {
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("unshare"),
            {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
             QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"),
             QStringLiteral("tmpfs"), dir.path()});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs `program args` with a full disk mounted at `mount` (an empty folder). `copy` is a
// folder copied onto the disk first, `previous` a file put at `target` first (both optional);
// `free` KiB are left free.
inline Run run(const QString& mount, const QString& program, const QStringList& args,
               const QString& target = {}, const QString& previous = {}, const QString& copy = {},
               int free = 0) {
    QTemporaryDir out;
    QProcess p;
    p.start(QStringLiteral("unshare"),
            QStringList{QStringLiteral("-m"), QStringLiteral("--propagation"),
                        QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                        QString::fromLatin1(kScript), QStringLiteral("sh"), mount, copy, previous,
                        target, QString::number(free), out.path(), program} +
                args);
    Run r;
    r.ended = p.waitForFinished(120000);
    if (!r.ended) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    auto read = [&](const char* name) {
        QFile f(QDir(out.path()).filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    r.err = read("err");
    r.left = read("left").split(u'\n', Qt::SkipEmptyParts);
    for (QString& entry : r.left)
        entry.remove(0, 2); // "./"
    r.kept = read("kept").startsWith(QStringLiteral("kept"));
    return r;
}

} // namespace full_disk
