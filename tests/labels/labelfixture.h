// Small Korvel logs written with our Paradox library, the three components of
// the label builder over them, and QSLLabels.DB read back in the dump form.
#pragma once

#include "paradox/table.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {
class TTable;
class TwwQuery;
class TwwTable;
}

// One QSO of a test log; what a case does not set has a plain value.
struct TQso {
    std::string Call;
    int Day = 1;                          // of May 2024; 0: blank date
    int Minute = 720;                     // of the day; -1: blank time
    std::optional<std::int64_t> Band = 20;
    std::optional<bool> QSent = false;
    std::optional<bool> QRcvd = false;
    std::string Route;
    std::string Country = "United States";
    std::string Prefix = "K";
    std::string Sent = "59";
    std::string Mode = "SSB";
};

// The 60 fields of a QSO record, with the values of `qso`.
paradox::Record QsoRecordOf(const TQso& qso);

// The place of the field `name` in a QSO record.
std::size_t QsoColumn(const char* name);

// One slot of an expected label: "date|time|band|rst|mode|qsl".
// An expected label in the dump form of paradox-dump, from its parts.
std::string LabelLine(const std::string& via, const std::string& call, const std::string& country,
                      const std::string& prefix, const std::vector<std::string>& slotTexts);

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The data directory (the alias points at it) and a directory for logs.
    QString dataDir() const { return data_.path(); }
    QString logPath(const QString& name) const { return logs_.path() + u'/' + name; }
    // Writes a log of `qsos` and chooses it for Table1; answers its path.
    QString writeLog(const QString& name, const std::vector<TQso>& qsos);
    // QSLLabels.DB as paradox-dump prints its records.
    std::vector<std::string> labelLines() const;
    std::vector<std::string> labelLines(const QString& directory) const;
    // Checks the companion table and the build state that the last build
    // left in the data directory against the log at `log`: one row per
    // label, each QSO of the label query on exactly one label, found in the
    // log at its record position with the key fields the row holds.
    void expectCompanionOf(const QString& log) const;

    QObject owner;
    engine::TTable* Table1 = nullptr;
    engine::TwwQuery* wwQuery1 = nullptr;
    engine::TwwTable* tbQSLLabels = nullptr;

private:
    QTemporaryDir config_;
    QTemporaryDir data_;
    QTemporaryDir logs_;
};

// korvel-labels run with `arguments`: its exit code (-1 when it did not end
// by itself within a minute) and what it printed.
struct TRun {
    int exitCode = -1;
    QString out;
    QString err;
};
TRun runTool(const QStringList& arguments);
