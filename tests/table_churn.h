#pragma once

// Two writers at one agency table while a test runs its requests against it: one appends
// records, each through a writer opened for it (the record first, then the header's count),
// the other cuts the file short and writes the cut bytes back, as a program copying the table
// over itself does. The two take turns on the file; the requests take no lock at all.

#include "platform/table/dbf_writer.h"
#include "platform/table/value.h"

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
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

} // namespace testing_churn
