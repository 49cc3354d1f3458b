#pragma once

// Two writers at one agency table while a test runs its requests against it: one appends
// records, each through a writer opened for it (the record first, then the header's count),
// the other cuts the file short and writes the cut bytes back, as a program copying the table
// over itself does. The two take turns on the file; the requests take no lock at all.

#include "platform/table/dbf_writer.h"
#include "platform/table/value.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace testing_churn {

// A record by field name; fields not named are blank.
using Record = std::map<QString, table::Value>;

class TableChurn {
public:
    // Starts both writers; `pause` is the time between two appends.
    TableChurn(QString path, std::vector<Record> records, std::chrono::milliseconds pause)
        : path_(std::move(path)), records_(std::move(records)), pause_(pause),
          appender_([this] { appendAll(); }), cutter_([this] { cutAgainAndAgain(); }) {}
    ~TableChurn() { stop(); }
    TableChurn(const TableChurn&) = delete;
    TableChurn& operator=(const TableChurn&) = delete;

    // Waits for the last append, then stops the cuts; the file is whole again after it.
    void stop() {
        if (appender_.joinable())
            appender_.join();
        stop_ = true;
        if (cutter_.joinable())
            cutter_.join();
    }
    int appended() const { return appended_; }
    int cuts() const { return cuts_; }
    // What went wrong in a writer (empty when nothing did).
    QString fault() const {
        std::lock_guard lock(file_);
        return fault_;
    }

private:
    void appendAll() {
        for (const Record& record : records_) {
            {
                std::lock_guard lock(file_);
                try {
                    table::DbfWriter writer(path_);
                    std::vector<table::Value> values(writer.layout().fields.size());
                    for (const auto& [name, value] : record)
                        values.at(static_cast<size_t>(writer.fieldIndex(name))) = value;
                    writer.append(values);
                } catch (const std::exception& e) {
                    fault_ = QString::fromUtf8(e.what());
                    return;
                }
            }
            ++appended_;
            std::this_thread::sleep_for(pause_);
        }
    }

    // Cuts anywhere in the file or inside its last record only, in turn, holds the file short
    // for a moment and puts the cut bytes back.
    void cutAgainAndAgain() {
        std::mt19937 random(8);
        while (!stop_) {
            {
                std::lock_guard lock(file_);
                QFile f(path_);
                if (!f.open(QIODevice::ReadWrite)) {
                    fault_ = f.errorString();
                    return;
                }
                const QByteArray whole = f.readAll();
                const qint64 size = whole.size();
                const qint64 length =
                    cuts_ % 2 == 0 ? std::uniform_int_distribution<qint64>(0, size - 1)(random)
                                   : size - std::uniform_int_distribution<qint64>(1, 16)(random);
                f.resize(length);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                f.seek(length);
                f.write(whole.mid(length));
                ++cuts_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }

    const QString path_;
    const std::vector<Record> records_;
    const std::chrono::milliseconds pause_;
    mutable std::mutex file_;
    QString fault_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> appended_ = 0;
    std::atomic<int> cuts_ = 0;
    std::thread appender_;
    std::thread cutter_;
};

// Of how many records a total is made when record i holds 2^i (2^k - 1 for the first k), or
// nothing when it is no such total.
inline std::optional<int> powersOfTwoIn(double total, int records) {
    for (int k = 0; k <= records; ++k) {
        if (std::llround(total) == (qint64{1} << k) - 1)
            return k;
    }
    return std::nullopt;
}

// One run of a command-line tool.
struct Outcome {
    int status = -1;
    QString out, err;
};

inline Outcome finish(QProcess& p) {
    Outcome o;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << p.program().toStdString() << " did not finish";
        return o;
    }
    o.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

inline Outcome runOnce(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return finish(p);
}

// Runs the tool four at a time while the churn goes on, until the last record is in: at least
// `atLeast` runs, at most 400. A run either ends with status 0 and output made of the records
// appended before it began, perhaps with those appended while it ran, one fewer only when the
// table was cut inside its last record (`recordsIn` tells of how many appended records its
// output is made, nothing when of none); or it ends with status 1, no output and a message
// naming the table. Returns the numbers of records of the runs that gave output.
inline std::vector<int>
checkDuringChurn(TableChurn& churn, int records, const QString& program, const QStringList& args,
                 int atLeast, const QString& table,
                 const std::function<std::optional<int>(const QString&)>& recordsIn) {
    std::vector<int> made;
    for (int runs = 0; runs < 400 && (runs < atLeast || churn.appended() < records); runs += 4) {
        QProcess p[4];
        const int before = churn.appended();
        for (auto& one : p)
            one.start(program, args);
        std::vector<Outcome> outcomes;
        for (auto& one : p)
            outcomes.push_back(finish(one));
        const int after = churn.appended();
        for (const Outcome& o : outcomes) {
            if (o.status == 0) {
                const std::optional<int> k = recordsIn(o.out);
                EXPECT_TRUE(k && *k >= before - 1 && *k <= after + 1)
                    << "a wrong result with status 0, " << before << " to " << after
                    << " records appended:\n"
                    << o.out.toStdString() << o.err.toStdString();
                if (k)
                    made.push_back(*k);
            } else {
                EXPECT_EQ(o.status, 1) << o.err.toStdString();
                EXPECT_TRUE(o.err.contains(table)) << o.err.toStdString();
                EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
            }
        }
    }
    return made;
}

// The churn over the table at `path` with these records while the tool runs as above, at
// least 60 times; then, left alone, the table gives output made of every record.
inline void checkUnderChurn(const QString& path, std::vector<Record> records,
                            const QString& program, const QStringList& args,
                            const std::function<std::optional<int>(const QString&)>& recordsIn) {
    const int count = static_cast<int>(records.size());
    {
        TableChurn churn(path, std::move(records), std::chrono::milliseconds(60));
        const std::vector<int> made = checkDuringChurn(churn, count, program, args, 60,
                                                       QFileInfo(path).fileName(), recordsIn);
        churn.stop();
        EXPECT_TRUE(churn.fault().isEmpty()) << churn.fault().toStdString();
        EXPECT_EQ(churn.appended(), count);
        std::cout << made.size() << " runs with output, "
                  << std::set<int>(made.begin(), made.end()).size() << " different, "
                  << churn.cuts() << " cuts\n";
    }
    const Outcome o = runOnce(program, args);
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(recordsIn(o.out), count) << o.out.toStdString();
}

} // namespace testing_churn
