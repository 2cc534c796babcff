// Small logs for the marking tests: generated QSOs with the cases that matter
// laid in (blank QSL-sent marks, blank calls, duplicates, long calls, a call
// with many QSOs), and byte-level views of the log's file.
#pragma once

#include "marking/marking.h"
#include "paradox/table.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace marktest {

// A data directory and a log directory, removed afterwards.
class MarkingTest : public ::testing::Test {
protected:
    void SetUp() override;

    QString logPath() const { return m_log; }
    QString dataDir() const { return m_data; }
    QString logDir() const;

    // Writes the small log LOG.DB (with LOG.MB); `seed` picks the QSOs.
    void makeLog(int qsos = 160, std::uint64_t seed = 22);
    std::vector<paradox::Record> rows() const;
    int field(const char* name) const;

    // Every file of the log's directory with its bytes.
    QMap<QString, QByteArray> logFiles() const;

    // The identity of each record as the label builder would take it.
    QList<marking::TQsoIdentity> identities() const;

    QTemporaryDir m_dir;
    QString m_log, m_data;
};

QByteArray readBytes(const QString& file);
void writeBytes(const QString& file, const QByteArray& bytes);

// The file offset of each record of a .DB, in chain order, walked from its
// raw bytes independently of the library; and the record size.
std::vector<qint64> recordOffsets(const QByteArray& db, int* recordSize = nullptr);

// Empty when `after` differs from `before` only in header byte 0x2D and
// inside the records at positions `changed`; else the first other offset.
std::string outsideChangedRecords(const QByteArray& before, const QByteArray& after, const std::set<qint64>& changed);

}  // namespace marktest
