// The rows of one local SQL statement, read through SQLite.
#pragma once

#include "../cursor.h"

#include <QVariant>

#include <memory>

namespace engine {

namespace sql {

// Whether a statement that selects only one table's columns, with nothing
// done after the table's own scan (no sort of SQLite's, grouping, DISTINCT,
// compound or subquery), lets SQLite produce only the scan's slot and reads
// each value from the table's current row when it is asked for (vtab.h).
// Tests turn it off to compare with the values SQLite makes.
extern bool directColumns;

class QueryCursor : public Cursor {
public:
    // Prepares `sql` over the tables of `directory`. Errors name `component`:
    // EDBEngineError "<component>: <cause>". `params` are bound to the
    // statement's placeholders in order.
    QueryCursor(const QString& component, const QString& directory, const QString& sql, bool expectRows,
                const QVariantList& params = {});
    ~QueryCursor() override;

    const QList<TFieldDef>& fieldDefs() const override { return defs_; }
    bool fetch(int position, Row& row) override;
    int count() override;
    bool onDemand() const override { return true; }
    bool seek(int position) override;
    QVariant value(int position, int column) override;
    QString name() const override { return component_; }
    qint64 sourcePosition(int position) override;
    QString sourceTable() const override;

    bool running() const override;

    // Whether the statement reads its values directly (directColumns).
    bool direct() const;

    // Runs the statement to its end (for statements that return no rows).
    void execute();

    struct Impl;

private:
    // seek() within a call that is already on the connection.
    bool moveTo(int position);

    std::unique_ptr<Impl> d_;
    QString component_;
    QList<TFieldDef> defs_;
};

}  // namespace sql

}  // namespace engine
