// Shared fixture of the engine tests: a temporary data directory, a private
// engine configuration, and Paradox tables made on the spot.
#pragma once

#include "dberror.h"
#include "engine/engine.h"

#include <paradox/table.h>

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path of `name` inside the data directory.
    QString path(const QString& name) const;
    std::string stdPath(const QString& name) const { return path(name).toStdString(); }

    // Creates the table `name` with `fields` and `records`.
    void makeTable(const QString& name, const std::vector<paradox::FieldDef>& fields,
                   const std::vector<paradox::Record>& records = {});
    std::vector<paradox::Record> readAll(const QString& name) const;

    // The alias "korvel" pointing at the data directory.
    void addKorvelAlias();

    std::unique_ptr<QTemporaryDir> dir_;
    QString savedXdg_;
    bool hadXdg_ = false;
};

// Readable failures.
void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QStringList& list, std::ostream* os);

// The label record's fields, as the label table has them.
std::vector<paradox::FieldDef> labelFields();

// Declares the label record's fields on `table`, Call required.
void declareLabelFields(engine::TDataSet* table);

using korvel_test::errorOf;
