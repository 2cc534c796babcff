// The rows of one local SQL statement, read through SQLite.
#pragma once

#include "../cursor.h"

#include <memory>

namespace engine::sql {

class QueryCursor : public Cursor {
public:
    // Prepares `sql` over the tables of `directory`. Errors name `component`:
    // EDBEngineError "<component>: <cause>".
    QueryCursor(const QString& component, const QString& directory, const QString& sql, bool expectRows);
    ~QueryCursor() override;

    const QList<TFieldDef>& fieldDefs() const override { return defs_; }
    bool fetch(int position, Row& row) override;
    int count() override;
    bool onDemand() const override { return true; }
    bool seek(int position) override;
    QVariant value(int position, int column) override;
    QString name() const override { return component_; }

    // Runs the statement to its end (for statements that return no rows).
    void execute();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QString component_;
    QList<TFieldDef> defs_;
};

}  // namespace engine::sql
